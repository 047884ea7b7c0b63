// Linux port of the libinput touch driver.

#include "port_libinput_touch.h"

#include "backlight.h"
#include "bspPath.h"
#include "posixOs.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libinput.h>
#include <libudev.h>
#include <new>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kSeat = "seat0";
constexpr const char* kTouchFifoPath = "/sim/touch";
// "touchTask": stack, priority.
constexpr uint16_t kTouchTaskStack = 1024;
constexpr unsigned long kTouchTaskPriority = 4;
// epoll events taken per wait.
constexpr int kMaxEpollEvents = 2;
// Position of a release.
constexpr int kReleased = -1;
// Range of FIFO positions (16-bit signed).
constexpr double kFifoMin = -32768.0;
constexpr double kFifoMax = 32767.0;
// Bytes read from the FIFO at once.
constexpr size_t kFifoReadSize = 256;
// A read that failed for good is retried after this pause.
constexpr portTickType kFifoRetryMs = 1000;

// ---------------------------------------------------------------------------
// libinput interface
// ---------------------------------------------------------------------------
int open_restricted(const char* path, int flags, void*) {
    int fd = -1;
#ifdef QOR_TEST_BUILD
    // The emulated input devices of a umockdev test bed: umockdev redirects
    // the real path itself.
    if (std::getenv("UMOCKDEV_DIR") != nullptr && !bspHasBoardRoot()) {
        fd = open(path, flags);
    } else {
        fd = bsp_open(path, flags);
    }
#else
    fd = bsp_open(path, flags);
#endif
    if (fd < 0) {
        // errno is saved first because fprintf may change it. libinput expects a failed open to
        // return the negative errno value, not -1.
        int error = errno;
        std::fprintf(stderr, "Failed to open %s (%s)\n", path, std::strerror(error));
        return -error;
    }
    return fd;
}

void close_restricted(int fd, void*) { close(fd); }

// libinput keeps using this table whenever it opens or closes a device, so it has static storage
// and outlives every context.
const struct libinput_interface interface = {open_restricted, close_restricted};

