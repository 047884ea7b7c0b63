/*
 * Drives the software watchdog by hand: each swWdTick call is one check, and heartbeats come from
 * a real task whose body runs the actions the test passes to its driver. A heartbeat covers the
 * check that follows it; the next check without a new one requests a reset with the task's name.
 * The resets are recorded, so the test goes on after them. The table must be set before initSwWd,
 * and a started task must finish its body before it is deleted.
 */
#include "StartupTestSupport.h"
#include "bsp.h"
#include "swWatchdog.h"
#include "vmTaskRuntime.h"

#include <gtest/gtest.h>

namespace {

// One supervised task row whose body the test drives.
class SwWatchdogTest : public ::testing::Test {
  protected:
    // The table's single row is in place before initSwWd runs;
    // FullTableAndUnknownTaskChangeNothing relies on there being one slot.
    void SetUp() override {
        vm_testReset();
        StartTask_testReset();
        BSP_TestResetCallCounts();
        m_row = testTaskRow("supervised", TaskDriver::entry, &m_driver, true);
        StartTask_testSetTables(&m_row, 1, nullptr, 0);
        ASSERT_EQ(0, initSwWd());
    }

    // A test that started no task leaves m_handle null and has nothing to delete. The expectations
    // do not return early, so the tables are reset even when one fails.
    void TearDown() override {
        if (m_handle != nullptr) {
            EXPECT_TRUE(m_driver.finish());
            EXPECT_EQ(0, deleteTask(&m_row, m_handle));
        }
        StartTask_testReset();
    }

    void startSupervised() {
        m_handle = createTask(&m_row);
        ASSERT_NE(nullptr, m_handle);
        // The empty action returns once the task has run it, so the body is known to be running
        // before the first check.
        ASSERT_TRUE(m_driver.run([] {}));
    }

    // swWdHeartbeat takes no handle, so it has to be called in the task it speaks for.
    void beat() {
        ASSERT_TRUE(m_driver.run([] { swWdHeartbeat(); }));
    }

    TaskDriver m_driver;
    sTaskInfo m_row{};
    xTaskHandle m_handle = nullptr;
    ResetRecorder m_resets;
};

TEST_F(SwWatchdogTest, WithoutSupervisedTasksOnlyRefreshesTheHardware) {
    swWdTick();
    EXPECT_EQ(1, BSP_TestCallCount(BSP_WDHEARTBEAT));
    EXPECT_TRUE(m_resets.reasons().empty());
}

TEST_F(SwWatchdogTest, TaskBeatingBetweenChecksSurvives) {
    startSupervised();
    for (int check = 0; check < 5; ++check) {
        beat();
        swWdTick();
    }
    EXPECT_TRUE(m_resets.reasons().empty());
    EXPECT_EQ(5, BSP_TestCallCount(BSP_WDHEARTBEAT));
}

TEST_F(SwWatchdogTest, SecondCheckAfterTheLastBeatEndsTheProcessNamingTheTask) {
    startSupervised();
    beat();
    swWdTick();
    beat();
    swWdTick();
    beat(); // the last heartbeat, between checks 2 and 3
    swWdTick();
    EXPECT_TRUE(m_resets.reasons().empty());
    testing::internal::CaptureStdout();
    // Check 3 used up the last heartbeat, so check 4 finds none and reports the task.
    swWdTick();
    EXPECT_EQ("Exiting because of supervised.\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(std::vector<std::string>{"supervised"}, m_resets.reasons());
}

TEST_F(SwWatchdogTest, ExcusedTaskSurvivesUntilSupervisedAgain) {
    startSupervised();
    ASSERT_TRUE(m_driver.run([] { setTaskStatus(1); }));
    for (int check = 0; check < 5; ++check) {
        swWdTick();
    }
    EXPECT_TRUE(m_resets.reasons().empty());
    ASSERT_TRUE(m_driver.run([] { setTaskStatus(0); }));
    // No heartbeat was sent since the task was excused, yet the first check after its return
    // passes; the second one names it.
    swWdTick();
    EXPECT_TRUE(m_resets.reasons().empty());
    swWdTick();
    EXPECT_EQ(std::vector<std::string>{"supervised"}, m_resets.reasons());
}

TEST_F(SwWatchdogTest, SecondBeatWithinOnePeriodChangesNothing) {
    startSupervised();
    beat();
    uint32_t afterOne = 0;
    ASSERT_TRUE(swWd_testSlotOf(m_handle, &afterOne));
    beat();
    uint32_t afterTwo = 0;
    ASSERT_TRUE(swWd_testSlotOf(m_handle, &afterTwo));
    // The slot holds a mark and not a count, so two heartbeats do not buy two periods.
    EXPECT_EQ(SWWD_ALIVE, afterOne);
    EXPECT_EQ(afterOne, afterTwo);
}

TEST_F(SwWatchdogTest, ShouldExitPollOfASupervisedRowCountsAsHeartbeat) {
    startSupervised();
    sVMTaskInfo vmRow{m_row, {0, 251, 0, 0}, {0, 251, 0, 1}};
    StartTask_testSetTables(&m_row, 1, &vmRow, 1);
    ASSERT_EQ(0, initVMTaskRuntime());
    // The task came from createTask and not from a pass of the runtime, so the runtime is told its
    // handle and state here.
    vmTaskRuntime_testSetState(0, TASK_RUNNING, m_handle);
    uint32_t status = 0;
    ASSERT_TRUE(swWd_testSlotOf(m_handle, &status));
    // The task has not beaten yet, so the mark found below can only come from the poll.
    ASSERT_EQ(0u, status);
    int answer = -1;
    ASSERT_TRUE(m_driver.run([&] { answer = vmTaskRuntimeShouldExit(m_handle); }));
    EXPECT_EQ(0, answer);
    ASSERT_TRUE(swWd_testSlotOf(m_handle, &status));
    EXPECT_EQ(SWWD_ALIVE, status);
}

TEST_F(SwWatchdogTest, FullTableAndUnknownTaskChangeNothing) {
    // Made-up handles with no task behind them; m_handle stays null, so TearDown does not try to
    // delete them.
    auto* first = reinterpret_cast<xTaskHandle>(0x1000);
    auto* second = reinterpret_cast<xTaskHandle>(0x2000);
    addTaskToWd(first);
    addTaskToWd(second); // the only slot is taken
    // Removing a task that got no slot must leave the first task's slot alone.
    removeTaskFromWd(second);
    uint32_t status = 0;
    EXPECT_TRUE(swWd_testSlotOf(first, &status));
    EXPECT_FALSE(swWd_testSlotOf(second, &status));
    removeTaskFromWd(first);
    EXPECT_FALSE(swWd_testSlotOf(first, &status));
}

} // namespace
