/*
 * Checks that the task runtime and watchdog calls are passed on to an installed table of
 * operations and fall back to defaults without one. The fake operations append a text to one
 * shared list and give fixed answers, so a test can compare both what was called and what came
 * back. The installed tables are global state: the fixture clears the list before each test and
 * removes the tables after it.
 */
#include "posixOsTaskRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the installed operations were asked, in order.
std::vector<std::string>& calls() {
    static std::vector<std::string> recorded;
    return recorded;
}

// Records whether a handle arrived, for example "started task" or "started null", then passes the
// chosen answer back.
int recordReport(const char* name, xTaskHandle task, int answer) {
    calls().push_back(std::string(name) + (task != nullptr ? " task" : " null"));
    return answer;
}

int started(xTaskHandle task) { return recordReport("started", task, 0); }
// Answers 1 while the others answer 0. Neither value is the default -1, so a result shows whether
// the installed operation was reached.
int shouldExit(xTaskHandle task) { return recordReport("shouldExit", task, 1); }
int initializingFailed(xTaskHandle task) { return recordReport("initializingFailed", task, 0); }
int finished(xTaskHandle task) { return recordReport("finished", task, 0); }
void heartbeat(void) { calls().push_back("heartbeat"); }
void setStatus(uint16_t status) { calls().push_back("status " + std::to_string(status)); }

// The setters are given the address of these tables, which have static storage and so outlive each
// installation.
const sTaskRuntimeOps kRuntime = {started, shouldExit, initializingFailed, finished};
const sTaskWatchdogOps kWatchdog = {heartbeat, setStatus};

// A handle only compared, never used.
xTaskHandle someTask() { return reinterpret_cast<xTaskHandle>(&calls()); }

// name must match the text its operation records, because the expected entry is built from it.
struct ReportCase {
    const char* name;
    int (*report)(xTaskHandle);
    int installedAnswer;
};
const ReportCase kReports[] = {
    {"started", vmTaskRuntimeStarted, 0},
    {"shouldExit", vmTaskRuntimeShouldExit, 1},
    {"initializingFailed", vmTaskRuntimeInitializingFailed, 0},
    {"finished", vmTaskRuntimeFinished, 0},
};

class OsTaskRuntime : public ::testing::Test {
  protected:
    void SetUp() override { calls().clear(); }
    // Runs after a failed test too, so no table stays installed for the next one.
    void TearDown() override {
        posixOs_setTaskRuntime(nullptr);
        posixOs_setTaskWatchdog(nullptr);
    }
};

// With nothing installed every report fails and the watchdog calls reach
// nobody.
void expectTheDefaults() {
    for (const auto& c : kReports) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, c.report(someTask()));
    }
    swWdHeartbeat();
    setTaskStatus(1);
    // The recording operations would leave an entry here if a table were still installed.
    EXPECT_TRUE(calls().empty());
}

// Without a start-up no task has a record: every report fails, so a task
// loop polling vmTaskRuntimeShouldExit ends at once.
TEST_F(OsTaskRuntime, ReportsFindNoTaskUntilARuntimeIsInstalled) { expectTheDefaults(); }

TEST_F(OsTaskRuntime, InstalledOperationsGetEveryCallAndItsAnswerComesBack) {
    posixOs_setTaskRuntime(&kRuntime);
    posixOs_setTaskWatchdog(&kWatchdog);
    for (const auto& c : kReports) {
        SCOPED_TRACE(c.name);
        calls().clear();
        EXPECT_EQ(c.installedAnswer, c.report(someTask()));
        // Comparing the whole list also proves that the operation ran exactly once and that the
        // handle was not lost on the way.
        EXPECT_EQ(std::vector<std::string>{std::string(c.name) + " task"}, calls());
    }
    calls().clear();
    swWdHeartbeat();
    setTaskStatus(1);
    setTaskStatus(0);
    EXPECT_EQ((std::vector<std::string>{"heartbeat", "status 1", "status 0"}), calls());
}

TEST_F(OsTaskRuntime, NullRestoresTheDefaults) {
    // Installed first so that there is something to undo: if null were ignored, the reports would
    // answer 0 or 1 instead of -1.
    posixOs_setTaskRuntime(&kRuntime);
    posixOs_setTaskWatchdog(&kWatchdog);
    posixOs_setTaskRuntime(nullptr);
    posixOs_setTaskWatchdog(nullptr);
    expectTheDefaults();
}

} // namespace
