/*
 * Runs one state machine per row of the variable-driven task table, moved from two sides. The
 * start task's pass creates tasks, asks them to stop and deletes them, and addresses a record by
 * row; the tasks' own reports arrive through kRuntimeOps and find their record by handle. Both
 * sides hold the same lock and change the state through setState, which also publishes it. An
 * undisturbed life reads 0, 2, 4, 5, 6, 7 and 0 again in the state variable. Before
 * initVMTaskRuntime has run there are no records, so a pass does nothing and a report returns -1.
 */
#include "vmTaskRuntime.h"

#include "StartTask.h"

#include <mutex>
#include <new>

namespace {

// The records, one per row of the variable-driven task table; allocated by
// initVMTaskRuntime and kept for the life of the process.
sVMTaskRuntime* vmTaskRuntime = nullptr;
uint8_t g_numRecords = 0;

xTaskHandle (*g_create)(const sTaskInfo* task) = createTask;
int (*g_delete)(const sTaskInfo* task, xTaskHandle taskHandle) = deleteTask;
bool g_failAllocation = false;

// Every change of a record, its publication included, happens under this
// lock: a task's first report waits until the pass that created it has
// stored the handle, and the published order equals the order of states.
std::recursive_mutex& runtimeLock() {
    // Allocated once and never deleted, so no static destructor takes the mutex from tasks that
    // still run while the process exits.
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

const sVMTaskInfo& rowOf(uint8_t i) { return StartTask_tables()->vmTasks[i]; }

// Sets and publishes the record's state as the variable's one-byte value.
void setState(uint8_t i, eVMTaskRuntimeState state, void* sender) {
    vmTaskRuntime[i].state = state;
    const tDAP& dap = rowOf(i).taskStateDap;
    uint8_t value = static_cast<uint8_t>(state);
    (void)setVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, &value,
                          sizeof(value), sender);
}

int recordOf(xTaskHandle taskHandle) {
    // Rows without a task hold a null handle, so a null argument would match the first of them.
    if (taskHandle == nullptr) {
        return -1;
    }
    for (uint8_t i = 0; i < g_numRecords; ++i) {
        if (vmTaskRuntime[i].taskHandle == taskHandle) {
            return i;
        }
    }
    return -1;
}

bool isSupervised(uint8_t i) { return (rowOf(i).taskInfo.flags & TASK_FLAG_NO_SW_WATCHDOG) == 0; }

void deleteRowTask(uint8_t i, void* sender) {
    (void)g_delete(&rowOf(i).taskInfo, vmTaskRuntime[i].taskHandle);
    // Cleared after the delete, which needs the handle. From here on a late report with the old
    // handle matches no record.
    vmTaskRuntime[i].taskHandle = nullptr;
    setState(i, TASK_NOT_RUNNING, sender);
}

// The pass's decision for one row.
void handleRow(uint8_t i, void* sender) {
    const sVMTaskInfo& row = rowOf(i);
    sVMTaskRuntime& record = vmTaskRuntime[i];
    switch (record.state) {
    case TASK_NOT_RUNNING:
        if (shouldTaskRun(&row.taskEnableDap) != 0) {
            record.taskHandle = g_create(&row.taskInfo);
            setState(i, record.taskHandle != nullptr ? TASK_INITIALIZING : TASK_CREATION_FAILED,
                     sender);
        }
        break;
    // A failed creation is not retried at each pass: the enable variable must first read zero,
    // which leads back to TASK_NOT_RUNNING, and then non-zero at a later pass.
    case TASK_CREATION_FAILED:
        if (shouldTaskRun(&row.taskEnableDap) == 0) {
            setState(i, TASK_NOT_RUNNING, sender);
        }
        break;
    // Unlike a failed creation, this row still owns a task, so the way back goes through a delete.
    // Waiting for a zero enable keeps a task that cannot initialize from being re-created over and
    // over.
    case TASK_INITIALIZING_FAILED:
        if (shouldTaskRun(&row.taskEnableDap) == 0) {
            deleteRowTask(i, sender);
        }
        break;
    case TASK_RUNNING:
        if (shouldTaskRun(&row.taskEnableDap) == 0) {
            setState(i, TASK_SHOULD_EXIT, sender);
        }
        break;
    // Deleted whatever the enable variable says; if it is still non-zero, the next pass creates
    // the task anew.
    case TASK_FINISHED:
        deleteRowTask(i, sender);
        break;
    default:
        // Initializing, should exit, exiting: the task moves on by itself.
        break;
    }
}

// A task's report: moves its record to state under the lock.
int report(xTaskHandle taskHandle, eVMTaskRuntimeState state) {
    std::lock_guard<std::recursive_mutex> guard(runtimeLock());
    int i = recordOf(taskHandle);
    if (i < 0) {
        return -1;
    }
    setState(static_cast<uint8_t>(i), state, taskHandle);
    // A task in one of these states waits for a pass to delete it and may give no more heartbeats.
    // Status 1 sets its excused bit, so swWdTick, which runs before the pass in the ten-second
    // step, does not reset the board. The status goes to the calling thread's slot, so a task has
    // to report for itself.
    if ((state == TASK_INITIALIZING_FAILED || state == TASK_FINISHED) &&
        isSupervised(static_cast<uint8_t>(i))) {
        setTaskStatus(1);
    }
    return 0;
}

int started(xTaskHandle taskHandle) { return report(taskHandle, TASK_RUNNING); }

// Returns 1 just once per stop request: that call moves the state to TASK_EXITING, and the next
// one returns 0 again. The task must therefore act on the first 1. For a supervised task the call
// also counts as a heartbeat.
int shouldExit(xTaskHandle taskHandle) {
    std::lock_guard<std::recursive_mutex> guard(runtimeLock());
    int i = recordOf(taskHandle);
    if (i < 0) {
        return -1;
    }
    uint8_t row = static_cast<uint8_t>(i);
    if (isSupervised(row)) {
        swWdHeartbeat();
    }
    if (vmTaskRuntime[row].state != TASK_SHOULD_EXIT) {
        return 0;
    }
    setState(row, TASK_EXITING, taskHandle);
    return 1;
}

int initializingFailed(xTaskHandle taskHandle) {
    return report(taskHandle, TASK_INITIALIZING_FAILED);
}

int finished(xTaskHandle taskHandle) { return report(taskHandle, TASK_FINISHED); }

// The reports of the tasks, installed by initVMTaskRuntime.
const sTaskRuntimeOps kRuntimeOps = {started, shouldExit, initializingFailed, finished};

} // namespace

