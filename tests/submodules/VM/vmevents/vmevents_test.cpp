// Active alarms, the event history and alarm variables over the clockevents
// fixture, with the clock frozen at 2021-03-07 14:05:09 UTC.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdlib>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "BoardRoot.h"
#include "VMLock.h"
#include "bspPath.h"
#include "rtc.h"
#include "vmInterface.h"
#include "vmevents.h"
#include "vmlang.h"

namespace {

constexpr uint32_t kFrozen = 1615125909;
// Time counts the minutes of the day without the seconds: 14 * 60 + 5 = 845. Date counts days.
constexpr tTIME_DATE kNow = {845, 44261};
constexpr uint8_t G_ALARMS = 20; // function 0
constexpr uint16_t V_SUMMARY = 0;
constexpr uint16_t V_CLASS2 = 1;
constexpr uint16_t V_LEVEL = 3; // VMT_BYTE, Max 100
constexpr uint16_t V_CLASS3 = 4;
constexpr uint8_t kEnglish = 1;

bool frozenHost(uint32_t* now) {
    *now = kFrozen;
    return true;
}

// Tests that need time to pass install movingHost and advance this value; the others keep the
// frozen clock.
uint32_t g_hostTime = kFrozen;
bool movingHost(uint32_t* now) {
    *now = g_hostTime;
    return true;
}

std::vector<std::pair<uint16_t, void*>> g_values;
void recordValue(const tDAP* dap, uint8_t, void* sender) {
    // Only group 0, which holds the slots and the history, is recorded; changes of the alarm
    // variables themselves are left out.
    if (dap->FunctionGroup == 0) {
        g_values.emplace_back(dap->VariableId, sender);
    }
}

std::vector<int> g_alarmCalls;
// Each N makes a separate function with its own address, so the recorded numbers show which
// callbacks ran and in what order.
template <int N> void alarmCb(uint16_t, uint8_t, uint8_t, uint32_t, uint8_t, uint8_t) {
    g_alarmCalls.push_back(N);
}

class EventTest : public ::testing::Test {
  protected:
    // The board root must be in the environment before bspPathReload picks it up. Hooks follow the
    // resets, and the recording vectors are emptied because they outlive a single test.
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
        bspPathReload();
        RTC_testSetHostTime(frozenHost);
        vm_testReset();
        vmLang_testReset();
        vmEvents_testReset();
        vmLang_installHooks();
        vmEvents_installHooks();
        ASSERT_EQ(0, lang_SetLang(kEnglish));
        g_values.clear();
        g_alarmCalls.clear();
    }
    void TearDown() override {
        vmLang_testReset();
        RTC_testSetHostTime(nullptr);
        // The path is reloaded after the variable is gone, so that later tests do not keep
        // pointing at this test's directory.
        unsetenv("QOR_BOARD_ROOT");
        bspPathReload();
    }

    static tREPORT_ENTRY slot(int i) {
        tREPORT_ENTRY e{};
        EXPECT_EQ(0, getVMValueSized(0, 0, 0, VM_ACTIVE_ALARM_FIRST + i, &e, sizeof e));
        return e;
    }
    // Reads the whole history in one piece; index 0 is the newest event.
    static std::vector<tREPORT_ENTRY> history() {
        std::vector<tREPORT_ENTRY> h(VM_REPORT_ENTRIES);
        EXPECT_EQ(0, getVMValueSized(0, 0, 0, DAPEventHistory, h.data(),
                                     h.size() * sizeof(tREPORT_ENTRY)));
        return h;
    }
    static int historyCount(uint8_t typ, uint16_t code) {
        int n = 0;
        for (const tREPORT_ENTRY& e : history()) {
            n += (e.ErrorTyp == typ && e.ErrorCode == code) ? 1 : 0;
        }
        return n;
    }
    // Writes through the normal entry point, so the installed event hooks see the change as they
    // would for any other writer.
    static void writeAlarm(uint16_t variable, uint8_t value) {
        ASSERT_EQ(0, setVMValueSized(0, G_ALARMS, 0, variable, &value, sizeof value, nullptr));
    }
    static uint8_t readByte(uint16_t variable) {
        uint8_t v = 0;
        EXPECT_EQ(0, getVMValueSized(0, G_ALARMS, 0, variable, &v, sizeof v));
        return v;
    }
    // Raises one event per slot with codes from 100 up, clear of the codes the tests look for, so
    // that the next event finds no free slot.
    static void fillSlots() {
        for (uint16_t code = 100; code < 100 + VM_ACTIVE_ALARMS; ++code) {
            setVMEventUnit(0, 0, code, 0, 0, 0, nullptr);
        }
    }

