// Clock keeping over the clockevents fixture and a virtual clock frozen at
// 2021-03-07 14:05:09 UTC (a Sunday); ticks are called directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BoardRoot.h"
#include "bspPath.h"
#include "rtc.h"
#include "vmInterface.h"
#include "vmtime.h"

namespace {

constexpr uint32_t kFrozen = 1615125909;
uint32_t g_host = kFrozen;
bool g_hostFails = false;

// The time is filled in even when the read fails, so a caller that ignores the result would show a
// plausible time and be caught.
bool testHost(uint32_t* now) {
    *now = g_host;
    return !g_hostFails;
}

int g_newDays = 0;
void countNewDay() { ++g_newDays; }
std::vector<int> g_timeMsgs;
void recordTimeMsg(int force) { g_timeMsgs.push_back(force); }

std::vector<void*> g_secondsSenders;
// Keeps the sender of each write to the seconds variable, to tell the clock's own writes from
// those of a user.
void recordSecondsWrites(const tDAP* dap, uint8_t, void* sender) {
    if (dap->FunctionGroup == VM_TIME_GROUP && dap->VariableId == VM_TIME_SECONDS) {
        g_secondsSenders.push_back(sender);
    }
}

class ClockTest : public ::testing::Test {
  protected:
    // The clock, the variables and the recorders are global, so each test resets them all. The
    // board root must be in the environment before the paths are reloaded.
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
        bspPathReload();
        g_host = kFrozen;
        g_hostFails = false;
        g_newDays = 0;
        g_timeMsgs.clear();
        g_secondsSenders.clear();
        RTC_testSetHostTime(testHost);
        vm_testReset();
        vmTime_testReset();
        vmTime_installHooks();
        ASSERT_GE(registerVarchangedCB(timeSetCallback), 0);
    }
    void TearDown() override {
        RTC_testSetHostTime(nullptr);
        unsetenv("QOR_BOARD_ROOT");
        bspPathReload();
    }

    static uint32_t u32(uint16_t v) {
        uint32_t value = 0;
        EXPECT_EQ(0, getVMValueSized(0, VM_TIME_GROUP, VM_TIME_FUNCTION, v, &value, sizeof value));
        return value;
    }
    static uint8_t u8(uint16_t v) {
        uint8_t value = 0;
        EXPECT_EQ(0, getVMValueSized(0, VM_TIME_GROUP, VM_TIME_FUNCTION, v, &value, sizeof value));
        return value;
    }
    // With a null sender the write counts as a user's edit and sets the clock. With
    // vmTimeSenderTag() it counts as the clock's own.
    static void write8(uint16_t v, uint8_t value, void* sender = nullptr) {
        (void)setVMValueSized(0, VM_TIME_GROUP, VM_TIME_FUNCTION, v, &value, sizeof value, sender);
    }
    // Asks the RTC itself and not the variables, so a test can tell whether an edit really reached
    // the clock.
    static uint32_t clock() {
        uint32_t t = 0;
        EXPECT_EQ(0, RTC_Read(RTC_TYPE_UNIX, &t));
        return t;
    }
    // The variables of 2021-03-07 14:05:09 plus extra seconds in variable 10.
    static void expectFrozenFields() {
        EXPECT_EQ(7, u8(VM_TIME_DAY));
        EXPECT_EQ(3, u8(VM_TIME_MONTH));
        EXPECT_EQ(21, u8(VM_TIME_YEAR));
        EXPECT_EQ(14, u8(VM_TIME_HOUR));
        EXPECT_EQ(5, u8(VM_TIME_MINUTE));
        EXPECT_EQ(7, u8(VM_TIME_WEEKDAY));
        // One byte each for day 7, hour 14 (0x0E), minute 5 and second 9. Ticks within the same
        // minute leave the word alone, so it still ends in 09 after 30 of them.
        EXPECT_EQ(0x070E0509U, u32(VM_TIME_WORD));
        EXPECT_EQ(1, u8(VM_TIME_VALID));
    }

