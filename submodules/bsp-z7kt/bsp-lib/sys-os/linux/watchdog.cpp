/*
 * Keeps a single watchdog descriptor in wdog_fd, which WDOG_Refresh writes to, so WDOG_Init has to
 * succeed first. A later failed init leaves the earlier descriptor in use.
 */
#include "watchdog.h"

#include "bspPath.h"
#include "bsp_utils.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr const char* kWatchdogDevice = "/dev/watchdog";
}

int wdog_fd = -1;

int WDOG_Init() {
    int fd = bsp_open(kWatchdogDevice, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    if (wdog_fd >= 0) {
        close(wdog_fd); // enabled again: keep one descriptor
    }
    wdog_fd = fd;
    return 1;
}

int WDOG_Refresh() {
    if (wdog_fd < 0) {
        return -1;
    }
    const unsigned char beat = 0;
    return write_secure(wdog_fd, &beat, 1) == 1 ? 0 : -1;
}
