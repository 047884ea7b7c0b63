// Status displays, clocks and containers on the uibars fixture: the last
// alarm shared by every status display, the logout countdown, the clock's
// refresh, and the container's choice, exchange and release of contents.

#include "TEXT.h"
#include "ValueControlTest.h"
#include "clockFactory.h"
#include "containerFactory.h"
#include "rtc.h"
#include "statusDisplayFactory.h"
#include "timerFactory.h"
#include "uiutils.h"
#include "widgetProp.h"

#include <string>
#include <vector>

namespace {

constexpr int kRowId = 0x300;
constexpr int kContentId = 0x400; // content i holds the text kContentId + i
constexpr int kTimerId = 0x410;   // and the timer kTimerId + i
constexpr int kTimerMs = 1000;
constexpr uint8_t kAlarmCategory = 2;
constexpr uint16_t kTemplateText = 9; // "#D.#M.#y #H:#I"
const tDAP kTemp{0, 31, 0, 1};
const tDAP kEntry{0, 31, 0, 7};     // VMT_REPORT_ENTRY
const tDAP kDwordSel{0, 31, 0, 8};  // VMT_DWORD
const tDAP kByteSel{0, 31, 0, 9};   // VMT_BYTE
const tDAP kReport{0, 31, 0, 11};   // VMT_REPORT, 800 bytes
const tDAP kMissing{0, 31, 0, 99};  // no such variable
const tDAP kCountdown{0, 89, 0, 1}; // 0..61, " s"
const tDAP kClockWord{0, 80, 6, 10};

// The source keeps the DAP by address, so the DAP must outlive the rows built on it. The constants
// above do.
sDataSourceInfo sourceOf(const tDAP* dap) { return sDataSourceInfo{0, 1, 65535, dap}; }

// The row starts zeroed, so it has no click actions until a test adds them. It keeps the pointer
// in data, so the options must stay in scope while a control made from the row exists.
sQorWidget row(eWidgetType type, const void* data, int id = kRowId) {
    sQorWidget r{};
    r.type = type;
    r.xPos = 10;
    r.yPos = 10;
    r.xSize = 300;
    r.ySize = 32;
    r.ID = id;
    r.wFlags = static_cast<int32_t>(WM_CF_SHOW);
    r.data = data;
    return r;
}

std::string textOf(GUI_HWIN h) {
    char text[64] = "";
    EXPECT_EQ(0, getWidgetText(h, text, sizeof(text)));
    return text;
}

// The value of a UI VM callback's notification, readable (status 1) or not.
void notify(tDAP dap, int status) {
    // The call stores no value. A test can therefore announce a variable that did not change, or
    // report one as unreadable with status 0, and see how the callbacks take it.
    updateCommand cmd{};
    cmd.commandType = ValueControlTest::kValueUpdate;
    cmd.arguments.dap = dap;
    vmh_processAllInCallbacks(&dap, status, &cmd);
}

// Status displays share the last alarm, which would carry over from one test to the next. The
// reset therefore runs after the base set-up and again before the base tear-down.
class StatusDisplays : public ValueControlTest {
  protected:
    void SetUp() override {
        ValueControlTest::SetUp();
        statusDisplay_testReset();
    }
    void TearDown() override {
        statusDisplay_testReset();
        ValueControlTest::TearDown();
    }
    // Stores an event entry that is zero apart from its category, then announces it so that
    // existing displays follow it.
    static void setAlarm(uint8_t category) {
        tREPORT_ENTRY entry{};
        entry.ErrorTyp = category;
        entry.Source = 0;
        ASSERT_EQ(0, setVMValueSized(0, 31, 0, 7, &entry, sizeof(entry), nullptr));
        update(kEntry);
    }
    // Returns a copy of the display's record as it is now, so a test has to call this again after
    // an update.
    static statusDisplayPrivate privateOf(GUI_HWIN button) {
        statusDisplayPrivate priv{};
        EXPECT_EQ(static_cast<int>(sizeof(priv)), getUserData(button, &priv, sizeof(priv)));
        return priv;
    }
    static sStatusDisplayInfo info(const sDataSourceInfo* src, int16_t alarmLength = 28) {
        sStatusDisplayInfo i{};
        i.src = src;
        i.alarmCfg = {4, alarmLength, 0};
        i.userlevelCfg = {36, 28, 0};
        i.timeoutCfg = {70, 90, 0};
        return i;
    }
};

TEST_F(StatusDisplays, TrackTheLastAlarmAndCountFailedReadsAsNone) {
    // The fixture's categories 0-3 are the alarm levels 1-4.
    ASSERT_EQ((std::vector<int>{1, 2, 3, 4}),
              (std::vector<int>{getErrorLevel(0, 0), getErrorLevel(0, 1), getErrorLevel(0, 2),
                                getErrorLevel(0, 3)}));
    struct Case {
        const char* name;
        const tDAP* dap;
        uint8_t state;
    };
    // Both displays start at state 1. Reading the entry keeps the second one at 1, while updates
    // for the byte and the 800-byte report have to bring it down to 0, as no alarm can be read
    // from them.
    const Case cases[] = {
        {"event entry", &kEntry, 1},
        {"VMT_BYTE", &kByteSel, 0},
        {"VMT_REPORT (800 bytes)", &kReport, 0},
    };
    const sDataSourceInfo alarmSource = sourceOf(&kEntry);
    const sStatusDisplayInfo alarmInfo = info(&alarmSource);
    const sQorWidget alarmRow = row(OBJ_STATUS, &alarmInfo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        statusDisplay_testReset();
        setAlarm(kAlarmCategory);
        GUI_HWIN first = createStatusDisplay(&alarmRow, m_parent);
        ASSERT_NE(0, first);
        update(kEntry);
        EXPECT_EQ(1, privateOf(first).state);
        // A later display starts with the alarm the first one read.
        const sDataSourceInfo source = sourceOf(c.dap);
        const sStatusDisplayInfo caseInfo = info(&source);
        const sQorWidget caseRow = row(OBJ_STATUS, &caseInfo, kRowId + 1);
        GUI_HWIN second = createStatusDisplay(&caseRow, m_parent);
        ASSERT_NE(0, second);
        EXPECT_EQ(1, privateOf(second).state);
        update(*c.dap);
        EXPECT_EQ(c.state, privateOf(second).state);
        EXPECT_EQ(0, deleteStatusDisplay(&caseRow, m_parent));
        EXPECT_EQ(0, deleteStatusDisplay(&alarmRow, m_parent));
        clearWindow(m_parent);
    }
}

TEST_F(StatusDisplays, WithoutAlarmPartStillFollowTheAlarm) {
    const sDataSourceInfo source = sourceOf(&kEntry);
    const sStatusDisplayInfo noAlarmPart = info(&source, 0);
    const sQorWidget r = row(OBJ_STATUS, &noAlarmPart);
    GUI_HWIN button = createStatusDisplay(&r, m_parent);
    ASSERT_NE(0, button);
    EXPECT_EQ(0, privateOf(button).alarmBmp);
    EXPECT_NE(0, privateOf(button).levelBmp);
    setAlarm(kAlarmCategory);
    EXPECT_EQ(1, privateOf(button).state);
    setAlarm(0xFF); // the slot emptied: level 0
    EXPECT_EQ(0, privateOf(button).state);
}

TEST_F(StatusDisplays, ShowTheCountdownBelow61SecondsToLoggedInUsers) {
    struct Case {
        uint8_t permission;
        uint8_t seconds;
        const char* shown;
    };
    // The limits are 60, the highest value shown, and 61, the first one that is not. Permission 0
    // means nobody is logged in, so even 60 stays hidden.
    const Case cases[] = {
        {3, 60, "60 s"}, {3, 0, "0 s"}, {3, 61, ""}, {3, 0xFF, ""}, {0, 60, ""}, {7, 5, "5 s"},
    };
    const sDataSourceInfo source = sourceOf(&kEntry);
    const sStatusDisplayInfo i = info(&source);
    const sQorWidget r = row(OBJ_STATUS, &i);
    GUI_HWIN button = createStatusDisplay(&r, m_parent);
    ASSERT_NE(0, button);
    const GUI_HWIN countdown = privateOf(button).timeoutTxt;
    ASSERT_NE(0, countdown);
    // One display runs through all the cases, so the text also has to be cleared: after "0 s" the
    // value 61 must leave an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.permission) << " " << int(c.seconds));
        setPermission(c.permission);
        setValue(kCountdown, c.seconds);
        EXPECT_EQ(c.shown, textOf(countdown));
    }
    EXPECT_EQ(0, deleteStatusDisplay(&r, m_parent));
    // A result of -1 shows that the display's source is no longer registered; while one is bound
    // the call gives 0, as the container tests check.
    EXPECT_EQ(-1, vmh_getResolvedDS(&source, nullptr));
    setValue(kCountdown, uint8_t{30}); // no callback of the deleted display runs
}

