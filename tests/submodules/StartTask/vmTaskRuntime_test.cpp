#include "StartupTestSupport.h"
#include "ThreadCount.h"
#include "WaitUntil.h"
#include "vmHooks.h"
#include "vmTaskRuntime.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr tDAP kEnableDap = {0, 251, 0, 0};
constexpr tDAP kStateDap = {0, 251, 0, 1};

// The address written out here is that of kEnableDap; the two must stay the same, or the rows
// would watch another variable.
void setEnable(uint8_t enable) {
    ASSERT_EQ(0, setVMValueSized(0, 251, 0, 0, &enable, sizeof(enable), nullptr));
}

// The state variable as the runtime would have published it before.
void setPublishedState(uint8_t state) {
    // Changes just the variable; the runtime's own state is set apart from it with
    // vmTaskRuntime_testSetState.
    ASSERT_EQ(0, setVMValueSized(0, 251, 0, 1, &state, sizeof(state), nullptr));
}

// Gives the same answer for whatever function is asked about. Installed as a hook during a pass,
// it makes the enable variable unreadable.
uint8_t answerBlocked(uint8_t, uint8_t, uint16_t) { return 2; }

// ---------------------------------------------------------------------------
// One pass, with test create and delete operations.
// ---------------------------------------------------------------------------

xTaskHandle const kFakeHandle = reinterpret_cast<xTaskHandle>(0x4000);
std::atomic<bool> g_createSucceeds{true};
std::atomic<int> g_creates{0};
std::atomic<int> g_deletes{0};

xTaskHandle fakeCreate(const sTaskInfo*) {
    ++g_creates;
    return g_createSucceeds.load() ? kFakeHandle : nullptr;
}

// The handle passed to the delete has to be the one the row holds.
int fakeDelete(const sTaskInfo*, xTaskHandle handle) {
    EXPECT_EQ(kFakeHandle, handle);
    ++g_deletes;
    return 0;
}

// For ENABLE_UNREADABLE the variable itself holds 1 and just the reading is blocked, so a pass
// that overlooked the failed read would create a task and fail the case.
enum eEnable { ENABLE_OFF, ENABLE_ON, ENABLE_UNREADABLE };
constexpr int kNoPublication = -1;

// One pass: the planted state and enable, then the state expected afterwards, the number of
// creates and deletes, and the value published, or kNoPublication.
struct PassCase {
    eVMTaskRuntimeState state;
    eEnable enable;
    bool createSucceeds;
    eVMTaskRuntimeState expected;
    int creates;
    int deletes;
    int published;
};

// Only TASK_NOT_RUNNING leads to a create: with enable on the pass publishes 2, or 1 when the
// create fails. A failed creation is left without a delete, since no task exists. Switching off
// while a task initialises changes nothing until the task reports, and switching on again does not
// call back a task that was told to exit. The published values are plain numbers, so renumbering
// the states would fail here.
const PassCase kPassCases[] = {
    {TASK_NOT_RUNNING, ENABLE_ON, true, TASK_INITIALIZING, 1, 0, 2},
    {TASK_NOT_RUNNING, ENABLE_ON, false, TASK_CREATION_FAILED, 1, 0, 1},
    {TASK_NOT_RUNNING, ENABLE_OFF, true, TASK_NOT_RUNNING, 0, 0, kNoPublication},
    {TASK_NOT_RUNNING, ENABLE_UNREADABLE, true, TASK_NOT_RUNNING, 0, 0, kNoPublication},
    {TASK_CREATION_FAILED, ENABLE_ON, true, TASK_CREATION_FAILED, 0, 0, kNoPublication},
    {TASK_CREATION_FAILED, ENABLE_OFF, true, TASK_NOT_RUNNING, 0, 0, 0},
    {TASK_INITIALIZING, ENABLE_ON, true, TASK_INITIALIZING, 0, 0, kNoPublication},
    {TASK_INITIALIZING, ENABLE_OFF, true, TASK_INITIALIZING, 0, 0, kNoPublication},
    {TASK_INITIALIZING_FAILED, ENABLE_ON, true, TASK_INITIALIZING_FAILED, 0, 0, kNoPublication},
    {TASK_INITIALIZING_FAILED, ENABLE_OFF, true, TASK_NOT_RUNNING, 0, 1, 0},
    {TASK_RUNNING, ENABLE_ON, true, TASK_RUNNING, 0, 0, kNoPublication},
    {TASK_RUNNING, ENABLE_OFF, true, TASK_SHOULD_EXIT, 0, 0, 5},
    {TASK_SHOULD_EXIT, ENABLE_ON, true, TASK_SHOULD_EXIT, 0, 0, kNoPublication},
    {TASK_SHOULD_EXIT, ENABLE_OFF, true, TASK_SHOULD_EXIT, 0, 0, kNoPublication},
    {TASK_EXITING, ENABLE_ON, true, TASK_EXITING, 0, 0, kNoPublication},
    {TASK_EXITING, ENABLE_OFF, true, TASK_EXITING, 0, 0, kNoPublication},
    {TASK_FINISHED, ENABLE_ON, true, TASK_NOT_RUNNING, 0, 1, 0},
    {TASK_FINISHED, ENABLE_OFF, true, TASK_NOT_RUNNING, 0, 1, 0},
};

class VmTaskRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_testReset();
        StartTask_testReset();
        // The row has to be in the table before initVMTaskRuntime, which sets up the state of the
        // rows.
        StartTask_testSetTables(nullptr, 0, &m_row, 1);
        ASSERT_EQ(0, initVMTaskRuntime());
    }

    void TearDown() override {
        // Keeps the counting create and delete out of the tests that need real tasks.
        vmTaskRuntime_testSetTaskOps(nullptr, nullptr);
        StartTask_testReset();
    }

    // The row takes the address of m_driver, which is declared after it and not constructed yet;
    // nothing may use the driver through it before the fixture is complete.
    sVMTaskInfo m_row{testTaskRow("vmtask", TaskDriver::entry, &m_driver, false), kEnableDap,
                      kStateDap};
    TaskDriver m_driver;
};

TEST_F(VmTaskRuntimeTest, PassActsOnStateAndEnable) {
    vmTaskRuntime_testSetTaskOps(fakeCreate, fakeDelete);
    for (const PassCase& c : kPassCases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " enable " << c.enable);
        setEnable(c.enable == ENABLE_OFF ? 0 : 1);
        // The variable and the runtime's own state are set alike, as if an earlier pass had left
        // them so.
        setPublishedState(static_cast<uint8_t>(c.state));
        vmTaskRuntime_testSetState(0, c.state, c.state == TASK_NOT_RUNNING ? nullptr : kFakeHandle);
        g_createSucceeds = c.createSucceeds;
        g_creates = 0;
        g_deletes = 0;
        // Created after the preparing writes, so it records what the pass publishes and not the
        // planted state.
        ValueWatcher watcher(kStateDap, 1);
        if (c.enable == ENABLE_UNREADABLE) {
            g_vmHooks.isFunctionBlocked = answerBlocked;
        }
        handleVMTasks();
        // Put back right after the pass, so the block does not reach the checks or the writes of
        // the next case.
        g_vmHooks.isFunctionBlocked = vmHooks_defaults().isFunctionBlocked;

        EXPECT_EQ(c.expected, vmTaskRuntime_testState(0));
        EXPECT_EQ(c.creates, g_creates.load());
        EXPECT_EQ(c.deletes, g_deletes.load());
        std::vector<uint32_t> expected;
        if (c.published != kNoPublication) {
            expected.push_back(static_cast<uint32_t>(c.published));
        }
        EXPECT_EQ(expected, watcher.values());
        if (c.deletes > 0) {
            EXPECT_EQ(nullptr, vmTaskRuntime_testHandle(0));
        }
        // Holds for a task just created and for one that was already initialising, which must keep
        // its handle.
        if (c.expected == TASK_INITIALIZING) {
            EXPECT_EQ(kFakeHandle, vmTaskRuntime_testHandle(0));
        }
    }
}

