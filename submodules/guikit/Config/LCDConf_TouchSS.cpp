// Display and touch configuration of the GUI kit.

#include "LCDConf_TouchSS.h"

#include "GUI.h"
#include "GUI_TOUCH.h"
#include "GUI_X.h"
#include "ScreenSaver.h"
#include "backlight.h"
#include "display.h"
#include "uiQueue.h"
#include "touch.h"

#include <cstdint>
#include <cstdio>

const GUI_DEVICE_API* const deviceDriverMap[LCDCONF_NUM_DEPTHS][LCDCONF_NUM_ORIENTATIONS] = {
    {GUIDRV_Lin_8_API, nullptr, GUIDRV_Lin_OXY_8_API, nullptr},
    {GUIDRV_Lin_16_API, GUIDRV_Lin_OSX_16_API, GUIDRV_Lin_OXY_16_API, nullptr},
    {GUIDRV_Lin_24_API, GUIDRV_Lin_OSX_24_API, GUIDRV_Lin_OXY_24_API, nullptr},
    {GUIDRV_Lin_32_API, GUIDRV_Lin_OSX_32_API, GUIDRV_Lin_OXY_32_API, nullptr},
};

bsp_err_t (*lcdConf_touchIoctl)(eTouchId id, eTouchIoctl ioctl, void* data) = TOUCH_Ioctl;

std::atomic<int> xpos_global{0};
std::atomic<int> ypos_global{0};

namespace {

const LCD_API_COLOR_CONV* const colorConvMap[LCDCONF_NUM_DEPTHS] = {
    LCD_API_ColorConv_M323,
    LCD_API_ColorConv_M565,
    LCD_API_ColorConv_M888,
    LCD_API_ColorConv_M8888,
};

// The kit keeps two buffers configured although it never pages.
constexpr int kNumBuffers = 2;
// Orientations of the display.
constexpr int kOrientationQuarter = 1;
constexpr int kOrientationHalf = 2;
// Raw value a driver reports while nothing is touched, until it tells its own.
constexpr int kDefaultInvalidValue = -1;
// Touch position of a release.
constexpr int kReleased = -1;

// Written by the UI task during GUI_Init, before the touch task starts.
int dispXSize = 0;
int dispYSize = 0;
std::atomic<int> orientation{0};
std::atomic<int> touchCal{eTouchCalTypeAUTO};
std::atomic<int> invalidValue{kDefaultInvalidValue};

// A 32-bit value of the display, or fallback when the display refuses.
int32_t displayValue(uint8_t request, int32_t fallback) {
    int32_t value = fallback;
    return DISP_Ioctl(request, &value) == 0 ? value : fallback;
}

// The display device the framebuffer and its geometry allow, or null.
struct DisplayChoice {
    const GUI_DEVICE_API* driver = nullptr;
    const LCD_API_COLOR_CONV* colorConv = nullptr;
    void* framebuffer = nullptr;
    int xSize = 0, ySize = 0;
};

DisplayChoice chooseDisplay() {
    DisplayChoice choice;
    void* framebuffer = nullptr;
    if (DISP_Ioctl(DISP_GET_FB_ADDR, &framebuffer) != 0) {
        framebuffer = nullptr;
    }
    int32_t ySize = displayValue(DISP_GET_VRES, 0);
    int32_t xSize = displayValue(DISP_GET_HRES, 0);
    GUI_MULTIBUF_Config(kNumBuffers);
    int32_t orient = displayValue(DISP_GET_ORIENTATION, -1);
    int32_t depth = displayValue(DISP_GET_FB_DEPTH, -1);
    orientation = orient;
    bool known = depth >= 0 && depth < LCDCONF_NUM_DEPTHS && orient >= 0 &&
                 orient < LCDCONF_NUM_ORIENTATIONS;
    if (!known || framebuffer == nullptr || xSize <= 0 || ySize <= 0 ||
        deviceDriverMap[depth][orient] == nullptr) {
        return choice;
    }
    choice.driver = deviceDriverMap[depth][orient];
    choice.colorConv = colorConvMap[depth];
    choice.framebuffer = framebuffer;
    choice.xSize = xSize;
    choice.ySize = ySize;
    return choice;
}

void calibrateAxis(int coord, int size, int rawFirst, int rawLast) {
    if (GUI_TOUCH_Calibrate(coord, 0, size, rawFirst, rawLast) != 0) {
        std::printf("GUI: touch calibration %d..%d refused, keeping the identity mapping\n",
                    rawFirst, rawLast);
    }
}

// Drivers that deliver raw values: the kit calibrates them with the driver's data.
void setUpRawTouch() {
    // The positions go through the analog-touch hooks; drivers that keep
    // them themselves may refuse (the result does not matter).
    (void)lcdConf_touchIoctl(eTouchIdLocalDisplay, eTouchIoctlSetXInt, &xpos_global);
    (void)lcdConf_touchIoctl(eTouchIdLocalDisplay, eTouchIoctlSetYInt, &ypos_global);
    tTouchUiCallback callback = ExecTouch_Ex;
    (void)lcdConf_touchIoctl(eTouchIdLocalDisplay, eTouchIoctlSetUiCB,
                             reinterpret_cast<void*>(callback));
    // Raw x at the left and right edge, raw y at the top and bottom edge.
    int calibration[4] = {0, 0, 0, 0};
    bool calibrated = lcdConf_touchIoctl(eTouchIdLocalDisplay, eTouchIoctlGetCalibrationData,
                                         calibration) == BSP_OK;
    int invalid = kDefaultInvalidValue;
    if (lcdConf_touchIoctl(eTouchIdLocalDisplay, eTouchIoctlGetInvalidVal, &invalid) == BSP_OK) {
        invalidValue = invalid;
    }
    if (calibrated) { // without a touch driver the kit keeps its identity mapping
        calibrateAxis(GUI_COORD_X, dispXSize, calibration[0], calibration[1]);
        calibrateAxis(GUI_COORD_Y, dispYSize, calibration[2], calibration[3]);
    }
}

void setUpTouch() {
    dispXSize = displayValue(DISP_GET_HRES, 0);
    dispYSize = displayValue(DISP_GET_VRES, 0);
    int calType = eTouchCalTypeAUTO;
    (void)lcdConf_touchIoctl(eTouchIdLocalDisplay, eTouchIoctlGetCalibrationType, &calType);
    touchCal = calType;
    if (calType == eTouchCalTypeTSLIB) {
        tTouchUiCallback callback = tsLibTouchCb;
        (void)lcdConf_touchIoctl(eTouchIdLocalDisplay, eTouchIoctlSetUiCB,
                                 reinterpret_cast<void*>(callback));
        orientation = displayValue(DISP_GET_ORIENTATION, 0);
    } else {
        setUpRawTouch();
    }
    (void)lcdConf_touchIoctl(eTouchIdLocalDisplay, eTouchIoctlTouchOn, nullptr);
}

} // namespace

