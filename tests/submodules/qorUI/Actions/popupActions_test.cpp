// Popups: creation in the shown screen with their user data, flags, rows
// and events; refusals; deletion.

#include "popupActions.h"

#include "TestControls.h"
#include "UiHarness.h"
#include "UiServiceFakes.h"
#include "WINDOW.h"
#include "qorUIMain.h"
#include "screenCallbacks.h"
#include "showScreen.h"

#include <gtest/gtest.h>

namespace {

// Starting the UI makes calls of its own, so the logs are emptied after it and hold just what a
// test causes.
class Popups : public ::testing::Test {
  protected:
    void SetUp() override {
        uiFakesReset();
        ASSERT_EQ(0, ui.startUi());
        testControlLog().clear();
        uiFakes().calls.clear();
    }
    UiHarness ui;
};

// The popup's window has the ID 0xF00 plus the popup's ID, so popup 2 is found as 0xF02. Opening
// it registers its callback first, then configures its events and then processes them. A second
// opening is refused and leaves the first window in place.
TEST_F(Popups, OpensAModalPopupOnceWithItsRecord) {
    EXPECT_EQ(0, createPopup(2));
    const WM_HWIN window = WM_GetDialogItem(activeScreen, 0xF02);
    ASSERT_NE(0, window);
    EXPECT_EQ(window, WM_GetModal());
    EXPECT_EQ(1, WM_GetStayOnTop(window));
    sPopupUserData data{};
    ASSERT_EQ(static_cast<int>(sizeof(data)), WINDOW_GetUserData(window, &data, sizeof(data)));
    const sQorPopup* popup = nullptr;
    ASSERT_EQ(0, findPopupByID(2, &popup, nullptr));
    EXPECT_EQ(popup, data.popup);
    // The index under which the callback was registered. Closing the popup passes it to
    // unregisterVMCb.
    EXPECT_EQ(7, data.callbackIndex);
    EXPECT_NE(0, WM_GetDialogItem(window, 8600));
    EXPECT_NE(0, WM_GetDialogItem(window, 8601));
    const std::vector<std::string> expected = {"registerVMCb", "configVMEvents -2",
                                               "processVMEvents all"};
    EXPECT_EQ(expected, uiFakes().calls);
    EXPECT_EQ(-1, createPopup(2));
    EXPECT_EQ(window, WM_GetDialogItem(activeScreen, 0xF02));
}

TEST_F(Popups, OpensATransparentPopupWithoutBackground) {
    EXPECT_EQ(0, createPopup(1));
    const WM_HWIN window = WM_GetDialogItem(activeScreen, 0xF01);
    ASSERT_NE(0, window);
    // The flag is read from the window object itself.
    EXPECT_NE(0u, WM__GetObj(window)->Status & WM_SF_HASTRANS);
    EXPECT_EQ(0, WM_GetModal());
}

// The case without a screen comes last, because deleting the screen takes away what the refusals
// before it are tested against. A refused opening must not leave a window on the desktop.
TEST_F(Popups, RefusesWhatIsNotThereOrHasNoScreen) {
    EXPECT_EQ(-1, deletePopup(1)); // not open
    EXPECT_EQ(-1, createPopup(9)); // not in the definition
    EXPECT_EQ(-1, deletePopup(9));
    (void)deleteOldScreen();
    EXPECT_EQ(-1, createPopup(1)); // no screen
    EXPECT_EQ(0, WM_GetFirstChild(WM_GetDesktopWindow()));
}

TEST_F(Popups, ClosesThroughTheClickActions) {
    // The argument 0x102 opens the popup that 2 closes below, so the ID sits in the low bits, with
    // a higher bit set beside it.
    EXPECT_EQ(0, ca_showpopup_exec(reinterpret_cast<const void*>(uintptr_t{0x102}), -1, nullptr,
                                   nullptr, nullptr, 0));
    EXPECT_EQ(0, ca_endpopup_exec(reinterpret_cast<const void*>(uintptr_t{2}), -1, nullptr, nullptr,
                                  nullptr, 0));
    // Closing undoes each effect of the opening: the window, the modal state and the callback
    // registration. A second close finds no window and is refused.
    EXPECT_EQ(0, WM_GetDialogItem(activeScreen, 0xF02));
    EXPECT_EQ(0, WM_GetModal());
    EXPECT_EQ(1, uiFakesCount("unregisterVMCb 7"));
    EXPECT_EQ(-1, ca_endpopup_exec(reinterpret_cast<const void*>(uintptr_t{2}), -1, nullptr,
                                   nullptr, nullptr, 0));
    EXPECT_EQ(-1, ca_popuphelp_exec(reinterpret_cast<const void*>(uintptr_t{1}), -1, nullptr,
                                    nullptr, nullptr, 0));
}

} // namespace
