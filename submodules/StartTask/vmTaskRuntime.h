#pragma once
// Runtime of the variable-driven tasks: creates each task of the table while
// its enable variable is non-zero, asks it to stop when the variable becomes
// zero, re-creates it after it finished, and publishes its state in the
// row's state variable. The tasks report their progress here.

#include "posixOs.h"
#include "posixOsTaskRuntime.h"
#include "taskconf.h"
#include "vmInterface.h"

#include <cstdint>

// The states published in a row's state variable.
typedef enum {
    TASK_NOT_RUNNING = 0,
    TASK_CREATION_FAILED = 1,
    TASK_INITIALIZING = 2,
    TASK_INITIALIZING_FAILED = 3,
    TASK_RUNNING = 4,
    TASK_SHOULD_EXIT = 5,
    TASK_EXITING = 6,
    TASK_FINISHED = 7,
} eVMTaskRuntimeState;

// The runtime record of one row.
typedef struct {
    eVMTaskRuntimeState state;
    xTaskHandle taskHandle; // the running task, null when none
    void* staticArg;        // not used
    void* dynamicArg;       // not used
} sVMTaskRuntime;

// Allocates one record per row, each TASK_NOT_RUNNING, publishes the states
// and installs the reports of the tasks (vmTaskRuntimeStarted and the others)
// in the OS layer: a report moves the record that holds the reporting task's
// handle. 0; -1 when the records cannot be allocated. No rows: 0.
int initVMTaskRuntime(void);
// One pass over every row (every ten seconds from the start task).
void handleVMTasks(void);
// 1 when the enable variable reads non-zero; 0 when zero or unreadable.
uint8_t shouldTaskRun(const tDAP* dap);

#ifdef QOR_TEST_BUILD
// Test seams: the create and delete operations (null restores createTask
// and deleteTask), failing allocations, and a record's state and handle.
typedef xTaskHandle (*tVmRuntimeCreate)(const sTaskInfo* task);
typedef int (*tVmRuntimeDelete)(const sTaskInfo* task, xTaskHandle taskHandle);
void vmTaskRuntime_testSetTaskOps(tVmRuntimeCreate create, tVmRuntimeDelete remove);
void vmTaskRuntime_testFailAllocation(bool fail);
void vmTaskRuntime_testSetState(uint8_t row, eVMTaskRuntimeState state, xTaskHandle handle);
eVMTaskRuntimeState vmTaskRuntime_testState(uint8_t row);
xTaskHandle vmTaskRuntime_testHandle(uint8_t row);
#endif
