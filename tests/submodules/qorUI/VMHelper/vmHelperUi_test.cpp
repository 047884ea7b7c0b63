// The VM helper with the UI task on the harness: the automatic logout leaves
// a protected screen at the UI task's next loop pass, and a popup hears its
// variables through its UI VM callback only while it is open.

#include "FakeHelperTimers.h"
#include "UiHarness.h"
#include "popupActions.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t G_VALUES = 10;
constexpr uint8_t kProtectedScreen = 3; // access level 2
constexpr uint8_t kHomeScreen = 1;
constexpr uint8_t kWatchingPopup = 2;    // ends itself when (0, 10, 0, 1) is 5
constexpr int kButtonToProtected = 8198; // on the home screen, to screen 3

class HelperUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        helperTestStart();
        ASSERT_EQ(0, ui.startUi());
        ASSERT_EQ(0, vmHelper_init());
        ui.pump();
    }
    void TearDown() override { helperTestEnd(); }

    static void writeByte(uint8_t fg, uint8_t fn, uint16_t var, uint8_t value) {
        ASSERT_EQ(0, setVMValueSized(0, fg, fn, var, &value, 1, nullptr));
    }
    static uint8_t indexOf(uint8_t screenID) {
        uint8_t index = 0xFF;
        EXPECT_EQ(0, findScreenByID(screenID, nullptr, &index));
        return index;
    }
    static bool popupOpen(uint8_t popupID) {
        return WM_GetDialogItem(WM_GetDesktopWindow(), POPUP_WINDOW_ID_BASE + popupID) != 0;
    }

    UiHarness ui;
};

TEST_F(HelperUiTest, ButtonsToProtectedScreensFollowTheUserLevel) {
    writeByte(USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR, 1);
    ui.pump();
    showScreen(kHomeScreen);
    ui.pump();
    drainHelperCommands(); // the hotlinks of the button's sources
    ui.pump();
    const GUI_HWIN button = WM_GetDialogItem(activeScreen, kButtonToProtected);
    ASSERT_NE(0, button);
    EXPECT_FALSE(WM_IsEnabled(button));
    writeByte(USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR, 2);
    ui.pump();
    EXPECT_TRUE(WM_IsEnabled(button));
}

TEST_F(HelperUiTest, LogoutLeavesTheProtectedScreenAtTheNextPass) {
    writeByte(USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR, 2);
    ui.pump();
    ASSERT_EQ(2, vmh_getCurrentPermission());
    showScreen(kHomeScreen);
    ui.pump();
    showScreen(kProtectedScreen);
    ui.pump();
    ASSERT_EQ(indexOf(kProtectedScreen), activeScreenIndex);

    drainHelperCommands(); // the activity of the new level starts the delay
    fire(timerNamed("logoutMinTmr"));
    drainHelperCommands();
    FakeTimer* seconds = timerNamed("logoutSecTimer");
    for (int second = 0; second <= 60; ++second) {
        fire(seconds);
        drainHelperCommands();
    }
    // The helper only wrote the level; the UI task applies it.
    EXPECT_EQ(indexOf(kProtectedScreen), activeScreenIndex);
    ui.pump();
    EXPECT_EQ(0, vmh_getCurrentPermission());
    EXPECT_EQ(indexOf(kHomeScreen), activeScreenIndex);
}

TEST_F(HelperUiTest, PopupHearsItsVariableOnlyWhileOpen) {
    writeByte(G_VALUES, 0, 1, 0);
    ASSERT_EQ(0, createPopup(kWatchingPopup));
    ui.pump();
    ASSERT_TRUE(popupOpen(kWatchingPopup));
    writeByte(G_VALUES, 0, 1, 4);
    ui.pump();
    EXPECT_TRUE(popupOpen(kWatchingPopup));
    writeByte(G_VALUES, 0, 1, 5);
    ui.pump();
    EXPECT_FALSE(popupOpen(kWatchingPopup));
    // Closed: its callback is gone, further changes reach nothing.
    writeByte(G_VALUES, 0, 1, 4);
    writeByte(G_VALUES, 0, 1, 5);
    ui.pump();
    EXPECT_FALSE(popupOpen(kWatchingPopup));
}

} // namespace