    TestBoardRoot root;
};

// The clock is UTC: a process time zone changes nothing.
TEST_F(ClockTest, TicksIncrementAndResynchroniseEvery31Ticks) {
    for (const char* zone : {"UTC", "XYZ-5"}) {
        SCOPED_TRACE(zone);
        // XYZ-5 lies five hours east of UTC. A conversion to local time would show hour 19 instead
        // of 14.
        setenv("TZ", zone, 1);
        tzset();
        vmTime_testReset();
        g_host = kFrozen;
        updateDt();
        EXPECT_EQ(kFrozen, u32(VM_TIME_SECONDS));
        expectFrozenFields();
        g_host = kFrozen + 1000; // the clock moves on; only the resync shows it
        // The first call read the clock. Calls 2 to 31 only add one second each, which makes 30,
        // and call 32 reads it again.
        for (int tick = 2; tick <= 31; ++tick) {
            updateDt();
        }
        EXPECT_EQ(kFrozen + 30, u32(VM_TIME_SECONDS));
        expectFrozenFields();
        updateDt();
        EXPECT_EQ(kFrozen + 1000, u32(VM_TIME_SECONDS));
        // 1000 seconds after 14:05:09 is 14:21:49.
        EXPECT_EQ(21, u8(VM_TIME_MINUTE));
    }
    unsetenv("TZ");
    tzset();
}

TEST_F(ClockTest, FailedReadWaitsForTheNextResync) {
    g_hostFails = true;
    updateDt();
    // After a failed first read the count starts at 0, which is 1 January 1970, hence day 1 below.
    EXPECT_EQ(0U, u32(VM_TIME_SECONDS));
    EXPECT_EQ(1, u8(VM_TIME_DAY));
    g_hostFails = false;
    // The read is not retried at once although it would now succeed. The variables count on from 0
    // until the regular resync.
    for (int tick = 2; tick <= 31; ++tick) {
        updateDt();
    }
    EXPECT_EQ(30U, u32(VM_TIME_SECONDS));
    updateDt();
    EXPECT_EQ(kFrozen, u32(VM_TIME_SECONDS));
}

