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

// The acknowledge targets of function 10/0 (a byte) and 10/1 (a text).
constexpr uint8_t kGroup = 10;
constexpr uint16_t kByteVar = 1;
constexpr uint16_t kTextVar = 10;
const uint8_t kTwo[EVENTDLG_VALUE_SIZE] = {2};
// Fixture text "March" as the details template of the first line.
const uint16_t kTemplate = 17;

const sEventDlgConfig kRows[] = {
    {EVENTDLG_NO_VARIABLE, nullptr}, // category 0: no layout either
    {EVENTDLG_NO_VARIABLE, nullptr}, // category 1: no acknowledge
    {kByteVar, kTwo},                // category 2 on function 10/0
    {kTextVar, kTwo},                // category 3 on function 10/1: a text
};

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
        m_layout.variants = {{}, rows, rows, rows};
        m_layout.build({75, 10, 375, 256}, 4, kRows);
        m_app.dialogs.eventDlgInfo = &m_layout.dialog;
    }
    void TearDown() override {
        eventDlg_testReset();
        vmh_testReset();
        vmLang_testReset();
        DialogTest::TearDown();
    }
    // The update the helper delivers for the acknowledge target.
    static void deliver(uint8_t function, uint16_t var) {
        tDAP dap = {0, kGroup, function, var};
        DataInfo info{};
        ASSERT_EQ(0, getVMInfo(0, kGroup, function, var, AllProperties, &info));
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
    EXPECT_EQ(kTextVar, rows[4].quitEventVarId);
}

TEST_F(EventDialogTest, ShowsNameAndDetailsAndRefusesEmptyOrUnlaidEvents) {
    std::string name, first, second;
    bool acknowledge = true;
    script({dlgscript::at([&](WM_HWIN d) {
                name = text(d, ID_NAME);
                first = text(d, ID_FIRST_DETAILS);
                second = text(d, ID_SECOND_DETAILS);
                acknowledge = enabled(d, ID_ACKNOWLEDGE);
            }),
            dlgscript::tap(ID_ACKNOWLEDGE), dlgscript::tap(ID_CLOSE)});
    EXPECT_EQ(0, CreateEventDialog(event(1)));
    EXPECT_EQ("Low", name);
    EXPECT_EQ("March", first);
    EXPECT_EQ("", second) << "no template";
    EXPECT_FALSE(acknowledge);
    EXPECT_EQ(-1, CreateEventDialog(event(0)));
    EXPECT_EQ(-1, CreateEventDialog(event(0xFF)));
    EXPECT_EQ(-1, CreateEventDialog(event(4))) << "no configuration row";
    EXPECT_EQ(0, WM_GetModal());
}

TEST_F(EventDialogTest, AcknowledgeWritesTheValueWhenWritable) {
    bool before = true, after = false;
    script({dlgscript::at([&](WM_HWIN d) {
                before = enabled(d, ID_ACKNOWLEDGE);
                deliver(0, kByteVar);
            }),
            dlgscript::at([&](WM_HWIN d) { after = enabled(d, ID_ACKNOWLEDGE); }),
            dlgscript::tap(ID_ACKNOWLEDGE)});
    EXPECT_EQ(1, CreateEventDialog(event(2)));
    EXPECT_FALSE(before) << "disabled until the variable is known";
    EXPECT_TRUE(after);
    EXPECT_EQ(2, byteValue());
}

TEST_F(EventDialogTest, TextTargetGetsTheErrorSoundAndNothing) {
    script({dlgscript::at([&](WM_HWIN) { deliver(1, kTextVar); }), dlgscript::tap(ID_ACKNOWLEDGE),
            dlgscript::tap(ID_CLOSE)});
    char before[50] = {};
    ASSERT_EQ(0, getVMValueAsString(0, kGroup, 1, kTextVar, before));
    EXPECT_EQ(0, CreateEventDialog(event(3, 1)));
    char after[50] = {};
    ASSERT_EQ(0, getVMValueAsString(0, kGroup, 1, kTextVar, after));
    EXPECT_STREQ(before, after);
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

} // namespace
