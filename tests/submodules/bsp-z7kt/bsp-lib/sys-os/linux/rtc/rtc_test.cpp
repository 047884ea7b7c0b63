// The virtual clock of a simulated board: an offset to a frozen host time,
// kept in the board tree across processes; the host clock is never set.
// The clock chip: looked for and written only under the simulated board.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BoardRoot.h"
#include "ChildProcess.h"
#include "bspPath.h"
#include "bsp_common.h"
#include "rtc.h"

namespace {

constexpr uint32_t kHost = 1615125909; // 2021-03-07 14:05:09 UTC
constexpr uint32_t kHour = 3600;

bool frozenHost(uint32_t* now) {
    *now = kHost;
    return true;
}
bool failingHost(uint32_t*) { return false; }

class RtcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
        bspPathReload();
        RTC_testSetHostTime(frozenHost);
    }
    void TearDown() override {
        RTC_testSetHostTime(nullptr);
        unsetenv("QOR_BOARD_ROOT");
        bspPathReload();
    }
    TestBoardRoot root;
};

TEST_F(RtcTest, SetTimeSurvivesARestart) {
    uint32_t t = 0;
    ASSERT_EQ(0, RTC_Read(RTC_TYPE_UNIX, &t));
    EXPECT_EQ(kHost, t);
    const uint32_t later = kHost + kHour;
    ASSERT_EQ(0, RTC_Write(RTC_TYPE_UNIX, &later));
    std::ifstream offset(root.file("/sim/rtc_offset"));
    std::string text;
    offset >> text;
    EXPECT_EQ("3600", text);
    const ChildResult child = testRunInChild([] {
        uint32_t now = 0;
        EXPECT_EQ(0, RTC_Read(RTC_TYPE_UNIX, &now));
        EXPECT_EQ(kHost + kHour, now);
    });
    EXPECT_EQ(0, child.status) << child.output;
}

