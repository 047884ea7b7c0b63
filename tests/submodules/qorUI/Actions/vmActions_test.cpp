// The value actions over the UI fixture's group 41, run column by column as
// the engine runs them (prepare, exec, end).
#include "../VMHelper/EnglishVmTest.h"
#include "GUITestPort.h"
#include "RunValueAction.h"
#include "SLIDER.h"
#include "TEXT.h"
#include "UIaction.h"
#include "actionDialogs.h"
#include "checkedWrite.h"
#include "rtc.h"
#include "screenBuilder.h"
#include "showScreen.h"
#include "vmActionHelper.h"
#include "vmActions.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmFunctionStatus.h"
#include "vmProperties.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t G_ACTIONS = 41;

enum : uint16_t {
    V_TENTHS = 1,     // VMT_INT 1 decimal, step 5, -100..1000, default 215
    // Set bits are the allowed choices: 0, 1 and 3.
    V_LIST = 5,       // VMT_LIST mask 0b1011
    // Allows the choices 0, 2, 3 and 5; the gaps at 1 and 4 let a step be told from a plain
    // increment.
    V_SPARSE = 6,     // VMT_LIST mask 0b101101
    V_PROTECTED = 11, // VMT_INT, write level 3
    V_TWO = 12,       // VMT_INT, value 2
    V_HUNDREDTHS = 13,
    // The unsigned type matters: the day number stored here, 44261, does not fit into a signed
    // 16-bit value.
    V_DAY = 15,        // VMT_WORD
    V_ADJUSTABLE = 16, // every property adjustable
    V_FIXED = 17,      // nothing adjustable
    V_TEXT = 20,       // VMT_STRING without limits
    V_SETPOINT = 21,   // VMT_INT 1 decimal, step 5, 150..300, write level 3, limits adjustable
    V_READING = 22,    // VMT_INT 1 decimal, no limits, write level 0
};

// Builds a source with a single address. It keeps the pointer, so the tDAP must outlive the
// source.
sDataSourceInfo makeSource(const tDAP* dap) { return {0, 1, 65535, dap}; }

// One data source per variable of function 41/0.
struct Sources {
    // infos points into daps of the same object, so a copied Sources would still refer to the
    // original's array. Valid indexes are 0 to 31.
    tDAP daps[32];
    sDataSourceInfo infos[32];
    Sources() {
        for (uint16_t v = 0; v < 32; ++v) {
            daps[v] = {0, G_ACTIONS, 0, v};
            infos[v] = makeSource(&daps[v]);
        }
    }
    const sDataSourceInfo* operator[](uint16_t v) const { return &infos[v]; }
};

// A control row: the actions only look at whether there is one.
const sQorWidget kWidget{};

// Id of a control of the shown screen that a copy takes its value from.
constexpr int kControlId = 8192;

// The dialogs' recorders (below).
int recordDapHelp(const tDAP* dap);
int recordListSelection(const tDAP*, int* selectedItem, int currentSelected, const char*);
int recordTime(const char*, VariableType varType, const void*, const void*, char* result,
               dialogHelpCb);
int recordEvent(tREPORT_ENTRY);

// Runs the actions against the variable fixture with the dialogs replaced by recorders, so no
// dialog waits for input. A window system is started only by tests that need a control as the
// source of a copy.
class ValueActionTest : public EnglishVmTest {
  protected:
    void SetUp() override {
        EnglishVmTest::SetUp();
        vmHelper_testReset();
        // actionDialogs is a global table of functions; TearDown puts the system's own dialogs
        // back.
        actionDialogs.dapHelp = recordDapHelp;
        actionDialogs.listSelection = recordListSelection;
        actionDialogs.time = recordTime;
        actionDialogs.event = recordEvent;
    }
    void TearDown() override {
        actionDialogs = actionDialogs_systemDialogs();
        // A non-zero handle means that screen() started the window system in this test, so it is
        // shut down here and the handle cleared for the next test.
        if (activeScreen != 0) {
            activeScreen = 0;
            GUI_Exit();
        }
        vmHelper_testReset();
        EnglishVmTest::TearDown();
    }

    // The control kControlId of the shown screen, a copy's source: a slider
    // at value, or a text control (a kind without value) showing text. The
    // kit and the screen start with the first control.
    void showSlider(int value) {
        replaceControl(SLIDER_CreateEx(0, 0, 100, 20, screen(), WM_CF_SHOW, 0, kControlId));
        // The range comes before the value because a slider starts with a range up to 100, and
        // values such as 225 and 527 must arrive uncut.
        SLIDER_SetRange(m_control, 0, 1000);
        SLIDER_SetValue(m_control, value);
    }
    void showText(const char* text) {
        replaceControl(TEXT_CreateEx(0, 0, 100, 20, screen(), WM_CF_SHOW, 0, kControlId, text));
    }

