/*
 * Tests the backlight device and the regulator that sets its brightness over time. Commands go in
 * through BACKLIGHT_Ioctl, BACKREG_Tick then works out the next percentage from the type, the
 * limits and the fake clock, and the result ends up as a level in the brightness file and a power
 * value in bl_power. Both modules keep state between calls, so the fixture resets them before and
 * after each test. A FileMark taken before an action shows what that action wrote.
 */
#include "backlight.h"

#include "backlightRegulator.h"
#include "bspPath.h"
#include "bsp_common.h"

#include "BoardRoot.h"
#include "FakeTicks.h"
#include "FileMark.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kFolder = "/sys/class/backlight/backlight";
// The level that stands for 100 percent, so one level covers ten percent.
constexpr int kLevels = 10;
constexpr portTickType kTickMs = 250;

class Backlight : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        // The root has to be in the environment before bspPathReload, which picks it up for the
        // paths used afterwards.
        setenv("QOR_BOARD_ROOT", m_root.path().c_str(), 1);
        bspPathReload();
        BACKLIGHT_TestReset();
        BACKREG_TestReset();
    }
    void TearDown() override {
        BACKLIGHT_TestReset();
        BACKREG_TestReset();
    }

    std::string file(const char* name) const {
        return m_root.file(std::string(kFolder) + "/" + name);
    }

    // Passes the address of a single byte, the size in which these settings are read.
    static void set(uint8_t cmd, uint8_t value) { ASSERT_EQ(0, BACKLIGHT_Ioctl(0, cmd, &value)); }

    // Runs count regulator steps, 250 ms apart, and returns the brightness after each.
    std::vector<int> steps(int count) {
        std::vector<int> seen;
        for (int i = 0; i < count; ++i) {
            BACKREG_Tick();
            seen.push_back(BACKREG_GetCurrentBrightness());
            m_ticks.advance(kTickMs);
        }
        return seen;
    }

    TestBoardRoot m_root;
    FakeTicks m_ticks{1000};
};

TEST_F(Backlight, InitPowersOnAndReportsItself) {
    // Cleared first, so the exact comparison below shows that Init sets this one flag.
    HARDWARE_STATUS = 0;
    FileMark power(file("bl_power"));
    EXPECT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    EXPECT_EQ(HW_STATUS_BACKLIGHT, HARDWARE_STATUS);
    EXPECT_EQ("0", power.appended());
}

TEST_F(Backlight, InitFailsWithoutItsPowerFile) {
    std::remove(file("bl_power").c_str());
    // Set beforehand to show that a failed Init clears the flag rather than just leaving it unset.
    HARDWARE_STATUS = HW_STATUS_BACKLIGHT;
    EXPECT_EQ(-1, BACKLIGHT_Init(kFolder, kLevels));
    EXPECT_EQ(0u, HARDWARE_STATUS & HW_STATUS_BACKLIGHT);
}

TEST_F(Backlight, WritesThePercentAsLevelsAndPowersOffAtZero) {
    struct Case {
        unsigned percent;
        const char* level;
        const char* power;
    };
    // The level is cut, not rounded: 55 percent of 10 is 5.5 and gives 5, and 9 percent gives 0.
    // Power goes off at zero percent only, so 9 percent writes level 0 and leaves bl_power alone.
    const Case kCases[] = {{55, "5", ""}, {9, "0", ""}, {0, "0", "4"}};
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.percent);
        FileMark level(file("brightness"));
        FileMark power(file("bl_power"));
        EXPECT_EQ(0, setBrightness(c.percent));
        EXPECT_EQ(c.level, level.appended());
        EXPECT_EQ(c.power, power.appended());
    }
}

