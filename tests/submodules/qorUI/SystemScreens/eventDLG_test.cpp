// The event dialog over the dialogs fixture's events: texts, refusals and the
// acknowledge key, driven by scripted touches.
#include "../Actions/RunValueAction.h"
#include "DialogScript.h"
#include "UIres/qorUIDef.h"
#include "eventDLG.h"
#include "hotlinkHelper.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmProperties.h"
#include "vmevents.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using dlgscript::DialogTest;
using dlgscript::row;

enum : int32_t {
    ID_CLOSE = 4737,
    ID_ACKNOWLEDGE = 4739,
    ID_TITLE = 4740,
    ID_FIRST_DETAILS = 4755,
    ID_NAME = 4757,
    ID_SECOND_DETAILS = 4759,
};

// The hand-made layout's acknowledge target: a byte of function 10/0.
constexpr uint8_t kGroup = 10;
constexpr uint16_t kByteVar = 1;
const uint8_t kTwo[EVENTDLG_VALUE_SIZE] = {2};
// Fixture text "March" as the details template of the first line.
const uint16_t kTemplate = 17;

const sEventDlgConfig kRows[] = {
    {EVENTDLG_NO_VARIABLE, nullptr}, // category 0: no layout either
    {EVENTDLG_NO_VARIABLE, nullptr}, // category 1: no acknowledge
    {kByteVar, kTwo},                // category 2 on function 10/0
};

// The dialogs fixture: the alarms of function 20/0 (summary 0, classes 1..3 at
// variables 1..3), the text 40/0/40 that category 4 names as its target, and
// the user level.
constexpr uint8_t kAlarmGroup = 20;
constexpr uint16_t kSummary = 0;
constexpr uint8_t kTextGroup = 40;
constexpr uint16_t kFixtureTextVar = 40;
const tDAP kUserLevel = {0, 89, 0, 0};

tREPORT_ENTRY event(uint8_t category, uint8_t function = 0) {
    tREPORT_ENTRY e{};
    e.ErrorTyp = category;
    e.ErrorCode = 1;
    e.Source = 0;
    e.FctGroup = kGroup;
    e.FctNumber = function;
    e.Appearance = {600, 44261};
    e.Disappear = {0xFFFF, 0xFFFF};
    return e;
}

class EventDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        eventDlg_testReset();
        vm_testReset();
        vmh_testReset();
        vmHelper_testReset();
        vmLang_installHooks();
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(1));
        sQorWidget first = row(OBJ_TEXT, 10, 60, 355, 25, ID_FIRST_DETAILS);
        first.data = &kTemplate;
        const std::vector<sQorWidget> rows = {row(OBJ_BUTTON, 0, 0, 300, 40, ID_TITLE),
                                              row(OBJ_BUTTON, 330, 0, 45, 40, ID_CLOSE),
                                              row(OBJ_BUTTON, 250, 200, 120, 50, ID_ACKNOWLEDGE),
                                              first,
                                              row(OBJ_TEXT, 10, 90, 355, 25, ID_NAME),
                                              row(OBJ_TEXT, 10, 120, 355, 25, ID_SECOND_DETAILS)};
        m_layout.variants = {{}, rows, rows};
        m_layout.build({75, 10, 375, 256}, 3, kRows);
        m_app.dialogs.eventDlgInfo = &m_layout.dialog;
    }
    void TearDown() override {
        eventDlg_testReset();
        vmh_testReset();
        vmLang_testReset();
        DialogTest::TearDown();
    }
    // The update the helper delivers for a variable.
    static void deliver(tDAP dap) {
        DataInfo info{};
        ASSERT_EQ(0, getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                               AllProperties, &info));
        vmh_managedCallback(0, &dap, &info);
    }
    static uint8_t byteValue() {
        uint8_t v = 0;
        EXPECT_EQ(0, getVMValueSized(0, kGroup, 0, kByteVar, &v, sizeof(v)));
        return v;
    }

    dlgscript::Layout m_layout;
};