    int senderS = 0;
    // Only the address matters: it is compared with the sender that the change callback receives.
    void* const S = &senderS;
    TestBoardRoot root;
};

TEST_F(EventTest, ComingChangedSourceAndGoingEvent) {
    ASSERT_GE(registerVarchangedCB(recordValue), 0);
    setVMEventUnit(0, 0, 3, 0, 0, 0, S);
    tREPORT_ENTRY s = slot(0);
    EXPECT_EQ(0, s.ErrorTyp);
    EXPECT_EQ(3, s.ErrorCode);
    EXPECT_EQ(kNow.Time, s.Appearance.Time);
    EXPECT_EQ(kNow.Date, s.Appearance.Date);
    EXPECT_EQ(0, s.Disappear.Time);
    tREPORT_ENTRY h = history()[0];
    EXPECT_EQ(3, h.ErrorCode);
    // In the history 0xFFFF marks an event that is still active, while the active slot holds 0 in
    // the same field.
    EXPECT_EQ(0xFFFF, h.Disappear.Time);
    EXPECT_EQ(0xFFFF, h.Disappear.Date);
    // One event causes two changes, the slot first and then the history, and both pass on the
    // sender.
    const std::vector<std::pair<uint16_t, void*>> expected = {{29042, S}, {DAPEventHistory, S}};
    EXPECT_EQ(expected, g_values);

    // Repeating an active event with another source updates its slot only. The history keeps one
    // entry with the source it came with.
    setVMEventUnit(0, 0, 3, 7, 0, 0, S);
    EXPECT_EQ(7, slot(0).Source);
    EXPECT_EQ(1, historyCount(0, 3));
    EXPECT_EQ(0, history()[0].Source);

    // A going event frees the slot and completes the existing history entry with the time; it adds
    // no entry of its own.
    setVMEventUnit(0, VM_EVENT_GOING, 3, 0, 0, 0, S);
    EXPECT_EQ(VM_EVENT_EMPTY, slot(0).ErrorTyp);
    h = history()[0];
    EXPECT_EQ(kNow.Time, h.Disappear.Time);
    EXPECT_EQ(kNow.Date, h.Disappear.Date);
    EXPECT_EQ(VM_EVENT_EMPTY, history()[1].ErrorTyp);
}

TEST_F(EventTest, GoingWithoutComingLeavesTheHistory) {
    const tDAP dap = {0, 0, 0, DAPEventHistory};
    // Nothing with code 5 ever came, so there is no entry to complete: the call answers 1 and the
    // history stays empty.
    EXPECT_EQ(1, insertRBEntry(0, &dap, VM_EVENT_GOING, 5, 0, 0, 0, S));
    EXPECT_EQ(VM_EVENT_EMPTY, history()[0].ErrorTyp);
    EXPECT_EQ(0, insertRBEntry(257, &dap, 0, 5, 0, 0, 0, S));
}

TEST_F(EventTest, FullSlotsAndAFullHistory) {
    fillSlots();
    // With every slot taken the event gets none and displaces none, but the history still records
    // it.
    setVMEventUnit(0, 0, 3, 0, 0, 0, S);
    for (int i = 0; i < VM_ACTIVE_ALARMS; ++i) {
        EXPECT_NE(3, slot(i).ErrorCode);
    }
    EXPECT_EQ(3, history()[0].ErrorCode);
    // Codes 200 to 250 are one more than the 50 places. Code 200 drops out, and index 49 holds 250
    // - 49 = 201.
    for (uint16_t code = 200; code <= 250; ++code) { // 51 events
        setVMEventUnit(0, 0, code, 0, 0, 0, S);
    }
    EXPECT_EQ(250, history()[0].ErrorCode);
    EXPECT_EQ(201, history()[49].ErrorCode); // the 50th newest
}

