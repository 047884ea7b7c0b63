/*
 * Drives the start task from its command line to its running loop and compares counted board
 * calls, recorded resets and variable values with exact expectations. The fixture resets the
 * variable manager, the start task and the call counters before each of its tests, and a reset is
 * recorded instead of ending the process. Parser and step tests call the functions directly, while
 * complete start-ups run in child processes, whose threads and global settings end with the child.
 * Tests that drive ten-second steps or the loop first set an empty table, then initialise the
 * watchdog and the task runtime.
 */
#include "StartupTestSupport.h"
#include "BoardRoot.h"
#include "ChildProcess.h"
#include "FakeTicks.h"
#include "WaitUntil.h"
#include "bsp.h"
#include "bspPath.h"
#include "swWatchdog.h"
#include "vmHooks.h"
#include "vmTaskRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

constexpr tDAP kCommandDap = {0, 0, 0, 4045};
constexpr tDAP kMinutesDap = {0, 80, 0, 130};
// Empty task tables: nothing is created, supervised or driven.
const sTaskInfo kNoRows[1] = {};

class StartTaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_testReset();
        StartTask_testReset();
        // The counters add up over the whole process, so clearing them here lets each test expect
        // absolute numbers.
        BSP_TestResetCallCounts();
    }
    void TearDown() override { StartTask_testReset(); }

    // As a member it is built before SetUp and destroyed after TearDown, so the recording hook
    // covers both.
    ResetRecorder m_resets;
};

// ---------------------------------------------------------------------------
// Command line, in the process.
// ---------------------------------------------------------------------------

eStartTaskCommandLine parse(std::vector<std::string> args) {
    // The option parser skips argv[0] as the program name. It has to be inserted before the
    // pointers are taken, since growing the vector moves the strings.
    args.insert(args.begin(), "qorkernel");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    // argv ends with a null pointer that argc does not count, as in a real main().
    argv.push_back(nullptr);
    optind = 0; // the C library's parser starts afresh
    return StartTask_parseCommandLine(static_cast<int>(args.size()), argv.data());
}

struct UnitIdCase {
    const char* argument;
    eStartTaskCommandLine result;
    uint16_t unitId; // afterwards; 0x1234 (untouched) when refused
};

// The accepted rows cover the prefixes of a C number and both ends of a 16-bit id: 0x41 is 4 * 16
// + 1 = 65, and 65535 is the largest value. The refused rows are one above that, a number beyond
// 32 bits, a negative one, no digits, digits with a tail, and an empty argument.
const UnitIdCase kUnitIdCases[] = {
    {"0x41", STARTTASK_CMDLINE_GO_ON, 65},
    {"65535", STARTTASK_CMDLINE_GO_ON, 65535},
    {"010", STARTTASK_CMDLINE_GO_ON, 8}, // octal
    {"0", STARTTASK_CMDLINE_GO_ON, 0},
    {"65536", STARTTASK_CMDLINE_EXIT_1, 0x1234},
    {"99999999999", STARTTASK_CMDLINE_EXIT_1, 0x1234},
    {"-5", STARTTASK_CMDLINE_EXIT_1, 0x1234},
    {"abc", STARTTASK_CMDLINE_EXIT_1, 0x1234},
    {"12x", STARTTASK_CMDLINE_EXIT_1, 0x1234},
    {"", STARTTASK_CMDLINE_EXIT_1, 0x1234},
};

TEST_F(StartTaskTest, UnitIdOptionTakesACNumberInTheIdRange) {
    for (const UnitIdCase& c : kUnitIdCases) {
        SCOPED_TRACE(c.argument);
        // A known id beforehand shows that a refused argument leaves the old one in place.
        setMyUnitId(0x1234);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.result, parse({"-u", c.argument}));
        (void)testing::internal::GetCapturedStdout();
        std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.unitId, getMyUnitId());
        // The whole of stderr is compared, so an accepted id must print nothing there and a
        // refused one exactly this line.
        EXPECT_EQ(c.result == STARTTASK_CMDLINE_GO_ON
                      ? ""
                      : std::string("Invalid unit id `") + c.argument + "'.\n",
                  error);
    }
}

