// The screen saver in the UI task: the standby timer (fired by hand), the
// display switching, the saver screens and popups, and night sleep.

#include "FakeHelperTimers.h"
#include "PreferenceVars.h"
#include "ScreenSaver.h"
#include "UiHarness.h"
#include "display.h"
#include "popupActions.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> g_display; // DISP_ON and DISP_OFF in order

} // namespace

namespace {

// The saver's display on/off requests, recorded instead of switching.
int recordDisplay(uint8_t cmd, void*) {
    g_display.push_back(cmd);
    return 0;
}

} // namespace

namespace {

constexpr uint8_t kHome = 1;
constexpr uint32_t kFiveMinutes = 300000;
constexpr uint32_t kTwoMinutes = 120000;

ssTimerOps fakeSaverTimers() {
    const vmhTimerOps& fake = fakeHelperTimers();
    return {fake.create, fake.start, fake.remove};
}

class ScreenSaverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vmHelper_testReset();
        fakeHelperTimersClear();
        screenSaver_setTimerOps(&m_timers);
        screenSaver_setDisplaySwitch(recordDisplay);
        g_display.clear();
    }
    void TearDown() override {
        screenSaver_testReset();
        screenSaver_setTimerOps(nullptr);
        screenSaver_setDisplaySwitch(nullptr);
        fakeHelperTimersClear();
        vmHelper_testReset();
    }

    // Starts the UI with these settings: standby minutes, mode, night sleep.
    void start(uint8_t minutes, uint8_t mode, uint8_t sleepAtNight = 0) {
        setPreference<uint8_t>(0, 50, minutes);
        setPreference<uint8_t>(0, 51, mode);
        setPreference<uint8_t>(0, 52, sleepAtNight);
        ASSERT_EQ(0, ui.startUi());
        ui.pump();
        g_display.clear();
    }

    static uint8_t shownScreen() { return Application->screens[activeScreenIndex].screenID; }
    static bool popupOpen(uint8_t id) { return deletePopup(id) == 0; }

    UiHarness ui;
    ssTimerOps m_timers = fakeSaverTimers();
};

TEST_F(ScreenSaverTest, StandbyDarkensAndTheWakeRestartsTheTimer) {
    start(5, 1);
    FakeTimer* timer = timerNamed("stdby");
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(kFiveMinutes, timer->period);
    EXPECT_TRUE(timer->active);

    fire(timer); // through the UI queue
    ui.pump();
    EXPECT_EQ((std::vector<uint8_t>{DISP_OFF}), g_display);
    EXPECT_EQ(1, getPreferenceByte(1, 6));
    EXPECT_EQ(1, stdbyStatus.load());

    // The wake counts as the user's activity (a level above 0 is logged in).
    vmHelper_setTimerOps(&fakeHelperTimers());
    ASSERT_EQ(0, vmHelper_init());
    vmh_currentPermission.store(2);
    const unsigned long commands = posixOs_queue_get_num_messages(vmHelperCmds);
    setScreenSaverStatus(0);
    EXPECT_EQ(commands + 1, posixOs_queue_get_num_messages(vmHelperCmds));
    vmHelperTask_testReset();
    vmHelper_setTimerOps(nullptr);
    EXPECT_EQ((std::vector<uint8_t>{DISP_OFF, DISP_ON}), g_display);
    EXPECT_EQ(0, getPreferenceByte(1, 6));
    EXPECT_EQ(0, stdbyStatus.load());
    EXPECT_TRUE(timer->deleted);
    ASSERT_NE(nullptr, timerNamed("stdby"));
    EXPECT_TRUE(timerNamed("stdby")->active);
}

struct ModeCase {
    uint8_t mode;
    bool displayOff;
    uint8_t screen; // shown afterwards
    bool popup;     // saver popup 6 open
};

TEST_F(ScreenSaverTest, StandbyByMode) {
    const ModeCase cases[] = {
        {1, true, kHome, false},   {3, true, 68, false},
        {5, true, kHome, false},                              // entry 3: none
        {12, false, 67, false},    {14, false, kHome, false}, // entry 2: none
        {22, false, 67, true},     {0, false, kHome, false},
        {40, false, kHome, false},
    };
    start(5, 0);
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        showScreen(kHome);
        setPreference<uint8_t>(1, 6, 0);
        setPreference<uint8_t>(0, 51, c.mode);
        g_display.clear();
        setScreenSaverStatus(1);
        EXPECT_EQ(c.displayOff ? std::vector<uint8_t>{DISP_OFF} : std::vector<uint8_t>{},
                  g_display);
        EXPECT_EQ(c.displayOff ? 1 : 0, getPreferenceByte(1, 6));
        EXPECT_EQ(c.screen, shownScreen());
        EXPECT_EQ(c.popup, popupOpen(6));
    }
}