TEST_F(VmTaskRuntimeTest, InitPublishesNotRunningFromTheCallingThread) {
    // A different value is planted first, so the 0 seen below is known to come from the
    // initialisation.
    setPublishedState(TASK_RUNNING);
    ValueWatcher watcher(kStateDap, 1);
    ASSERT_EQ(0, initVMTaskRuntime());
    ASSERT_EQ(1u, watcher.publications().size());
    EXPECT_EQ(0u, watcher.publications()[0].value);
    EXPECT_EQ(nullptr, watcher.publications()[0].sender); // the main thread is no task
}

TEST_F(VmTaskRuntimeTest, ReportWithUnknownHandlePublishesNothing) {
    ValueWatcher watcher(kStateDap, 1);
    auto* unknown = reinterpret_cast<xTaskHandle>(0x5000);
    EXPECT_EQ(-1, vmTaskRuntimeStarted(unknown));
    EXPECT_EQ(-1, vmTaskRuntimeShouldExit(unknown));
    EXPECT_EQ(-1, vmTaskRuntimeInitializingFailed(unknown));
    EXPECT_EQ(-1, vmTaskRuntimeFinished(unknown));
    // A row without a task has a null handle, so a null argument must not be taken for that row's
    // task.
    EXPECT_EQ(-1, vmTaskRuntimeStarted(nullptr));
    EXPECT_TRUE(watcher.values().empty());
    EXPECT_EQ(TASK_NOT_RUNNING, vmTaskRuntime_testState(0));
}

// ---------------------------------------------------------------------------
// Lifecycles with real tasks.
// ---------------------------------------------------------------------------

TEST_F(VmTaskRuntimeTest, DisableStopsARunningTask) {
    setEnable(1);
    ValueWatcher watcher(kStateDap, 1);
    handleVMTasks();
    xTaskHandle handle = vmTaskRuntime_testHandle(0);
    ASSERT_NE(nullptr, handle);
    ASSERT_TRUE(m_driver.run([handle] { EXPECT_EQ(0, vmTaskRuntimeStarted(handle)); }));
    setEnable(0);
    handleVMTasks();
    int answer = 0;
    // The poll does more than answer: it also moves the state from 5 to 6.
    ASSERT_TRUE(m_driver.run([&] { answer = vmTaskRuntimeShouldExit(handle); }));
    EXPECT_EQ(1, answer);
    ASSERT_TRUE(m_driver.run([handle] { EXPECT_EQ(0, vmTaskRuntimeFinished(handle)); }));
    // The body has to return before the next pass, which deletes the task.
    ASSERT_TRUE(m_driver.finish());
    handleVMTasks();
    // 2 comes from the creating pass, 4 from the start report, 5 from the pass after switching
    // off, 6 from the poll, 7 from the finish report, and 0 from the pass that deletes the task.
    EXPECT_EQ((std::vector<uint32_t>{2, 4, 5, 6, 7, 0}), watcher.values());
    EXPECT_EQ(nullptr, vmTaskRuntime_testHandle(0));
    // The task's reports carry its handle, the passes the caller's (no task).
    std::vector<sPublication> publications = watcher.publications();
    EXPECT_EQ(handle, publications[1].sender);
    EXPECT_EQ(nullptr, publications[2].sender);
}

TEST_F(VmTaskRuntimeTest, TaskFinishedWhileEnabledIsCreatedAgain) {
    setEnable(1);
    handleVMTasks();
    xTaskHandle handle = vmTaskRuntime_testHandle(0);
    // The task reports its end without having reported its start; the runtime accepts this from
    // the initialising state.
    ASSERT_TRUE(m_driver.run([handle] { EXPECT_EQ(0, vmTaskRuntimeFinished(handle)); }));
    ASSERT_TRUE(m_driver.finish());
    ValueWatcher watcher(kStateDap, 1);
    // This pass only deletes the finished task. The new one is created by the next pass, so a
    // restart takes two.
    handleVMTasks();
    EXPECT_EQ(TASK_NOT_RUNNING, vmTaskRuntime_testState(0));
    handleVMTasks();
    EXPECT_EQ(TASK_INITIALIZING, vmTaskRuntime_testState(0));
    EXPECT_EQ((std::vector<uint32_t>{0, 2}), watcher.values());
    ASSERT_TRUE(m_driver.run([] {})); // a new task runs the body
    ASSERT_TRUE(m_driver.finish());
    // TearDown deletes no task, so the test has to remove the second one itself.
    EXPECT_EQ(0, deleteTask(&m_row.taskInfo, vmTaskRuntime_testHandle(0)));
}