// Writes from several tasks at once each succeed and leave one of the
// written times, never a mixed or missing offset.
TEST_F(RtcTest, ConcurrentWritesEachSucceed) {
    constexpr int kWriters = 4;
    constexpr int kWritesEach = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w, &failures] {
            const uint32_t value = kHost + kHour * static_cast<uint32_t>(w + 1);
            for (int i = 0; i < kWritesEach; ++i) {
                if (RTC_Write(RTC_TYPE_UNIX, &value) != 0) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(0, failures.load());
    uint32_t t = 0;
    ASSERT_EQ(0, RTC_Read(RTC_TYPE_UNIX, &t));
    EXPECT_EQ(0u, (t - kHost) % kHour);
    EXPECT_GE(t, kHost + kHour);
    EXPECT_LE(t, kHost + kHour * kWriters);
}

TEST_F(RtcTest, RefusesOtherTypesNullPointersAndFailedReads) {
    uint32_t t = 0;
    EXPECT_EQ(-1, RTC_Read(1, &t));
    EXPECT_EQ(-1, RTC_Read(RTC_TYPE_UNIX, nullptr));
    EXPECT_EQ(-1, RTC_Write(1, &t));
    EXPECT_EQ(-1, RTC_Write(RTC_TYPE_UNIX, nullptr));
    RTC_testSetHostTime(failingHost);
    EXPECT_EQ(-1, RTC_Read(RTC_TYPE_UNIX, &t));
}

TEST_F(RtcTest, SecondsAfter2038DoNotWrap) {
    const uint32_t year2100 = 4102444800U;
    ASSERT_EQ(0, RTC_Write(RTC_TYPE_UNIX, &year2100));
    uint32_t t = 0;
    ASSERT_EQ(0, RTC_Read(RTC_TYPE_UNIX, &t));
    EXPECT_EQ(year2100, t);
}

// The offset file is read at most once a second of the monotonic clock; a
// change made by another program (or the file's removal) shows after that
// second, one made by RTC_Write at once, a new board root's file at once.
class OffsetFileTest : public RtcTest {
  protected:
    void SetUp() override {
        RtcTest::SetUp();
        s_nowMs = 0;
        RTC_testSetMonotonicMs([] { return s_nowMs; });
    }
    void TearDown() override {
        RTC_testSetMonotonicMs(nullptr);
        RtcTest::TearDown();
    }
    void writeOffset(const char* text) { std::ofstream(root.file("/sim/rtc_offset")) << text; }
    static uint32_t read() {
        uint32_t t = 0;
        EXPECT_EQ(0, RTC_Read(RTC_TYPE_UNIX, &t));
        return t;
    }
    static inline int64_t s_nowMs = 0;
};

TEST_F(OffsetFileTest, FollowsAChangeOfTheFileWithinASecond) {
    struct Step {
        const char* file; // null: removed
        int64_t atMs;
        uint32_t expected;
    };
    const Step steps[] = {
        {nullptr, 0, kHost},    // no file: no offset
        {"7200\n", 999, kHost}, // created: the missing file is remembered
        {"7200\n", 1000, kHost + 2 * kHour},
        {"-3600\n", 1500, kHost + 2 * kHour},
        {"-3600\n", 2000, kHost - kHour},
        {"garbage", 3000, kHost}, // unreadable: no offset
        {nullptr, 4000, kHost},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        if (step.file != nullptr) {
            writeOffset(step.file);
        } else {
            std::remove(root.file("/sim/rtc_offset").c_str());
        }
        s_nowMs = step.atMs;
        EXPECT_EQ(step.expected, read());
    }
}

TEST_F(OffsetFileTest, FollowsItsOwnWritesAndANewBoardRootAtOnce) {
    EXPECT_EQ(kHost, read());
    const uint32_t later = kHost + kHour;
    ASSERT_EQ(0, RTC_Write(RTC_TYPE_UNIX, &later));
    EXPECT_EQ(later, read());
    TestBoardRoot other;
    std::ofstream(other.file("/sim/rtc_offset")) << "60\n";
    setenv("QOR_BOARD_ROOT", other.path().c_str(), 1);
    bspPathReload();
    EXPECT_EQ(kHost + 60, read());
    setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
    bspPathReload();
    EXPECT_EQ(later, read());
}

// The simulated board has no clock chip; a test that wants one lays an empty
// regular file in its place, on which the set-time request fails.
class ClockChipTest : public RtcTest {
  protected:
    void SetUp() override {
        RtcTest::SetUp();
        rtcValue = 0;
    }
    void layChip() { std::ofstream(root.file("/dev/rtc0")).close(); }
};

TEST_F(ClockChipTest, InitReportsWhetherTheChipOpens) {
    HARDWARE_STATUS = HW_STATUS_RTC;
    EXPECT_EQ(0, RTC_Init());
    EXPECT_EQ(0u, HARDWARE_STATUS & HW_STATUS_RTC);
    layChip();
    EXPECT_EQ(0, RTC_Init());
    EXPECT_EQ(HW_STATUS_RTC, HARDWARE_STATUS & HW_STATUS_RTC);
}

TEST_F(ClockChipTest, SyncWithNothingWaitingDoesNothing) {
    EXPECT_EQ(0, rtcSync());
    EXPECT_EQ(0, rtcSyncMin());
}

TEST_F(ClockChipTest, SyncWritesTheLastSetTimeOnceAndForgetsIt) {
    for (const bool chip : {true, false}) {
        SCOPED_TRACE(chip ? "regular file in place of the chip" : "no chip");
        if (chip) {
            layChip();
        } else {
            std::remove(root.file("/dev/rtc0").c_str());
        }
        const uint32_t later = kHost + kHour;
        ASSERT_EQ(0, RTC_Write(RTC_TYPE_UNIX, &later));
        EXPECT_EQ(static_cast<time_t>(later), rtcValue);
        EXPECT_EQ(-1, rtcSync());
        EXPECT_EQ(0, rtcValue);
        EXPECT_EQ(0, rtcSync()); // nothing waits any more
    }
}

TEST(RtcDeathTest, SettingTheClockWithoutABoardRootAborts) {
    unsetenv("QOR_BOARD_ROOT");
    bspPathReload();
    const uint32_t t = kHost;
    EXPECT_DEATH(RTC_Write(RTC_TYPE_UNIX, &t), "RTC_Write without QOR_BOARD_ROOT");
}

// The board's sim/clock: a chosen start, frozen (rate 0) or running faster;
// the set offset applies on top; a test's host time still wins.
class VirtualClockTest : public RtcTest {
  protected:
    void writeClock(const std::string& text) {
        std::ofstream(root.file("/sim/clock")) << text;
        RTC_testReloadClock();
    }
    void TearDown() override {
        std::remove(root.file("/sim/clock").c_str());
        RTC_testReloadClock();
        RtcTest::TearDown();
    }
    static uint32_t read() {
        uint32_t t = 0;
        EXPECT_EQ(0, RTC_Read(RTC_TYPE_UNIX, &t));
        return t;
    }
};

constexpr uint32_t kStart = 1709720100; // 2024-03-06 10:15:00 UTC

TEST_F(VirtualClockTest, AFrozenClockStartsWhereTheFileSaysAndTakesTheSetTime) {
    writeClock("start=1709720100\nrate=0\n");
    RTC_testSetHostTime(nullptr);
    EXPECT_EQ(kStart, read());
    EXPECT_EQ(kStart, read());
    const uint32_t later = kStart + kHour;
    ASSERT_EQ(0, RTC_Write(RTC_TYPE_UNIX, &later));
    EXPECT_EQ(later, read());
}

TEST_F(VirtualClockTest, ARunningClockNeverGoesBack) {
    writeClock("rate=3600\nstart=1709720100\n");
    RTC_testSetHostTime(nullptr);
    const uint32_t first = read();
    EXPECT_GE(first, kStart);
    EXPECT_GE(read(), first);
}

TEST_F(VirtualClockTest, ATestsHostTimeWinsOverTheFile) {
    writeClock("start=1709720100\nrate=0\n");
    EXPECT_EQ(kHost, read());
}

} // namespace
