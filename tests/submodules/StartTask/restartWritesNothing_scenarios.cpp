// EEPROM cells wear out: a start of the panel that changes no setting
// writes nothing to the EEPROM. Each start is a process of its own on the
// scenario's board root; the storage write spy counts the device writes of
// the board, persistence and the hardware synchronisation's start.

#include "BoardRoot.h"
#include "Scenario.h"
#include "StartTask.h"

#include "bsp.h"
#include "sensorsync.h"
#include "persistenceOnBoard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const sTaskInfo kNoTasks[] = {{}};

int g_writes = 0;
std::string g_written; // "addr+len " of each write, for the failure message

void countWrite(int, uint32_t addr, uint32_t len) {
    ++g_writes;
    g_written += std::to_string(addr) + "+" + std::to_string(len) + " ";
}

// A start as the panel makes it, up to the hardware synchronisation's
// start (which copies the factory values into variables); reports the
// number of device writes.
QOR_SCENARIO_STEP(start) {
    STORAGE_TestSetWriteSpy(countWrite);
    ASSERT_EQ(0, BSP_Init());
    StartTask_installPersistence();
    StartTask_testSetTables(kNoTasks, 0, nullptr, 0);
    ASSERT_EQ(0, StartTask_Init());
    bspVMSync(0);
    scenarioReport("writes", std::to_string(g_writes));
    scenarioReport("written", g_written);
    scenarioReportComplete();
}

TEST(RestartWritesNothing, ASecondStartOfAnUnchangedPanelWritesNothing) {
    for (const char* eeprom : {"factory", "blank"}) {
        SCOPED_TRACE(eeprom);
        TestBoardRoot root(eeprom);
        ScenarioRun first = scenarioRunStep(root.path(), "start");
        ASSERT_TRUE(first.completed) << first.output;
        EXPECT_NE("0", first.reported["writes"]); // the first start lays out the image
        ScenarioRun second = scenarioRunStep(root.path(), "start");
        ASSERT_TRUE(second.completed) << second.output;
        EXPECT_EQ("0", second.reported["writes"]) << second.reported["written"];
    }
}

} // namespace