TEST_F(ScreenSaverTest, ImmediateRestartShowsTheSaverScreenAndRestarts) {
    const struct {
        uint8_t mode;
        bool displayOff;
        uint8_t screen;
    } cases[] = {{1, true, 67}, {13, false, 68}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        start(5, c.mode);
        FakeTimer* first = timerNamed("stdby");
        showScreen(kHome);
        setScreenSaverStatus(2);
        EXPECT_EQ(c.displayOff ? std::vector<uint8_t>{DISP_OFF} : std::vector<uint8_t>{},
                  g_display);
        EXPECT_EQ(c.screen, shownScreen());
        EXPECT_TRUE(first->deleted);
        ASSERT_NE(nullptr, timerNamed("stdby"));
        EXPECT_TRUE(timerNamed("stdby")->active);
        screenSaver_testReset();
        qorUI_testReset();
    }
}

TEST_F(ScreenSaverTest, WakeInModesWithoutSaverKeepsTheTimer) {
    for (uint8_t mode : {0, 40}) {
        SCOPED_TRACE(static_cast<int>(mode));
        start(5, mode);
        const size_t timers = fakeHelperTimerCount();
        setScreenSaverStatus(0);
        EXPECT_EQ(timers, fakeHelperTimerCount());
        EXPECT_TRUE(g_display.empty());
        screenSaver_testReset();
        qorUI_testReset();
    }
}

// A modal dialog (a keypad) hands the updates on through execVMUpdate: the
// standby held there, and the wake touch given in the dialog, arrive through
// the queue. The saver screen waits for the dialog to end; a wake before then
// cancels it and its popup. Without a wake the held saver comes up.
TEST_F(ScreenSaverTest, AWakeInAModalDialogCancelsTheHeldSaver) {
    const struct {
        const char* what;
        bool woken;
        uint8_t screen; // shown once the dialog has ended
        bool popup;     // saver popup 6 open then
    } cases[] = {
        {"woken in the dialog", true, kHome, false},
        {"not woken", false, 67, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(5, 22);
        showScreen(kHome);
        screensaverCBToQueue(nullptr);
        ASSERT_EQ(1, execVMUpdate());
        if (c.woken) {
            updateCommand wakeTouch{};
            wakeTouch.commandType = UPDATE_SCREENSAVER;
            wakeTouch.arguments.msg.message = 0;
            ASSERT_EQ(1, posixOs_queue_send(vmQueue, &wakeTouch, 0, queueSEND_TO_BACK));
            ASSERT_EQ(1, execVMUpdate());
        }
        EXPECT_EQ(kHome, shownScreen()); // the dialog still runs
        ui.pump();
        EXPECT_EQ(c.screen, shownScreen());
        EXPECT_EQ(c.popup, popupOpen(6));
        screenSaver_testReset();
        qorUI_testReset();
    }
}

TEST_F(ScreenSaverTest, NightSleepDarkensOnlyAtNight) {
    start(5, 0, 1);
    setPreference<uint8_t>(1, 5, 0); // night
    setScreenSaverStatus(1);
    EXPECT_EQ((std::vector<uint8_t>{DISP_OFF}), g_display);

    g_display.clear();
    setPreference<uint8_t>(1, 5, 1); // day
    setScreenSaverStatus(1);
    EXPECT_TRUE(g_display.empty());
    EXPECT_EQ(1, stdbyStatus.load());
    setPreference<uint8_t>(1, 5, 0);
    tDAP isDay = {0, 80, 1, 5};
    isDayCb(&isDay, 1, nullptr);
    EXPECT_EQ((std::vector<uint8_t>{DISP_OFF}), g_display);
    setPreference<uint8_t>(1, 5, 1);
    isDayCb(&isDay, 1, nullptr);
    EXPECT_EQ((std::vector<uint8_t>{DISP_OFF, DISP_ON}), g_display);
}

// In mode 0 a wake does not restart the standby timer: with night sleep only
// the first standby after start darkens the display.
TEST_F(ScreenSaverTest, NightSleepInModeZeroActsOncePerStart) {
    start(5, 0, 1);
    setPreference<uint8_t>(1, 5, 0);
    fire(timerNamed("stdby"));
    ui.pump();
    setScreenSaverStatus(0);
    EXPECT_EQ((std::vector<uint8_t>{DISP_OFF, DISP_ON}), g_display);
    EXPECT_EQ(1u, fakeHelperTimerCount());
    EXPECT_FALSE(timerNamed("stdby")->active);
}

TEST_F(ScreenSaverTest, StandbyTimeZeroStartsNoTimer) {
    start(0, 1);
    EXPECT_EQ(nullptr, timerNamed("stdby"));
}

TEST_F(ScreenSaverTest, NewStandbyTimeTakesEffectAtTheNextRestart) {
    start(5, 1);
    setPreference<uint8_t>(0, 50, 2);
    EXPECT_EQ(kFiveMinutes, timerNamed("stdby")->period);
    setScreenSaverStatus(0);
    EXPECT_EQ(kTwoMinutes, timerNamed("stdby")->period);
}

} // namespace