void LCD_X_Config(void) {
    // The display offers no page switching; the answer does not matter.
    void (*confirm)(int) = GUI_MULTIBUF_Confirm;
    (void)DISP_Ioctl(DISP_DB_SET_CB, reinterpret_cast<void*>(confirm));
    DisplayChoice choice = chooseDisplay();
    if (choice.driver == nullptr ||
        GUI_DEVICE_CreateAndLink(choice.driver, choice.colorConv, 0, 0) == nullptr) {
        std::printf("GUI: no display device, running headless\n");
        return;
    }
    (void)LCD_SetSizeEx(0, choice.xSize, choice.ySize);
    (void)LCD_SetVSizeEx(0, choice.xSize, choice.ySize);
    (void)LCD_SetVRAMAddrEx(0, choice.framebuffer);
}

int LCD_X_DisplayDriver(unsigned LayerIndex, unsigned Cmd, void* pData) {
    (void)LayerIndex;
    (void)pData;
    switch (Cmd) {
    case LCD_X_INITCONTROLLER:
        setUpTouch();
        return 0;
    case LCD_X_SETVRAMADDR:
    case LCD_X_SETORG:
    case LCD_X_SETLUTENTRY:
    case LCD_X_SHOWBUFFER:
        return 0; // the framebuffer shown is always the one of LCD_X_Config
    case LCD_X_ON:
        (void)DISP_Ioctl(DISP_ON, nullptr);
        return 0;
    case LCD_X_OFF:
        (void)DISP_Ioctl(DISP_OFF, nullptr);
        return 0;
    default:
        return -1;
    }
}

void GUI_TOUCH_X_ActivateX(void) {}
void GUI_TOUCH_X_ActivateY(void) {}
int GUI_TOUCH_X_MeasureX(void) { return xpos_global; }
int GUI_TOUCH_X_MeasureY(void) { return ypos_global; }

int wakeupFromStandby(int pressed) {
    if (!pressed) {
        updateCommand command{};
        command.commandType = UPDATE_SCREENSAVER;
        command.arguments.msg.message = 0; // awake
        // Never block the touch task: a full queue refuses at once and the
        // status is dropped; the backlight still wakes.
        (void)posixOs_queue_send(vmQueue, &command, 0, queueSEND_TO_BACK);
        BACKLIGHT_Wakeup();
        return 0;
    }
    if (stdbyStatus.load() != 0) {
        return 1; // the press that ends the screen saver is seen by no window
    }
    BACKLIGHT_Wakeup();
    return 0;
}

void tsLibTouchCb(int xpos, int ypos, int pressed) {
    int x = kReleased;
    int y = kReleased;
    if (pressed) {
        switch (orientation.load()) {
        case kOrientationQuarter:
            x = ypos;
            y = dispYSize - xpos;
            break;
        case kOrientationHalf:
            x = dispXSize - xpos;
            y = dispYSize - ypos;
            break;
        default:
            x = xpos;
            y = ypos;
            break;
        }
    }
    if (wakeupFromStandby(pressed ? 1 : 0)) {
        return;
    }
    // A position one past the last pixel is clamped by the kit.
    GUI_PID_STATE state{x, y, static_cast<U8>(pressed ? 1 : 0), 0};
    GUI_TOUCH_StoreStateEx(&state);
    qorUI_wake(); // the idle UI task sleeps until something wakes it
}

void ExecTouch_Ex(int xpos, int ypos, int /*pressed*/) {
    int pressed = xpos != invalidValue.load() ? 1 : 0;
    if (wakeupFromStandby(pressed)) {
        return;
    }
    xpos_global = xpos;
    ypos_global = ypos;
    if (touchCal.load() != eTouchCalTypeAUTO) {
        GUI_TOUCH_Exec();
    } else {
        GUI_TOUCH_StoreState(xpos, ypos);
    }
    qorUI_wake(); // the idle UI task sleeps until something wakes it
}