// The panel clock, frozen at a time the test chooses.
uint32_t s_hostTime = 0;
// The host time moves just when a test changes s_hostTime, so the minute shown does not depend on
// how long the test runs.
bool frozenHost(uint32_t* now) {
    *now = s_hostTime;
    return true;
}

// The frozen time is installed before the base set-up and removed after the base tear-down, so
// whatever runs in between, including the creation and release of controls, sees the same clock.
class ClockControls : public ValueControlTest {
  protected:
    void SetUp() override {
        s_hostTime = 1765965900; // 2025-12-17 10:05:00
        RTC_testSetHostTime(frozenHost);
        ValueControlTest::SetUp();
    }
    void TearDown() override {
        ValueControlTest::TearDown();
        RTC_testSetHostTime(nullptr);
    }
};

TEST_F(ClockControls, ShowTheLocalTimeAndFollowReadableClockChangesOnly) {
    const sClockOptions options{kTemplateText, nullptr};
    const sQorWidget r = row(OBJ_CLOCK, &options);
    GUI_HWIN button = createClockWidget(&r, m_parent);
    ASSERT_NE(0, button);
    EXPECT_EQ("17.12.25 10:05", textOf(button));
    // The clock now stands at 10:06, but the text may follow just on a readable notification for a
    // clock variable. The calls below try a foreign variable, an unreadable one and then the right
    // one.
    s_hostTime += 60;
    notify(kTemp, 1);
    EXPECT_EQ("17.12.25 10:05", textOf(button)) << "not a clock variable";
    notify(kClockWord, 0);
    EXPECT_EQ("17.12.25 10:05", textOf(button)) << "not readable";
    notify(kClockWord, 1);
    EXPECT_EQ("17.12.25 10:06", textOf(button));
    EXPECT_EQ(0, deleteClockWidget(&r, m_parent));
    // deleteClockWidget leaves the window in place, so its text can still be read. The clock
    // stands at 10:07 here; a callback that was still registered would replace 10:06.
    s_hostTime += 60;
    notify(kClockWord, 1);
    EXPECT_EQ("17.12.25 10:06", textOf(button)) << "unregistered";
}