    static int run(int code, const void* args, const sQorWidget* widget = nullptr) {
        // Without a widget the list counts as run by a VM event or timer, which leaves out the
        // checks meant for an operator.
        return runValueAction(code, args, widget);
    }
    template <typename T> void set(uint16_t var, T value) {
        // Zero and positive results count as success, negative ones as failure. T must have the
        // size of the variable's type, because the size is passed along.
        ASSERT_LE(0, setVMValueSized(0, G_ACTIONS, 0, var, &value, sizeof value, nullptr));
    }
    template <typename T> T get(uint16_t var) {
        T value{};
        EXPECT_EQ(0, getVMValueSized(0, G_ACTIONS, 0, var, &value, sizeof value));
        return value;
    }
    Sources src;

  private:
    GUI_HWIN screen() {
        if (activeScreen == 0) {
            // An expectation rather than an assertion, since an assertion cannot leave a function
            // that returns a value.
            EXPECT_EQ(0, GUITestPort_Start32(480, 272));
            activeScreen = WM_CreateWindow(0, 0, 480, 272, WM_CF_SHOW, nullptr, 0);
        }
        return activeScreen;
    }
    void replaceControl(GUI_HWIN control) {
        // The new control already exists at this point, as it was created for the argument. The
        // old one must go, because both carry the id kControlId and a lookup by id has to find the
        // new one.
        if (m_control != 0) {
            WM_DeleteWindow(m_control);
        }
        m_control = control;
    }
    GUI_HWIN m_control = 0;
};

TEST_F(ValueActionTest, SteppingFollowsLimitsAndChoices) {
    set<int16_t>(V_TENTHS, 1000);
    const sVMValInfo plus{src[V_TENTHS], nullptr, 0};
    // A step from a control is refused at the limit unless the flag keeps it active; with the flag
    // it runs, succeeds and leaves 1000.
    EXPECT_EQ(-1, run(CA_INCVMVAL, &plus, &kWidget)) << "at Max a control may not step";
    const sVMValInfo plusAtLimit{src[V_TENTHS], nullptr, VMVAL_KEEP_AT_LIMITS};
    EXPECT_EQ(1, run(CA_INCVMVAL, &plusAtLimit, &kWidget));
    EXPECT_EQ(1000, get<int16_t>(V_TENTHS)) << "the write is clamped";

    const sVMValInfo sparse{src[V_SPARSE], nullptr, 0};
    EXPECT_EQ(1, run(CA_INCVMVAL, &sparse, &kWidget));
    // From 3 the next allowed choice is 5, since bit 4 of the mask is clear.
    EXPECT_EQ(5, get<uint8_t>(V_SPARSE));
    EXPECT_EQ(-1, run(CA_INCVMVAL, &sparse, &kWidget)) << "no allowed choice above 5";
    set<uint8_t>(V_SPARSE, 3);
    EXPECT_EQ(1, run(CA_DECVMVAL, &sparse, &kWidget));
    EXPECT_EQ(2, get<uint8_t>(V_SPARSE));
}

TEST_F(ValueActionTest, WritePermissionIsCheckedAgainWhenAControlActs) {
    ASSERT_EQ(0, vmh_getCurrentPermission());
    // The variable needs level 3 and the operator has 0. Just the "keep without permission" flag
    // or the absence of a control lets the step through.
    const struct {
        uint8_t flags;
        const sQorWidget* widget;
        int result;
    } cases[] = {
        {0, &kWidget, -1},
        {VMVAL_KEEP_WITHOUT_PERMISSION, &kWidget, 1},
        {VMVAL_UNMANAGED, &kWidget, -1}, // leaves the look alone, not the level
        {0, nullptr, 1},                 // a list without control (VM event, timer) is not checked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Starting from 0 in every case makes the stored value show whether this one step was
        // written.
        set<int16_t>(V_PROTECTED, 0);
        const sVMValInfo plus{src[V_PROTECTED], nullptr, c.flags};
        EXPECT_EQ(c.result, run(CA_INCVMVAL, &plus, c.widget));
        EXPECT_EQ(c.result == 1 ? 1 : 0, get<int16_t>(V_PROTECTED));
    }
    const int16_t five = 5;
    const sVMValInfo setProtected{src[V_PROTECTED], &five, 0};
    EXPECT_EQ(-1, run(CA_SETVMVAL, &setProtected, &kWidget));
    // Setting the level directly stands in for a login; the same action that was just refused now
    // writes.
    vmh_currentPermission = 3;
    EXPECT_EQ(1, run(CA_SETVMVAL, &setProtected, &kWidget));
    EXPECT_EQ(5, get<int16_t>(V_PROTECTED));
}

TEST_F(ValueActionTest, SetCopyAndDefaultWriteTheirValues) {
    const int16_t beyondMax = 2000;
    const sVMValInfo setBeyond{src[V_TENTHS], &beyondMax, 0};
    // A set beyond Max is refused outright, unlike a step, which is clamped.
    EXPECT_EQ(-1, run(CA_SETVMVAL, &setBeyond, &kWidget));

    set<int16_t>(V_TWO, 20);
    // The second member is the source's address list here, not a value as in a set. Raw 20 is 20
    // in the whole-number source but reads as 2.0 in the target with one decimal.
    const sVMValInfo copy{src[V_TENTHS], src[V_TWO], 0};
    EXPECT_EQ(1, run(CA_COPYVMVAL, &copy));
    EXPECT_EQ(20, get<int16_t>(V_TENTHS)) << "copied raw, decimals aside";

    set<uint8_t>(V_LIST, 0);
    const sVMValInfo listToText{src[V_TEXT], src[V_LIST], 0};
    // Copying a list into a text variable stores the text of the chosen entry, here "Low" for
    // choice 0.
    EXPECT_EQ(1, run(CA_COPYVMVAL, &listToText));
    char text[50] = {};
    ASSERT_EQ(0, getVMValue(0, G_ACTIONS, 0, V_TEXT, text));
    EXPECT_STREQ("Low", text);

    // The default action takes the data source itself as its argument, without a sVMValInfo around
    // it.
    EXPECT_EQ(1, run(CA_SETVMDEFAULT, src[V_TENTHS]));
    EXPECT_EQ(215, get<int16_t>(V_TENTHS));
}

