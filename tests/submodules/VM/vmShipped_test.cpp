// The variable manager comes up over the shipped application's tables and
// serves its fixed variables.

#include <gtest/gtest.h>

#include <cstdio>

#include "ChildProcess.h"
#include "vmHooks.h"
#include "vmInterface.h"
#include "vmProperties.h"

namespace {

// initVM runs the services in their order; the clock's callback comes first.
TEST(VmStart, RunsTheServicesInOrderAndRegistersTheClockFirst) {
    ChildResult child = testRunInChild([] {
        g_vmHooks.persistenceInit = [] {
            printf("persistenceInit ");
            return 0;
        };
        g_vmHooks.persistenceCreateTask = [] { printf("task "); };
        g_vmHooks.VMTask_init = [] { printf("VMTask_init "); };
        g_vmHooks.timeSetCallback = [](const tDAP*, uint8_t, void*) { printf("clock "); };
        g_vmHooks.initBlockedFuncs = [] { printf("initBlockedFuncs "); };
        g_vmHooks.initUnitListCallbacks = [] { printf("initUnitListCallbacks "); };
        EXPECT_EQ(0, isVMInitialized());
        EXPECT_EQ(0, initVM());
        const uint8_t command = 1;
        EXPECT_EQ(1, registerVarchangedCB([](const tDAP*, uint8_t, void*) { printf("second"); }));
        EXPECT_EQ(0, setVMValue(0, 0, 0, 4045, &command, nullptr));
    });
    EXPECT_EQ(0, child.status);
    EXPECT_EQ(
        "persistenceInit task VMTask_init initBlockedFuncs initUnitListCallbacks clock second",
        child.output);
}

TEST(VmShipped, StartsAndServesTheShippedTables) {
    ASSERT_EQ(0, initVM());
    EXPECT_EQ(1, isVMInitialized());
    EXPECT_EQ(VMT_LIST, getVMVariableType(0, 0, 0, 4045)); // the command variable

    const int16_t temperature = 215; // the glue task's room temperature, 1 decimal
    EXPECT_EQ(0, setVMValueSized(0, 1, 1, 20, &temperature, sizeof temperature, nullptr));
    char text[VM_STRING_SIZE];
    EXPECT_EQ(0, getVMValueAsString(0, 1, 1, 20, text));
    EXPECT_STREQ("21.5", text);
    EXPECT_STREQ("TRV003000", getVMAppVersion());
}

} // namespace
