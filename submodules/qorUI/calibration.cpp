// Touch calibration of the UI: a full-screen two-point calibration drawn on
// the desktop, the stored calibration applied at start, and a recalibration
// when the screen is held touched during start-up.
//
// Keep this file free of anything but the calibration: the port test defines
// calibrateOnBoot itself and must never pull this file in beside its fake.

#include "calibration.h"

#include "GUI.h"
#include "GUI_TOUCH.h"
#include "LCD.h"
#include "bsp.h"
#include "posixOs.h"
#include "posixOsTaskRuntime.h"
#include "uiProbe.h"
#include "vmInterface.h"

#include <cstdint>
#include <cstdio>

uint8_t ProductionMode = 0;

namespace {

// The calibration variables (0, 80, 2, 0..4): raw x upper left, raw x lower
// right, raw y upper left, raw y lower right, 1 = a calibration is stored.
constexpr uint8_t FG_SETTINGS = 80;
constexpr uint8_t FN_TOUCH = 2;
constexpr uint16_t VAR_X_FIRST = 0;
constexpr uint16_t VAR_X_LAST = 1;
constexpr uint16_t VAR_Y_FIRST = 2;
constexpr uint16_t VAR_Y_LAST = 3;
constexpr uint16_t VAR_STORED = 4;
constexpr uint8_t CALIBRATION_STORED = 1;

// The calibration points lie this far in from the upper-left and lower-right corners.
constexpr int POINT_INSET = 30;
// The mapping in force until a calibration applies.
constexpr int DEFAULT_WIDTH = 480;
constexpr int DEFAULT_HEIGHT = 272;
constexpr int DEFAULT_RAW_X_LEFT = 4000;
constexpr int DEFAULT_RAW_X_RIGHT = 100;
constexpr int DEFAULT_RAW_Y_TOP = 100;
constexpr int DEFAULT_RAW_Y_BOTTOM = 4000;
// Raw values must fit the calibration variables (VMT_WORD).
constexpr int RAW_MAX = 0xFFFF;

// A touch state counts once it has held for more than this.
constexpr portTickType HOLD_MS = 50;
constexpr int POLL_MS = 1;
// The operator's time to read the screen before the first touch counts.
constexpr portTickType READ_PAUSE_MS = 1000;
// The stored calibration applies this long after the UI task's start, so
// that a finger held on the screen can ask for a recalibration.
constexpr int32_t BOOT_WAIT_MS = 5000;
// Start-up reasons below this (power-on, software reset) may recalibrate;
// STARTUP_OTHER when the board does not answer.
constexpr uint32_t STARTUP_REASON_LIMIT = 2;

// The cross and the label box beside it.
constexpr int CROSS_ARM = 10;
constexpr int CROSS_PEN = 3;
constexpr int LABEL_GAP = 15;
constexpr int TITLE_Y = 5;
constexpr int CONTINUE_FROM_BOTTOM = 20;

// setTaskStatus: excused from the software watchdog, supervised again.
constexpr uint16_t TASK_EXCUSED = 1;
constexpr uint16_t TASK_SUPERVISED = 0;

struct RawPoint {
    int x;
    int y;
};

struct Calibration {
    RawPoint first; // at (30, 30)
    RawPoint last;  // at (width - 30, height - 30)
};

bool isTouched() {
    GUI_PID_STATE state{};
    (void)GUI_TOUCH_GetState(&state);
    return state.Pressed != 0;
}

// Polls about every millisecond, letting the window manager rest, until the
// touch state has held for more than HOLD_MS; a heartbeat on every poll lets
// the operator take as long as needed.
void waitForTouchState(bool pressed) {
    portTickType since = xTaskGetTickCount();
    for (;;) {
        WM_Deactivate();
        GUI_Delay(POLL_MS);
        WM_Activate();
        const bool touched = isTouched();
        swWdHeartbeat();
        const portTickType now = xTaskGetTickCount();
        if (touched != pressed) {
            since = now;
        } else if (now - since > HOLD_MS) {
            return;
        }
    }
}

bool inRaw(int value) { return value >= 0 && value <= RAW_MAX; }

// Equal raw values on an axis would divide the linear map by zero; values
// outside a word cannot be stored.
bool isUsable(const Calibration& c) {
    return c.first.x != c.last.x && c.first.y != c.last.y && inRaw(c.first.x) && inRaw(c.last.x) &&
           inRaw(c.first.y) && inRaw(c.last.y);
}

void applyCalibration(const Calibration& c) {
    (void)GUI_TOUCH_Calibrate(GUI_COORD_X, POINT_INSET, LCD_GetXSize() - POINT_INSET, c.first.x,
                              c.last.x);
    (void)GUI_TOUCH_Calibrate(GUI_COORD_Y, POINT_INSET, LCD_GetYSize() - POINT_INSET, c.first.y,
                              c.last.y);
}

bool readWord(uint16_t variable, int* value) {
    uint16_t word = 0;
    if (getVMValueSized(0, FG_SETTINGS, FN_TOUCH, variable, &word, sizeof word) != 0) {
        return false;
    }
    *value = word;
    return true;
}

bool writeWord(uint16_t variable, int value) {
    const uint16_t word = static_cast<uint16_t>(value);
    return setVMValueSized(0, FG_SETTINGS, FN_TOUCH, variable, &word, sizeof word, nullptr) == 0;
}

bool readStored(Calibration* c) {
    return readWord(VAR_X_FIRST, &c->first.x) && readWord(VAR_X_LAST, &c->last.x) &&
           readWord(VAR_Y_FIRST, &c->first.y) && readWord(VAR_Y_LAST, &c->last.y);
}

bool isStored() {
    uint8_t stored = 0;
    return getVMValueSized(0, FG_SETTINGS, FN_TOUCH, VAR_STORED, &stored, sizeof stored) == 0 &&
           stored == CALIBRATION_STORED;
}

// The flag is written only when all four values were: a calibration stored
// halfway is asked for again at the next start.
void store(const Calibration& c) {
    const bool written = writeWord(VAR_X_FIRST, c.first.x) && writeWord(VAR_X_LAST, c.last.x) &&
                         writeWord(VAR_Y_FIRST, c.first.y) && writeWord(VAR_Y_LAST, c.last.y);
    if (written) {
        const uint8_t stored = CALIBRATION_STORED;
        (void)setVMValueSized(0, FG_SETTINGS, FN_TOUCH, VAR_STORED, &stored, sizeof stored,
                              nullptr);
    }
}

// "Press here" and the label beside the cross, on the side towards the
// screen's centre.
void drawPointLabel(int x, int y, const char* label) {
    const int fontHeight = GUI_GetFontDistY();
    const bool leftHalf = x < LCD_GetXSize() / 2;
    GUI_RECT box{};
    box.y0 = static_cast<I16>(y - fontHeight);
    box.y1 = static_cast<I16>(y + fontHeight);
    box.x0 = static_cast<I16>(leftHalf ? x + LABEL_GAP : 0);
    box.x1 = static_cast<I16>(leftHalf ? LCD_GetXSize() - 1 : x - LABEL_GAP);
    const int side = leftHalf ? GUI_TA_LEFT : GUI_TA_RIGHT;
    GUI_DispStringInRect("Press here", &box, side | GUI_TA_TOP);
    GUI_DispStringInRect(label, &box, side | GUI_TA_BOTTOM);
}

void drawCross(int x, int y) {
    const int pen = GUI_SetPenSize(CROSS_PEN);
    GUI_DrawLine(x - CROSS_ARM, y, x + CROSS_ARM, y);
    GUI_DrawLine(x, y - CROSS_ARM, x, y + CROSS_ARM);
    (void)GUI_SetPenSize(pen);
}

void drawCentred(const char* text) {
    const GUI_RECT screen = {0, 0, static_cast<I16>(LCD_GetXSize() - 1),
                             static_cast<I16>(LCD_GetYSize() - 1)};
    GUI_DispStringInRect(text, &screen, GUI_TA_HCENTER | GUI_TA_VCENTER);
}

// One calibration point: drawn, then the raw values of a held press.
RawPoint measurePoint(int x, int y, const char* label) {
    WM_Deactivate();
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    drawCentred("Runtime calibration,\nplease touch the screen\nat the center of the cross.");
    drawPointLabel(x, y, label);
    drawCross(x, y);
    waitForTouchState(true);
    const RawPoint raw = {GUI_TOUCH_GetxPhys(), GUI_TOUCH_GetyPhys()};
    waitForTouchState(false);
    return raw;
}

void showIntroduction(const char* text) {
    (void)GUI_SetFont(&GUI_Font6x8);
    GUI_SetColor(GUI_WHITE);
    GUI_DispStringHCenterAt("Touchscreen Calibration", LCD_GetXSize() / 2, TITLE_Y);
    drawCentred(text != nullptr ? text : "");
    GUI_DispStringHCenterAt("Press screen to continue", LCD_GetXSize() / 2,
                            LCD_GetYSize() - CONTINUE_FROM_BOTTOM);
    swWdHeartbeat(); // the pause is shorter than two watchdog checks
    vTaskDelay(READ_PAUSE_MS);
}

// A finger still down from before must lift first; then a whole touch.
void waitForContinue() {
    waitForTouchState(false);
    waitForTouchState(true);
    waitForTouchState(false);
}

// A refused calibration changes nothing: the stored calibration applies
// again (calibrateScreen began on the default mapping), or the default stays
// when none is stored. The operator reads why and touches to go on, with the
// touch mapped as before.
void refuse() {
    std::printf("calibration refused: unusable raw values\n");
    Calibration stored{};
    if (isStored() && readStored(&stored) && isUsable(stored)) {
        applyCalibration(stored);
    }
    if (ProductionMode != 0) {
        return;
    }
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_DispStringHCenterAt("Touchscreen Calibration", LCD_GetXSize() / 2, TITLE_Y);
    drawCentred("Calibration refused:\nthe two crosses were not touched apart.\n"
                "The previous calibration stays in force.");
    GUI_DispStringHCenterAt("Press screen to continue", LCD_GetXSize() / 2,
                            LCD_GetYSize() - CONTINUE_FROM_BOTTOM);
    waitForContinue();
}

uint32_t startupReason() {
    uint32_t reason = STARTUP_OTHER;
    if (BSP_Ioctl(BSP_GET_STARTUP_REASON, &reason) != 0) {
        reason = STARTUP_OTHER;
    }
    return reason;
}

// Until startTime + BOOT_WAIT_MS, excused from the watchdog. The signed
// difference keeps a slow start from sleeping for weeks.
void waitForBootWindow(portTickType startTime) {
    const int32_t left = static_cast<int32_t>(startTime + BOOT_WAIT_MS - xTaskGetTickCount());
    setTaskStatus(TASK_EXCUSED);
    if (left > 0) {
        vTaskDelay(static_cast<portTickType>(left));
    }
    setTaskStatus(TASK_SUPERVISED);
}

} // namespace