// Options act in the order given: -w has already enabled the watchdog when -h ends the parsing, so
// the call count is 1 although the result asks for an exit.
TEST_F(StartTaskTest, WatchdogOptionActsBeforeTheUsageEnds) {
    TestBoardRoot board;
    ASSERT_EQ(0, setenv("QOR_BOARD_ROOT", board.path().c_str(), 1));
    bspPathReload();
    testing::internal::CaptureStdout();
    EXPECT_EQ(STARTTASK_CMDLINE_EXIT_0, parse({"-w", "-h"}));
    std::string usage = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, BSP_TestCallCount(BSP_WDENABLE));
    // Position 0 means that the output begins with this line; further text may follow.
    EXPECT_EQ(0u, usage.find("Usage: qorkernel [-w] [-i <ip address>] [-u <unit id>] \n"));
    unsetenv("QOR_BOARD_ROOT");
    bspPathReload();
}

TEST_F(StartTaskTest, AddressOptionChangesNothing) {
    setMyUnitId(7);
    EXPECT_EQ(STARTTASK_CMDLINE_GO_ON, parse({"-i", "10.0.0.1"}));
    EXPECT_EQ(7, getMyUnitId());
    EXPECT_EQ(0, BSP_TestCallCount(BSP_WDENABLE));
}

// ---------------------------------------------------------------------------
// Start-up, each in a child process.
// ---------------------------------------------------------------------------

void neverRuns(void*) { ADD_FAILURE() << "a row with a 16-character name ran"; }

// Thread ids of this process by thread name.
std::map<std::string, long> threadIdsByName() {
    // Threads that share a name share one entry, and the one read last keeps it.
    std::map<std::string, long> ids;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) {
        return ids;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        // The kernel ends the name with a newline, which getline drops.
        std::getline(comm, name);
        ids[name] = std::strtol(entry->d_name, nullptr, 10);
    }
    closedir(dir);
    return ids;
}

// Keeps its thread in existence so that its name can still be found when the test looks for it.
void stayAlive(void*) {
    for (;;) {
        vTaskDelay(1000);
    }
}

// The middle row has a 16-character name, one more than a Linux thread name can hold. It must be
// skipped without output and without stopping the row after it.
TEST_F(StartTaskTest, InitCreatesTheRowsInOrderSilently) {
    ChildResult child = testRunInChild([this] {
        const sTaskInfo rows[] = {
            testTaskRow("first", stayAlive, nullptr, false),
            testTaskRow("sixteen_chars_xx", neverRuns, nullptr, false),
            testTaskRow("third", stayAlive, nullptr, false),
        };
        StartTask_testSetTables(rows, 3, nullptr, 0);
        EXPECT_EQ(0, StartTask_Init());
        EXPECT_EQ(1, isInitialised);
        EXPECT_EQ(2, BSP_TestCallCount(BSP_WDHEARTBEAT));
        // A task names its thread as it starts.
        std::map<std::string, long> ids;
        // Each try replaces ids, so the checks below work on the snapshot that ended the wait, or
        // on the last one if the wait ran out.
        EXPECT_TRUE(waitUntil([&ids] {
            ids = threadIdsByName();
            return ids.count("first") == 1 && ids.count("third") == 1;
        }));
        // These assertions come before the comparison because operator[] would insert a missing
        // name with id 0.
        ASSERT_EQ(1u, ids.count("first"));
        ASSERT_EQ(1u, ids.count("third"));
        // Linux normally hands out rising thread ids, so the lower id belongs to the thread
        // created first.
        EXPECT_LT(ids["first"], ids["third"]);
        // A thread name is cut to 15 characters, so this is how the refused row would appear if it
        // had been started.
        EXPECT_EQ(0u, ids.count("sixteen_chars_x"));
        // The command callback is registered.
        uint8_t command = 9;
        setVMValueSized(0, 0, 0, 4045, &command, sizeof(command), nullptr);
        EXPECT_EQ(std::vector<std::string>{"(null)"}, m_resets.reasons());
    });
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_EQ("", child.output);
}

int failingInitVM() { return 1; }

TEST_F(StartTaskTest, FailedVariableManagerEndsTheProcessSilently) {
    ChildResult child = testRunInChild([this] {
        StartTask_testSetTables(kNoRows, 0, nullptr, 0);
        StartTask_testSetInitVM(failingInitVM);
        StartTask_Init();
        // The recorder lets StartTask_Init continue after the reset, so more than one reason may
        // be present. Only the first is compared, and the list must not be empty before it is
        // indexed.
        ASSERT_FALSE(m_resets.reasons().empty());
        EXPECT_EQ("(null)", m_resets.reasons()[0]);
    });
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_EQ("", child.output);
}

