// The alarm status: the lists per level, the LEDs, the alarm sound and the
// published alarm, fed directly, through the UI VM callbacks and through the
// UI task's queue.

#include "AlarmStatSync.h"
#include "UiHarness.h"
#include "bsp.h"
#include "qorUIMain.h"
#include "timeconversion.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Error types of the fixture's categories by the level getErrorLevel gives.
constexpr uint8_t kLevel0 = 3; // category level 4: unknown to the UI
// The number is the error type an entry carries; the name gives the level it maps to. The two
// differ: type 4 is only level 3, while type 2 is level 4, the highest used here.
constexpr uint8_t kLevel2 = 1;
constexpr uint8_t kLevel3 = 4;
constexpr uint8_t kLevel4 = 2;
// Feeding this type for a slot removes the entry that slot had in the lists.
constexpr uint8_t kEmpty = ALARM_TYPE_EMPTY;
constexpr uint16_t kRemote = 257;
// Serves two checks: the published unit when no alarm qualifies, and the selector of a filter
// record that has no function set.
constexpr uint32_t kNone = 0xFFFFFFFF;
// Written into the screen variables before a step: kept when the step does
// not publish.
constexpr int16_t kSlotUntouched = 4;
// No step expects this value or slot 4 as a real result, so finding either afterwards proves that
// nothing was published.
constexpr uint32_t kUnitUntouched = 0x12345678;

std::vector<uint8_t> g_piezo;
int recordPiezo(uint8_t cmd, uint32_t) {
    g_piezo.push_back(cmd);
    return 1;
}

// The braces put the unit before the slot, while the parameters start with the slot so that the
// panel's own unit, 0, can be the default.
AlarmData alarm(uint8_t slot, uint8_t typ, uint32_t time, uint16_t unit = 0) {
    return {unit, slot, 10, 1, typ, time};
}

// Appearance takes the minute before the date, the reverse of the parameter order. All ones in
// Disappear mark an alarm that is still active.
tREPORT_ENTRY slotEntry(uint8_t typ, uint16_t date, uint16_t minute) {
    tREPORT_ENTRY entry{};
    entry.ErrorTyp = typ;
    entry.ErrorCode = 1;
    entry.FctGroup = 10;
    entry.FctNumber = 1;
    entry.Appearance = {minute, date};
    entry.Disappear = {0xFFFF, 0xFFFF};
    return entry;
}

struct Outputs {
    uint8_t green;
    uint8_t red;
    bool sound;
    int16_t slot;
    uint32_t unit;
};

class AlarmStatTest : public ::testing::Test {
  protected:
    // The recorder goes in before initPiezoEnable, so a command sent from there on lands in
    // g_piezo and not in the real driver.
    void SetUp() override {
        vm_testReset();
        vmHelper_testReset();
        alarmStat_testReset();
        uiutils_testReset();
        g_piezo.clear();
        uiutils_piezoIoctl = recordPiezo;
        initPiezoEnable();
    }
    // The piezo hook is a global that outlives the fixture, so it must point back to the driver
    // before another test runs.
    void TearDown() override {
        alarmStat_testReset();
        vmHelper_testReset();
        uiutils_testReset();
        uiutils_piezoIoctl = PIEZO_Ioctl;
    }

    // Goes straight to the lists: no slot variable is written and no queue is involved.
    static void apply(const AlarmData& data) { processAlarmInfo(&data); }

    // A failed ASSERT leaves only this helper; the calling test carries on.
    static void markScreenVars() {
        ASSERT_EQ(0, setVMValueSized(0, 'P', 5, ALARM_SLOT_SCREEN_VAR, &kSlotUntouched,
                                     sizeof kSlotUntouched, nullptr));
        ASSERT_EQ(0, setVMValueSized(0, 'P', 5, ALARM_UNIT_SCREEN_VAR, &kUnitUntouched,
                                     sizeof kUnitUntouched, nullptr));
    }

