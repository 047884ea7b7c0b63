// The click-action engine over a recording table: step order, call codes,
// sounds, status slots, continuations and codes outside the table.

#include "RecordingActions.h"
#include "UIaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr GUI_HWIN kHandle = 77;

// With event 0 the entry belongs to the release of a touch, as the tests below show.
sClickInfo act(uintptr_t code, int32_t event = 0) { return sClickInfo{event, code, nullptr}; }

// A list is packed into an ordinary entry: the kind takes the place of the event, the array's
// address that of the code, and its length that of the argument pointer. Since just the address is
// kept, the array must outlive the entry.
template <size_t N> sClickInfo listEntry(int32_t kind, const sClickInfo (&entries)[N]) {
    return sClickInfo{kind, reinterpret_cast<uintptr_t>(entries),
                      reinterpret_cast<const void*>(static_cast<uintptr_t>(N))};
}

// The message a control sends to its parent, with the notification code as its data and the
// control as its source.
WM_MESSAGE notification(int code) {
    WM_MESSAGE msg{};
    msg.MsgId = WM_NOTIFY_PARENT;
    msg.hWinSrc = kHandle;
    msg.Data.v = code;
    return msg;
}

// Goes straight to the engine with the recorder's own table. The call code is the one passed in, 0
// unless a test says otherwise, and the log shows which code the cells got instead.
template <size_t N>
int runTouch(ActionRecorder& rec, const sClickInfo (&entries)[N], int code, int call = 0) {
    WM_MESSAGE msg = notification(code);
    return execCAsWithTable(rec.table, static_cast<int>(N), entries, call, nullptr, kHandle, &msg,
                            1);
}

// Without a message the case stands for a run that no touch started, and the notification is not
// used.
struct NotificationCase {
    const char* name;
    bool withMessage;
    int notification;
    int call;
    Texts expected;
};

// A release passed in as call 0 reaches the cells as -1 and clicks between prepare and exec. The
// run without touch keeps its -3 and makes no sound.
TEST(ClickActionEngine, OneReleaseEntryFollowsTheNotification) {
    const NotificationCase cases[] = {
        {"clicked", true, WM_NOTIFICATION_CLICKED, 0, {}},
        {"released", true, WM_NOTIFICATION_RELEASED, 0, {"P0/-1", "click", "E0/-1", "N0/-1"}},
        {"moved out", true, WM_NOTIFICATION_MOVED_OUT, 0, {}},
        {"no message", false, 0, CA_CALL_NO_TOUCH, {"P0/-3", "E0/-3", "N0/-3"}},
    };
    const sClickInfo entries[] = {act(0)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionRecorder rec;
        // The first entry point takes neither table nor handle: it finds the recorder's table
        // because the constructor installed it, and the handle comes from the message's source.
        WM_MESSAGE msg = notification(c.notification);
        const int result =
            c.withMessage ? processAllCARecursive(nullptr, &msg, entries, 1, c.call)
                          : execCAsWithTable(rec.table, 1, entries, c.call, nullptr, 0, nullptr, 1);
        EXPECT_EQ(0, result);
        EXPECT_EQ(c.expected, rec.texts());
        for (const CellCall& call : rec.callsOf("E")) {
            EXPECT_EQ(c.withMessage ? kHandle : 0, call.handle);
        }
    }
}

// The click belongs to the release and not to an entry, so a control without actions still gives
// its sound.
TEST(ClickActionEngine, EmptyListStillClicks) {
    ActionRecorder rec;
    WM_MESSAGE msg = notification(WM_NOTIFICATION_RELEASED);
    EXPECT_EQ(0, execCAsWithTable(rec.table, 0, nullptr, 0, nullptr, kHandle, &msg, 1));
    EXPECT_EQ(Texts{"click"}, rec.texts());
}