// The 3 names the format parameter; the 0 says that its arguments arrive as a va_list, so the
// compiler checks the format string alone.
__attribute__((format(printf, 3, 0))) void log_handler(struct libinput*, enum libinput_log_priority,
                                                       const char* format, va_list args) {
    std::vprintf(format, args);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------
// Rounds half away from zero, within the range of int.
int roundPosition(double value) {
    constexpr double kLimit = 1e9;
    // Written as a negation because every comparison with NaN is false: NaN takes this branch and
    // becomes -1000000000. Without the limits, lround could give a value that does not fit an int.
    // Within them 2.5 becomes 3 and -2.5 becomes -3.
    if (!(value > -kLimit)) {
        value = -kLimit; // also NaN
    } else if (value > kLimit) {
        value = kLimit;
    }
    return static_cast<int>(std::lround(value));
}

// true when the display is dark: it is woken instead.
bool wokeDarkDisplay(const strLIBINPUT_TOUCH_PortCtx* ctx) {
    if (!ctx->handleBacklight) {
        return false;
    }
    // Preset to lit. Both a failed query and a nonzero state count as a lit display, so a
    // backlight problem does not swallow touches.
    uint8_t state = 1;
    if (BACKLIGHT_Ioctl(0, BACKLIGHT_GET_STATE, &state) != 0 || state != 0) {
        return false;
    }
    BACKLIGHT_Wakeup();
    return true;
}

void handleLibinputEvent(strLIBINPUT_TOUCH_PortCtx* ctx, struct libinput_event* event) {
    int type = libinput_event_get_type(event);
    switch (type) {
    case LIBINPUT_EVENT_DEVICE_ADDED:
        // The matrix belongs to a device, not to the libinput context, so it is applied as each
        // device is announced.
        if (ctx->calibMatrix != nullptr) {
            (void)libinput_device_config_calibration_set_matrix(libinput_event_get_device(event),
                                                                ctx->calibMatrix);
        }
        break;
    case LIBINPUT_EVENT_TOUCH_DOWN:
    case LIBINPUT_EVENT_TOUCH_MOTION: {
        struct libinput_event_touch* touch = libinput_event_get_touch_event(event);
        // The type is passed on unchanged, which works because the TOUCH_EVENT_ values equal
        // libinput's own numbers.
        touch_handleEvent(ctx, type, libinput_event_touch_get_x(touch),
                          libinput_event_touch_get_y(touch));
        break;
    }
    case LIBINPUT_EVENT_TOUCH_UP:
    case LIBINPUT_EVENT_TOUCH_CANCEL:
        // The zeros are placeholders: touch_handleEvent reports its own fixed position for a
        // release.
        touch_handleEvent(ctx, type, 0, 0);
        break;
    default:
        break; // frames, pointer and keyboard events
    }
}

void dispatchLibinput(strLIBINPUT_TOUCH_PortCtx* ctx) {
    (void)libinput_dispatch(ctx->li);
    struct libinput_event* event = nullptr;
    // One wake-up may bring several events, so the queue is emptied before waiting again. Each
    // event is owned by this loop and is destroyed after its handler; the touch event obtained
    // from it must not be kept any longer.
    while ((event = libinput_get_event(ctx->li)) != nullptr) {
        handleLibinputEvent(ctx, event);
        libinput_event_destroy(event);
    }
}

void pollLibinput(strLIBINPUT_TOUCH_PortCtx* ctx) {
    int fd = libinput_get_fd(ctx->li);
    int epollFd = epoll_create1(EPOLL_CLOEXEC);
    struct epoll_event wanted {};
    wanted.events = EPOLLIN;
    wanted.data.fd = fd;
    // This is the only way out of the function. Returning ends the touch task, while touchOn stays
    // true, so a later request to switch touch on starts nothing.
    if (epollFd < 0 || epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &wanted) != 0) {
        std::printf("touchTask: cannot wait for libinput: %s\n", std::strerror(errno));
        return;
    }
    for (;;) {
        struct epoll_event events[kMaxEpollEvents];
        // Waits without a timeout. When a signal interrupts the wait, n is -1, the inner loop is
        // skipped and the wait starts again.
        int n = epoll_wait(epollFd, events, kMaxEpollEvents, -1);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == fd) {
                dispatchLibinput(ctx);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Touch FIFO of the simulated board
// ---------------------------------------------------------------------------
// A decimal number: optional sign, digits with an optional fraction.
bool isDecimal(const char* text) {
    // Checked by hand because strtod alone would also take "inf", "nan", "0x10" and "1e3". Here
    // "-12.5", ".5" and "5." pass, while "", "." and "5x" do not.
    const char* p = text;
    if (*p == '+' || *p == '-') {
        p++;
    }
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        p++;
        digits++;
    }
    if (*p == '.') {
        p++;
        while (*p >= '0' && *p <= '9') {
            p++;
            digits++;
        }
    }
    return digits > 0 && *p == '\0';
}

bool parsePosition(const char* text, double* value) {
    if (text == nullptr || !isDecimal(text)) {
        return false;
    }
    *value = std::strtod(text, nullptr);
    // Both limits are included. The value has been stored even when it is out of range, so callers
    // have to go by the result.
    return *value >= kFifoMin && *value <= kFifoMax;
}

// Assembles FIFO bytes into lines; overlong lines are dropped whole.
struct FifoLine {
    // The extra byte holds the terminator that handleFifoLine adds; length never exceeds
    // TOUCH_FIFO_LINE_MAX.
    char text[TOUCH_FIFO_LINE_MAX + 1];
    size_t length = 0;
    bool overlong = false;
};

void handleFifoLine(strLIBINPUT_TOUCH_PortCtx* ctx, FifoLine* line) {
    if (line->overlong) {
        std::printf("touch FIFO: ignored a line longer than %d bytes\n", TOUCH_FIFO_LINE_MAX);
    } else {
        line->text[line->length] = '\0';
        int type = 0;
        double x = 0;
        double y = 0;
        if (touch_parseFifoLine(line->text, &type, &x, &y)) {
            touch_handleEvent(ctx, type, x, y);
        } else {
            std::printf("touch FIFO: ignored \"%s\"\n", line->text);
        }
    }
    // Shows the messages at once even when stdout is a pipe or a file, where it is buffered in
    // blocks.
    std::fflush(stdout);
    line->length = 0;
    line->overlong = false;
}

void feedFifo(strLIBINPUT_TOUCH_PortCtx* ctx, FifoLine* line, const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n') {
            handleFifoLine(ctx, line);
        } else if (line->length < TOUCH_FIFO_LINE_MAX) {
            // The newline is not stored. A line of exactly 63 bytes is still accepted; byte 64
            // sets overlong, and the rest is skipped up to the newline, where the line is reported
            // and the state reset.
            line->text[line->length++] = bytes[i];
        } else {
            line->overlong = true;
        }
    }
}

