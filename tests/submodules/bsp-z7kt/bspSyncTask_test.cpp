// The grid of the task "bspSync", stepped on the fake tick.

#include "bsp.h"

#include "FakeTicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

void recordSync(uint8_t cycle) { g_calls.push_back("sync" + std::to_string(cycle)); }
bsp_err_t recordTouch() {
    g_calls.push_back("touch");
    return 0;
}
void recordRegulator() { g_calls.push_back("regulator"); }
bsp_err_t recordSensors() {
    g_calls.push_back("sensors");
    return 0;
}

class BspSyncTask : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    void start(tBspSyncFunction sync) {
        testing::internal::CaptureStdout();
        bspSyncStart(&m_state, sync);
        EXPECT_EQ("OK. started bsp sync thread\n", testing::internal::GetCapturedStdout());
        m_state.touchLoop = recordTouch;
        m_state.regulatorTick = recordRegulator;
        m_state.sensorLoop = recordSensors;
    }
    FakeTicks m_ticks{10000};
    sBspSyncState m_state{};
};

TEST_F(BspSyncTask, StartsTheSynchronisationOnce) {
    start(recordSync);
    EXPECT_EQ(std::vector<std::string>{"sync0"}, g_calls);
}

TEST_F(BspSyncTask, ClocksTheBoardOnAQuarterSecondGrid) {
    start(recordSync);
    g_calls.clear();
    for (int step = 0; step < 4; ++step) {
        bspSyncStep(&m_state);
    }
    const std::vector<std::string> expected = {
        "touch", "regulator",                    // 250 ms
        "touch", "regulator", "sync1",           // 500 ms
        "touch", "regulator",                    // 750 ms
        "touch", "regulator", "sync1", "sensors" // 1 s
    };
    EXPECT_EQ(expected, g_calls);
    EXPECT_EQ((std::vector<portTickType>{250, 250, 250, 250}), m_ticks.sleeps());
    EXPECT_EQ(11000u, m_ticks.now());
}

TEST_F(BspSyncTask, KeepsTheGridWhenWorkTakesTime) {
    start(nullptr);
    m_ticks.advance(100); // the touch poll and the work of a step took 100 ms
    bspSyncStep(&m_state);
    EXPECT_EQ(std::vector<portTickType>{150}, m_ticks.sleeps());
    EXPECT_EQ(10250u, m_ticks.now());
}

TEST_F(BspSyncTask, RunsWithoutASynchronisationFunction) {
    start(nullptr);
    for (int step = 0; step < 4; ++step) {
        bspSyncStep(&m_state);
    }
    EXPECT_EQ(0, std::count(g_calls.begin(), g_calls.end(), "sync1"));
    EXPECT_EQ(1, std::count(g_calls.begin(), g_calls.end(), "sensors"));
}

} // namespace
