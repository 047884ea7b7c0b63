// The shipped panel's saver screen and popup: after the wake (the swallowed
// press's release), the next touch leaves them for the screen that was left.

#include "FakeHelperTimers.h"
#include "PreferenceVars.h"
#include "ScreenSaver.h"
#include "UiHarness.h"
#include "popupActions.h"
#include "qorUIMain.h"
#include "showScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint8_t kHome = 13;
constexpr uint8_t kStandbyScreen = 44;
constexpr uint8_t kStandbyPopup = 8;
// Screen-saver modes: saver screen 0; saver screen and popup 0.
constexpr uint8_t kSaverScreen = 12;
constexpr uint8_t kSaverPopup = 22;

class StandbyShipped : public ::testing::Test {
  protected:
    void SetUp() override {
        fakeHelperTimersClear();
        screenSaver_setTimerOps(&m_timers);
        ASSERT_EQ(0, ui.startUi());
        ui.pump();
        showScreen(kHome);
        ui.pump();
    }
    void TearDown() override {
        screenSaver_testReset();
        screenSaver_setTimerOps(nullptr);
        fakeHelperTimersClear();
    }

    // The timer expires, then the release of the swallowed press wakes.
    void standbyAndWake(uint8_t mode, const std::string& shot) {
        setPreference<uint8_t>(0, 51, mode);
        fire(timerNamed("stdby"));
        ui.pump();
        ASSERT_EQ(kStandbyScreen, shownScreen());
        ui.pump();
        ASSERT_TRUE(ui.snapshot(::testing::TempDir() + shot));
        setScreenSaverStatus(0);
        ui.pump();
    }

    static uint8_t shownScreen() { return Application->screens[activeScreenIndex].screenID; }

    UiHarness ui;
    ssTimerOps m_timers = {fakeHelperTimers().create, fakeHelperTimers().start,
                           fakeHelperTimers().remove};
};

TEST_F(StandbyShipped, ATouchOnTheSaverScreenGoesBack) {
    standbyAndWake(kSaverScreen, "standby-screen.png");
    ui.tap(40, 40);
    EXPECT_EQ(kHome, shownScreen());
}

TEST_F(StandbyShipped, ATouchOnTheSaverPopupClosesItAndGoesBack) {
    standbyAndWake(kSaverPopup, "standby-popup.png");
    ui.tap(240, 136);
    EXPECT_EQ(kHome, shownScreen());
    EXPECT_NE(0, deletePopup(kStandbyPopup)); // closed already
}

} // namespace