// Code 1 refuses, so no exec runs at all. Both entries, the refusing one included, get the
// end-on-failure step, then the scream sounds and the first failure list runs as a normal list
// without a click of its own. The second failure list and the success list stay out, and the
// refusal's -1 is the result.
TEST(ClickActionEngine, RefusedPrepareTakesTheFailurePath) {
    ActionRecorder rec;
    rec.answer[1][CA_STEP_PREPARE] = -1;
    const sClickInfo onFailure[] = {act(2)};
    const sClickInfo secondFailure[] = {act(3)};
    const sClickInfo onSuccess[] = {act(4)};
    const sClickInfo entries[] = {act(0), act(1), listEntry(CA_EVENT_ON_FAILURE, onFailure),
                                  listEntry(CA_EVENT_ON_FAILURE, secondFailure),
                                  listEntry(CA_EVENT_ON_SUCCESS, onSuccess)};
    EXPECT_EQ(-1, runTouch(rec, entries, WM_NOTIFICATION_RELEASED));
    EXPECT_EQ((Texts{"P0/-1", "P1/-1", "F0/-1", "F1/-1", "scream", "P2/-1", "E2/-1", "N2/-1"}),
              rec.texts());
    // Each entry keeps its own slot from prepare to end-on-failure.
    EXPECT_EQ(rec.callsOf("P0")[0].slot, rec.callsOf("F0")[0].slot);
    EXPECT_EQ(rec.callsOf("P1")[0].slot, rec.callsOf("F1")[0].slot);
    EXPECT_NE(rec.callsOf("F0")[0].slot, rec.callsOf("F1")[0].slot);
    // The recording prepare writes nothing, so the slot still holds the null it started with.
    EXPECT_EQ(nullptr, rec.callsOf("F1")[0].slotValue);
}

// All prepares succeeded, so the click has sounded before exec fails. The failure stops the exec
// of code 1, but both entries were prepared and both get end-on-failure. The success list stands
// first in the array and is passed over.
TEST(ClickActionEngine, FailedExecRunsFailureListWithoutFurtherSound) {
    ActionRecorder rec;
    rec.answer[0][CA_STEP_EXEC] = -1;
    const sClickInfo onFailure[] = {act(2)};
    const sClickInfo onSuccess[] = {act(4)};
    const sClickInfo entries[] = {act(0), act(1), listEntry(CA_EVENT_ON_SUCCESS, onSuccess),
                                  listEntry(CA_EVENT_ON_FAILURE, onFailure)};
    EXPECT_EQ(-1, runTouch(rec, entries, WM_NOTIFICATION_RELEASED));
    EXPECT_EQ(
        (Texts{"P0/-1", "P1/-1", "click", "E0/-1", "F0/-1", "F1/-1", "P2/-1", "E2/-1", "N2/-1"}),
        rec.texts());
}

TEST(ClickActionEngine, SuccessRunsOnlyTheFirstSuccessListWithoutClick) {
    ActionRecorder rec;
    // An answer above 0 counts as success and is handed back to the caller unchanged.
    rec.answer[0][CA_STEP_EXEC] = 4;
    const sClickInfo first[] = {act(4)};
    const sClickInfo second[] = {act(5)};
    const sClickInfo entries[] = {act(0), listEntry(CA_EVENT_ON_SUCCESS, first),
                                  listEntry(CA_EVENT_ON_SUCCESS, second)};
    EXPECT_EQ(4, runTouch(rec, entries, WM_NOTIFICATION_RELEASED));
    EXPECT_EQ((Texts{"P0/-1", "click", "E0/-1", "N0/-1", "P4/-1", "E4/-1", "N4/-1"}), rec.texts());
}

// The nested list runs through its own prepare, exec and end while the outer list is in its exec
// step, so N0 comes last. It adds no second click.
TEST(ClickActionEngine, NestedListRunsInTheExecStep) {
    ActionRecorder rec;
    const sClickInfo nested[] = {act(2)};
    const sClickInfo entries[] = {act(0), listEntry(CA_EVENT_NESTED, nested)};
    EXPECT_EQ(0, runTouch(rec, entries, WM_NOTIFICATION_RELEASED));
    EXPECT_EQ((Texts{"P0/-1", "click", "E0/-1", "P2/-1", "E2/-1", "N2/-1", "N0/-1"}), rec.texts());
}