TEST_F(ValueActionTest, PropertyActionsStepSetAndCopyAdjustableProperties) {
    const uint8_t six = 6;
    ASSERT_EQ(0, setVMInfo(0, G_ACTIONS, 0, V_ADJUSTABLE, DecimalDigit, &six, nullptr));
    const sVMPropInfo decimalsUp{src[V_ADJUSTABLE], nullptr, DecimalDigit, 0};
    // Starting at 6, the first step gives 7 and the second stays at 7: a step at the end of the
    // range still succeeds but changes nothing.
    for (int expected : {7, 7}) {
        EXPECT_EQ(1, run(CA_INCVMINFO, &decimalsUp));
        uint8_t decimals = 0;
        ASSERT_EQ(0, getVMInfo(0, G_ACTIONS, 0, V_ADJUSTABLE, DecimalDigit, &decimals));
        EXPECT_EQ(expected, decimals);
    }
    // The source property AllProperties stands for the variable's value, so the value 2 of V_TWO
    // becomes the target's Max.
    const sVMPropInfo maxFromValue{src[V_ADJUSTABLE], src[V_TWO], Max, AllProperties};
    EXPECT_EQ(1, run(CA_COPYVMINFO, &maxFromValue));
    int16_t max = 0;
    ASSERT_EQ(0, getVMInfo(0, G_ACTIONS, 0, V_ADJUSTABLE, Max, &max));
    EXPECT_EQ(2, max);

    const int16_t limit = 3;
    const sVMPropInfo refused[] = {
        {src[V_FIXED], &limit, Min, 0},       // not adjustable
        {src[V_ADJUSTABLE], &limit, Type, 0}, // no property an action may set
    };
    for (const auto& args : refused) {
        EXPECT_EQ(-1, run(CA_SETVMINFO, &args));
        EXPECT_EQ(-1, run(CA_INCVMINFO, &args));
    }
    // Access levels and decimals run from 0 to 7; a larger one is refused,
    // not cut to the bits that hold it.
    const uint8_t nine = 9;
    // Nine is 1001 in binary and would become 1 if cut to three bits, so comparing with the
    // earlier value shows a silent cut as well as a wrong write.
    for (uint8_t prop : {DecimalDigit, AccessLevelRead, AccessLevelWrite}) {
        SCOPED_TRACE(static_cast<int>(prop));
        uint8_t before = 0;
        ASSERT_EQ(0, getVMInfo(0, G_ACTIONS, 0, V_ADJUSTABLE, prop, &before));
        const sVMPropInfo beyond{src[V_ADJUSTABLE], &nine, prop, 0};
        EXPECT_EQ(-1, run(CA_SETVMINFO, &beyond, &kWidget));
        uint8_t after = 0;
        ASSERT_EQ(0, getVMInfo(0, G_ACTIONS, 0, V_ADJUSTABLE, prop, &after));
        EXPECT_EQ(before, after);
    }
    // A minimum above the maximum, or a maximum below the minimum, is refused.
    const int16_t aboveMax = 1001;
    const int16_t belowMin = -1001;
    // The copy above left Max at 2, so 1001 cannot become the minimum.
    const sVMPropInfo minAboveMax{src[V_ADJUSTABLE], &aboveMax, Min, 0};
    const sVMPropInfo maxBelowMin{src[V_ADJUSTABLE], &belowMin, Max, 0};
    EXPECT_EQ(-1, run(CA_SETVMINFO, &minAboveMax, &kWidget));
    EXPECT_EQ(-1, run(CA_SETVMINFO, &maxBelowMin, &kWidget));
    // The choice mask of a list (the language, its limits adjustable) is set, never stepped.
    const tDAP language{0, 80, 0, 0};
    const sDataSourceInfo languageSource = makeSource(&language);
    // Min of a list variable is its mask of choices, and adding a step to a mask would switch
    // unrelated choices on and off.
    const sVMPropInfo stepMask{&languageSource, nullptr, Min, 0};
    EXPECT_EQ(-1, run(CA_INCVMINFO, &stepMask));
}

bool frozenClock(uint32_t* now) {
    *now = 1615125909; // 2021-03-07 14:05:09 UTC
    return true;
}