    static Outputs outputs() {
        Outputs out{};
        (void)getVMValueSized(0, 80, 8, 0, &out.green, sizeof out.green);
        (void)getVMValueSized(0, 80, 8, 1, &out.red, sizeof out.red);
        // g_piezo keeps every command since SetUp, so the sound state comes from replaying them:
        // the last PIEZO_EXEC or PIEZO_MODE_CLICK decides, and other commands change nothing.
        for (uint8_t cmd : g_piezo) {
            if (cmd == PIEZO_EXEC) {
                out.sound = true;
            } else if (cmd == PIEZO_MODE_CLICK) {
                out.sound = false;
            }
        }
        (void)getVMValueSized(0, 'P', 5, ALARM_SLOT_SCREEN_VAR, &out.slot, sizeof out.slot);
        (void)getVMValueSized(0, 'P', 5, ALARM_UNIT_SCREEN_VAR, &out.unit, sizeof out.unit);
        return out;
    }

    static void expectOutputs(const Outputs& expected) {
        const Outputs out = outputs();
        EXPECT_EQ(expected.green, out.green);
        EXPECT_EQ(expected.red, out.red);
        EXPECT_EQ(expected.sound, out.sound);
        EXPECT_EQ(expected.slot, out.slot);
        EXPECT_EQ(expected.unit, out.unit);
    }

    // Returns the times in list order. The buffer holds eight, enough for these tests, which put
    // at most three entries in a list they read.
    static std::vector<uint32_t> levelTimes(uint8_t level) {
        uint32_t times[8] = {};
        const int n = alarmStat_testLevelTimes(level, times, 8);
        return {times, times + n};
    }

    // Only stores the variable. The lists learn of it when initAlarmStat reads the slots or
    // dispatchValue reports the change.
    static void writeSlot(uint8_t slot, const tREPORT_ENTRY& entry) {
        ASSERT_EQ(0, setVMValueSized(0, 0, 0, ALARM_SLOT_FIRST_VAR + slot, &entry, sizeof entry,
                                     nullptr));
    }

    // Delivers a value change as the UI task's dispatch does.
    static void dispatchValue(const tDAP& dap) {
        // The command carries just the address, so the value must already be in the VM when this
        // runs.
        updateCommand command{};
        command.commandType = 0;
        command.arguments.dap = dap;
        vmh_processVMUpdate(&command);
    }

    // Status 0 reports the unit as gone, 1 as present.
    static void dispatchUnit(uint16_t unit, uint8_t status) {
        updateCommand command{};
        command.commandType = 2;
        command.arguments.unit = {unit, status};
        vmh_processVMUpdate(&command);
    }
};

// ---------------------------------------------------------------------------
// Lists and outputs
// ---------------------------------------------------------------------------

struct Step {
    const char* what;
    AlarmData data;
    Outputs expected;
};

