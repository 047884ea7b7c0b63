#include "uart.h"

#include "bspPath.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A read returns after one byte at least ...
constexpr cc_t kMinBytes = 1;
// ... or once 0.5 s (in tenths) pass after a byte.
constexpr cc_t kInterByteTenths = 5;

// Closes fd after a failed set-up and reports the path.
int fail(int fd, const char* path) {
    std::perror(path);
    close(fd);
    return -1;
}

} // namespace

int uart_raw_termios(const termios* current, speed_t speed, int parity, termios* raw) {
    *raw = *current;
    cfmakeraw(raw);
    if (cfsetispeed(raw, speed) != 0 || cfsetospeed(raw, speed) != 0) {
        return -1;
    }
    if (parity == UART_PARITY_NONE) {
        raw->c_cflag &= ~(PARENB | PARODD);
    } else if (parity == UART_PARITY_ODD) {
        raw->c_cflag |= PARENB | PARODD;
    } else {
        raw->c_cflag |= PARENB;
        raw->c_cflag &= ~PARODD;
    }
    raw->c_cflag &= ~(CSIZE | CSTOPB);
    raw->c_cflag |= CS8 | CREAD | CLOCAL;
    raw->c_lflag &= ~ICANON;
    raw->c_cc[VMIN] = kMinBytes;
    raw->c_cc[VTIME] = kInterByteTenths;
    return 0;
}

int uart_open_raw(const char* path, speed_t speed, int parity) {
    int fd = bsp_open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    termios current{};
    termios raw{};
    if (tcgetattr(fd, &current) != 0 || uart_raw_termios(&current, speed, parity, &raw) != 0 ||
        tcsetattr(fd, TCSANOW, &raw) != 0 || tcflush(fd, TCIOFLUSH) != 0) {
        return fail(fd, path);
    }
    return fd;
}