TEST_F(VmTaskRuntimeTest, FailedInitialisationStaysUntilDisabled) {
    setEnable(1);
    handleVMTasks();
    xTaskHandle handle = vmTaskRuntime_testHandle(0);
    ASSERT_TRUE(m_driver.run([handle] { EXPECT_EQ(0, vmTaskRuntimeInitializingFailed(handle)); }));
    ASSERT_TRUE(m_driver.finish());
    // Two passes with enable still on show that a failed initialisation is not tried again by
    // itself.
    handleVMTasks();
    handleVMTasks();
    EXPECT_EQ(TASK_INITIALIZING_FAILED, vmTaskRuntime_testState(0));
    setEnable(0);
    // The pass with enable off deletes the failed task and clears the state; only then does
    // switching on create a new one.
    handleVMTasks();
    EXPECT_EQ(TASK_NOT_RUNNING, vmTaskRuntime_testState(0));
    setEnable(1);
    handleVMTasks();
    EXPECT_EQ(TASK_INITIALIZING, vmTaskRuntime_testState(0));
    EXPECT_NE(nullptr, vmTaskRuntime_testHandle(0));
    ASSERT_TRUE(m_driver.run([] {})); // a new task runs the body
    ASSERT_TRUE(m_driver.finish());
    EXPECT_EQ(0, deleteTask(&m_row.taskInfo, vmTaskRuntime_testHandle(0)));
}

// A task that reports its start as its very first statement, then waits to
// be told to finish.
std::atomic<bool> g_finishRequested{false};

void reportAtOnce(void*) {
    // The task asks the system for its handle, because it may run before the creating call has
    // returned the handle to the runtime.
    xTaskHandle self = posixOs_task_getCurrentTaskHandle();
    (void)vmTaskRuntimeStarted(self);
    while (!g_finishRequested.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    (void)vmTaskRuntimeFinished(self);
}

TEST_F(VmTaskRuntimeTest, StartReportRacingTheCreationIsNeverLost) {
    // Whether the report or the return of the creating call comes first varies from round to
    // round; many rounds give both orders a chance.
    constexpr int kRounds = 200;
    sVMTaskInfo row{testTaskRow("racer", reportAtOnce, nullptr, false), kEnableDap, kStateDap};
    StartTask_testSetTables(nullptr, 0, &row, 1);
    // The table was replaced after SetUp, so the runtime has to be initialised again for the new
    // row.
    ASSERT_EQ(0, initVMTaskRuntime());
    setEnable(1);
    const int threadsBefore = testThreadCount();
    ValueWatcher watcher(kStateDap, 1);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Cleared before the pass that creates the task, or the new task would see the last
        // round's request and finish at once.
        g_finishRequested = false;
        watcher.clear();
        handleVMTasks();
        ASSERT_TRUE(waitUntil([] { return vmTaskRuntime_testState(0) == TASK_RUNNING; }));
        g_finishRequested = true;
        ASSERT_TRUE(waitUntil([] { return vmTaskRuntime_testState(0) == TASK_FINISHED; }));
        handleVMTasks();
        // 2 has to come before 4 even when the task reports before its creation has returned. 5
        // and 6 are missing because enable stays on and the task ends by itself.
        ASSERT_EQ((std::vector<uint32_t>{2, 4, 7, 0}), watcher.values());
    }
    // A thread may end a little after its task is deleted, so the count is awaited. The last pass
    // left no task running, so it has to return to the value from before the rounds.
    EXPECT_TRUE(waitUntil([&] { return testThreadCount() == threadsBefore; }));
}

} // namespace