// The steps build on each other. Level outranks time: the level 4 alarm from time 50 beats the
// level 3 one from 200. Within a level the newest wins, so slot 1 (200) replaces slot 0 (100). The
// screen variables are rewritten only when the published slot or unit changes, even if the LEDs
// and sound do.
TEST_F(AlarmStatTest, HighestLevelDrivesLedsSoundAndPublishedAlarm) {
    const Step steps[] = {
        {"level 3 in slot 0", alarm(0, kLevel3, 100), {1, 1, false, 0, 0}},
        {"newer level 3 in slot 1", alarm(1, kLevel3, 200), {1, 1, false, 1, 0}},
        {"older level 4 wins", alarm(2, kLevel4, 50), {0, 1, true, 2, 0}},
        {"level 4 gone", alarm(2, kEmpty, 0), {1, 1, false, 1, 0}},
        {"same data again", alarm(1, kLevel3, 200), {1, 1, false, kSlotUntouched, kUnitUntouched}},
        // The published slot moves to level 4 and stays the published one.
        {"slot 1 becomes level 4",
         alarm(1, kLevel4, 200),
         {0, 1, true, kSlotUntouched, kUnitUntouched}},
        {"slot 1 gone", alarm(1, kEmpty, 0), {1, 1, false, 0, 0}},
        {"slot 9 ignored", alarm(9, kLevel4, 300), {1, 1, false, kSlotUntouched, kUnitUntouched}},
        {"last alarm gone", alarm(0, kEmpty, 0), {1, 0, false, 0, kNone}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Needed before each step: slot 1 is already published when "same data again" runs, so
        // without the marker a needless second publish would look the same as none.
        markScreenVars();
        apply(step.data);
        expectOutputs(step.expected);
    }
    for (uint8_t level = 0; level <= 4; ++level) {
        EXPECT_EQ(0, hasLevelEvent(level));
    }
}

TEST_F(AlarmStatTest, LevelListsNewestFirstAndLaterInsertionFirst) {
    apply(alarm(0, kLevel3, 100));
    apply(alarm(1, kLevel3, 200));
    apply(alarm(2, kLevel3, 150));
    EXPECT_EQ((std::vector<uint32_t>{200, 150, 100}), levelTimes(3));

    apply(alarm(1, kEmpty, 0));
    apply(alarm(2, kEmpty, 0));
    apply(alarm(3, kLevel3, 100)); // the same time as slot 0, inserted later
    EXPECT_EQ((std::vector<uint32_t>{100, 100}), levelTimes(3));
    // Both times are 100, so the list alone can't show which entry leads; the published slot can.
    EXPECT_EQ(3, outputs().slot);
}

// The time stays 100 and only the type changes, so the level alone must be enough to move the
// entry. The empty type names no level, yet the entry is found in its new list.
TEST_F(AlarmStatTest, ChangedLevelMovesTheEntryBetweenLists) {
    apply(alarm(0, kLevel3, 100));
    apply(alarm(0, kLevel4, 100));
    EXPECT_TRUE(levelTimes(3).empty());
    EXPECT_EQ((std::vector<uint32_t>{100}), levelTimes(4));
    apply(alarm(0, kEmpty, 0));
    EXPECT_TRUE(levelTimes(4).empty());
    EXPECT_EQ(0, hasLevelEvent(4));
}

TEST_F(AlarmStatTest, LevelZeroAlarmsAreKeptButNeverPublished) {
    apply(alarm(0, kLevel0, 100));
    apply(alarm(1, 99, 100)); // a type without category
    // Two entries are held but the result is 1: a flag, not a count. Level 5, outside the lists,
    // gives 0.
    EXPECT_EQ(1, hasLevelEvent(0));
    EXPECT_EQ(0, hasLevelEvent(2));
    EXPECT_EQ(0, hasLevelEvent(5));
    expectOutputs({1, 0, false, 0, kNone});
    apply(alarm(2, kLevel2, 50));
    expectOutputs({1, 0, false, 2, 0});
}

TEST_F(AlarmStatTest, FailedAllocationDropsTheChange) {
    apply(alarm(0, kLevel3, 100));
    // One failure for each of the two changes below. Slot 1 is never added, and slot 0 keeps level
    // 3 and time 100 instead of moving to level 4 with 300.
    alarmStat_testFailAllocations(2);
    markScreenVars();
    apply(alarm(1, kLevel4, 200));
    apply(alarm(0, kLevel4, 300)); // the old entry stays
    expectOutputs({1, 1, false, kSlotUntouched, kUnitUntouched});
    EXPECT_EQ((std::vector<uint32_t>{100}), levelTimes(3));
    EXPECT_EQ(0, hasLevelEvent(4));
}

// ---------------------------------------------------------------------------
// Variables and unit status through the UI dispatch
// ---------------------------------------------------------------------------

TEST_F(AlarmStatTest, SlotVariablesFeedTheListsAfterTheInitialResync) {
    const tREPORT_ENTRY raisedEarly = slotEntry(kLevel3, 45000, 600);
    writeSlot(0, raisedEarly); // before the UI task came up
    initAlarmStat();
    expectOutputs({1, 1, false, 0, 0});
    EXPECT_EQ((std::vector<uint32_t>{TemTimeToUnixTimeStamp(45000, 600)}), levelTimes(3));

    // The date is older than slot 0's, so only the higher level can make this slot the published
    // one.
    writeSlot(3, slotEntry(kLevel4, 44000, 10));
    dispatchValue({0, 0, 0, ALARM_SLOT_FIRST_VAR + 3});
    expectOutputs({0, 1, true, 3, 0});

    // Other addresses of the same value are not slots of the panel.
    writeSlot(1, slotEntry(kLevel4, 46000, 10));
    dispatchValue({kRemote, 0, 0, ALARM_SLOT_FIRST_VAR + 1});
    dispatchValue({0, 0, 0, ALARM_SLOT_FIRST_VAR + ALARM_SLOTS});
    // Slot 1 does hold a level 4 entry by now, but neither address reported it, so the list still
    // has slot 3 alone.
    EXPECT_EQ(1u, levelTimes(4).size());
}

TEST_F(AlarmStatTest, OwnUnitGoneEmptiesListsAndSlots) {
    writeSlot(0, slotEntry(kLevel4, 45000, 600));
    writeSlot(1, slotEntry(kLevel3, 45000, 601));
    initAlarmStat();
    apply(alarm(0, kLevel3, 100, kRemote));
    dispatchUnit(0, 1);
    expectOutputs({0, 1, true, 0, 0});

    dispatchUnit(0, 0);
    expectOutputs({1, 0, false, 0, kNone});
    // The variables must be emptied along with the lists, because a resync reads the alarms from
    // them. Identifiers become all ones, but the time stamps become zero.
    for (uint8_t slot = 0; slot < ALARM_SLOTS; ++slot) {
        tREPORT_ENTRY entry{};
        ASSERT_EQ(0, getVMValueSized(0, 0, 0, ALARM_SLOT_FIRST_VAR + slot, &entry, sizeof entry));
        EXPECT_EQ(0xFF, entry.ErrorTyp);
        EXPECT_EQ(0xFFFF, entry.ErrorCode);
        EXPECT_EQ(0xFFFF, entry.Source);
        EXPECT_EQ(0xFF, entry.FctGroup);
        EXPECT_EQ(0xFF, entry.FctNumber);
        EXPECT_EQ(0, entry.Appearance.Date);
        EXPECT_EQ(0, entry.Disappear.Time);
    }
    // The remote unit's entry was level 3 too, so losing the own unit drops the entries of other
    // units as well.
    EXPECT_EQ(0, hasLevelEvent(3));
}

TEST_F(AlarmStatTest, RemoteUnitGoneRemovesOnlyItsEntries) {
    initAlarmStat();
    apply(alarm(0, kLevel4, 300, kRemote));
    apply(alarm(1, kLevel3, 200, kRemote));
    apply(alarm(0, kLevel3, 100));
    // Both units use slot 0, so an entry is identified by unit and slot together. The unit is
    // published in the upper 16 bits: 257 becomes 0x01010000.
    expectOutputs({0, 1, true, 0, static_cast<uint32_t>(kRemote) << 16});

    markScreenVars();
    dispatchUnit(kRemote, 1);
    expectOutputs({0, 1, true, kSlotUntouched, kUnitUntouched});

    dispatchUnit(kRemote, 0);
    expectOutputs({1, 1, false, 0, 0});
    EXPECT_EQ((std::vector<uint32_t>{100}), levelTimes(3));
}

TEST_F(AlarmStatTest, FilterRecordsFollowTheirVariables) {
    initAlarmStat();
    int count = 0;
    // The pointer refers to the live records, so the checks below see each dispatched change
    // without fetching it again.
    const alarmFilterCfg* cfg = alarmStat_testFilters(&count);
    ASSERT_EQ(1, count); // list 3, the third template
    EXPECT_EQ(2, cfg[0].listIndex);
    EXPECT_EQ(0, cfg[0].mode);
    EXPECT_EQ(kNone, cfg[0].func);

    const uint8_t byFunction = 2;
    const uint32_t selector = 0x00010203;
    ASSERT_EQ(0, setVMValueSized(0, 89, 0, 5, &byFunction, sizeof byFunction, nullptr));
    dispatchValue({0, 89, 0, 5});
    EXPECT_EQ(2, cfg[0].mode);
    EXPECT_EQ(kNone, cfg[0].func);
    ASSERT_EQ(0, setVMValueSized(0, 89, 0, 303, &selector, sizeof selector, nullptr));
    dispatchValue({0, 89, 0, 303});
    EXPECT_EQ(selector, cfg[0].func);

    const uint8_t all = 0;
    ASSERT_EQ(0, setVMValueSized(0, 89, 0, 5, &all, sizeof all, nullptr));
    // Going back to mode 0 also resets the selector to kNone, although the test leaves 0x00010203
    // in variable 303.
    dispatchValue({0, 89, 0, 5});
    EXPECT_EQ(0, cfg[0].mode);
    EXPECT_EQ(kNone, cfg[0].func);
    expectOutputs({1, 0, false, 0, kNone}); // the records filter nothing
}

// ---------------------------------------------------------------------------
// The UI queue
// ---------------------------------------------------------------------------

TEST_F(AlarmStatTest, SendDataToQueueStopsAtOneHundredOneItems) {
    vmQueue = posixOs_queue_create(UI_QUEUE_LENGTH, sizeof(updateCommand), 0);
    ASSERT_NE(nullptr, vmQueue);
    const updateCommand filler{};
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(1, posixOs_queue_send(vmQueue, &filler, 0, queueSEND_TO_BACK));
    }
    // With 100 items waiting one more is accepted; with 101 the next call drops its alarm without
    // queueing it.
    send_data_to_queue(kRemote, 2, kLevel3, 1234, 10, 1);
    EXPECT_EQ(101u, posixOs_queue_get_num_messages(vmQueue));
    send_data_to_queue(kRemote, 3, kLevel3, 1234, 10, 1);
    EXPECT_EQ(101u, posixOs_queue_get_num_messages(vmQueue));

    updateCommand command{};
    // Items leave in the order they were sent, so the last pass leaves the alarm behind the 100
    // fillers in command.
    for (int i = 0; i < 101; ++i) {
        ASSERT_EQ(1, posixOs_queue_receive(vmQueue, &command, 0, 0));
    }
    EXPECT_EQ(UPDATE_ALARM, command.commandType);
    EXPECT_EQ(kRemote, command.arguments.alarm.unitId);
    EXPECT_EQ(2, command.arguments.alarm.varOffset);
    EXPECT_EQ(1234u, command.arguments.alarm.time);
    xQueueHandle queue = vmQueue;
    // Cleared before the delete so that the global never points to a deleted queue.
    vmQueue = nullptr;
    posixOs_queue_delete(queue);
}