void readFifo(strLIBINPUT_TOUCH_PortCtx* ctx) {
    // Kept outside the loop because a read can end in mid-line: "down 1" followed by "0 20\n" is
    // put together as "down 10 20". One read may also bring several lines.
    FifoLine line;
    for (;;) {
        char bytes[kFifoReadSize];
        ssize_t n = read(ctx->fifoFd, bytes, sizeof(bytes));
        if (n > 0) {
            feedFifo(ctx, &line, bytes, static_cast<size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            // Opened read-write the FIFO never ends; anything else is retried calmly.
            std::printf("touch FIFO: read failed: %s\n",
                        n == 0 ? "end of file" : std::strerror(errno));
            // Keeps a lasting error from turning into a busy loop. EINTR and EAGAIN skip the pause
            // and read again at once.
            vTaskDelay(kFifoRetryMs);
        }
    }
}

// "touchTask"
void touch_poll_thread(void* arg) {
    auto* ctx = static_cast<strLIBINPUT_TOUCH_PortCtx*>(arg);
    // The descriptor decides the source. startTouchTask sets it before creating the task, and on a
    // real board it stays -1.
    if (ctx->fifoFd >= 0) {
        readFifo(ctx);
    } else {
        pollLibinput(ctx);
    }
}

void reportMissingFifo() {
    std::printf("touch FIFO %s missing\n", bspPath(kTouchFifoPath).c_str());
}

// Opens the simulated board's touch FIFO read-write, so that the reader
// never sees the end of the file when no writer is connected.
int openTouchFifo() {
    int fd = bsp_open(kTouchFifoPath, O_RDWR | O_CLOEXEC);
    struct stat info {};
    // Something other than a FIFO at this path is refused: a regular file, for example, would
    // reach its end and never deliver live touches.
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        reportMissingFifo();
    }
    return fd;
}