// Moving out runs just the entries marked for it, without a sound. Their call code depends on the
// company: next to a release entry they get -4, alone they get the 0 that was passed in.
TEST(ClickActionEngine, MovedOutEntryGetsTheCallOfTheStep) {
    const sClickInfo withRelease[] = {act(0), act(1, WM_NOTIFICATION_MOVED_OUT)};
    const sClickInfo alone[] = {act(1, WM_NOTIFICATION_MOVED_OUT)};
    {
        ActionRecorder rec;
        EXPECT_EQ(0, runTouch(rec, withRelease, WM_NOTIFICATION_MOVED_OUT));
        EXPECT_EQ((Texts{"P1/-4", "E1/-4", "N1/-4"}), rec.texts());
    }
    {
        ActionRecorder rec;
        EXPECT_EQ(0, runTouch(rec, alone, WM_NOTIFICATION_MOVED_OUT));
        EXPECT_EQ((Texts{"P1/0", "E1/0", "N1/0"}), rec.texts());
    }
}

// Creating and deleting a control have no result that could choose between lists, so the pass
// enters the nested, success and failure lists alike. Codes 1 and 5 are marked for moving out and
// are left aside, which leaves 0, 2, 3 and 4.
TEST(ClickActionEngine, InitPassRunsInitColumnOfReleaseEntriesInEveryList) {
    const sClickInfo nested[] = {act(2)};
    const sClickInfo onSuccess[] = {act(3)};
    const sClickInfo onFailure[] = {act(4), act(5, WM_NOTIFICATION_MOVED_OUT)};
    const sClickInfo entries[] = {
        act(0), act(1, WM_NOTIFICATION_MOVED_OUT), listEntry(CA_EVENT_NESTED, nested),
        listEntry(CA_EVENT_ON_SUCCESS, onSuccess), listEntry(CA_EVENT_ON_FAILURE, onFailure)};
    for (int code : {CA_CALL_CREATE, CA_CALL_DELETE}) {
        SCOPED_TRACE(code);
        ActionRecorder rec;
        EXPECT_EQ(
            0, processAllCARecursiveCodeWithTable(rec.table, nullptr, kHandle, entries, 5, code));
        const std::string call = "/" + std::to_string(code);
        EXPECT_EQ((Texts{"I0" + call, "I2" + call, "I3" + call, "I4" + call}), rec.texts());
        for (const CellCall& c : rec.calls) {
            EXPECT_EQ(nullptr, c.slot);
            EXPECT_EQ(kHandle, c.handle);
        }
    }
}

// Exec's answer 4 comes back as 0, while -1 comes back as it is.
TEST(ClickActionEngine, CodeRunWithoutTouchPassesOnlyFailure) {
    const sClickInfo entries[] = {act(0)};
    const struct {
        int execAnswer;
        int expected;
    } cases[] = {{4, 0}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.execAnswer);
        ActionRecorder rec;
        rec.answer[0][CA_STEP_EXEC] = c.execAnswer;
        EXPECT_EQ(c.expected, processAllCARecursiveCodeWithTable(rec.table, nullptr, kHandle,
                                                                 entries, 1, CA_CALL_NO_TOUCH));
        EXPECT_TRUE(rec.callsOf("click").empty());
        EXPECT_TRUE(rec.callsOf("scream").empty());
        // A handle was passed in, yet the cells of a run without touch get 0.
        EXPECT_EQ(0, rec.callsOf("E0/-3")[0].handle);
    }
}

// CA_NUM_ACTIONS is the first index past the table. Such an entry is skipped without failing the
// list, and the valid ones keep the order by step: all prepares, then all execs, then all ends.
TEST(ClickActionEngine, CodesOutsideTheTableAreSkipped) {
    ActionRecorder rec;
    const sClickInfo entries[] = {act(CA_NUM_ACTIONS), act(0), act(CA_INVALID), act(1)};
    EXPECT_EQ(0, runTouch(rec, entries, WM_NOTIFICATION_RELEASED));
    EXPECT_EQ((Texts{"P0/-1", "P1/-1", "click", "E0/-1", "E1/-1", "N0/-1", "N1/-1"}), rec.texts());
}

// An action that hands a heap block from prepare to end through its slot.
void** g_preparedSlot = nullptr;
// Each step notes the address of the slot it was given, so the test can compare the slots after
// the run.
void** g_executedSlot = nullptr;
void** g_endedSlot = nullptr;