TEST_F(StartTaskTest, FailedAllocationsPrintTheirLineAndEndTheProcess) {
    struct AllocationCase {
        void (*fail)(bool);
        const char* line;
    };
    const AllocationCase cases[] = {
        {swWd_testFailAllocation, "Failed to alloc sw wdog\n"},
        {vmTaskRuntime_testFailAllocation, "Failed to alloc vmTaskRuntime\n"},
    };
    // One row in each table, so that both have something to allocate.
    static const sTaskInfo row = testTaskRow("unused", stayAlive, nullptr, false);
    static const sVMTaskInfo vmRow = {
        testTaskRow("unusedvm", stayAlive, nullptr, false), {0, 251, 0, 0}, {0, 251, 0, 1}};
    // Each case gets its own child, so the failure switched on for one allocation does not reach
    // the next case.
    for (const AllocationCase& c : cases) {
        SCOPED_TRACE(c.line);
        ChildResult child = testRunInChild([this, &c] {
            StartTask_testSetTables(&row, 0, &vmRow, 1);
            c.fail(true);
            StartTask_Init();
            // Text may still sit in the C library's buffer. Flushing it here passes it on before
            // an assertion can leave the body.
            std::fflush(stdout);
            ASSERT_FALSE(m_resets.reasons().empty());
            EXPECT_EQ("(null)", m_resets.reasons()[0]);
        });
        EXPECT_EQ(0, child.status) << child.output;
        EXPECT_EQ(c.line, child.output);
    }
}

// ---------------------------------------------------------------------------
// The start task's steps.
// ---------------------------------------------------------------------------

std::vector<portTickType> g_clockSteps;
void recordClockStep() { g_clockSteps.push_back(xTaskGetTickCount()); }

TEST_F(StartTaskTest, SecondStepBeatsTheHardwareAndStepsTheClock) {
    // The list is global and shared with the grid test, so entries of an earlier test must go
    // first.
    g_clockSteps.clear();
    StartTask_setClockStep(recordClockStep);
    for (int second = 0; second < 10; ++second) {
        StartTask_secondStep();
    }
    EXPECT_EQ(10, BSP_TestCallCount(BSP_WDHEARTBEAT));
    EXPECT_EQ(10u, g_clockSteps.size());
}

// Starts from 41 operating minutes, with no tasks to supervise, so that a count going on (42)
// differs from one starting again (1).
class OperatingMinutesTest : public StartTaskTest {
  protected:
    void SetUp() override {
        // The base has to run first: its resets would otherwise undo the table and the stored
        // minutes.
        StartTaskTest::SetUp();
        StartTask_testSetTables(kNoRows, 0, nullptr, 0);
        ASSERT_EQ(0, initSwWd());
        ASSERT_EQ(0, initVMTaskRuntime());
        uint32_t minutes = 41;
        ASSERT_EQ(0, setVMValueSized(0, 80, 0, 130, &minutes, sizeof(minutes), nullptr));
    }

    uint32_t minutes() {
        uint32_t value = 0;
        EXPECT_EQ(0, getVMValueSized(0, 80, 0, 130, &value, sizeof(value)));
        return value;
    }
};

// Six steps of ten seconds make one minute: after five the value is still 41, the sixth makes it
// 42.
TEST_F(OperatingMinutesTest, SixthTenSecondStepAddsOneMinute) {
    // Created after SetUp has written 41, so that write is not recorded and the single publication
    // is the step's own.
    ValueWatcher watcher(kMinutesDap, sizeof(uint32_t));
    for (int step = 0; step < 5; ++step) {
        StartTask_tenSecondStep();
    }
    EXPECT_EQ(41u, minutes());
    StartTask_tenSecondStep();
    EXPECT_EQ(42u, minutes());
    ASSERT_EQ(1u, watcher.publications().size());
    EXPECT_EQ(nullptr, watcher.publications()[0].sender);
}

int g_blockedAnswers = 0;
// Answers 2 (blocked) as often as g_blockedAnswers says, then 0. With 1, the first call gives 2
// and leaves 0; later calls give 0 and count on below zero.
uint8_t blockOnce(uint8_t, uint8_t, uint16_t) { return g_blockedAnswers-- > 0 ? 2 : 0; }