// Says at start, as the other devices do, that the touch FIFO is missing;
// it is opened only when the UI switches touch input on.
void checkTouchFifo() {
    struct stat info {};
    if (stat(bspPath(kTouchFifoPath).c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
        reportMissingFifo();
    }
}

bsp_err_t startTouchTask(strLIBINPUT_TOUCH_PortCtx* ctx) {
    // exchange tests and sets the flag in one step, so of two simultaneous callers only one sees
    // false and goes on to create the task.
    if (ctx->touchOn.exchange(true)) {
        return BSP_OK; // already running: one task per libinput context
    }
    // A descriptor left from an attempt whose task could not be created is used again instead of
    // opening the FIFO twice.
    if (bspHasBoardRoot() && ctx->fifoFd < 0) {
        ctx->fifoFd = openTouchFifo();
        if (ctx->fifoFd < 0) {
            // Cleared again so that a later request can retry, for instance once the FIFO exists.
            ctx->touchOn = false;
            return BSP_ERR_ARG;
        }
    }
    if (posixOs_task_create(touch_poll_thread, "touchTask", kTouchTaskStack, ctx,
                            kTouchTaskPriority, &ctx->touchTaskHandle) != 1) {
        std::printf("LIBINPUT_TOUCH_portIoctl() eTouchIoctlTouchOn - failed to create touchTask\n");
        ctx->touchOn = false;
        return BSP_ERR_ARG;
    }
    return BSP_OK;
}

// On failure the context may be half set up. Nothing is released here; the caller passes it to
// releaseContext, which copes with missing parts.
bsp_err_t setUpLibinput(strLIBINPUT_TOUCH_PortCtx* ctx) {
    ctx->udevCtx = udev_new();
    if (ctx->udevCtx == nullptr) {
        std::printf("LIBINPUT_TOUCH_portInit() - udev_new failed\n");
        return BSP_ERR_INIT;
    }
    ctx->li = libinput_udev_create_context(&interface, nullptr, ctx->udevCtx);
    if (ctx->li == nullptr) {
        std::printf("LIBINPUT_TOUCH_portInit() - libinput_udev_create_context failed\n");
        return BSP_ERR_INIT;
    }
    // The handler is installed before the seat is assigned, so messages from the search for
    // devices already go through it.
    if (ctx->libInputDebugEnabled) {
        libinput_log_set_handler(ctx->li, log_handler);
        libinput_log_set_priority(ctx->li, LIBINPUT_LOG_PRIORITY_DEBUG);
    }
    (void)libinput_udev_assign_seat(ctx->li, kSeat);
    return BSP_OK;
}

void releaseContext(strLIBINPUT_TOUCH_PortCtx* ctx) {
    // Each part is tested because set-up may have stopped early. The libinput context was created
    // on top of the udev one and is given up first.
    if (ctx->li != nullptr) {
        libinput_unref(ctx->li);
    }
    if (ctx->udevCtx != nullptr) {
        udev_unref(ctx->udevCtx);
    }
    if (ctx->fifoFd >= 0) {
        close(ctx->fifoFd);
    }
    delete ctx;
}

} // namespace

bsp_err_t LIBINPUT_TOUCH_portInit(const strTouchDefinition*, strLIBINPUT_TOUCH_PortCtx** out) {
    if (out == nullptr) {
        return BSP_ERR_ARG;
    }
    // The nothrow form returns null when memory runs out, which makes the check below meaningful.
    auto* ctx = new (std::nothrow) strLIBINPUT_TOUCH_PortCtx;
    if (ctx == nullptr) {
        return BSP_ERR_NOMEM;
    }
    fixedTimeInit(&ctx->lastTouchEvent);
    // The simulated board reads the FIFO: no input device of the machine is opened.
    if (!bspHasBoardRoot()) {
        bsp_err_t result = setUpLibinput(ctx);
        if (result != BSP_OK) {
            // The caller's pointer is left untouched on failure, so there is nothing for it to
            // release.
            releaseContext(ctx);
            return result;
        }
    } else {
        checkTouchFifo();
    }
    *out = ctx;
    return BSP_OK;
}

bsp_err_t LIBINPUT_TOUCH_portIoctl(strLIBINPUT_TOUCH_PortCtx* ctx, eTouchIoctl ioctl, void* data) {
    if (ctx == nullptr) {
        return BSP_ERR_ARG;
    }
    switch (ioctl) {
    case eTouchIoctlSetUiCB:
        // The callback travels as a data pointer, a conversion POSIX platforms support. The store
        // is atomic, so it can be replaced while the task runs; null stops delivery.
        ctx->uiCb = reinterpret_cast<tTouchUiCallback>(data);
        return BSP_OK;
    case eTouchIoctlTouchOn:
        return startTouchTask(ctx);
    default:
        return BSP_ERR_ARG;
    }
}