void calibrateScreen(const char* text) {
    resetCalibration();
    WM_Deactivate();
    // The drawing context is the UI's: restored afterwards.
    const GUI_COLOR bk = GUI_SetBkColor(GUI_BLACK);
    const GUI_COLOR color = GUI_GetColor();
    const GUI_FONT* font = GUI_GetFont();
    GUI_Clear();
    if (ProductionMode == 0) {
        showIntroduction(text);
    }
    // The probe shows the calibration once it takes touches, after the
    // operator's read pause: a harness touches only then.
    const sUiProbeSystem previous = uiProbe_enterSystem(UIPROBE_CALIBRATION);
    if (ProductionMode == 0) {
        waitForContinue();
    }
    const int width = LCD_GetXSize();
    const int height = LCD_GetYSize();
    Calibration c{};
    c.first = measurePoint(POINT_INSET, POINT_INSET, "(upper left)");
    c.last = measurePoint(width - POINT_INSET, height - POINT_INSET, "(lower right)");
    WM_Deactivate();
    if (isUsable(c)) {
        applyCalibration(c);
        store(c);
    } else {
        refuse();
    }
    GUI_Clear();
    (void)GUI_SetBkColor(bk);
    (void)GUI_SetColor(color);
    (void)GUI_SetFont(font);
    WM_Activate();
    // Drawn behind the window manager's back: it paints the whole desktop again.
    WM_InvalidateWindow(WM_GetDesktopWindow());
    uiProbe_leaveSystem(previous);
}