TEST_F(OperatingMinutesTest, UnreadableMinutesRestartAtOne) {
    for (int step = 0; step < 5; ++step) {
        StartTask_tenSecondStep();
    }
    // Armed only after five steps, so the one refusal falls into the sixth, where the minutes are
    // read. The stored 41 is then not used, and the write that follows gets through with 1.
    g_blockedAnswers = 1;
    g_vmHooks.isFunctionBlocked = blockOnce;
    StartTask_tenSecondStep();
    g_vmHooks.isFunctionBlocked = vmHooks_defaults().isFunctionBlocked;
    EXPECT_EQ(1u, minutes());
}

// Two cycles of ten seconds give 20 sleeps of 1000 ticks. The first clock step comes at tick 1000,
// not 0, so the loop sleeps before it steps.
TEST_F(StartTaskTest, StartTaskKeepsAOneSecondGrid) {
    StartTask_testSetTables(kNoRows, 0, nullptr, 0);
    ASSERT_EQ(0, initSwWd());
    ASSERT_EQ(0, initVMTaskRuntime());
    // Set by hand, because StartTask_Init does not run in this test.
    isInitialised = 1;
    StartTask_testSetCycleLimit(2);
    g_clockSteps.clear();
    StartTask_setClockStep(recordClockStep);
    {
        // The fake clock starts at 0 and has to be in place while StartTask runs, since
        // recordClockStep reads its ticks.
        FakeTicks ticks(0);
        StartTask(nullptr);
        EXPECT_EQ(std::vector<portTickType>(20, 1000), ticks.sleeps());
    }
    std::vector<portTickType> expected;
    for (portTickType tick = 1000; tick <= 20000; tick += 1000) {
        expected.push_back(tick);
    }
    EXPECT_EQ(expected, g_clockSteps);
    // Twenty seconds and two watchdog checks.
    EXPECT_EQ(22, BSP_TestCallCount(BSP_WDHEARTBEAT));
}

// ---------------------------------------------------------------------------
// The command variable.
// ---------------------------------------------------------------------------

struct CommandCase {
    tDAP dap;
    uint8_t command;
    bool resets;
};

// The second row differs from the first only in the function number, the third only in the value,
// so both address and value must match for a reset.
const CommandCase kCommandCases[] = {
    {kCommandDap, 9, true},
    {{0, 0, 1, 4045}, 9, false},
    {kCommandDap, 8, false},
};

TEST_F(StartTaskTest, CommandNineEndsTheProcess) {
    ASSERT_GE(registerVarchangedCB(commandCallback), 0);
    for (const CommandCase& c : kCommandCases) {
        // The casts print the numbers; a uint8_t would go out as a character.
        SCOPED_TRACE(testing::Message() << int(c.dap.FunctionNr) << " " << int(c.command));
        // Reasons pile up over the rows, so each row is judged by the growth of the list.
        size_t before = m_resets.reasons().size();
        uint8_t command = c.command;
        ASSERT_EQ(0, setVMValueSized(c.dap.UnitId, c.dap.FunctionGroup, c.dap.FunctionNr,
                                     c.dap.VariableId, &command, sizeof(command), nullptr));
        EXPECT_EQ(before + (c.resets ? 1 : 0), m_resets.reasons().size());
        // Back to 0, so that the next row's write changes the value again.
        command = 0;
        ASSERT_EQ(0, setVMValueSized(c.dap.UnitId, c.dap.FunctionGroup, c.dap.FunctionNr,
                                     c.dap.VariableId, &command, sizeof(command), nullptr));
    }
    // One reason in total also shows that writing 0 never caused a reset.
    EXPECT_EQ(std::vector<std::string>{"(null)"}, m_resets.reasons());
}

// Runs without the recorder, so the reset really ends the process. If the callback returned
// instead, std::exit(0) would give status 0 and fail the test. The empty pattern accepts whatever
// stderr holds.
TEST(StartTaskDeathTest, CommandNineExitsWithStatusOne) {
    EXPECT_EXIT(
        {
            vm_testReset();
            BSP_SetResetHook(nullptr);
            registerVarchangedCB(commandCallback);
            uint8_t command = 9;
            setVMValueSized(0, 0, 0, 4045, &command, sizeof(command), nullptr);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "");
}

} // namespace
