// A setting changed just before the panel resets survives the restart: the
// reset waits until the persistence task has stored it. Each start is a
// process of its own on the scenario's board root; the first one ends
// through the board's reset, as the panel does.

#include "BoardRoot.h"
#include "Scenario.h"
#include "StartTask.h"
#include "WaitUntil.h"

#include "bsp.h"
#include "vmAssert.h"
#include "vmCommand.h"
#include "persistenceOnBoard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

// The Modbus interface's baud rate, a persistent setting of the panel.
constexpr tDAP kBaud = {0, 251, 0, 100};
constexpr uint32_t kChangedBaud = 38400; // the default is 19200

// The standby delay and its byte in the user area (behind the 64-byte
// header), where the first start's change shows that the task runs.
constexpr tDAP kStandby = {0, 80, 0, 50};
constexpr uint32_t kStandbySlot = 64 + 1146;
constexpr uint8_t kChangedStandby = 7;

const sTaskInfo kNoTasks[] = {{}};

// What StartTask_Init brings up in the panel, without the table's tasks:
// the board's storage, the variable manager, the task "persistence" and
// the command callback.
void startPanel() {
    ASSERT_EQ(0, STORAGE_Init(&storageDefinition));
    StartTask_installPersistence();
    StartTask_testSetTables(kNoTasks, 0, nullptr, 0);
    ASSERT_EQ(0, StartTask_Init());
}

// Changes the standby delay and waits until the task "persistence" has
// stored it: from then on the task serves its queue (it registers its
// callback first, which a reset inside a change notification would block).
void waitForThePersistenceTask() {
    uint8_t minutes = kChangedStandby;
    ASSERT_EQ(0, setVMValue(kStandby.UnitId, kStandby.FunctionGroup, kStandby.FunctionNr,
                            kStandby.VariableId, &minutes, nullptr));
    ASSERT_TRUE(waitUntil([] {
        uint8_t stored = 0;
        return STORAGE_ReadArea(STORAGE_USER, kStandbySlot, 1, &stored) == 0 &&
               stored == kChangedStandby;
    }));
}

uint32_t baud() {
    uint32_t value = 0;
    EXPECT_EQ(0, getVMValueSized(kBaud.UnitId, kBaud.FunctionGroup, kBaud.FunctionNr,
                                 kBaud.VariableId, &value, sizeof(value)));
    return value;
}

// A start that changes the baud rate and at once resets the panel: by
// command 9 (args[0] "command"), as a fatal error does (args[0] "fatal") or
// through a failed invariant of the variable manager (args[0] "assertion").
QOR_SCENARIO_STEP(changeThenReset) {
    startPanel();
    waitForThePersistenceTask();
    uint32_t changed = kChangedBaud;
    ASSERT_EQ(0, setVMValue(kBaud.UnitId, kBaud.FunctionGroup, kBaud.FunctionNr, kBaud.VariableId,
                            &changed, nullptr));
    if (args.at(0) == "command") {
        uint8_t command = VM_CMD_END_PROGRAM;
        (void)setVMValueDAP(&VM_COMMAND_DAP, &command, nullptr);
    } else if (args.at(0) == "fatal") {
        BSP_Ioctl(BSP_RESET, const_cast<char*>("ui_main"));
    } else {
        VM_ASSERT(changed == 0, "a broken invariant");
    }
    scenarioReportComplete(); // not reached: the reset ends the process
}

QOR_SCENARIO_STEP(reportBaud) {
    startPanel();
    scenarioReport("baud", std::to_string(baud()));
    scenarioReportComplete();
}

TEST(ResetKeepsSettings, ASettingWrittenJustBeforeTheResetSurvivesIt) {
    const struct {
        const char* reset;
        int status; // how the first start ends
    } kResets[] = {{"command", 1}, {"fatal", 1}, {"assertion", -SIGABRT}};
    for (const auto& c : kResets) {
        SCOPED_TRACE(c.reset);
        TestBoardRoot root;
        ScenarioRun first = scenarioRunStep(root.path(), "changeThenReset", {c.reset});
        EXPECT_EQ(c.status, first.status) << first.output;
        EXPECT_FALSE(first.completed) << first.output;
        EXPECT_EQ(std::string::npos, first.output.find("not stored")) << first.output;
        ScenarioRun restart = scenarioRunStep(root.path(), "reportBaud");
        ASSERT_EQ(0, restart.status) << restart.output;
        EXPECT_EQ(std::to_string(kChangedBaud), restart.reported["baud"]);
    }
}

} // namespace
