// Touches and VM events through the UI task, the test controls and the real
// engine with its navigation actions: a tap changes the screen with one
// click, a touch that leaves the button does nothing, and screen 6 opens
// popup 1 while (0, 10, 0, 1) is above 0.

#include "PiezoCounter.h"
#include "UiHarness.h"
#include "popupActions.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "uiutils.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

int g_clicks = 0;
int g_screams = 0;

void countSound(PiezoSound sound) { (sound == PiezoSound::Click ? g_clicks : g_screams)++; }

constexpr int kPopupWindow = POPUP_WINDOW_ID_BASE + 1;

class EngineEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        g_clicks = 0;
        g_screams = 0;
        piezoCounterInstall(countSound);
        ASSERT_EQ(0, ui.startUi());
    }
    void TearDown() override { piezoCounterUninstall(); }
    static int shownScreen() {
        return activeScreen >= 1 ? Application->screens[activeScreenIndex].screenID : -1;
    }
    static bool popupOpen() { return WM_GetDialogItem(activeScreen, kPopupWindow) != 0; }
    static void writeValue(uint8_t value) {
        ASSERT_EQ(0, setVMValueSized(0, 10, 0, 1, &value, sizeof(value), nullptr));
    }
    UiHarness ui;
};

TEST_F(EngineEndToEnd, TapOnAButtonShowsItsScreenWithOneClick) {
    showScreen(6);
    ui.pump();
    ASSERT_EQ(6, shownScreen());
    ui.tap(140, 130);
    ui.pump();
    EXPECT_EQ(20, shownScreen());
    EXPECT_EQ(1, g_clicks);
    EXPECT_EQ(0, g_screams);
}

TEST_F(EngineEndToEnd, TouchLeavingTheButtonRunsNothing) {
    showScreen(6);
    ui.pump();
    ui.press(140, 130);
    ui.pump();
    ui.press(400, 250);
    ui.pump();
    ui.release();
    ui.pump();
    EXPECT_EQ(6, shownScreen());
    EXPECT_EQ(0, g_clicks);
    EXPECT_EQ(0, g_screams);
}

TEST_F(EngineEndToEnd, ValueWrittenElsewhereOpensAndClosesThePopup) {
    showScreen(6);
    ui.pump();
    EXPECT_FALSE(popupOpen());
    std::thread writer([] { writeValue(3); });
    writer.join();
    ui.pump();
    EXPECT_TRUE(popupOpen());
    std::thread clearer([] { writeValue(0); });
    clearer.join();
    ui.pump();
    EXPECT_FALSE(popupOpen());
}

TEST_F(EngineEndToEnd, ScreenBuiltOverAHoldingConditionOpensThePopupAtOnce) {
    writeValue(3);
    ui.pump();
    showScreen(6);
    EXPECT_TRUE(popupOpen());
}

} // namespace