void resetCalibration(void) {
    (void)GUI_TOUCH_Calibrate(GUI_COORD_X, 0, DEFAULT_WIDTH, DEFAULT_RAW_X_LEFT,
                              DEFAULT_RAW_X_RIGHT);
    (void)GUI_TOUCH_Calibrate(GUI_COORD_Y, 0, DEFAULT_HEIGHT, DEFAULT_RAW_Y_TOP,
                              DEFAULT_RAW_Y_BOTTOM);
}

int calibrateOnBoot(portTickType startTime) {
    const uint32_t reason = startupReason();
    if (!isStored()) {
        if (ProductionMode != 0) {
            resetCalibration();
            return 0;
        }
        calibrateScreen("First time touch screen calibration.");
        return 1;
    }
    resetCalibration();
    waitForBootWindow(startTime);
    if (isTouched() && reason < STARTUP_REASON_LIMIT) {
        calibrateScreen("Recalibrating.");
        return 1;
    }
    Calibration c{};
    if (!readStored(&c) || !isUsable(c)) {
        calibrateScreen("Error reading calibration data");
        return 1;
    }
    applyCalibration(c);
    return 0;
}

namespace {

GUI_HWIN openScreen(void) {
    calibrateScreen("");
    return -1;
}

constexpr sCalibrationEntries CALIBRATION_ENTRIES = {openScreen};

} // namespace

sCalibrationEntries calibrationEntries = CALIBRATION_ENTRIES;

const sCalibrationEntries& calibration_defaultEntries(void) { return CALIBRATION_ENTRIES; }

GUI_HWIN openCalibrateScreen(void) { return calibrationEntries.openScreen(); }
