// Navigation: access rules, list admission, reserved ids, the history and
// the fallback that always ends on a screen; creation and deletion of a
// screen's rows; the window callbacks and the navigation click actions.

#include "showScreen.h"

#include "TestControls.h"
#include "UiHarness.h"
#include "UiServiceFakes.h"
#include "popupActions.h"
#include "qorUIMain.h"
#include "screenCallbacks.h"
#include "uiLoaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives every test a freshly started UI with reset fakes and an empty control log. The tests drive
// the real navigation functions and read the result from the globals activeScreen,
// prevScreenHistory and screenStatus, so shown() and history() are the two views most checks use.
class Navigation : public ::testing::Test {
  protected:
    void SetUp() override {
        uiFakesReset();
        testControlLog().clear();
        ASSERT_EQ(0, ui.startUi());
    }
    // The override tables are dropped here because one test installs a screen application that
    // lives on its own stack.
    void TearDown() override { uiLoaders_setTestTables(nullptr, nullptr, 0); }

    static int shown() {
        // activeScreenIndex is looked at only while a screen window exists; without one the answer
        // is -1, which no screen id can equal.
        return activeScreen >= 1 ? Application->screens[activeScreenIndex].screenID : -1;
    }
    static std::vector<int> history() {
        // Copies just the first prevScreenPos entries, oldest first; whatever lies behind that
        // position in the array is stale.
        return std::vector<int>(prevScreenHistory, prevScreenHistory + prevScreenPos);
    }
    void go(const std::vector<int>& targets) {
        for (int target : targets) {
            showScreen(static_cast<uint8_t>(target));
        }
    }
    static void setListLength(uint8_t length) {
        // Writes the same variable that screen 4's access rule reads, 2/1 of group 89. A failed
        // assertion leaves only this helper, not the calling test.
        ASSERT_EQ(0, setVMValueSized(0, 89, 2, 1, &length, 1, nullptr));
    }

    UiHarness ui;
};