TEST_F(Backlight, TimeBasedDimsAfterTheTimeOutAndWakesAtFull) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    set(BACKLIGHT_SET_MIN, 20);
    set(BACKLIGHT_SET_MAX, 80);
    set(BACKLIGHT_SET_TYPE, BACKREG_TIMEBASED);
    set(BACKLIGHT_SET_TIMEOUT, 10); // wakes up at tick 1000

    EXPECT_EQ(std::vector<int>(40, 80), steps(40)); // up to 9750 ms after the wake-up
    // Step 41 runs exactly 10000 ms after the wake-up and is the first to dim. Each step takes off
    // 5, so 80 reaches the minimum of 20 in 12 steps and stays there.
    EXPECT_EQ((std::vector<int>{75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25, 20, 20, 20}),
              steps(14));
    BACKLIGHT_Wakeup();
    FileMark level(file("brightness"));
    // Waking up does not ramp: the next step goes straight to the maximum, and 80 percent is
    // written as level 8.
    EXPECT_EQ(std::vector<int>{80}, steps(1));
    EXPECT_EQ("8", level.appended());
}

TEST_F(Backlight, TimeBasedReachesZeroInTwentyStepsAndPowersOff) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    set(BACKLIGHT_SET_TYPE, BACKREG_ALWAYS_ON);
    // One step in the always-on type brings the brightness to 100, the starting point for the
    // ramp.
    steps(1);
    ASSERT_EQ(100, BACKREG_GetCurrentBrightness());
    set(BACKLIGHT_SET_TYPE, BACKREG_TIMEBASED);
    m_ticks.advance(120 * 1000); // past the start time-out

    FileMark power(file("bl_power"));
    std::vector<int> seen = steps(20);
    // From 100 in steps of 5: the 19th step gives 5 and the 20th gives 0, where the power value is
    // written once.
    EXPECT_EQ(95, seen.front());
    EXPECT_EQ(5, seen[18]);
    EXPECT_EQ(0, seen.back());
    EXPECT_EQ("4", power.appended());
}

TEST_F(Backlight, TimeOutKeepsOneByte) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    set(BACKLIGHT_SET_TYPE, BACKREG_TIMEBASED);
    set(BACKLIGHT_SET_MAX, 60);
    // 300 is 0x012C, and only its low byte 0x2C is used, so the time-out is 44 seconds. The last
    // millisecond before it still gives 60, and the next one starts dimming.
    uint16_t timeout = 300;
    ASSERT_EQ(0, BACKLIGHT_Ioctl(0, BACKLIGHT_SET_TIMEOUT, &timeout)); // wakes up at 1000
    m_ticks.set(1000 + 43999);
    EXPECT_EQ(std::vector<int>{60}, steps(1));
    m_ticks.set(1000 + 44000);
    EXPECT_EQ(std::vector<int>{55}, steps(1));
}

TEST_F(Backlight, DayNightHoldsThirtySecondsThenRampsByOne) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    set(BACKLIGHT_SET_TYPE, BACKREG_DAY_NIGHT);
    set(BACKLIGHT_SET_MAX, 60);
    set(BACKLIGHT_SET_DAY_OR_NIGHT, 1);
    // 120 steps of 250 ms cover the 30 seconds in which nothing changes. After that each step adds
    // 1, so 60 is reached at the 60th step and then held.
    EXPECT_EQ(std::vector<int>(120, 0), steps(120));
    std::vector<int> ramp = steps(62);
    EXPECT_EQ(1, ramp.front());
    EXPECT_EQ(60, ramp[59]);
    EXPECT_EQ(60, ramp.back());
}

TEST_F(Backlight, NightRampsDownToTheMinimum) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    set(BACKLIGHT_SET_MAX, 50);
    set(BACKLIGHT_SET_TYPE, BACKREG_ALWAYS_ON);
    // Brings the brightness to 50 before the type changes, so that the night ramp has something to
    // come down from.
    steps(1);
    set(BACKLIGHT_SET_MIN, 45);
    set(BACKLIGHT_SET_TYPE, BACKREG_DAY_NIGHT);
    set(BACKLIGHT_SET_DAY_OR_NIGHT, 0);
    // The 30 seconds count from the switch to night; the ramp then loses 1 per step and stops at
    // the minimum of 45.
    EXPECT_EQ(std::vector<int>(120, 50), steps(120));
    EXPECT_EQ((std::vector<int>{49, 48, 47, 46, 45, 45}), steps(6));
}