int initVMTaskRuntime(void) {
    posixOs_setTaskRuntime(&kRuntimeOps);
    std::lock_guard<std::recursive_mutex> guard(runtimeLock());
    uint8_t count = StartTask_tables()->numOfVMTasks;
    // A second start-up (tests) replaces the records of the first.
    delete[] vmTaskRuntime;
    // Reset before the allocation, so a failure leaves zero records and not a dangling pointer.
    vmTaskRuntime = nullptr;
    g_numRecords = 0;
    if (count == 0) {
        return 0;
    }
    sVMTaskRuntime* records =
        g_failAllocation ? nullptr : new (std::nothrow) sVMTaskRuntime[count]();
    if (records == nullptr) {
        return -1;
    }
    vmTaskRuntime = records;
    g_numRecords = count;
    void* sender = posixOs_task_getCurrentTaskHandle();
    for (uint8_t i = 0; i < count; ++i) {
        setState(i, TASK_NOT_RUNNING, sender);
    }
    return 0;
}

void handleVMTasks(void) {
    std::lock_guard<std::recursive_mutex> guard(runtimeLock());
    void* sender = posixOs_task_getCurrentTaskHandle();
    for (uint8_t i = 0; i < g_numRecords; ++i) {
        handleRow(i, sender);
    }
}

// An unreadable variable counts as off, so a running task whose enable cannot be read is asked to
// stop at the next pass.
uint8_t shouldTaskRun(const tDAP* dap) {
    uint8_t enable = 0;
    if (dap == nullptr || getVMValueSized(dap->UnitId, dap->FunctionGroup, dap->FunctionNr,
                                          dap->VariableId, &enable, sizeof(enable)) != 0) {
        return 0;
    }
    return enable != 0 ? 1 : 0;
}

#ifdef QOR_TEST_BUILD
void vmTaskRuntime_testSetTaskOps(tVmRuntimeCreate create, tVmRuntimeDelete remove) {
    g_create = create != nullptr ? create : createTask;
    g_delete = remove != nullptr ? remove : deleteTask;
}

void vmTaskRuntime_testFailAllocation(bool fail) { g_failAllocation = fail; }

// Writes the record without setState, so the row's state variable keeps its earlier value.
void vmTaskRuntime_testSetState(uint8_t row, eVMTaskRuntimeState state, xTaskHandle handle) {
    std::lock_guard<std::recursive_mutex> guard(runtimeLock());
    if (row < g_numRecords) {
        vmTaskRuntime[row].state = state;
        vmTaskRuntime[row].taskHandle = handle;
    }
}

eVMTaskRuntimeState vmTaskRuntime_testState(uint8_t row) {
    std::lock_guard<std::recursive_mutex> guard(runtimeLock());
    return row < g_numRecords ? vmTaskRuntime[row].state : TASK_NOT_RUNNING;
}

xTaskHandle vmTaskRuntime_testHandle(uint8_t row) {
    std::lock_guard<std::recursive_mutex> guard(runtimeLock());
    return row < g_numRecords ? vmTaskRuntime[row].taskHandle : nullptr;
}
#endif