// Three contents: a text and a repeating timer each; content 2 adds a VM
// event that hides its text above 50 and a timer that shows it again.
class Containers : public ValueControlTest {
  protected:
    // A timer's handle is nonzero while its content is built and zero again after its destroyer
    // ran, which is how the tests see a release. After SetUp the rows point into this object, so
    // it must stay where it is.
    struct Content {
        GUI_HWIN timer = 0, timerParent = 0;
        sTimerInfo timerInfo{};
        sQorWidget rows[2]{};
    };
    void SetUp() override {
        ValueControlTest::SetUp();
        for (int i = 0; i < 3; i++) {
            Content& c = m_contents[i];
            c.timerInfo = {&c.timer, &c.timerParent, kTimerMs, 0};
            c.rows[0] = row(OBJ_TEXT, nullptr, kContentId + i);
            c.rows[1] = row(OBJ_TIMER, &c.timerInfo, kTimerId + i);
            m_controls[i] = c.rows;
        }
        m_contents[2].rows[1].numActions = 1;
        m_contents[2].rows[1].clickActions = &m_showText;
    }
    // A count below 3 uses just the front of the arrays: with 1, content 0 is the only choice.
    sContainerInfo info(uint8_t count, tDAP selector) const {
        return sContainerInfo{count, kCounts, m_controls, kEventCounts, m_events, selector};
    }
    // The index of the content shown, -1 none.
    int shown(GUI_HWIN container) const {
        // The search goes on after a hit, so two contents present at once fail the expectation
        // instead of hiding the second.
        int found = -1;
        for (int i = 0; i < 3; i++) {
            if (WM_GetDialogItem(container, kContentId + i) != 0) {
                EXPECT_EQ(-1, found);
                found = i;
            }
        }
        return found;
    }

