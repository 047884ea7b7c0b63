#pragma once
// Linux port of the libinput touch driver: the task "touchTask" reads the
// touch screen through libinput (udev seat "seat0") and hands every touch to
// the callback the GUI kit's port registered. On the simulated board
// (QOR_BOARD_ROOT set) it reads touches from the board's FIFO sim/touch
// instead and never opens the machine's own input devices.

#include "fixeddelay.h"
#include "posixOsTypes.h"
#include "touch.h"

#include <atomic>
#include <cstdint>

struct libinput;
struct udev;

// Event types the port handles (libinput's numbers).
enum {
    TOUCH_EVENT_DEVICE_ADDED = 1,
    TOUCH_EVENT_DOWN = 500,
    TOUCH_EVENT_UP = 501,
    TOUCH_EVENT_MOTION = 502,
    TOUCH_EVENT_CANCEL = 503,
};

// Longest line of the touch FIFO, without its newline.
constexpr int TOUCH_FIFO_LINE_MAX = 63;

// The port context.
typedef struct strLIBINPUT_TOUCH_PortCtx {
    struct libinput* li = nullptr; // null on the simulated board
    struct udev* udevCtx = nullptr;
    uint8_t libInputDebugEnabled = 1;
    // Registered by the UI task, read by "touchTask" at every touch.
    std::atomic<tTouchUiCallback> uiCb{nullptr};
    xTaskHandle touchTaskHandle = nullptr;
    const float* calibMatrix = nullptr; // six floats for libinput; none in this system
    uint8_t handleBacklight = 1;        // a dark display is woken instead of touched
    fixeddelay_t lastTouchEvent = 0;
    int fifoFd = -1;                  // the simulated board's touch FIFO
    std::atomic<bool> touchOn{false}; // "touchTask" started
} strLIBINPUT_TOUCH_PortCtx;

// Creates the port context and, on a real board, the libinput context on
// seat "seat0". 0 with the context handed out; 11 without memory; 10 when
// udev or libinput cannot be set up.
bsp_err_t LIBINPUT_TOUCH_portInit(const strTouchDefinition* def, strLIBINPUT_TOUCH_PortCtx** out);

// eTouchIoctlSetUiCB: data is the callback (a tTouchUiCallback); 0.
// eTouchIoctlTouchOn: starts "touchTask" once (a second call starts nothing
// and returns 0); 22 when the task cannot be created or, on the simulated
// board, the FIFO is missing. Any other request, or a null context: 22.
bsp_err_t LIBINPUT_TOUCH_portIoctl(strLIBINPUT_TOUCH_PortCtx* ctx, eTouchIoctl ioctl, void* data);

// One touch event at position (x, y): a press (down, motion) only wakes a
// dark backlight, else reaches the callback rounded half away from zero
// with pressed 1; a release (up, cancel) reaches it as (-1, -1, 0). Without
// a callback the event is dropped; other types are ignored.
void touch_handleEvent(strLIBINPUT_TOUCH_PortCtx* ctx, int type, double x, double y);

// Parses one line of the touch FIFO ("down X Y", "motion X Y", "up",
// "cancel"; X, Y decimal within -32768..32767). true with the event type and
// position; false for anything else.
bool touch_parseFifoLine(const char* line, int* type, double* x, double* y);

#ifdef QOR_TEST_BUILD
// Ends "touchTask" (its context is then kept for good, as the cancelled
// task may still be unwinding) or frees a context without a task.
void LIBINPUT_TOUCH_portTestRelease(strLIBINPUT_TOUCH_PortCtx* ctx);
#endif
