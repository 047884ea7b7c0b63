// qor_fbshot: the operator's view of the simulated board's framebuffer as a PNG.
//
// usage: qor_fbshot --root DIR --out FILE [--orientation N]
//
// Maps <root>/dev/fb0 as the panel does (geometry from <root>/sim/fb0.info),
// reads every logical pixel back through the kit's driver of that depth and
// orientation (default 2, as the panel mounts its display) and writes the
// picture with the kit's PNG writer. Exits 1 with a message on a missing or
// inconsistent file.

#include "GUI.h"
#include "display.h"
#include "fbshotCore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kOrientations = 4;

struct Options {
    std::string root;
    std::string out;
    int orientation = FBSHOT_DEFAULT_ORIENTATION;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "qor_fbshot: %s\n", message.c_str());
    return 1;
}

bool parseOrientation(const char* text, int* orientation) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value >= kOrientations) {
        return false;
    }
    *orientation = static_cast<int>(value);
    return true;
}

bool parseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) {
            return false;
        }
        std::string name = argv[i];
        if (name == "--root") {
            options->root = argv[i + 1];
        } else if (name == "--out") {
            options->out = argv[i + 1];
        } else if (name != "--orientation" ||
                   !parseOrientation(argv[i + 1], &options->orientation)) {
            return false;
        }
    }
    return !options->root.empty() && !options->out.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        return fail("usage: qor_fbshot --root DIR --out FILE [--orientation 0..3]");
    }
    std::string framebuffer = options.root + "/dev/fb0";
    struct stat fileInfo {};
    if (stat(framebuffer.c_str(), &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode)) {
        return fail(framebuffer + " missing");
    }
    sFbGeometry info;
    if (!fbshot_readGeometry(options.root, &info)) {
        return fail(options.root + "/sim/fb0.info missing");
    }
    std::string problem = fbshot_checkGeometry(info, static_cast<long long>(fileInfo.st_size));
    if (!problem.empty()) {
        return fail(problem);
    }
    // The display module maps the board's framebuffer under the board root.
    setenv("QOR_BOARD_ROOT", options.root.c_str(), 1);
    if (DISP_Init() != 0) {
        return fail("cannot map " + framebuffer);
    }
    int32_t orientation = options.orientation;
    (void)DISP_Ioctl(DISP_SET_ORIENTATION, &orientation);
    GUI_Init();
    if (GUI_PNG_WriteScreen(options.out.c_str()) != 0) {
        return fail("cannot write " + options.out +
                    " (no kit driver for this depth and orientation?)");
    }
    return 0;
}