    static constexpr uint8_t kCounts[3] = {2, 2, 2};
    static constexpr uint8_t kEventCounts[3] = {0, 0, 1};
    Content m_contents[3];
    const sQorWidget* m_controls[3]{};
    // The action's argument is the id of the text itself, cast to a pointer; it is not an address
    // to read from.
    const sClickInfo m_hideText{0, CA_HIDECONTROL, reinterpret_cast<const void*>(kContentId + 2)};
    const sClickInfo m_showText{0, CA_SHOWCONTROL, reinterpret_cast<const void*>(kContentId + 2)};
    const int16_t m_fifty = 50;
    const sCmpData m_above50{VMCMP_GT, nullptr, &m_fifty};
    const sDataSourceInfo m_tempSource = sourceOf(&kTemp);
    const sVmEventInfo m_eventInfo{1, &m_tempSource, &m_above50, 0};
    // The event is a chain of addresses: m_events[2] leads here, then to the action and to the
    // condition, which compares m_tempSource with m_fifty. All are fixture members, so they stay
    // valid through TearDown.
    const sVmEvent m_event{1, &m_hideText, 1, &m_eventInfo, 0};
    const sVmEvent* m_events[3] = {nullptr, nullptr, &m_event};
};

TEST_F(Containers, ChooseTheirContentBySelector) {
    struct Case {
        const char* name;
        tDAP selector;
        uint32_t value; // written in the selector's own type
        uint8_t contents;
        int shown;
    };
    // With three contents the valid indexes are 0 to 2, so 3 and 0xFFFFFFFF show nothing. An
    // unreadable selector shows nothing either, unless there is a single content, which is then
    // shown.
    const Case cases[] = {
        {"unreadable, one content", kMissing, 0, 1, 0}, {"unreadable, three", kMissing, 0, 3, -1},
        {"-1", kDwordSel, 0xFFFFFFFF, 3, -1},           {"past the end", kByteSel, 3, 3, -1},
        {"byte selector", kByteSel, 2, 3, 2},           {"VMT_DWORD selector", kDwordSel, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selectors share unit, group and function, so the VariableId is enough to tell them
        // apart. The missing variable matches neither branch and is not written.
        if (c.selector.VariableId == kByteSel.VariableId) {
            setValue(kByteSel, static_cast<uint8_t>(c.value));
        } else if (c.selector.VariableId == kDwordSel.VariableId) {
            setValue(kDwordSel, c.value);
        }
        const sContainerInfo i = info(c.contents, c.selector);
        const sQorWidget r = row(OBJ_CONTAINER, &i);
        GUI_HWIN container = createContainer(&r, m_parent);
        ASSERT_NE(0, container);
        EXPECT_EQ(c.shown, shown(container));
        EXPECT_EQ(0, deleteContainer(&r, m_parent));
        // deleteContainer releases the content; the container window is removed separately, so the
        // next pass starts without a second window of the same id.
        WM_DeleteWindow(container);
    }
}

TEST_F(Containers, ExchangeTheirContentWhenTheSelectorChanges) {
    setValue(kByteSel, uint8_t{0});
    const sContainerInfo i = info(3, kByteSel);
    const sQorWidget r = row(OBJ_CONTAINER, &i);
    GUI_HWIN container = createContainer(&r, m_parent);
    ASSERT_NE(0, container);
    ASSERT_EQ(0, shown(container));
    EXPECT_NE(0, m_contents[0].timer);
    const GUI_HWIN text0 = WM_GetDialogItem(container, kContentId);
    setValue(kByteSel, uint8_t{0});
    EXPECT_EQ(text0, WM_GetDialogItem(container, kContentId)) << "the same index rebuilds nothing";

    setValue(kByteSel, uint8_t{2});
    EXPECT_EQ(2, shown(container));
    EXPECT_EQ(0, m_contents[0].timer) << "content 0's destroyers ran";
    EXPECT_NE(0, m_contents[2].timer);
    EXPECT_EQ(0, vmh_getResolvedDS(&m_tempSource, nullptr)) << "content 2's event is bound";

    // Content 2's event sees every notification, readable or not.
    GUI_HWIN text2 = WM_GetDialogItem(container, kContentId + 2);
    ASSERT_TRUE(WM_IsVisible(text2));
    ASSERT_EQ(0, setVMValueSized(0, 31, 0, 1, &m_fifty, sizeof(m_fifty), nullptr));
    // 60 is greater than the limit of 50, so the condition holds when the notification arrives.
    // The value 50 itself would not meet VMCMP_GT.
    const int16_t sixty = 60;
    ASSERT_EQ(0, setVMValueSized(0, 31, 0, 1, &sixty, sizeof(sixty), nullptr));
    notify(kTemp, 0);
    EXPECT_FALSE(WM_IsVisible(text2));
    // Its timer reaches its actions through the container's callback.
    GUITestPort_Advance(kTimerMs);
    // The timer's period has passed; GUI_Exec lets the window manager deliver the expiry, and
    // m_showText then makes the text visible again.
    GUI_Exec();
    EXPECT_TRUE(WM_IsVisible(text2));

    setValue(kByteSel, uint8_t{7});
    EXPECT_EQ(-1, shown(container));
    EXPECT_EQ(0, m_contents[2].timer);
    EXPECT_EQ(-1, vmh_getResolvedDS(&m_tempSource, nullptr)) << "its event was released";
    WM_MESSAGE click{};
    click.MsgId = WM_NOTIFY_PARENT;
    click.hWinSrc = container;
    click.Data.v = WM_NOTIFICATION_RELEASED;
    notifications().clear();
    WM_SendMessage(container, &click);
    EXPECT_TRUE(notifications().empty()) << "an empty container forwards nothing";
}

TEST_F(Containers, WithoutEventArraysExchangeTheirControls) {
    setValue(kByteSel, uint8_t{1});
    // Content 2 has an event in the fixture, but with null event arrays the container has nothing
    // to bind, so the exchange to 2 leaves m_tempSource unresolved.
    const sContainerInfo noEvents{3, kCounts, m_controls, nullptr, nullptr, kByteSel};
    const sQorWidget r = row(OBJ_CONTAINER, &noEvents);
    GUI_HWIN container = createContainer(&r, m_parent);
    ASSERT_EQ(1, shown(container));
    const GUI_HWIN text1 = WM_GetDialogItem(container, kContentId + 1);
    setValue(kByteSel, uint8_t{1});
    EXPECT_EQ(text1, WM_GetDialogItem(container, kContentId + 1)) << "nothing rebuilt";
    setValue(kByteSel, uint8_t{2});
    EXPECT_EQ(2, shown(container));
    EXPECT_EQ(-1, vmh_getResolvedDS(&m_tempSource, nullptr)) << "no events configured";
    EXPECT_EQ(0, deleteContainer(&r, m_parent));
    EXPECT_EQ(0, m_contents[2].timer);
}

TEST_F(Containers, ReleaseTheirContentAndCallbackWhenDeleted) {
    setValue(kByteSel, uint8_t{2});
    const sContainerInfo i = info(3, kByteSel);
    const sQorWidget r = row(OBJ_CONTAINER, &i);
    GUI_HWIN container = createContainer(&r, m_parent);
    ASSERT_EQ(2, shown(container));
    EXPECT_EQ(0, deleteContainer(&r, m_parent));
    EXPECT_EQ(0, m_contents[2].timer);
    EXPECT_EQ(-1, vmh_getResolvedDS(&m_tempSource, nullptr));
    // If the selector's callback had stayed registered, this write would build content 0 in the
    // container.
    setValue(kByteSel, uint8_t{0});
    EXPECT_EQ(0, WM_GetDialogItem(container, kContentId)) << "no longer follows its selector";
    EXPECT_EQ(0, m_contents[0].timer);
}

} // namespace