void touch_handleEvent(strLIBINPUT_TOUCH_PortCtx* ctx, int type, double x, double y) {
    if (ctx == nullptr) {
        return;
    }
    tTouchUiCallback callback = nullptr;
    switch (type) {
    case TOUCH_EVENT_DOWN:
    case TOUCH_EVENT_MOTION:
        // Asked before the callback is looked up, so the press that wakes the display never
        // reaches the UI. The release that follows is not filtered and arrives as a release
        // without a press.
        if (wokeDarkDisplay(ctx)) {
            return;
        }
        // Loaded once into a local, so the pointer tested is also the one called, even if the UI
        // registers another in between.
        callback = ctx->uiCb.load();
        if (callback != nullptr) {
            callback(roundPosition(x), roundPosition(y), 1);
        }
        return;
    case TOUCH_EVENT_UP:
    case TOUCH_EVENT_CANCEL:
        callback = ctx->uiCb.load();
        if (callback != nullptr) {
            callback(kReleased, kReleased, 0);
        }
        return;
    default:
        return;
    }
}

bool touch_parseFifoLine(const char* line, int* type, double* x, double* y) {
    // Bounds the strcpy below: 63 characters and the terminator exactly fill copy.
    if (line == nullptr || std::strlen(line) > TOUCH_FIFO_LINE_MAX) {
        return false;
    }
    char copy[TOUCH_FIFO_LINE_MAX + 1];
    // strtok_r overwrites separators with terminators, so it works on a copy and the caller's line
    // stays intact for the error message.
    std::strcpy(copy, line);
    char* save = nullptr;
    const char* word = strtok_r(copy, " \t\r", &save);
    const char* first = strtok_r(nullptr, " \t\r", &save);
    // Each further word is asked for only when the previous one was found. "down 10 20" leaves
    // extra null; "down 10 20 5" sets it and is refused. The \r among the separators lets lines
    // ending in \r\n pass.
    const char* second = first != nullptr ? strtok_r(nullptr, " \t\r", &save) : nullptr;
    const char* extra = second != nullptr ? strtok_r(nullptr, " \t\r", &save) : nullptr;
    if (word == nullptr || extra != nullptr) {
        return false;
    }
    if (std::strcmp(word, "up") == 0 || std::strcmp(word, "cancel") == 0) {
        *type = word[0] == 'u' ? TOUCH_EVENT_UP : TOUCH_EVENT_CANCEL;
        *x = *y = kReleased;
        // A release takes no position, so "up 3" is refused, although type, x and y have already
        // been set.
        return first == nullptr;
    }
    int pressType = std::strcmp(word, "down") == 0     ? TOUCH_EVENT_DOWN
                    : std::strcmp(word, "motion") == 0 ? TOUCH_EVENT_MOTION
                                                       : 0;
    // A missing coordinate arrives as null, which parsePosition refuses, so "down 10" fails here.
    // x may have been stored by then, but type is set only on success.
    if (pressType == 0 || !parsePosition(first, x) || !parsePosition(second, y)) {
        return false;
    }
    *type = pressType;
    return true;
}

#ifdef QOR_TEST_BUILD
void LIBINPUT_TOUCH_portTestRelease(strLIBINPUT_TOUCH_PortCtx* ctx) {
    if (ctx == nullptr) {
        return;
    }
    // Without a task nothing else uses the context, so it can be freed at once.
    if (ctx->touchTaskHandle == nullptr) {
        releaseContext(ctx);
        return;
    }
    // The cancelled task may still be unwinding: its context is kept.
    static auto* retired = new std::vector<strLIBINPUT_TOUCH_PortCtx*>;
    vTaskDelete(ctx->touchTaskHandle);
    ctx->touchTaskHandle = nullptr;
    retired->push_back(ctx);
}
#endif
