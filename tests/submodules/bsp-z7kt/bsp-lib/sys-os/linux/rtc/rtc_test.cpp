// The virtual clock of a simulated board: an offset to a frozen host time,
// kept in the board tree across processes; the host clock is never set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "BoardRoot.h"
#include "ChildProcess.h"
#include "bspPath.h"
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

TEST(RtcDeathTest, SettingTheClockWithoutABoardRootAborts) {
    unsetenv("QOR_BOARD_ROOT");
    bspPathReload();
    const uint32_t t = kHost;
    EXPECT_DEATH(RTC_Write(RTC_TYPE_UNIX, &t), "RTC_Write without QOR_BOARD_ROOT");
}

} // namespace
