// Link-seam fakes of the calibration tests: see CalibrationFakes.h.

#include "CalibrationFakes.h"

#include "LCDConf_TouchSS.h"
#include "bsp.h"
#include "touch.h"

namespace {

std::vector<std::string> g_texts;
std::vector<CalibrationBox> g_boxes;

} // namespace

// The touch driver reports raw values that the kit must calibrate, without
// a calibration of its own and with -1 for "not touched".
extern "C++" bsp_err_t
wrapTouchIoctl(eTouchId id, eTouchIoctl ioctl,
               void* data) asm("__wrap__Z11TOUCH_Ioctl8eTouchId11eTouchIoctlPv");
bsp_err_t wrapTouchIoctl(eTouchId, eTouchIoctl ioctl, void* data) {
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

// The calibration's texts are recorded, then drawn.
extern "C++" void __real__Z20GUI_DispStringInRectPKcPK8GUI_RECTi(
    const char* s, const GUI_RECT* rect,
    int align) asm("__real__Z20GUI_DispStringInRectPKcPK8GUI_RECTi");
extern "C++" void
wrapDispStringInRect(const char* s, const GUI_RECT* rect,
                     int align) asm("__wrap__Z20GUI_DispStringInRectPKcPK8GUI_RECTi");
void wrapDispStringInRect(const char* s, const GUI_RECT* rect, int align) {
    g_texts.emplace_back(s != nullptr ? s : "");
    __real__Z20GUI_DispStringInRectPKcPK8GUI_RECTi(s, rect, align);
}
extern "C++" void
__real__Z23GUI_DispStringHCenterAtPKcii(const char* s, int x,
                                        int y) asm("__real__Z23GUI_DispStringHCenterAtPKcii");
extern "C++" void wrapDispStringHCenterAt(const char* s, int x,
                                          int y) asm("__wrap__Z23GUI_DispStringHCenterAtPKcii");
void wrapDispStringHCenterAt(const char* s, int x, int y) {
    g_texts.emplace_back(s != nullptr ? s : "");
    __real__Z23GUI_DispStringHCenterAtPKcii(s, x, y);
}

// The factory-reset question: recorded and declined at once.
extern "C++" int wrapMessageBoxEx(const char* caption, const char* text, const char* accept,
                                  const char* decline,
                                  int flags) asm("__wrap__Z16GUI_MessageBoxExPKcS0_S0_S0_i");
int wrapMessageBoxEx(const char* caption, const char* text, const char* accept, const char* decline,
                     int) {
    g_boxes.push_back({caption, text, accept, decline != nullptr ? decline : ""});
    return 1;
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