// The dialogs fixture's generated event layout: one row per category, the
// acknowledge values as zero-padded 8-byte cells, none where not given.
TEST(EventDialogLayout, GeneratedRowsCarryEightByteCells) {
    const sDialog* d = uidef.dialogs.eventDlgInfo;
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(5, d->numDialogs);
    ASSERT_EQ(d->numDialogs, d->numData);
    EXPECT_EQ(0, d->numControls[0]);
    const auto* rows = static_cast<const sEventDlgConfig*>(d->data);
    const uint8_t two[EVENTDLG_VALUE_SIZE] = {2};
    for (int category : {0, 1}) {
        EXPECT_EQ(EVENTDLG_NO_VARIABLE, rows[category].quitEventVarId) << category;
        EXPECT_EQ(nullptr, rows[category].quitEventVal) << category;
    }
    for (int category : {2, 3, 4}) {
        ASSERT_NE(nullptr, rows[category].quitEventVal) << category;
        EXPECT_EQ(0, memcmp(two, rows[category].quitEventVal, sizeof(two))) << category;
    }
    EXPECT_EQ(0, rows[2].quitEventVarId) << "the function's summary";
    EXPECT_EQ(kFixtureTextVar, rows[4].quitEventVarId);
}

// A category without acknowledge on a layout that has the key: the key stays
// disabled, and its release (sent directly, as a touch no longer reaches a
// disabled key) only sounds the error tone.
TEST_F(EventDialogTest, KeyWithoutAcknowledgeOnlySounds) {
    bool acknowledge = true;
    script({dlgscript::at([&](WM_HWIN d) {
                acknowledge = enabled(d, ID_ACKNOWLEDGE);
                WM_NotifyParent(WM_GetDialogItem(d, ID_ACKNOWLEDGE), WM_NOTIFICATION_RELEASED);
            }),
            dlgscript::tap(ID_CLOSE)});
    EXPECT_EQ(0, CreateEventDialog(event(1)));
    EXPECT_FALSE(acknowledge);
    EXPECT_EQ(1, screams());
    EXPECT_EQ(-1, CreateEventDialog(event(3))) << "no configuration row";
}

TEST_F(EventDialogTest, DeletionClosesWithZero) {
    script({dlgscript::deleteWindow()});
    EXPECT_EQ(0, CreateEventDialog(event(2)));
    EXPECT_EQ(0, byteValue());
}

// The value-input action on an alarm slot shows the event it holds; an
// empty slot opens nothing.
TEST_F(EventDialogTest, ValueInputShowsTheEventOfASlot) {
    const sQorWidget widget{};
    tDAP slot = {0, 0, 0, 29042};
    const sDataSourceInfo source = {0, 1, 65535, &slot};
    EXPECT_EQ(-1, runValueAction(CA_INPUTVMVAL, &source, &widget));
    tREPORT_ENTRY entry = event(1);
    ASSERT_EQ(0, setVMValueSized(0, 0, 0, 29042, &entry, sizeof(entry), nullptr));
    std::string name;
    script({dlgscript::at([&](WM_HWIN d) { name = text(d, ID_NAME); }), dlgscript::tap(ID_CLOSE)});
    EXPECT_EQ(1, runValueAction(CA_INPUTVMVAL, &source, &widget));
    EXPECT_EQ("Low", name);
}

// ---------------------------------------------------------------------------
// The dialogs fixture's generated layout, events and alarms
// ---------------------------------------------------------------------------

class FixtureEventTest : public EventDialogTest {
  protected:
    void SetUp() override {
        EventDialogTest::SetUp();
        m_app.dialogs.eventDlgInfo = uidef.dialogs.eventDlgInfo;
        vmEvents_installHooks(); // alarm variables raise events
        login(0);
    }
    // Raises the alarm of class cls; the event its active slot then holds.
    static tREPORT_ENTRY raise(uint8_t cls) {
        const uint8_t on = 1;
        EXPECT_EQ(0, setVMValueSized(0, kAlarmGroup, 0, cls, &on, sizeof(on), nullptr));
        tREPORT_ENTRY e{};
        EXPECT_EQ(0, getVMValueSized(0, 0, 0, 29042, &e, sizeof(e)));
        return e;
    }
    // As the UI task does when the user level changes.
    static void login(uint8_t level) {
        ASSERT_EQ(
            0, setVMValueSized(0, kUserLevel.FunctionGroup, 0, 0, &level, sizeof(level), nullptr));
        vmh_updatePermissions(&kUserLevel);
        deliver(kUserLevel);
    }
    static uint8_t alarmValue(uint16_t var) {
        uint8_t v = 0xFF;
        EXPECT_EQ(0, getVMValueSized(0, kAlarmGroup, 0, var, &v, sizeof(v)));
        return v;
    }
};