int prepareBlock(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    g_preparedSlot = stat;
    *stat = std::malloc(16);
    return 0;
}
// Fails when the block from prepare did not arrive, which would show in the engine's result.
int useBlock(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    g_executedSlot = stat;
    return *stat != nullptr ? 0 : -1;
}
// Ends the ownership that prepare began, and clears the slot so that no stale pointer remains in
// it.
int freeBlock(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    g_endedSlot = stat;
    std::free(*stat);
    *stat = nullptr;
    return 0;
}

TEST(ClickActionEngine, SlotCarriesDataFromPrepareToEnd) {
    clickActionFp table[CA_NUM_ACTIONS][CA_NUM_STEPS] = {};
    table[0][CA_STEP_PREPARE] = prepareBlock;
    table[0][CA_STEP_EXEC] = useBlock;
    table[0][CA_STEP_END] = freeBlock;
    // Code 1 has an empty row here, so its null cells must be skipped. It also puts the block's
    // entry at index 1, away from the first slot.
    const sClickInfo entries[] = {act(1), act(0)};
    EXPECT_EQ(0, execCAsWithTable(table, 2, entries, CA_CALL_NO_TOUCH, nullptr, 0, nullptr, 0));
    // Without this check three null pointers would compare equal and the test would pass though no
    // step had run.
    ASSERT_NE(nullptr, g_preparedSlot);
    EXPECT_EQ(g_preparedSlot, g_executedSlot);
    EXPECT_EQ(g_preparedSlot, g_endedSlot);
}

// Rows of the widget, window, screen-variable, position and timer actions;
// their own test checks them.
bool widgetActionRow(int code) {
    // The ranges rely on the order of the enum: a code inserted between the bounds, or after
    // CA_WINMOVE, counts as one of these rows.
    const auto action = static_cast<eClickAction>(code);
    return action == CA_INPUTTIME || action == CA_INPUTGEOLOCATION ||
           (action >= CA_INCSCREENVAR && action <= CA_SETSV) || action >= CA_WINMOVE;
}

TEST(ClickActionTable, NavigationAndValueCellsAreSetAndOthersEmpty) {
    // Value actions with every column but end and init where they have none.
    const int valueCodes[] = {CA_INCVMVAL,  CA_DECVMVAL,     CA_INPUTVMVAL, CA_SETVMVAL,
                              CA_COPYVMVAL, CA_SETVMDEFAULT, CA_INCVMINFO,  CA_DECVMINFO,
                              CA_SETVMINFO, CA_COPYVMINFO,   CA_GETACTDATE, CA_INPUTUSERLEVELPW,
                              CA_CALCVMVAL, CA_VMHELP};
    for (int code = 0; code < CA_NUM_ACTIONS; code++) {
        SCOPED_TRACE(code);
        if (widgetActionRow(code)) {
            continue;
        }
        if (std::find(std::begin(valueCodes), std::end(valueCodes), code) != std::end(valueCodes)) {
            EXPECT_NE(nullptr, clickActions[code][CA_STEP_EXEC]);
            EXPECT_NE(nullptr, clickActions[code][CA_STEP_PREPARE]);
            // One function serves both ends, so what prepare stored is released the same way after
            // success and failure. The two cells may also both be null.
            EXPECT_EQ(clickActions[code][CA_STEP_END], clickActions[code][CA_STEP_END_ON_FAILURE]);
            continue;
        }
        const bool navigation =
            code >= static_cast<int>(CA_SHOWSCREEN) && code <= static_cast<int>(CA_POPUPHELP);
        // Comparing truth values checks both directions: navigation codes must have an exec cell
        // and the remaining codes must not.
        EXPECT_EQ(navigation, clickActions[code][CA_STEP_EXEC] != nullptr);
        EXPECT_EQ(code == static_cast<int>(CA_SHOWSCREEN),
                  clickActions[code][CA_STEP_INIT] != nullptr);
        for (int step : {CA_STEP_PREPARE, CA_STEP_END, CA_STEP_END_ON_FAILURE}) {
            EXPECT_EQ(nullptr, clickActions[code][step]);
        }
    }
}

} // namespace
