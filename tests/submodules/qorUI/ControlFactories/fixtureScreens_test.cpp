// The basic controls on the fixture's screens 60 and 61 through the UI task
// and the real control registry: timers opening popup 5 on the fake clock,
// and what a screen change releases.

#include "UiHarness.h"
#include "bitmapFactory.h"
#include "hotlinkHelper.h"
#include "popupActions.h"
#include "showScreen.h"
#include "timerFactory.h"
#include "qorUIMain.h"
#include "vmDisplayFactory.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t kTimerScreen = 61;
constexpr uint8_t kOtherScreen = 13;
constexpr uint8_t kTimerPopup = 5;
constexpr int kRepeatingTimer = 8850, kSingleShot = 8851, kBitmap = 8852, kDisplay = 8853;
constexpr portTickType kDelay = 1000;

// The row of screen 61 with the control id.
const sQorWidget* rowOf(int id) {
    const sQorScreen* screen = nullptr;
    EXPECT_EQ(0, findScreenByID(kTimerScreen, &screen, nullptr));
    for (int n = 0; screen != nullptr && n < screen->numOfWidgets; n++) {
        if (screen->widgets[n].ID == id) {
            return &screen->widgets[n];
        }
    }
    ADD_FAILURE() << "no row " << id;
    return nullptr;
}

const sTimerInfo& timerOf(int id) { return *static_cast<const sTimerInfo*>(rowOf(id)->data); }

bool popupOpen() { return WM_GetDialogItem(activeScreen, POPUP_WINDOW_ID_BASE + kTimerPopup) != 0; }

class FixtureScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, m_ui.startUi());
        m_ui.pump();
    }
    // The hotlink records outlive the harness: leave screen 61 behind.
    void TearDown() override {
        showScreen(kOtherScreen);
        m_ui.pump();
    }
    // Lets the fake clock run for ms while the UI task works.
    // Moves the fake tick on in 10 ms steps, letting the UI run after each.
    void runFor(portTickType ms) {
        const portTickType end = m_ui.ticks().now() + ms;
        while (m_ui.ticks().now() < end) {
            m_ui.ticks().advance(10);
            m_ui.pump();
        }
    }
    UiHarness m_ui;
};

TEST_F(FixtureScreens, RepeatingTimerOpensThePopupAgainAndAgain) {
    showScreen(kTimerScreen);
    m_ui.pump();
    const sTimerInfo& repeating = timerOf(kRepeatingTimer);
    const sTimerInfo& single = timerOf(kSingleShot);
    EXPECT_NE(0, *repeating.timer);
    EXPECT_NE(0, *repeating.parent); // the window its rows live in
    EXPECT_EQ(0, *single.timer);     // mode 1 waits for an action
    EXPECT_FALSE(popupOpen());
    runFor(kDelay);
    EXPECT_TRUE(popupOpen());
    ASSERT_EQ(0, deletePopup(kTimerPopup));
    m_ui.pump();
    EXPECT_FALSE(popupOpen());
    runFor(kDelay);
    EXPECT_TRUE(popupOpen()); // the timer was started again
    EXPECT_EQ(0, *single.timer);
}

TEST_F(FixtureScreens, LeavingTheScreenReleasesTimersAndSources) {
    showScreen(kTimerScreen);
    m_ui.pump();
    const auto* bitmap = static_cast<const sBitmapInfo*>(rowOf(kBitmap)->data);
    const auto* display = static_cast<const sVMDisplayOptions*>(rowOf(kDisplay)->data);
    EXPECT_EQ(0, vmh_getResolvedDS(&bitmap->source, nullptr));
    EXPECT_EQ(0, vmh_getResolvedDS(&display->source, nullptr));
    showScreen(kOtherScreen);
    m_ui.pump();
    ASSERT_EQ(kOtherScreen, Application->screens[activeScreenIndex].screenID);
    EXPECT_EQ(-1, vmh_getResolvedDS(&bitmap->source, nullptr));
    EXPECT_EQ(-1, vmh_getResolvedDS(&display->source, nullptr));
    for (int id : {kRepeatingTimer, kSingleShot}) {
        EXPECT_EQ(0, *timerOf(id).timer);
        EXPECT_EQ(0, *timerOf(id).parent);
    }
    runFor(kDelay);
    EXPECT_FALSE(popupOpen());
}

} // namespace