struct TextCase {
    uint8_t category;
    const char* name;
};

TEST_F(FixtureEventTest, ShowsNameAndExpandedTemplatesAndRefusesUnlaidEvents) {
    const TextCase cases[] = {{1, "Low"}, {2, "High"}, {3, "Critical"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << int{c.category});
        std::string name, first, second;
        script({dlgscript::at([&](WM_HWIN d) {
                    name = text(d, ID_NAME);
                    first = text(d, ID_FIRST_DETAILS);
                    second = text(d, ID_SECOND_DETAILS);
                }),
                dlgscript::tap(ID_CLOSE)});
        EXPECT_EQ(0, CreateEventDialog(event(c.category)));
        EXPECT_EQ(c.name, name);
        EXPECT_EQ("Since 07.03.21 10:00", first);
        EXPECT_EQ("MMI: Values, Values, code 001", second);
    }
    EXPECT_EQ(-1, CreateEventDialog(event(0))) << "category 0 has no layout";
    EXPECT_EQ(-1, CreateEventDialog(event(0xFF)));
    EXPECT_EQ(0, WM_GetModal());
}

// Category 2 acknowledges by writing 2 to the function's summary (write level
// 1): the key follows a login while the dialog is open, and acknowledging
// clears the function's alarms.
TEST_F(FixtureEventTest, AcknowledgeFollowsTheLoginAndClearsTheAlarms) {
    const tREPORT_ENTRY alarm = raise(2);
    ASSERT_EQ(2, alarm.ErrorTyp);
    ASSERT_EQ(kAlarmGroup, alarm.FctGroup);
    ASSERT_EQ(1, alarmValue(2));
    const tDAP summary = {alarm.Source, kAlarmGroup, 0, kSummary};
    bool atLevel0 = true, atLevel1 = false;
    script({dlgscript::at([&](WM_HWIN d) {
                deliver(summary);
                atLevel0 = enabled(d, ID_ACKNOWLEDGE);
                login(1);
            }),
            dlgscript::at([&](WM_HWIN d) { atLevel1 = enabled(d, ID_ACKNOWLEDGE); }),
            dlgscript::tap(ID_ACKNOWLEDGE)});
    EXPECT_EQ(1, CreateEventDialog(alarm));
    EXPECT_FALSE(atLevel0);
    EXPECT_TRUE(atLevel1);
    EXPECT_EQ(0, alarmValue(2));
    EXPECT_EQ(0, alarmValue(kSummary));
    tREPORT_ENTRY slot{};
    ASSERT_EQ(0, getVMValueSized(0, 0, 0, 29042, &slot, sizeof(slot)));
    EXPECT_EQ(0xFF, slot.ErrorTyp) << "the active slot is free again";
}

// Category 4 names a text as its acknowledge target: the key sounds the error
// tone, nothing is written and the dialog stays.
TEST_F(FixtureEventTest, TextTargetGetsTheErrorSoundAndNothing) {
    tREPORT_ENTRY e = event(4);
    e.FctGroup = kTextGroup;
    ASSERT_EQ(0, setVMValueAsString(0, kTextGroup, 0, kFixtureTextVar, "kept", nullptr));
    bool acknowledge = false;
    script({dlgscript::at([&](WM_HWIN d) {
                deliver({0, kTextGroup, 0, kFixtureTextVar});
                acknowledge = enabled(d, ID_ACKNOWLEDGE);
            }),
            dlgscript::tap(ID_ACKNOWLEDGE), dlgscript::tap(ID_CLOSE)});
    EXPECT_EQ(0, CreateEventDialog(e));
    EXPECT_TRUE(acknowledge) << "a writable target";
    EXPECT_EQ(1, screams());
    char after[50] = {};
    ASSERT_EQ(0, getVMValueAsString(0, kTextGroup, 0, kFixtureTextVar, after));
    EXPECT_STREQ("kept", after);
}

} // namespace