TEST_F(ClockTest, TimeValidOnlyFrom2010To2037) {
    struct Case {
        uint32_t seconds; // June 1st of the year
        uint8_t valid;
    };
    // The years on both sides of each bound: 2009, 2010, 2037 and 2038. The last value is above
    // 2147483647, so it must be handled as unsigned.
    const Case cases[] = {{1243814400, 0}, {1275350400, 1}, {2127427200, 1}, {2158963200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        (void)setQORTime(c.seconds, 1);
        EXPECT_EQ(c.valid, u8(VM_TIME_VALID));
    }
}

TEST_F(ClockTest, UserEditOfAFieldSetsTheClock) {
    registerSendTimeMessageCb(recordTimeMsg);
    updateDt();
    ASSERT_GE(registerVarchangedCB(recordSecondsWrites), 0);
    write8(VM_TIME_HOUR, 9);
    // An edited field also sets the second to 0: 14:05:09 becomes 09:05:00, which is 18009 seconds
    // earlier.
    EXPECT_EQ(1615107900U, clock()); // 09:05:00, second 0
    EXPECT_EQ(1615107900U, u32(VM_TIME_SECONDS));
    EXPECT_EQ(9, u8(VM_TIME_HOUR));
    ASSERT_EQ(1U, g_secondsSenders.size());
    // The corrected seconds are written once and under the clock's own tag. With another sender,
    // timeSetCallback would take that write for a new edit.
    EXPECT_EQ(vmTimeSenderTag(), g_secondsSenders[0]);
    EXPECT_EQ(std::vector<int>{1}, g_timeMsgs);

    // Writing the seconds variable sets the exact time. This value ends in second 20, which is not
    // cleared as it is after a field edit.
    const uint32_t exact = 1700000000;
    ASSERT_EQ(0, setVMValueSized(0, VM_TIME_GROUP, VM_TIME_FUNCTION, VM_TIME_SECONDS, &exact,
                                 sizeof exact, nullptr));
    EXPECT_EQ(exact, clock());
}

TEST_F(ClockTest, OwnWritesAndNonChangesLeaveTheClock) {
    updateDt();
    // Three cases to ignore: a write under the clock's own tag, a callback whose changed flag is
    // 0, and a change in unit 257.
    write8(VM_TIME_HOUR, 9, vmTimeSenderTag());
    tDAP hour = {0, VM_TIME_GROUP, VM_TIME_FUNCTION, VM_TIME_HOUR};
    timeSetCallback(&hour, 0, nullptr);
    hour.UnitId = 257;
    timeSetCallback(&hour, 1, nullptr);
    EXPECT_EQ(kFrozen, clock());
    // The offset file is created when the clock is set, so its absence shows that it was not even
    // set to the same time.
    EXPECT_FALSE(std::filesystem::exists(root.file("/sim/rtc_offset")));
}

TEST_F(ClockTest, OutOfRangeFieldsAreRefusedAndUndone) {
    updateDt();
    for (auto [variable, value] : {std::pair<uint16_t, uint8_t>{VM_TIME_MONTH, 13},
                                   {VM_TIME_HOUR, 24},
                                   {VM_TIME_YEAR, 75},
                                   {VM_TIME_DAY, 0},
                                   {VM_TIME_MINUTE, 60}}) {
        SCOPED_TRACE(variable);
        // The bad value is already in the variable when the callback sees it, so refusing it means
        // writing the old one back.
        write8(variable, value);
        EXPECT_EQ(kFrozen, clock());
        expectFrozenFields();
    }
}

TEST_F(ClockTest, NewDayOnlyWhenTheDateChanges) {
    updateDt();
    // Registered after the first tick, so that taking over the clock's date does not count as a
    // new day.
    registerNewDayCb(countNewDay);
    ASSERT_EQ(0, setMyDt(1615147200, 1)); // 20:00 the same day
    EXPECT_EQ(0, g_newDays);
    ASSERT_EQ(0, setMyDt(1615161630, 1)); // 2021-03-08 00:00:30
    EXPECT_EQ(1, g_newDays);
    EXPECT_EQ(1615161630U, clock());
}

TEST_F(ClockTest, FailedClockSetIsReportedAndShowsTheClock) {
    updateDt();
    // With a plain file in place of the directory, the clock offset cannot be saved and setting
    // the clock fails.
    std::filesystem::remove_all(root.file("/sim"));
    std::ofstream(root.file("/sim")) << "plain file\n";
    EXPECT_EQ(-1, setMyDt(1700000000, 0));
    // The variables fall back to what the clock still shows, not to the time that was requested.
    EXPECT_EQ(kFrozen, u32(VM_TIME_SECONDS));
    expectFrozenFields();
}

TEST_F(ClockTest, AtMostFiveTimeMessageCallbacks) {
    for (int i = 0; i < 6; ++i) {
        registerSendTimeMessageCb(recordTimeMsg);
    }
    callTimeMsgCb(0);
    // The same function may be registered repeatedly and is called once for each entry. The sixth
    // registration finds no room and is dropped.
    EXPECT_EQ(5U, g_timeMsgs.size());
}

TEST(ClockAddress, OnlyTheClockVariablesMatch) {
    struct Case {
        tDAP dap;
        uint8_t match;
    };
    // The addresses are unit, group, function and variable. The last three cases each miss by a
    // single part: variable 11, function 5 and unit 257.
    const Case cases[] = {
        {{0, 80, 6, 1}, 1}, {{0, 80, 6, 2}, 1},  {{0, 80, 6, 4}, 1},  {{0, 80, 6, 10}, 1},
        {{0, 80, 6, 3}, 0}, {{0, 80, 6, 11}, 0}, {{0, 80, 5, 10}, 0}, {{257, 80, 6, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dap.VariableId);
        EXPECT_EQ(c.match, isTimeDap(&c.dap));
    }
}

} // namespace
