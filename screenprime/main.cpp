// screenprime: pans the display's framebuffer back to its first page before
// the panel program starts. Exits 0 when the framebuffer was panned, 1 after
// any failure (the message is then on standard error).

#include "SimFbOps.h"
#include "framebuffer.h"

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kDevice = "/dev/fb0";
constexpr const char* kSimInfo = "/sim/fb0.info";

} // namespace

int main() {
    // On a simulated board the device is a plain file under the board root and
    // its screen information comes from an info file beside it.
    const char* root = std::getenv(kBoardRootVariable);
    int result = 0;
    if (root != nullptr && root[0] != '\0') {
        SimFbOps ops(simBoardPath(root, kSimInfo));
        result = framebuffer_pan_home(simBoardPath(root, kDevice).c_str(), ops);
    } else {
        LinuxFbOps ops;
        result = framebuffer_pan_home(kDevice, ops);
    }
    return result == 1 ? EXIT_SUCCESS : EXIT_FAILURE;
}