TEST_F(Navigation, KeepsAHistoryOfTenWithoutRepeats) {
    struct Case {
        const char* name;
        std::vector<int> targets;
        int shown;
        std::vector<int> history;
    };
    // Twelve different screens are visited: ten fill the history, the eleventh (13) is left while
    // it is full, and the twelfth (14) is shown. The expected list shows that 13 is not recorded
    // and that the oldest entry is not pushed out.
    std::vector<int> twelve;
    for (int id = 20; id < 30; ++id) {
        twelve.push_back(id);
    }
    twelve.push_back(13);
    twelve.push_back(14);
    // Target 255 means back. In "no repeats", 13 then 14 gives {13}; going to 13 again cuts the
    // history back to empty instead of adding 14, and the last 14 records 13 once more.
    const Case cases[] = {
        {"forward", {13, 14, 15}, 15, {13, 14}},
        {"back", {13, 14, 15, 255}, 14, {13}},
        {"no repeats", {13, 14, 13, 14}, 14, {13}},
        {"ten entries", twelve, 14, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"back with an empty history", {255}, 32, {}},
        {"absent target", {14, 40}, 14, {}},
        {"reserved id falls back", {13, 14, 253}, 14, {13}},
        {"calibration fails", {13, 14, 250}, 14, {13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing the default screen 32 empties the history, so no case inherits entries. The case
        // that goes back straight after it relies on this: with leftovers it would end on an
        // earlier screen instead of 32.
        showScreen(32);
        go(c.targets);
        EXPECT_EQ(c.shown, shown());
        EXPECT_EQ(c.history, history());
    }
}

TEST_F(Navigation, RebuildsTheShownScreenButNotForARefusal) {
    // Showing the current screen again must delete its window and build a new one, while a refused
    // target must leave the window alone. Handles tell the two apart: first dies, second survives
    // the request for 40. A screen shown again is not its own predecessor, so the history stays
    // empty.
    showScreen(14);
    const GUI_HWIN first = activeScreen;
    showScreen(14);
    const GUI_HWIN second = activeScreen;
    EXPECT_FALSE(WM_IsWindow(first));
    EXPECT_TRUE(WM_IsWindow(second));
    showScreen(40);
    EXPECT_EQ(second, activeScreen);
    EXPECT_EQ(14, shown());
    EXPECT_TRUE(history().empty());
}

TEST_F(Navigation, FollowsAccessLevelAndLists) {
    showScreen(3);
    EXPECT_EQ(32, shown()); // level 1 too low: refused
    uiFakes().permission = 1;
    showScreen(3);
    EXPECT_EQ(32, shown());
    // Level 1 was refused and level 2 is admitted, which pins the threshold of screen 3 at 2.
    uiFakes().permission = 2;
    showScreen(3);
    EXPECT_EQ(3, shown());
    // Back to the default screen first, so that a refusal of screen 4 is visible as 32. The level
    // stays at 2, leaving the list length as the only thing that changes: 0 refuses, 2 admits.
    showScreen(32);
    setListLength(0);
    showScreen(4);
    EXPECT_EQ(32, shown());
    setListLength(2);
    showScreen(4);
    EXPECT_EQ(4, shown());
    EXPECT_TRUE(history().empty());
}

TEST_F(Navigation, SkipsARefusedHistoryEntryWhenGoingBack) {
    uiFakes().permission = 2;
    // Leaves 13 shown with 3 in the history. Once the level drops to 0, going back finds 3
    // refused, uses the entry up and, with nothing left, ends on the default screen.
    go({3, 13});
    uiFakes().permission = 0;
    showScreen(255);
    EXPECT_EQ(32, shown());
    EXPECT_TRUE(history().empty());
}

TEST_F(Navigation, StopsWhenNotEvenTheDefaultScreenCanBeShown) {
    sQorApp noDefault = *Application;
    // No screen has id 40, so the last fallback of the navigation fails as well.
    noDefault.appDefaultScreen = 40;
    uiLoaders_setTestTables(&noDefault, nullptr, 0);
    // The global pointer is moved too, since the navigation and shown() read the application
    // through it.
    Application = &noDefault;
    showScreen(1);
    ASSERT_EQ(1, shown());
    // Without history entries, going back has just the absent default to try. The old screen is
    // gone by then, which is why activeScreen ends at 0.
    prevScreenPos = 0;
    testing::internal::CaptureStdout();
    showScreen(255);
    EXPECT_EQ("ui: no screen can be shown\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, activeScreen);
    EXPECT_TRUE(history().empty());
}

TEST_F(Navigation, CreatesSubWindowRowsInsideTheirWindow) {
    // Drops what start-up logged, so that the count below covers screen 5 alone.
    testControlLog().clear();
    showScreen(5);
    const WM_HWIN client = WM_GetClientWindow(activeScreen);
    const WM_HWIN sub = WM_GetDialogItem(activeScreen, 8410);
    ASSERT_NE(0, sub);
    EXPECT_EQ(client, WM_GetParent(sub));
    // Rows 8411 and 8412 belong inside the sub-window, while 8413 after them is a child of the
    // client area again. The parent must therefore change back once the sub-window's rows are
    // done.
    EXPECT_EQ(sub, WM_GetParent(WM_GetDialogItem(activeScreen, 8411)));
    EXPECT_EQ(sub, WM_GetParent(WM_GetDialogItem(activeScreen, 8412)));
    EXPECT_EQ(client, WM_GetParent(WM_GetDialogItem(activeScreen, 8413)));
    int creates = 0;
    for (const auto& call : testControlLog()) {
        if (call.what == "create") {
            ++creates;
            // screenStatus is 1 while rows are being created and 0 again afterwards; the log
            // captured it at each call.
            EXPECT_EQ(1, call.screenStatus);
        }
    }
    EXPECT_EQ(5, creates);
    EXPECT_EQ(0, screenStatus);
}

TEST_F(Navigation, TearsDownPopupsEventsRowsAndFrameInOrder) {
    showScreen(1);
    ASSERT_EQ(0, createPopup(1));
    ASSERT_EQ(0, createPopup(2));
    testControlLog().clear();
    uiFakes().calls.clear();
    uiFakes().coded.clear();
    // The handle is kept because deleteOldScreen() sets activeScreen to 0, and the test still has
    // to ask whether that window died.
    const WM_HWIN frame = activeScreen;
    EXPECT_EQ(0, deleteOldScreen());
    EXPECT_EQ(0, activeScreen);
    EXPECT_FALSE(WM_IsWindow(frame));
    // Popups first (their events), then the screen's events, then the rows.
    const std::vector<std::string> expected = {"configVMEvents -5", "unregisterVMCb 7",
                                               "configVMEvents -5", "unregisterVMCb 7",
                                               "configVMEvents -5"};
    EXPECT_EQ(expected, uiFakes().calls);
    std::vector<std::string> rows;
    for (const auto& call : testControlLog()) {
        // Status 2 marks deletion, as 1 marks creation, so a control can tell which phase its call
        // belongs to.
        EXPECT_EQ(2, call.screenStatus);
        rows.push_back(call.what + " " + std::to_string(call.id));
    }
    // The id 8200 occurs twice, once for each of two rows, so the comparison covers the number of
    // destroyed rows as well as their order.
    const std::vector<std::string> expectedRows = {"destroy 8500", "destroy 8600", "destroy 8601",
                                                   "destroy 8200", "destroy 8193", "destroy 8194",
                                                   "destroy 8200", "destroy 8195", "destroy 8196",
                                                   "destroy 8201", "destroy 8197", "destroy 8198"};
    EXPECT_EQ(expectedRows, rows);
    for (const auto& run : uiFakes().coded) {
        EXPECT_EQ(-5, run.call);
    }
    // With no screen left the second call answers 1 rather than 0 and has nothing to tear down.
    EXPECT_EQ(1, deleteOldScreen());
}

TEST_F(Navigation, TurnsNotificationsIntoActions) {
    showScreen(1);
    const WM_HWIN client = WM_GetClientWindow(activeScreen);
    const WM_HWIN control = WM_GetDialogItem(activeScreen, 8200);
    struct Case {
        int code;
        int call;
    };
    // Different notification codes all run the actions with call 0; the code itself travels
    // separately as the notification.
    const Case cases[] = {{1, 0}, {2, 0}, {11, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        uiFakes().notified.clear();
        testControlLog().clear();
        WM_MESSAGE msg{};
        msg.MsgId = WM_NOTIFY_PARENT;
        msg.hWin = client;
        msg.hWinSrc = control;
        msg.Data.v = c.code;
        EXPECT_EQ(0, processScreenCallback(&msg, Application->screens[activeScreenIndex].widgets,
                                           Application->screens[activeScreenIndex].numOfWidgets));
        // Exactly one callback and one action run are required, which also makes reading element 0
        // valid.
        ASSERT_EQ(1u, testControlLog().size());
        EXPECT_EQ("callback", testControlLog()[0].what);
        ASSERT_EQ(1u, uiFakes().notified.size());
        EXPECT_EQ(8200, uiFakes().notified[0].widgetId);
        EXPECT_EQ(c.call, uiFakes().notified[0].call);
        EXPECT_EQ(c.code, uiFakes().notified[0].notification);
    }
    // A message whose source is none of the rows' controls is answered with 1, not handled, and
    // runs no action.
    WM_MESSAGE stranger{};
    stranger.MsgId = WM_NOTIFY_PARENT;
    stranger.hWinSrc = 0;
    uiFakes().notified.clear();
    EXPECT_EQ(1, processScreenCallback(&stranger, Application->screens[activeScreenIndex].widgets,
                                       Application->screens[activeScreenIndex].numOfWidgets));
    EXPECT_TRUE(uiFakes().notified.empty());
}

TEST_F(Navigation, RunsTheTimerRowsForOtherTimers) {
    // A row list with a timer and a button.
    sQorWidget rows[2] = {};
    rows[0].type = OBJ_TIMER;
    rows[0].ID = 8800;
    rows[1].type = OBJ_BUTTON;
    rows[1].ID = 8801;
    testControlLog().clear();
    WM_MESSAGE timer{};
    timer.MsgId = WM_TIMER;
    timer.Data.v = 12345;
    EXPECT_EQ(0, processScreenCallback(&timer, rows, 2));
    // One entry means that the button row was passed over: a timer message goes to timer rows
    // whatever timer id it carries.
    ASSERT_EQ(1u, testControlLog().size());
    EXPECT_EQ(8800, testControlLog()[0].id);
    EXPECT_EQ(WM_TIMER, testControlLog()[0].message);
}

TEST_F(Navigation, NavigationActionsShowGoBackAndAskForHelp) {
    // The argument pointer is itself the number, and just its low byte is the screen id: 0x10D
    // becomes 0x0D, screen 13.
    EXPECT_EQ(1, ca_showscreen_exec(reinterpret_cast<const void*>(uintptr_t{0x10D}), -1, nullptr,
                                    nullptr, nullptr, 0));
    EXPECT_EQ(13, shown());
    // Screen 13 was opened from the default screen, which leaves no history entry, so going back
    // lands on 32.
    EXPECT_EQ(1, ca_prevscreen_exec(nullptr, -1, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(32, shown());
    EXPECT_EQ(-1, ca_screenhelp_exec(nullptr, -1, nullptr, nullptr, nullptr, 0));
}

TEST_F(Navigation, EnablesAButtonWhileItsTargetMayBeShown) {
    showScreen(1);
    const sQorScreen* home = &Application->screens[activeScreenIndex];
    const sQorWidget* button = nullptr;
    for (int i = 0; i < home->numOfWidgets; ++i) {
        if (home->widgets[i].ID == 8197) {
            button = &home->widgets[i];
        }
    }
    ASSERT_NE(nullptr, button);
    const WM_HWIN control = WM_GetDialogItem(activeScreen, 8197);
    const void* toScreen3 = reinterpret_cast<const void*>(uintptr_t{3});
    uiFakes().calls.clear();
    // Call -2 starts watching the variables that decide about the target. Screen 3 has no lists,
    // so the user level is the single one.
    EXPECT_EQ(0, ca_showscreen_init(toScreen3, -2, button, nullptr, nullptr, 0));
    EXPECT_EQ(std::vector<std::string>{"managed 0/0"}, uiFakes().calls);
    const sQorScreen* three = nullptr;
    ASSERT_EQ(0, findScreenByID(3, &three, nullptr));
    tDAP userLevel = {0, 89, 0, 0};
    uiFakes().permission = 1;
    // The callback is run by hand, as a change of the user level would run it. It compares the
    // level with the target's rule: 1 disables the button, 2 enables it.
    screenEntryCb(0, &userLevel, nullptr, control, button, const_cast<sQorScreen*>(three), nullptr);
    EXPECT_FALSE(WM_IsEnabled(control));
    uiFakes().permission = 2;
    screenEntryCb(0, &userLevel, nullptr, control, button, const_cast<sQorScreen*>(three), nullptr);
    EXPECT_TRUE(WM_IsEnabled(control));
    uiFakes().calls.clear();
    // Call -5 undoes the registration: the widget's callbacks go first, then the managed variable.
    EXPECT_EQ(0, ca_showscreen_init(toScreen3, -5, button, nullptr, nullptr, 0));
    const std::vector<std::string> released = {"unregisterAllWidgetCallbacks", "release 0/0"};
    EXPECT_EQ(released, uiFakes().calls);
    // A target with lists watches their lengths too.
    uiFakes().calls.clear();
    EXPECT_EQ(0, ca_showscreen_init(reinterpret_cast<const void*>(uintptr_t{4}), -2, button,
                                    nullptr, nullptr, 0));
    const std::vector<std::string> watched = {"managed 0/0", "managed 2/1"};
    EXPECT_EQ(watched, uiFakes().calls);
    EXPECT_EQ(-1, ca_showscreen_init(reinterpret_cast<const void*>(uintptr_t{40}), -2, button,
                                     nullptr, nullptr, 0));
}

TEST_F(Navigation, ATapOnAButtonRunsItsActions) {
    showScreen(1);
    uiFakes().notified.clear();
    ui.tap(250, 10); // button 8197 at (240, 0), 40 x 40
    std::vector<int> codes;
    for (const auto& run : uiFakes().notified) {
        EXPECT_EQ(8197, run.widgetId);
        codes.push_back(run.notification);
    }
    // One tap gives two notifications, 1 for the press and then 2 for the release, and the actions
    // run once for each.
    EXPECT_EQ((std::vector<int>{1, 2}), codes);
}

} // namespace
