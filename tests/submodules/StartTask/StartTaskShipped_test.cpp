// The start-up with the shipped task tables and application.

#include "StartupTestSupport.h"
#include "BoardRoot.h"
#include "ChildProcess.h"
#include "WaitUntil.h"
#include "bsp.h"
#include "bspPath.h"
#include "cr.h"
#include "rtc.h"
#include "vmHooks.h"
#include "vmTaskRuntime.h"
#include "vmevents.h"
#include "vmlang.h"
#include "vmtime.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <pty.h>
#include <set>

namespace {

std::multiset<std::string> threadNames() {
    std::multiset<std::string> names;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names.insert(name);
        }
    }
    closedir(dir);
    return names;
}

uint8_t modbusState() {
    uint8_t state = 0xFF;
    EXPECT_EQ(0, getVMValueSized(0, 251, 0, 1, &state, sizeof(state)));
    return state;
}

// The shipped table starts the UI task, whose display and touch open board
// paths: they stay inside a board tree.
void useBoard(const TestBoardRoot& board) {
    setenv("QOR_BOARD_ROOT", board.path().c_str(), 1);
    bspPathReload();
}

TEST(StartTaskShipped, InitStartsTheTableTasksAndPublishesNotRunning) {
    TestBoardRoot board;
    ChildResult child = testRunInChild([&board] {
        useBoard(board);
        ResetRecorder resets;
        EXPECT_EQ(0, StartTask_Init());
        // A task names its thread as it starts. (The timer thread that "CR"
        // starts first inherits its name.)
        for (const char* name :
             {"VMTask", "ui_main", "ui_vmhlp", "lists", "bspSync", "usermanagement", "CR"}) {
            EXPECT_TRUE(waitUntil([name] { return threadNames().count(name) >= 1; })) << name;
        }
        EXPECT_EQ(0, modbusState());
        EXPECT_TRUE(resets.reasons().empty());
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST(StartTaskShipped, ModbusTaskStartsOnTheFirstTenSecondStep) {
    // The task opens the board's serial line: a pseudo-terminal in a board tree.
    int lineMaster = -1;
    int lineSlave = -1;
    char lineName[128] = {};
    ASSERT_EQ(0, openpty(&lineMaster, &lineSlave, lineName, nullptr, nullptr));
    TestBoardRoot board("factory", lineName);
    ChildResult child = testRunInChild([&board] {
        useBoard(board);
        EXPECT_EQ(0, StartTask_Init());
        StartTask_tenSecondStep();
        EXPECT_NE(nullptr, vmTaskRuntime_testHandle(0));
        EXPECT_TRUE(waitUntil([] { return modbusState() == TASK_RUNNING; }));
        // The poll timer's threads may carry the task's name as well.
        EXPECT_TRUE(waitUntil([] { return threadNames().count("modbus") >= 1; }));
    });
    EXPECT_EQ(0, child.status) << child.output;
    close(lineMaster);
    close(lineSlave);
}

constexpr uint32_t kFrozenClock = 1615125909; // 2021-03-07 14:05:09 UTC

bool frozenClock(uint32_t* now) {
    *now = kFrozenClock;
    return true;
}

// The start-up hands the variable manager its texts, clock and alarm
// bookkeeping, and the start task's second moves the clock variables.
TEST(StartTaskShipped, InitWiresTheClockTextsAndAlarms) {
    TestBoardRoot board;
    ChildResult child = testRunInChild([&board] {
        useBoard(board);
        RTC_testSetHostTime(frozenClock);
        EXPECT_EQ(0, StartTask_Init());
        EXPECT_EQ(&timeSetCallback, g_vmHooks.timeSetCallback);
        EXPECT_EQ(&getMyDt, g_vmHooks.getMyDt);
        EXPECT_EQ(&vmEvents_alarmWritten, g_vmHooks.alarmWritten);
        ASSERT_EQ(0, lang_SetLang(1));
        EXPECT_STREQ("Information", g_vmHooks.text.getLDString(0, 238));
        StartTask_secondStep();
        uint32_t seconds = 0;
        EXPECT_EQ(0, getVMValueSized(0, 80, 6, 10, &seconds, sizeof(seconds)));
        EXPECT_EQ(kFrozenClock, seconds);
        StartTask_secondStep();
        EXPECT_EQ(0, getVMValueSized(0, 80, 6, 10, &seconds, sizeof(seconds)));
        EXPECT_EQ(kFrozenClock + 1, seconds);
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST(StartTaskShipped, GlueCopiesTheSensorValues) {
    vm_testReset();
    const int16_t room = 215;
    const uint8_t humidity = 45;
    const int16_t sensor8 = -50;
    const int16_t sensor9 = 300;
    ASSERT_EQ(0, setVMValueSized(0, 201, 1, 35601, &room, sizeof(room), nullptr));
    ASSERT_EQ(0, setVMValueSized(0, 201, 1, 35605, &humidity, sizeof(humidity), nullptr));
    ASSERT_EQ(0, setVMValueSized(0, 201, 8, 35601, &sensor8, sizeof(sensor8), nullptr));
    ASSERT_EQ(0, setVMValueSized(0, 201, 9, 35601, &sensor9, sizeof(sensor9), nullptr));
    syncModbusDaps();
    int16_t target = 0;
    uint16_t word = 0;
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 20, &target, sizeof(target)));
    EXPECT_EQ(room, target);
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 21, &word, sizeof(word)));
    EXPECT_EQ(humidity, word);
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 22, &target, sizeof(target)));
    EXPECT_EQ(sensor8, target);
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 23, &target, sizeof(target)));
    EXPECT_EQ(sensor9, target);
}

} // namespace