class AlarmStatUiTest : public AlarmStatTest {
  protected:
    // As a member it is constructed before SetUp and destroyed after TearDown.
    UiHarness ui;
};

TEST_F(AlarmStatUiTest, LoopPassAfterAnOverflowRecoversTheLostSlot) {
    ASSERT_EQ(0, ui.startUi());
    ui.pump();
    expectOutputs({1, 0, false, 0, kNone});

    const updateCommand filler{};
    while (posixOs_queue_send(vmQueue, &filler, 0, queueSEND_TO_BACK) == 1) {
    }
    // Taken after the queue is full, so a rise can only come from the slot write that follows.
    const uint32_t lost = uiQueueOverflow.load();
    const tREPORT_ENTRY entry = slotEntry(kLevel4, 45000, 600);
    ASSERT_EQ(0, setVMValueSized(0, 0, 0, ALARM_SLOT_FIRST_VAR + 2, &entry, sizeof entry,
                                 posixOs_task_getCurrentTaskHandle()));
    // Proves that the notification was lost; the outputs after the loop pass must therefore come
    // from reading the slot variables again.
    ASSERT_GT(uiQueueOverflow.load(), lost);

    (void)qorUI_loopPass();
    expectOutputs({0, 1, true, 2, 0});
}

} // namespace
