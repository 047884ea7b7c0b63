// The shipped panel's events and developer screens in the UI task: the
// alarm popups that a raised alarm class opens and its acknowledgement
// closes, the Alarms screen's event displays (the panel clock frozen at
// 2021-03-07 14:05 UTC), the Debug window that command 10 of the command
// variable opens, the Log window and the touch measurement, against
// reference images in the shipped skin.

#include "DevelScreen.h"
#include "FRAMEWIN.h"
#include "GUIImage.h"
#include "GUI_TOUCH.h"
#include "TouchDebug.h"
#include "logWindow.h"
#include "UiHarness.h"
#include "popupActions.h"
#include "rtc.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "vmInterface.h"
#include "vmevents.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint8_t kHome = 13;
constexpr uint8_t kAlarms = 40;
constexpr uint8_t kService = 42;
// The Service screen's "Developer" button (244, 196, 228 x 32).
constexpr int kDeveloperX = 420;
constexpr int kDeveloperY = 200;
constexpr uint8_t kAlarmGroup = 90;
constexpr uint16_t kCommand = 4045;
constexpr uint8_t kDebugWindowCommand = 10;
constexpr uint16_t kFirstSlot = 29042;
constexpr uint16_t kHistory = 29040;
constexpr uint16_t kToday = 44261;
constexpr uint32_t kFrozenNow = 1615125900; // 2021-03-07 14:05 UTC
// The modal popup's "Acknowledge" in screen coordinates (popup at 75, 10).
constexpr int kAcknowledgeX = 75 + 107 + 80;
constexpr int kAcknowledgeY = 10 + 200 + 22;

bool frozenHost(uint32_t* now) {
    *now = kFrozenNow;
    return true;
}

GUI_HWIN popupWindow(uint8_t id) {
    return WM_GetDialogItem(WM_GetDesktopWindow(), POPUP_WINDOW_ID_BASE + id);
}

tREPORT_ENTRY event(uint8_t category, uint16_t code, uint16_t date, uint16_t time, uint8_t fg = 0,
                    uint8_t func = 0) {
    tREPORT_ENTRY e{};
    e.ErrorTyp = category;
    e.ErrorCode = code;
    e.FctGroup = fg;
    e.FctNumber = func;
    e.Appearance = {time, date};
    e.Disappear = {0xFFFF, 0xFFFF};
    return e;
}

tREPORT_ENTRY noEvent() {
    tREPORT_ENTRY e{};
    e.ErrorTyp = 0xFF;
    return e;
}

class EventsShipped : public ::testing::Test {
  protected:
    void SetUp() override {
        RTC_testSetHostTime(frozenHost);
        vmLang_installHooks();
        vmEvents_installHooks(); // alarm variables raise events
        skin_testReset();        // the start pushes the skin into the new kit
        ASSERT_EQ(0, m_ui.startUi());
        m_ui.pump();
    }
    void TearDown() override {
        logWindow_testReset();
        (void)deleteOldScreen(); // its buttons' faces go with its rows' destroyers
        vmEvents_testReset();
        RTC_testSetHostTime(nullptr);
    }
    static void expectGolden(const char* name) {
        std::string message;
        EXPECT_TRUE(GUIImage_MatchGolden(std::string(UI_GOLDEN_DIR) + "/" + name, &message))
            << message;
    }
    static void setCommand(uint8_t value) {
        ASSERT_EQ(0, setVMValueSized(0, 0, 0, kCommand, &value, sizeof(value), nullptr));
    }

    UiHarness m_ui;
};

TEST_F(EventsShipped, ARaisedClassOpensItsPopupUntilAcknowledged) {
    // Acknowledging writes the summary, which needs level 1.
    const uint8_t level = 1;
    ASSERT_EQ(0, setVMValueSized(0, 89, 0, 0, &level, sizeof(level), nullptr));
    const struct {
        uint16_t alarmVariable;
        uint8_t popup;
    } cases[] = {{1, 4}, {2, 5}, {3, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alarmVariable);
        showScreen(kHome);
        m_ui.pump();
        ASSERT_EQ(0, popupWindow(c.popup));
        const uint8_t raised = 1;
        ASSERT_EQ(0, setVMValueSized(0, kAlarmGroup, 0, c.alarmVariable, &raised, sizeof(raised),
                                     nullptr));
        m_ui.pump();
        ASSERT_NE(0, popupWindow(c.popup));
        m_ui.tap(kAcknowledgeX, kAcknowledgeY);
        EXPECT_EQ(0, popupWindow(c.popup));
        uint8_t summary = 0xFF;
        ASSERT_EQ(0, getVMValueSized(0, kAlarmGroup, 0, 0, &summary, sizeof(summary)));
        EXPECT_EQ(0, summary);
    }
}