TEST_F(EventTest, TextsAndLevels) {
    EXPECT_STREQ("Supply voltage under limit value", getEventText(0, 0, 4));
    // An unknown category and an unknown code both give the placeholder text, whereas level and
    // index lookups answer -1.
    EXPECT_STREQ("---", getEventText(0, 255, 4));
    EXPECT_STREQ("---", getEventText(0, 0, 9));
    EXPECT_EQ(1, getEventCategoryLevel(0, 0));
    EXPECT_EQ(-1, getEventCategoryLevel(0, 7));
    EXPECT_EQ(-1, getResourceEventIndexById(0, 9, 3));
    EXPECT_EQ(0, getResourceEventIndexById(0, 0, 3));
}

TEST_F(EventTest, AlarmVariableRaisesAndAcknowledgementClearsOnlyAlarms) {
    // This variable shares the function with the alarms but is none itself, so the acknowledgement
    // must leave its 55 alone.
    const uint8_t level = 55;
    ASSERT_EQ(0, setVMValueSized(0, G_ALARMS, 0, V_LEVEL, &level, 1, nullptr));
    writeAlarm(V_CLASS2, 1);
    // Class 2 above the three low bits: 2 * 8 = 16.
    EXPECT_EQ(16, readByte(V_SUMMARY));
    tREPORT_ENTRY s = slot(0);
    EXPECT_EQ(2, s.ErrorTyp);
    EXPECT_EQ(V_CLASS2, s.ErrorCode);
    EXPECT_EQ(0, s.Source);
    EXPECT_EQ(G_ALARMS, s.FctGroup);
    EXPECT_EQ(0, s.FctNumber);

    // Writing 2 to the summary acknowledges the function: its slot is freed, the alarm variables
    // and the summary return to 0, and the history entry gets its end time.
    writeAlarm(V_SUMMARY, 2);
    EXPECT_EQ(VM_EVENT_EMPTY, slot(0).ErrorTyp);
    EXPECT_EQ(0, readByte(V_CLASS2));
    EXPECT_EQ(0, readByte(V_SUMMARY));
    EXPECT_EQ(55, readByte(V_LEVEL));
    EXPECT_EQ(kNow.Time, history()[0].Disappear.Time);
    EXPECT_EQ(0, historyCount(0, V_LEVEL));
    const std::vector<tREPORT_ENTRY> h = history();
    EXPECT_EQ(1, std::count_if(h.begin(), h.end(), [](const tREPORT_ENTRY& e) {
                  return e.ErrorTyp != VM_EVENT_EMPTY;
              }));
}

// An acknowledgement ends every alarm variable of the function, also those
// whose event went at an earlier acknowledgement: that event keeps its time.
TEST_F(EventTest, ALaterAcknowledgementKeepsTheTimeAnEventWent) {
    // The first alarm goes after 60 s and the second after 1200 s, so their end times are 1 and 20
    // minutes past the start. Had the second acknowledgement touched the older entry, both would
    // show 20.
    RTC_testSetHostTime(movingHost);
    g_hostTime = kFrozen;
    writeAlarm(V_CLASS2, 1);
    g_hostTime = kFrozen + 60;
    writeAlarm(V_SUMMARY, 2);
    g_hostTime = kFrozen + 600;
    writeAlarm(V_CLASS3, 1);
    g_hostTime = kFrozen + 1200;
    writeAlarm(V_SUMMARY, 2);
    const std::vector<tREPORT_ENTRY> h = history();
    EXPECT_EQ(V_CLASS3, h[0].ErrorCode);
    EXPECT_EQ(kNow.Time + 20, h[0].Disappear.Time);
    EXPECT_EQ(V_CLASS2, h[1].ErrorCode);
    EXPECT_EQ(kNow.Time + 1, h[1].Disappear.Time);
    EXPECT_EQ(kNow.Date, h[1].Disappear.Date);
}