TEST_F(ValueActionTest, TodayGoesIntoTheDayNumberCellAndOnToTheVariable) {
    RTC_testSetHostTime(frozenClock);
    // One cell links the two actions: the first writes today's number into it and the second uses
    // it as the value to store.
    uint16_t day = 0;
    const sVMValInfo store{src[V_DAY], &day, 0};
    // Prepare leaves its working state here for the later steps of the same action, so exec and
    // end of the set must receive the same pointer.
    void* stat = nullptr;
    // Every prepare runs before the execs: the value is read at exec time.
    ASSERT_EQ(0,
              clickActions[CA_GETACTDATE][CA_STEP_PREPARE](&day, -1, nullptr, nullptr, &stat, 0));
    // The cell still holds 0 at this moment. If prepare took the value, 0 would end up in the
    // variable.
    ASSERT_EQ(0,
              clickActions[CA_SETVMVAL][CA_STEP_PREPARE](&store, -1, nullptr, nullptr, &stat, 0));
    EXPECT_EQ(1, clickActions[CA_GETACTDATE][CA_STEP_EXEC](&day, -1, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(1, clickActions[CA_SETVMVAL][CA_STEP_EXEC](&store, -1, nullptr, nullptr, &stat, 0));
    clickActions[CA_SETVMVAL][CA_STEP_END](&store, -1, nullptr, nullptr, &stat, 0);
    // Gives the clock back to the host, as the replacement would otherwise outlast this test.
    RTC_testSetHostTime(nullptr);
    // 1615125909 / 86400 is 18693 whole days since 1970; adding 25568 gives 44261, a count in
    // which 1 January 1900 is day 1.
    EXPECT_EQ(44261, day);
    EXPECT_EQ(44261, get<uint16_t>(V_DAY));
    EXPECT_EQ(-1, run(CA_GETACTDATE, nullptr));
}

TEST_F(ValueActionTest, CalculationWritesComputableResultsWithinLimits) {
    // The source code selects the union member: dap for a variable, value for a constant.
    const sCalcVMInfo addVariable{
        CALC_OP_ADD, CALC_SRC_VARIABLE, src[V_TENTHS], {.dap = src[V_TWO]}};
    EXPECT_EQ(0, run(CA_CALCVMVAL, &addVariable, &kWidget));
    // 21.5 + 2 = 23.5, stored as 235 in tenths. A successful calculation answers 0, where the
    // other writing actions answer 1.
    EXPECT_EQ(235, get<int16_t>(V_TENTHS));
    const sCalcVMInfo addHundredths{
        CALC_OP_ADD, CALC_SRC_VARIABLE, src[V_TENTHS], {.dap = src[V_HUNDREDTHS]}};
    EXPECT_EQ(0, run(CA_CALCVMVAL, &addHundredths));
    EXPECT_EQ(260, get<int16_t>(V_TENTHS));

    const int16_t zero = 0;
    const int16_t ten = 10;
    // A zero divisor, 26.0 * 10 = 260.0 against a Max of 100.0, an operation code without a
    // meaning and an unknown source kind. All are refused before anything is written, so the
    // target still holds 260 after the loop.
    const sCalcVMInfo refused[] = {
        {CALC_OP_DIV, CALC_SRC_CONSTANT, src[V_TENTHS], {.value = &zero}},
        {CALC_OP_MUL, CALC_SRC_CONSTANT, src[V_TENTHS], {.value = &ten}}, // above Max
        {6, CALC_SRC_CONSTANT, src[V_TENTHS], {.value = &ten}},
        {CALC_OP_ADD, 2, src[V_TENTHS], {.value = &ten}},
    };
    for (const auto& args : refused) {
        EXPECT_EQ(-1, run(CA_CALCVMVAL, &args, &kWidget));
    }
    EXPECT_EQ(260, get<int16_t>(V_TENTHS));
    // The sum itself could be computed; the refusal comes from level 0 against the write level 3.
    const sCalcVMInfo protectedTarget{
        CALC_OP_ADD, CALC_SRC_CONSTANT, src[V_PROTECTED], {.value = &ten}};
    EXPECT_EQ(-1, run(CA_CALCVMVAL, &protectedTarget, &kWidget));
}

} // namespace

// The variable help's dialog, recorded.
namespace {
tDAP g_helpDap{};
int g_helpAnswer = 0;
int recordDapHelp(const tDAP* dap) {
    // Copies the address, so the test can inspect it after the action has returned.
    g_helpDap = *dap;
    return g_helpAnswer;
}

TEST_F(ValueActionTest, HelpOpensTheVariablesDialog) {
    g_helpAnswer = 0;
    EXPECT_EQ(1, run(CA_VMHELP, src[V_TENTHS]));
    EXPECT_EQ(G_ACTIONS, g_helpDap.FunctionGroup);
    EXPECT_EQ(V_TENTHS, g_helpDap.VariableId);
    g_helpAnswer = -1;
    // A dialog that fails makes the action fail too; its answer is not swallowed.
    EXPECT_EQ(-1, run(CA_VMHELP, src[V_TENTHS]));
    EXPECT_EQ(-1, run(CA_VMHELP, nullptr));
}

} // namespace

// The dialogs the value input opens, recorded.
namespace {
// Serves as both script and log for the recorders: a test sets answer, selection and text
// beforehand and reads opened, type and calls afterwards. The three dialogs share one counter.
struct DialogRecord {
    int answer = 0;
    int selection = 0; // the selection dialog's choice
    int opened = -1;   // the position it was opened at
    std::string text;  // the time dialog's text on OK
    VariableType type = VMT_NOTYPE;
    int calls = 0;
};
// Global and therefore alive across tests, so a test that uses it resets it first.
DialogRecord g_dialog;

int recordListSelection(const tDAP*, int* selectedItem, int currentSelected, const char*) {
    ++g_dialog.calls;
    // The position counts allowed choices and is not the stored value itself.
    g_dialog.opened = currentSelected;
    *selectedItem = g_dialog.selection;
    return g_dialog.answer;
}

int recordTime(const char*, VariableType varType, const void*, const void*, char* result,
               dialogHelpCb) {
    ++g_dialog.calls;
    g_dialog.type = varType;
    // On a cancel the caller's buffer stays untouched. On OK the text must fit into that buffer,
    // since it is copied without a length.
    if (g_dialog.answer == 0) {
        std::strcpy(result, g_dialog.text.c_str());
    }
    return g_dialog.answer;
}

int recordEvent(tREPORT_ENTRY) {
    ++g_dialog.calls;
    return g_dialog.answer;
}

} // namespace

namespace {

constexpr uint16_t V_REPORT_ENTRY = 18;
constexpr uint16_t V_DT = 19;

TEST_F(ValueActionTest, InputOpensTheDialogOfTheVariablesType) {
    g_dialog = {};
    // List 0b1011 holding 3: entry 2 is not allowed, so 3 is the third choice.
    g_dialog.selection = 2;
    EXPECT_EQ(1, run(CA_INPUTVMVAL, src[V_LIST], &kWidget));
    EXPECT_EQ(2, g_dialog.opened);
    EXPECT_EQ(3, get<uint8_t>(V_LIST));
    set<uint8_t>(V_LIST, 0);
    // Cut to one byte, 256 would become 0, which is an allowed position, so the range has to be
    // checked before the number is narrowed.
    g_dialog.selection = 256;
    EXPECT_EQ(-1, run(CA_INPUTVMVAL, src[V_LIST], &kWidget)) << "a selection beyond one byte";
    // Position 1 is an allowed choice, so the refusal can come only from the dialog's answer.
    g_dialog.selection = 1;
    g_dialog.answer = 1;
    EXPECT_EQ(-1, run(CA_INPUTVMVAL, src[V_LIST], &kWidget)) << "back";
    EXPECT_EQ(0, get<uint8_t>(V_LIST));

    // Read beforehand because the test does not set this variable, and a cancel is proved by
    // comparison.
    const uint32_t before = get<uint32_t>(V_DT);
    g_dialog.answer = 1; // the time dialog's "back"
    g_dialog.text = "1615125909";
    EXPECT_EQ(-1, run(CA_INPUTVMVAL, src[V_DT], &kWidget));
    EXPECT_EQ(VMT_DT, g_dialog.type);
    EXPECT_EQ(before, get<uint32_t>(V_DT)) << "a cancel writes nothing";
    g_dialog.answer = 0;
    EXPECT_EQ(1, run(CA_INPUTVMVAL, src[V_DT], &kWidget));
    // The dialog returns its time as decimal text, which the action converts to the variable's
    // 32-bit number.
    EXPECT_EQ(1615125909u, get<uint32_t>(V_DT));

    // The counter shows that the refusal happens before a dialog opens, not after one was
    // cancelled.
    const int calls = g_dialog.calls;
    EXPECT_EQ(-1, run(CA_INPUTVMVAL, src[V_REPORT_ENTRY], &kWidget)) << "no entry to read";
    EXPECT_EQ(calls, g_dialog.calls);
}

TEST_F(ValueActionTest, SetOverAListWritesEveryDapInOrderUntilOneFails) {
    const int16_t seven = 7;
    const tDAP three[] = {{0, G_ACTIONS, 1, 0}, {0, G_ACTIONS, 1, 1}, {0, G_ACTIONS, 1, 2}};
    const sDataSourceInfo all{0, 3, 65535, three};
    // With this flag the value goes to all addresses of the source, here variables 0 to 2 of
    // function 41/1.
    const sVMValInfo setAll{&all, &seven, VMVAL_LIST_TARGET};
    EXPECT_EQ(1, run(CA_SETVMVAL, &setAll, &kWidget));
    for (const tDAP& dap : three) {
        int16_t value = 0;
        ASSERT_EQ(0, getVMValueSized(0, G_ACTIONS, 1, dap.VariableId, &value, sizeof value));
        EXPECT_EQ(7, value);
    }

    // A count of 0 makes prepare fail even though the address pointer is valid. End is still
    // called, with the state prepare left behind.
    const sDataSourceInfo none{0, 0, 65535, three};
    const sVMValInfo setNone{&none, &seven, VMVAL_LIST_TARGET};
    void* stat = nullptr;
    EXPECT_EQ(-1, clickActions[CA_SETVMVAL][CA_STEP_PREPARE](&setNone, CA_CALL_RELEASED, nullptr,
                                                             nullptr, &stat, 0));
    clickActions[CA_SETVMVAL][CA_STEP_END](&setNone, CA_CALL_RELEASED, nullptr, nullptr, &stat, 0);

    const int16_t nine = 9;
    // The middle address lies in function location 2, which can be blocked without touching the
    // other two.
    const tDAP blockedSecond[] = {{0, G_ACTIONS, 1, 0}, {0, G_ACTIONS, 2, 0}, {0, G_ACTIONS, 1, 2}};
    const sDataSourceInfo mixed{0, 3, 65535, blockedSecond};
    const sVMValInfo setMixed{&mixed, &nine, VMVAL_LIST_TARGET};
    constexpr uint16_t kOtherUnit = 99;
    // While another unit holds the block, the write to location 2 fails. The list stops there and
    // nothing is rolled back: the first variable has 9, the third keeps 7 from the earlier run.
    ASSERT_EQ(0, blockFunctionLoc(G_ACTIONS, 2, kOtherUnit));
    EXPECT_EQ(-1, run(CA_SETVMVAL, &setMixed, nullptr));
    EXPECT_EQ(0, unblockFunctionLoc(G_ACTIONS, 2, kOtherUnit));
    int16_t first = 0;
    int16_t third = 0;
    ASSERT_EQ(0, getVMValueSized(0, G_ACTIONS, 1, 0, &first, sizeof first));
    ASSERT_EQ(0, getVMValueSized(0, G_ACTIONS, 1, 2, &third, sizeof third));
    EXPECT_EQ(9, first) << "the write before the failure stays";
    EXPECT_EQ(7, third);
}

// A control the operator moved (a row's widget) writes only at his level;
// lists run without a widget copy whatever the level.
TEST_F(ValueActionTest, CopyFromAControlChecksTheTargetsWriteLevel) {
    showSlider(40);
    const struct {
        const char* name;
        uint8_t permission;
        const sQorWidget* widget;
        int result;
    } cases[] = {
        {"at the write level", 3, &kWidget, 1},
        {"below the write level", 2, &kWidget, -1},
        {"a list without control", 0, nullptr, 1},
    };
    // With this flag the value member is a control id stored in the pointer, not an address to
    // read from.
    const sVMValInfo copy{src[V_PROTECTED], reinterpret_cast<const void*>(uintptr_t{kControlId}),
                          VMVAL_CONTROL_SOURCE};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seven differs from the slider's 40, so the stored number tells a write from a refusal.
        set<int16_t>(V_PROTECTED, 7);
        vmh_currentPermission = c.permission;
        EXPECT_EQ(c.result, run(CA_COPYVMVAL, &copy, c.widget));
        EXPECT_EQ(c.result == 1 ? 40 : 7, get<int16_t>(V_PROTECTED));
    }
}

TEST_F(ValueActionTest, CopyTakesAControlsValueOrElseItsText) {
    const sVMValInfo toTenths{src[V_TENTHS], reinterpret_cast<const void*>(uintptr_t{kControlId}),
                              VMVAL_CONTROL_SOURCE};
    showSlider(40);
    EXPECT_EQ(1, run(CA_COPYVMVAL, &toTenths));
    // The slider's position is taken as a raw number, so 40 means 4.0 in this variable.
    EXPECT_EQ(40, get<int16_t>(V_TENTHS));

    showText("from control"); // a kind without value: its text
    const sVMValInfo toText{src[V_TEXT], reinterpret_cast<const void*>(uintptr_t{kControlId}),
                            VMVAL_CONTROL_SOURCE};
    EXPECT_EQ(1, run(CA_COPYVMVAL, &toText));
    char text[50] = {};
    ASSERT_EQ(0, getVMValue(0, G_ACTIONS, 0, V_TEXT, text));
    EXPECT_STREQ("from control", text);

    // No control of the shown screen has id 1, so there is neither a value nor a text to copy.
    const sVMValInfo missing{src[V_TEXT], reinterpret_cast<const void*>(uintptr_t{1}),
                             VMVAL_CONTROL_SOURCE};
    EXPECT_EQ(-1, run(CA_COPYVMVAL, &missing));
}

// Every action that writes a value goes through one check: the operator's
// level against the write level, then the limits, then the step. A refused
// write leaves the variable as it was. The property actions write the
// setpoint's Min the same way: its limit is Max, its step the setpoint's.
TEST_F(ValueActionTest, EveryValueWriteChecksLevelLimitsAndStep) {
    const uint16_t kSetpointControl = kControlId;
    // The order carries meaning: writesMin() treats SetMin and all kinds after it as actions on
    // the Min property, so a new kind has to be added on the correct side.
    enum Kind {
        Set,
        CopyVariable,
        CopyControl,
        CopyInfo,
        Calculate,
        StepUp,
        StepDown,
        SetMin,
        CopyToMin,
        StepMinUp,
        StepMinDown,
    };
    const struct {
        const char* name;
        Kind kind;
    } actions[] = {
        {"set", Set},
        {"take actual (copy of a variable)", CopyVariable},
        {"slider (copy of a control)", CopyControl},
        {"copy of a value through its properties", CopyInfo},
        {"calculation", Calculate},
        {"step up", StepUp},
        {"step down", StepDown},
        {"set of the minimum", SetMin},
        {"copy of a value into the minimum", CopyToMin},
        {"step up of the minimum", StepMinUp},
        {"step down of the minimum", StepMinDown},
    };
    const auto writesMin = [](Kind kind) { return kind >= SetMin; };
    const auto setMin = [](int16_t min) {
        // Goes straight to the variable store and so sets up a case without the check that the
        // actions are tested for.
        ASSERT_EQ(0, setVMInfo(0, G_ACTIONS, 0, V_SETPOINT, Min, &min, nullptr));
    };
    const auto getMin = []() {
        int16_t min = 0;
        EXPECT_EQ(0, getVMInfo(0, G_ACTIONS, 0, V_SETPOINT, Min, &min));
        return min;
    };
    // Limits are 150 to 300 and the step is 5. 225 lies 15 steps above Min, 527 lies above Max,
    // and 217 is within the limits but 67 above Min, which is no multiple of 5.
    const struct {
        const char* name;
        uint8_t level;
        int16_t value; // what the action would write
        bool written;
    } cases[] = {
        {"permitted", 3, 225, true},
        {"level too low", 2, 225, false},
        {"outside the limits", 3, 527, false},
        {"off the step", 3, 217, false},
    };
    constexpr int16_t kBefore = 200;
    constexpr int16_t kStep = 5;
    constexpr int16_t kMin = 150;
    constexpr int16_t kMax = 300;
    for (const auto& action : actions) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(action.name) + ", " + c.name);
            vmh_currentPermission = c.level;
            // Min is reset before the value because an earlier case may have left it at 225, above
            // the 200 written next.
            setMin(kMin);
            set<int16_t>(V_SETPOINT, kBefore);
            // Two sources offer the value to write: V_READING, which has no limits and can hold
            // 527, for the copies of a variable, and the slider for the copy of a control.
            set<int16_t>(V_READING, c.value);
            showSlider(c.value);
            int16_t before = kBefore;
            int result = 0;
            // The calculation adds the difference, for example 225 - 200 = 25, so that it arrives
            // at the same value as the other actions.
            const int16_t delta = static_cast<int16_t>(c.value - kBefore);
            const sVMValInfo setValue{src[V_SETPOINT], &c.value, 0};
            const sVMValInfo copy{src[V_SETPOINT], src[V_READING], 0};
            const sVMValInfo slider{src[V_SETPOINT],
                                    reinterpret_cast<const void*>(uintptr_t{kSetpointControl}),
                                    VMVAL_CONTROL_SOURCE};
            const sVMPropInfo copyInfo{src[V_SETPOINT], src[V_READING], AllProperties,
                                       AllProperties};
            const sCalcVMInfo add{
                CALC_OP_ADD, CALC_SRC_CONSTANT, src[V_SETPOINT], {.value = &delta}};
            const sVMValInfo step{src[V_SETPOINT], nullptr, 0};
            const sVMPropInfo setMinTo{src[V_SETPOINT], &c.value, Min, 0};
            const sVMPropInfo copyToMin{src[V_SETPOINT], src[V_READING], Min, AllProperties};
            const sVMPropInfo stepMin{src[V_SETPOINT], nullptr, Min, 0};
            // A step reaches the value from one step away; beyond the limits
            // a step starts at the limit and may not pass it.
            const auto stepStart = [&](bool up) {
                // To reach 225 a step up starts at 220 and a step down at 230. For 217 the starts
                // are 212 and 222, already off the step, so the result is refused. For 527 the
                // start is 300, where a step up has nowhere to go.
                return c.value > kMax ? kMax
                                      : static_cast<int16_t>(c.value - (up ? kStep : -kStep));
            };
            switch (action.kind) {
            case Set:
                result = run(CA_SETVMVAL, &setValue, &kWidget);
                break;
            case CopyVariable:
                result = run(CA_COPYVMVAL, &copy, &kWidget);
                break;
            case CopyControl:
                result = run(CA_COPYVMVAL, &slider, &kWidget);
                break;
            case CopyInfo:
                result = run(CA_COPYVMINFO, &copyInfo, &kWidget);
                break;
            case Calculate:
                result = run(CA_CALCVMVAL, &add, &kWidget);
                break;
            case StepUp:
            case StepDown:
                before = stepStart(action.kind == StepUp);
                if (action.kind == StepDown && c.value > kMax) {
                    // Leaves this case of the inner loop, not just the switch, so the checks below
                    // are skipped.
                    continue; // stepping down from above Max comes back within the limits
                }
                set<int16_t>(V_SETPOINT, before);
                result = run(action.kind == StepUp ? CA_INCVMVAL : CA_DECVMVAL, &step, &kWidget);
                break;
            case SetMin:
                before = kMin;
                result = run(CA_SETVMINFO, &setMinTo, &kWidget);
                break;
            case CopyToMin:
                before = kMin;
                result = run(CA_COPYVMINFO, &copyToMin, &kWidget);
                break;
            case StepMinUp:
            case StepMinDown:
                before = stepStart(action.kind == StepMinUp);
                if (action.kind == StepMinDown && c.value > kMax) {
                    continue;
                }
                // Min itself is the stepped number here and may stand above the value 200, as with
                // 230 for a step down to 225.
                setMin(before);
                result =
                    run(action.kind == StepMinUp ? CA_INCVMINFO : CA_DECVMINFO, &stepMin, &kWidget);
                break;
            }
            // The calculation reports success as 0 and the others as 1, so 0 is mapped to 1 before
            // the comparison.
            EXPECT_EQ(c.written ? 1 : -1, result == 0 ? 1 : result);
            if (writesMin(action.kind)) {
                EXPECT_EQ(c.written ? c.value : before, getMin());
                // An action on the minimum must not touch the value, even where Min ends above it.
                EXPECT_EQ(kBefore, get<int16_t>(V_SETPOINT));
            } else {
                EXPECT_EQ(c.written ? c.value : before, get<int16_t>(V_SETPOINT));
            }
        }
    }
    // The last case leaves Min at 222, above both the 200 and the default of 215 used below.
    setMin(kMin);
    // The default is the definition's own value: only the level can refuse it.
    for (uint8_t level : {2, 3}) {
        vmh_currentPermission = level;
        set<int16_t>(V_SETPOINT, kBefore);
        // Level 2 is one short of the write level, so the variable keeps 200; at level 3 it takes
        // the default 215.
        EXPECT_EQ(level == 3 ? 1 : -1, run(CA_SETVMDEFAULT, src[V_SETPOINT], &kWidget));
        EXPECT_EQ(level == 3 ? 215 : kBefore, get<int16_t>(V_SETPOINT));
    }
}

