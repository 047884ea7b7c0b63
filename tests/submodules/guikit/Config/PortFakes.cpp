/*
 * Stands in for the display, touch, backlight, reset and UI functions that the kit's port links
 * against. Each fake takes its answer from the one PortFakes object or notes the call there, so a
 * test sets the fields, runs the port and then reads the recorded calls. Watchdog status changes,
 * message boxes and persistence resets share a single event list, which keeps their order relative
 * to each other. portFakesReset has to run between tests, since the recorder lives as long as the
 * process.
 */
#include "PortFakes.h"

#include "MESSAGEBOX.h"
#include "ScreenSaver.h"
#include "backlight.h"
#include "bsp.h"
#include "calibration.h"
#include "display.h"
#include "posixOsTaskRuntime.h"
#include "qorUIMain.h"
#include "uiProbe.h"
#include "uiLoaders.h"
#include "vmUiHelper.h"
#include "vmlang.h"
#include "vmpersistence.h"

#include <cstring>

// The local static is built on the first call, so it is ready whichever source file asks first.
PortFakes& portFakes() {
    static PortFakes fakes;
    return fakes;
}

namespace {

// The software watchdog seen by the port: only the task status is recorded.
void noHeartbeat(void) {}
// Goes into the same list as "box" and "reset", so a test can check that the status changed before
// or after them.
void recordStatus(uint16_t status) {
    portFakes().events.push_back("status " + std::to_string(status));
}
const sTaskWatchdogOps kRecordingWatchdog = {noHeartbeat, recordStatus};

} // namespace

void portFakesReset() {
    // Assigns over the existing object, so references obtained earlier stay valid but see the
    // start values. Settings a test made before this call are lost.
    portFakes() = PortFakes{};
    posixOs_setTaskWatchdog(&kRecordingWatchdog);
}

std::vector<int> portFakesTouchIoctls() {
    std::vector<int> codes;
    for (const auto& call : portFakes().touchCalls) {
        codes.push_back(call.ioctl);
    }
    return codes;
}

namespace {

// Copies bytes because the untyped argument may not be an int32_t object. The caller must supply
// room for four bytes; the 0 returned lets the switch below answer in one statement.
int store32(void* args, int32_t value) {
    std::memcpy(args, &value, sizeof(value));
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Board
// ---------------------------------------------------------------------------
int DISP_Ioctl(uint8_t cmd, void* args) {
    PortFakes& f = portFakes();
    // Recorded before the command is examined, so unknown commands appear in the list too.
    f.displayCalls.push_back(cmd);
    switch (cmd) {
    case DISP_GET_FB_ADDR:
        *static_cast<void**>(args) = f.framebuffer;
        return 0;
    case DISP_GET_HRES:
        return store32(args, f.hres);
    case DISP_GET_VRES:
        return store32(args, f.vres);
    case DISP_GET_FB_DEPTH:
        // A forced result leaves the argument untouched, as a failed query would: with depthResult
        // -1 the caller gets -1 and no depth.
        return f.depthResult != 0 ? f.depthResult : store32(args, f.depth);
    case DISP_GET_ORIENTATION:
        return store32(args, f.orientation);
    case DISP_ON:
    case DISP_OFF:
        return 0;
    default:
        return 1;
    }
}

bsp_err_t TOUCH_Ioctl(eTouchId id, eTouchIoctl ioctl, void* data) {
    PortFakes& f = portFakes();
    // Keeps the pointer, not what it points to. For eTouchIoctlSetUiCB that is the callback
    // itself; for the queries it may be a local variable of the caller that is gone when the test
    // looks.
    f.touchCalls.push_back({id, ioctl, data});
    switch (ioctl) {
    case eTouchIoctlGetCalibrationType:
        *static_cast<int*>(data) = f.calibrationType;
        return BSP_OK;
    case eTouchIoctlGetCalibrationData:
        // Writes all four ints at once, so the caller's buffer must hold four.
        std::memcpy(data, f.calibration, sizeof(f.calibration));
        return BSP_OK;
    case eTouchIoctlGetInvalidVal:
        *static_cast<int*>(data) = -1;
        return BSP_OK;
    case eTouchIoctlSetUiCB:
    case eTouchIoctlTouchOn:
        return BSP_OK;
    default:
        return BSP_ERR_ARG;
    }
}

void BACKLIGHT_Wakeup(void) { portFakes().wakeups++; }

int BSP_Ioctl(uint8_t command, void* args) {
    if (command == BSP_RESET) {
        // A null reason is recorded as an empty text, because a std::string cannot be built from
        // null. The call returns, so code after a reset request goes on running in these tests.
        portFakes().resets.push_back(args != nullptr ? static_cast<const char*>(args) : "");
        return 0;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// UI services
// ---------------------------------------------------------------------------
xQueueHandle vmQueue = nullptr;
// Atomic because it is shared between the touch callbacks and the UI task. Only the tests change
// it here, and portFakesReset does not touch it.
std::atomic<uint8_t> stdbyStatus{0};

void qorUI_wake(void) { portFakes().uiWakes++; }

int calibrateOnBoot(portTickType) { return portFakes().calibrated; }
uint8_t ProductionMode = 0;

// The port asks through the UI probe, which only marks the box as open.
int uiProbe_messageBox(const char* caption, const char* message, const char* accept,
                       const char* decline, int flags) {
    return GUI_MessageBoxEx(caption, message, accept, decline, flags);
}

int GUI_MessageBoxEx(const char* sCaption, const char* sMessage, const char* sAccept,
                     const char* sDecline, int) {
    PortFakes& f = portFakes();
    // Each text becomes a std::string, so none of the four may be null. Only the last box is kept,
    // while the event list notes every one.
    f.box = {sCaption, sMessage, sAccept, sDecline};
    f.events.push_back("box");
    return f.boxAnswer;
}

int ui_getLDString(uint8_t, uint16_t stringId, char* data, int bufferLength) {
    auto it = portFakes().texts.find(stringId);
    if (it == portFakes().texts.end() || data == nullptr || bufferLength <= 0) {
        return -1;
    }
    // Copies at most bufferLength - 1 characters and terminates by hand, since strncpy adds no NUL
    // when it cuts a text: "Reset" in a buffer of 4 becomes "Res".
    std::strncpy(data, it->second.c_str(), static_cast<size_t>(bufferLength) - 1);
    data[bufferLength - 1] = '\0';
    return 0;
}

// The UI definition: only the reset question's text ids matter to the port.
int loadUIDef(const sQorApp** app) {
    // Static, so the pointer handed out stays valid after the return. The ids are copied again on
    // each call, so a test may change them between two calls.
    static sQorApp definition{};
    const uint16_t* ids = portFakes().resetTextIds;
    definition.config.resetBoxTitleStrId = ids[0];
    definition.config.resetBoxTextStrId = ids[1];
    definition.config.resetBoxAcceptStrId = ids[2];
    definition.config.resetBoxDeclineStrId = ids[3];
    *app = &definition;
    return 0;
}

uint8_t getActLang() { return 0; }

void resetPersitence() {
    portFakes().resetsQueued++;
    portFakes().events.push_back("reset");
}
