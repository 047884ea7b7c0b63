// qorkernel: the panel program.

#include "qorkernelStart.h"

#include <unistd.h>

namespace {

// The main thread only idles once the tasks run.
constexpr unsigned kMainIdleSeconds = 10;

} // namespace

int main(int argc, char* argv[]) {
    const int status = qorkernel_start(argc, argv);
    if (status != QORKERNEL_RUNNING) {
        return status;
    }
    for (;;) {
        sleep(kMainIdleSeconds);
    }
}