// A time of day past the end of the day marks an unused switching point: a
// copy of a programme carries it over although it lies beyond Max.
TEST(CheckedWrite, UnusedSwitchingPointPassesTheLimitsButNotTheLevel) {
    // The limits are minutes of a day, 0 to 1440, so noon is 720 and 1500 lies past the end.
    // DataInfo holds pointers to them, and their type must match the variable's 16 bits.
    const uint16_t min = 0;
    const uint16_t max = 1440;
    const uint16_t step = 1;
    DataInfo info{};
    info.Type = VMT_TEMTIME;
    info.Active = 1;
    info.AccessLevelWrite = 3;
    info.Min = &min;
    info.Max = &max;
    info.Step = &step;
    const uint16_t unused = 1500;
    const uint16_t noon = 720;
    vmh_currentPermission = 3;
    EXPECT_EQ(eWriteVerdict::Allowed, ui_judgeWrite(info, &unused, true));
    EXPECT_EQ(eWriteVerdict::Allowed, ui_judgeWrite(info, &noon, true));
    vmh_currentPermission = 0;
    EXPECT_EQ(eWriteVerdict::NoPermission, ui_judgeWrite(info, &unused, true));
    // The last argument says whether the operator's level counts. With false, the same value at
    // level 0 is allowed, as for a list without a control.
    EXPECT_EQ(eWriteVerdict::Allowed, ui_judgeWrite(info, &unused, false));
}