TEST_F(EventTest, RepeatedAlarmWritesRaiseOnce) {
    // With no slot free, the slots cannot tell that the alarm is already active, yet ten equal
    // writes must still make one history entry.
    fillSlots();
    for (int i = 0; i < 10; ++i) {
        writeAlarm(V_CLASS3, 1);
    }
    EXPECT_EQ(1, historyCount(3, V_CLASS3));
}

TEST_F(EventTest, SecondActiveValueFindsItsSlot) {
    writeAlarm(V_CLASS2, 1);
    // The value goes from 1 to 3 without passing 0, so the alarm stays the same one and takes
    // neither a second slot nor a second entry.
    writeAlarm(V_CLASS2, 3);
    EXPECT_EQ(2, slot(0).ErrorTyp);
    EXPECT_EQ(VM_EVENT_EMPTY, slot(1).ErrorTyp);
    EXPECT_EQ(1, historyCount(2, V_CLASS2));
}

// Two threads raise two events each at once into empty slots: every event
// gets a slot of its own.
TEST_F(EventTest, ConcurrentEventsNeverShareASlot) {
    constexpr int kRounds = 1000;
    // Both threads wait here, so that their first events are raised as close together as possible
    // in every round.
    std::barrier start(2);
    bool lost = false;
    const tREPORT_ENTRY empty = {VM_EVENT_EMPTY, 0, 0xFFFF, 0xFFFF, 0xFF, 0xFF, {}, {}};
    for (int round = 0; round < kRounds && !lost; ++round) {
        // Emptying all slots by hand makes each round start with the same search for free slots.
        for (int i = 0; i < VM_ACTIVE_ALARMS; ++i) {
            ASSERT_EQ(0, setVMValueSized(0, 0, 0, VM_ACTIVE_ALARM_FIRST + i, &empty, sizeof empty,
                                         nullptr));
        }
        auto raise = [&](uint16_t base) {
            start.arrive_and_wait();
            setVMEventUnit(0, 0, base, 0, 0, 0, nullptr);
            setVMEventUnit(0, 0, base + 1, 0, 0, 0, nullptr);
        };
        std::thread a(raise, 10);
        std::thread b(raise, 20);
        a.join();
        b.join();
        std::set<uint16_t> codes;
        for (int i = 0; i < VM_ACTIVE_ALARMS; ++i) {
            if (slot(i).ErrorTyp != VM_EVENT_EMPTY) {
                codes.insert(slot(i).ErrorCode);
            }
        }
        // If two events took the same slot, one code would be overwritten and the set would hold
        // fewer than the four expected.
        lost = codes != std::set<uint16_t>{10, 11, 20, 21};
    }
    EXPECT_FALSE(lost);
}

TEST_F(EventTest, StoreChecksTypeAndOverwritesAnIndex) {
    tREPORT_ENTRY e = {0, 0, 77, 0, 0, 0, kNow, kNow};
    {
        // The store function is called directly here, so the test takes the lock itself; the block
        // releases it before history() reads.
        VMLockGuard lock(vmSem);
        // A byte variable cannot hold report entries and is refused with -1. An index such as 10
        // writes that place and moves nothing, so index 0 stays empty.
        EXPECT_EQ(-1, insertRBEntryVM(0, G_ALARMS, 0, V_LEVEL, &e, VM_HISTORY_INSERT, 0));
        EXPECT_EQ(0, insertRBEntryVM(0, 0, 0, DAPEventHistory, &e, 10, 0));
    }
    EXPECT_EQ(77, history()[10].ErrorCode);
    EXPECT_EQ(VM_EVENT_EMPTY, history()[0].ErrorTyp);
}

TEST_F(EventTest, FiveAlarmMessageCallbacksInOrder) {
    RegisterAlarmMsgCB(alarmCb<1>);
    RegisterAlarmMsgCB(alarmCb<2>);
    RegisterAlarmMsgCB(alarmCb<3>);
    RegisterAlarmMsgCB(alarmCb<4>);
    RegisterAlarmMsgCB(alarmCb<5>);
    // Five callbacks are the limit: the sixth is not called, and the first five run in the order
    // they were registered.
    RegisterAlarmMsgCB(alarmCb<6>);
    alarmUpdated(0, 1, 2, 3, 4, 5);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), g_alarmCalls);
}

} // namespace
