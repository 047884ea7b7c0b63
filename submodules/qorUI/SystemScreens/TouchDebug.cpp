// The touch measurement screen.

#include "TouchDebug.h"

#include "GUI.h"
#include "GUI_TOUCH.h"
#include "screenBuilder.h"
#include "uiProbe.h"

namespace {

constexpr int kPeriodMs = 100;
constexpr GUI_COLOR kTitleColor = 0x000000;
constexpr GUI_COLOR kAnalogColor = 0xFF0000;
constexpr GUI_COLOR kPositionColor = 0x0000FF;
constexpr int kAnalogY = 20;
constexpr int kDigits = 4;
constexpr int kLineGap = 2;
constexpr int kBlockGap = 4;

int (*loopHook)(void) = nullptr;

void dispPair(int x, int y) {
    GUI_GotoY(GUI_GetDispPosY() + kLineGap);
    GUI_DispString("x:");
    GUI_DispDec(x, kDigits);
    GUI_DispString(", y:");
    GUI_DispDec(y, kDigits);
}

void measure(void) {
    GUI_PID_STATE state{};
    GUI_TOUCH_GetState(&state);
    const int rawX = GUI_TOUCH_GetxPhys();
    const int rawY = GUI_TOUCH_GetyPhys();
    GUI_SetColor(kAnalogColor);
    GUI_DispStringAt("Analog input:\n", 0, kAnalogY);
    dispPair(rawX, rawY);
    GUI_SetColor(kPositionColor);
    GUI_GotoY(GUI_GetDispPosY() + kBlockGap);
    GUI_DispString("\nPosition:\n");
    dispPair(state.x, state.y);
}

} // namespace

void TouchDebug(void) {
    // The screen goes without its controls' destroyers: nothing else runs
    // until the panel restarts.
    if (activeScreen > 0) {
        WM_DeleteWindow(activeScreen);
        // The desktop repaints where the screen was before the measurement
        // draws, not over its title during the first delay.
        (void)GUI_Exec();
    }
    activeScreen = 0;
    openTouchDebug();
}

void openTouchDebug(void) {
    // The measurement takes the whole display: with the window manager
    // resting, direct drawing is not clipped to the desktop's free area
    // beside the developer windows, and no window paints over it.
    WM_Deactivate();
    (void)GUI_SetFont(&GUI_Font6x8);
    GUI_SetBkColor(GUI_WHITE);
    GUI_SetColor(kTitleColor);
    GUI_Clear();
    GUI_DispString("Measurement of A/D converter values");
    const sUiProbeSystem previous = uiProbe_enterSystem(UIPROBE_TOUCH_DEBUG);
    for (;;) {
        GUI_Delay(kPeriodMs);
        measure();
        if (loopHook != nullptr && loopHook() != 0) {
            WM_Activate();
            uiProbe_leaveSystem(previous);
            return;
        }
    }
}

#ifdef QOR_TEST_BUILD
void touchDebug_setLoopHookForTest(int (*hook)(void)) { loopHook = hook; }
#endif