TEST_F(ValueActionTest, CalculationRefusesWhatItCannotComputeOrStore) {
    // All bits set reads as -1 in a signed 64-bit calculation. Dividing 2^63 by it has no result
    // within 64 bits and must be refused instead of trapping.
    const uint64_t minusOne = 0xFFFFFFFFFFFFFFFF;
    const sCalcVMInfo byMinusOne{
        CALC_OP_DIV, CALC_SRC_CONSTANT, src[14], {.value = &minusOne}}; // 41/0/14 = 2^63
    EXPECT_EQ(-1, run(CA_CALCVMVAL, &byMinusOne, &kWidget));

    // Above Max: the check says 1, so prepare fails.
    set<int16_t>(V_TENTHS, 990);
    const int16_t fifty = 50;
    const sCalcVMInfo addFifty{CALC_OP_ADD, CALC_SRC_CONSTANT, src[V_TENTHS], {.value = &fifty}};
    const tDAP tenths{0, G_ACTIONS, 0, V_TENTHS};
    DataInfo info{};
    ASSERT_EQ(0, getVMInfo(0, G_ACTIONS, 0, V_TENTHS, AllProperties, &info));
    char text[50] = {};
    // Called directly to see the difference that the action hides: 99.0 + 5.0 = 104.0 can be
    // computed but exceeds 100.0, which gives 1, while -1 is kept for what cannot be computed. The
    // action turns both into -1.
    EXPECT_EQ(1, calcVMValue(&addFifty, &tenths, &info, nullptr, nullptr, text));
    EXPECT_EQ(-1, run(CA_CALCVMVAL, &addFifty, &kWidget));
    EXPECT_EQ(990, get<int16_t>(V_TENTHS));

    // A target holding its invalid marker computes nothing.
    set<int16_t>(V_TENTHS, static_cast<int16_t>(0x8000));
    const int16_t one = 1;
    const sCalcVMInfo addOne{CALC_OP_ADD, CALC_SRC_CONSTANT, src[V_TENTHS], {.value = &one}};
    EXPECT_EQ(-1, calcVMValue(&addOne, &tenths, &info, nullptr, nullptr, text));
}

} // namespace