TEST_F(Backlight, ForceSetsFullAtOnceThenTheMaximum) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    set(BACKLIGHT_SET_MAX, 60);
    FileMark level(file("brightness"));
    set(BACKLIGHT_SET_FORCE, 1);
    // The full level is written by the command itself, without a tick and regardless of the
    // maximum of 60. The next regulator step brings the maximum back into force.
    EXPECT_EQ("10", level.appended());
    uint8_t forced = 0;
    ASSERT_EQ(0, BACKLIGHT_Ioctl(0, BACKLIGHT_GET_FORCE, &forced));
    EXPECT_EQ(1, forced);
    EXPECT_EQ(std::vector<int>{60}, steps(1)); // ALWAYS_OFF would give the minimum
}

TEST_F(Backlight, MinimumAboveFullGivesZeroAndUnknownTypesChangeNothing) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    set(BACKLIGHT_SET_TYPE, BACKREG_ALWAYS_ON);
    set(BACKLIGHT_SET_MIN, 120);
    // A minimum over 100 is not cut to 100 but results in zero, even in the always-on type.
    EXPECT_EQ((std::vector<int>{0, 0}), steps(2));

    set(BACKLIGHT_SET_MIN, 0);
    // Back to a valid minimum, one step reaches 100, so the unknown type below has a value that it
    // could change.
    steps(1);
    set(BACKLIGHT_SET_TYPE, 7);
    FileMark level(file("brightness"));
    EXPECT_EQ(std::vector<int>{100}, steps(1));
    EXPECT_EQ("", level.appended());
}

TEST_F(Backlight, StateIsOffWhileTheRegulatorHoldsZero) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    // Starts at a value that is neither on nor off, which shows that the request really writes its
    // answer.
    uint8_t state = 0xFF;
    ASSERT_EQ(0, BACKLIGHT_Ioctl(0, BACKLIGHT_GET_STATE, &state));
    EXPECT_EQ(0, state); // powered on, but nothing set yet
    set(BACKLIGHT_SET_TYPE, BACKREG_ALWAYS_ON);
    steps(1);
    ASSERT_EQ(0, BACKLIGHT_Ioctl(0, BACKLIGHT_GET_STATE, &state));
    EXPECT_EQ(1, state);
}

// The first two calls pass a valid argument, so the refusal comes from the device number and the
// command. Commands that set or return a value refuse null, while plain on and off need no
// argument.
TEST_F(Backlight, RefusesOtherDevicesAndNullArguments) {
    ASSERT_EQ(0, BACKLIGHT_Init(kFolder, kLevels));
    uint8_t value = 1;
    EXPECT_EQ(-1, BACKLIGHT_Ioctl(1, BACKLIGHT_GET_STATE, &value));
    EXPECT_EQ(-1, BACKLIGHT_Ioctl(0, BACKLIGHT_SET_LOW_POWER_MODE, &value));
    for (uint8_t cmd : {BACKLIGHT_SET_MIN, BACKLIGHT_SET_MAX, BACKLIGHT_SET_TIMEOUT,
                        BACKLIGHT_SET_TYPE, BACKLIGHT_SET_DAY_OR_NIGHT, BACKLIGHT_GET_STATE,
                        BACKLIGHT_SET_FORCE, BACKLIGHT_GET_FORCE}) {
        SCOPED_TRACE(static_cast<int>(cmd));
        EXPECT_EQ(-1, BACKLIGHT_Ioctl(0, cmd, nullptr));
    }
    EXPECT_EQ(0, BACKLIGHT_Ioctl(0, BACKLIGHT_OFF, nullptr));
    EXPECT_EQ(0, BACKLIGHT_Ioctl(0, BACKLIGHT_ON, nullptr));
}

} // namespace