TEST_F(EventsShipped, AlarmsScreenShowsTheActiveAlarmsAndTheNewestEntry) {
    showScreen(kAlarms);
    m_ui.pump();
    const tREPORT_ENTRY slots[] = {
        event(0, 4, kToday, 605),             // information: the supply voltage
        event(1, 1, kToday - 1, 1200, 90, 0), // warning of yesterday
        event(3, 3, kToday, 840, 90, 0),      // fault
        noEvent(),
        noEvent(),
    };
    for (uint16_t k = 0; k < 5; k++) {
        ASSERT_EQ(0,
                  setVMValueSized(0, 0, 0, kFirstSlot + k, &slots[k], sizeof(slots[k]), nullptr));
    }
    tREPORT_ENTRY history[50];
    for (tREPORT_ENTRY& e : history) {
        e = noEvent();
    }
    history[0] = slots[2];
    ASSERT_EQ(0, setVMValueSized(0, 0, 0, kHistory, history, sizeof(history), nullptr));
    m_ui.pump();
    expectGolden("alarms_screen.png");
}

TEST_F(EventsShipped, CommandTenOpensOneDebugWindow) {
    setCommand(kDebugWindowCommand);
    m_ui.pump();
    const GUI_HWIN debug = WM_GetDialogItem(WM_GetDesktopWindow(), DEVEL_ID_WINDOW);
    ASSERT_NE(0, debug);
    GUI_RECT r{};
    WM_GetWindowRectEx(debug, &r);
    EXPECT_EQ((GUI_RECT{100, 50, 100 + 191 - 1, 50 + 218 - 1}.x1), r.x1);
    EXPECT_EQ(100, r.x0);
    EXPECT_EQ(50, r.y0);
    EXPECT_EQ(50 + 218 - 1, r.y1);
    EXPECT_EQ(1, WM_GetStayOnTop(debug));
    expectGolden("debug_window.png");
    // Command 0 and 10 again: the same window, no second one.
    setCommand(0);
    m_ui.pump();
    setCommand(kDebugWindowCommand);
    m_ui.pump();
    int windows = 0;
    for (GUI_HWIN h = WM_GetFirstChild(WM_GetDesktopWindow()); h != 0; h = WM_GetNextSibling(h)) {
        windows += WM_GetId(h) == DEVEL_ID_WINDOW ? 1 : 0;
    }
    EXPECT_EQ(1, windows);
    EXPECT_EQ(debug, WM_GetDialogItem(WM_GetDesktopWindow(), DEVEL_ID_WINDOW));
    WM_DeleteWindow(debug);
}

TEST_F(EventsShipped, TheServiceScreensDeveloperButtonOpensTheDebugWindow) {
    // The Service screen needs level 3, as does the command variable.
    const uint8_t level = 3;
    ASSERT_EQ(0, setVMValueSized(0, 89, 0, 0, &level, sizeof(level), nullptr));
    m_ui.pump();
    showScreen(kService);
    m_ui.pump();
    ASSERT_EQ(0, WM_GetDialogItem(WM_GetDesktopWindow(), DEVEL_ID_WINDOW));
    m_ui.tap(kDeveloperX, kDeveloperY);
    m_ui.pump(); // the command flag is taken up on the pass after the touch's
    const GUI_HWIN debug = WM_GetDialogItem(WM_GetDesktopWindow(), DEVEL_ID_WINDOW);
    EXPECT_NE(0, debug);
    // A second touch writes 0 and 10 again: the same window comes back.
    FRAMEWIN_Minimize(debug);
    m_ui.tap(kDeveloperX, kDeveloperY);
    m_ui.pump();
    EXPECT_EQ(debug, WM_GetDialogItem(WM_GetDesktopWindow(), DEVEL_ID_WINDOW));
    EXPECT_EQ(0, FRAMEWIN_IsMinimized(debug));
    WM_DeleteWindow(debug);
}

TEST_F(EventsShipped, LogWindowShowsLinesOfOtherTasks) {
    openLogWindow();
    // The test thread is not the UI task: the lines wait for the window's timer.
    for (const char* line : {"modbus: started", "ui: skin 0", "bsp: sensors ready"}) {
        ui_addLog(line);
    }
    m_ui.ticks().advance(LOG_PENDING_PERIOD_MS);
    m_ui.pump();
    expectGolden("log_window.png");
}

int g_rounds = 0;
int oneRound() { return ++g_rounds >= 1 ? 1 : 0; }

TEST_F(EventsShipped, TouchMeasurementFirstFrame) {
    // The measurement deletes the shown screen without its rows' destroyers:
    // a plain window stands in for it.
    (void)deleteOldScreen();
    activeScreen = WM_CreateWindow(0, 0, 480, 272, WM_CF_SHOW, nullptr, 0);
    GUI_PID_STATE touch{};
    touch.x = 100;
    touch.y = 50;
    touch.Pressed = 1;
    GUI_TOUCH_StoreStateEx(&touch);
    g_rounds = 0;
    touchDebug_setLoopHookForTest(oneRound);
    TouchDebug();
    touchDebug_setLoopHookForTest(nullptr);
    EXPECT_EQ(1, g_rounds);
    EXPECT_EQ(0, activeScreen);
    expectGolden("touch_measurement.png");
}

} // namespace
