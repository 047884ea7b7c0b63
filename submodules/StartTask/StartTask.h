#pragma once
// Start-up of the panel program: the command line, bringing up the variable
// manager and the tasks of the task table, the "start" task that ticks the
// hardware watchdog, the clock, the software watchdog, the variable-driven
// tasks and the operating minutes, and the command that ends the process.

#include "posixOs.h"
#include "taskconf.h"
#include "vmInterface.h"

#include <cstdint>

// 0 until StartTask_Init has finished, then 1.
extern char isInitialised;
// Non-zero skips the UI's calibration screens; nothing in this build sets it.
// Defined once, with the kit's board port.
extern uint8_t ProductionMode;
// Counter of the tick hook.
extern uint32_t globalTicks;

// What main does after the command line has been read.
enum eStartTaskCommandLine {
    STARTTASK_CMDLINE_GO_ON = 0,
    STARTTASK_CMDLINE_EXIT_0 = 1,
    STARTTASK_CMDLINE_EXIT_1 = 2,
};

// Reads the options "-u <unit id>", "-w", "-h" and "-i <ip address>" in
// command-line order, acting on each at once (unit id, hardware watchdog,
// usage). Errors (an unknown option, a missing argument, a unit id that is
// not a number from 0 to 65535, a word after the options) are reported on
// standard error, followed by the usage.
eStartTaskCommandLine StartTask_parseCommandLine(int argc, char* argv[]);

// Brings up the variable manager, the software watchdog, the runtime of the
// variable-driven tasks and the tasks of the task table, and registers the
// command callback. 0; fatal failures end the process through the board.
int StartTask_Init(void);

// Entry of the "start" task (param is not looked at); never returns.
void StartTask(void* param);

// One second of the start task: hardware-watchdog heartbeat, clock step.
void StartTask_secondStep(void);
// Ten seconds of the start task: operating minutes (every sixth call),
// software-watchdog check, variable-driven tasks.
void StartTask_tenSecondStep(void);

// The clock's one-second step, called by StartTask_secondStep. The clock
// module installs its step; null restores the default (nothing).
typedef void (*tStartTaskClockStep)(void);
void StartTask_setClockStep(tStartTaskClockStep step);

// Creates the row's task; unless the row is unsupervised it joins the
// software watchdog. The handle; null for a null row, a row whose type is
// not TASK_TYPE_CREATE, or a failed creation.
xTaskHandle createTask(const sTaskInfo* task);
// Deletes the row's task and takes it off the software watchdog. 0; -1 for a
// null row or a row whose type is not TASK_TYPE_CREATE.
int deleteTask(const sTaskInfo* task, xTaskHandle taskHandle);

// Value-change callback: command 9 in (0, 0, 0, 4045) ends the process.
void commandCallback(const tDAP* dap, uint8_t status, void* sender);

// Counts one ten-second cycle; the sixth adds one operating minute.
void operatingTimeTick(void);

// Hooks of a real-time kernel; nothing calls them on this platform.
void vApplicationStackOverflowHook(xTaskHandle* pxTask, char* pcTaskName);
void vApplicationTickHook(void);
uint32_t ulGetRunTimeCounterValue(void);

// The task tables in use: the shipped ones unless a test replaced them.
struct sStartTaskTables {
    const sTaskInfo* tasks;
    uint8_t numOfTasks;
    const sVMTaskInfo* vmTasks;
    uint8_t numOfVMTasks;
};
const sStartTaskTables* StartTask_tables(void);

#ifdef QOR_TEST_BUILD
// Test seams: other task tables (null restores the shipped ones), another
// initVM, a limit of ten-second cycles after which StartTask returns (0: for
// ever), the isInitialised flag, and the start task's cycle counter.
void StartTask_testSetTables(const sTaskInfo* taskTable, uint8_t taskCount,
                             const sVMTaskInfo* vmTaskTable, uint8_t vmTaskCount);
void StartTask_testSetInitVM(int (*init)(void));
void StartTask_testSetCycleLimit(unsigned cycles);
void StartTask_testReset(void);
#endif
