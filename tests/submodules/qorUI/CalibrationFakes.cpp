// Fakes of the calibration tests: see CalibrationFakes.h.

#include "CalibrationFakes.h"

#include "GUI.h"
#include "LCDConf_TouchSS.h"
#include "bsp.h"
#include "touch.h"
#include "uiProbe.h"

namespace {

std::vector<std::string> g_texts;
std::vector<CalibrationBox> g_boxes;

// The touch driver reports raw values that the kit must calibrate, without
// a calibration of its own and with -1 for "not touched".
bsp_err_t rawTouchDriver(eTouchId, eTouchIoctl ioctl, void* data) {
    if (ioctl == eTouchIoctlGetCalibrationType) {
        *static_cast<int*>(data) = eTouchCalTypeREQUIRED;
        return BSP_OK;
    }
    if (ioctl == eTouchIoctlGetInvalidVal) {
        *static_cast<int*>(data) = -1;
        return BSP_OK;
    }
    return BSP_ERR_ARG;
}

// The calibration's texts, recorded as the kit draws them.
void recordText(const GUI_TRACE_RECORD* record) {
    const std::string name = record->pName;
    if (name == "GUI_DispStringInRect" || name == "GUI_DispStringHCenterAt") {
        g_texts.emplace_back(record->pText != nullptr ? record->pText : "");
    }
}

// The factory-reset question: recorded and declined at once.
int declineBox(const char* caption, const char* text, const char* accept, const char* decline,
               int) {
    g_boxes.push_back({caption, text, accept, decline != nullptr ? decline : ""});
    return 1;
}

} // namespace

void calibrationFakesInstall() {
    lcdConf_touchIoctl = rawTouchDriver;
    (void)GUI_TRACE_SetHook(recordText);
    uiProbe_setMessageBox(declineBox);
}

void calibrationFakesClear() {
    g_texts.clear();
    g_boxes.clear();
}

const std::vector<std::string>& drawnTexts() { return g_texts; }

bool drawn(const std::string& text) {
    for (const std::string& t : g_texts) {
        if (t == text) {
            return true;
        }
    }
    return false;
}

const std::vector<CalibrationBox>& messageBoxes() { return g_boxes; }

void feedTouch(bool pressed, int rawX, int rawY) {
    ExecTouch_Ex(pressed ? rawX : -1, pressed ? rawY : -1, pressed ? 1 : 0);
}
