#pragma once
// The panel's static task tables: the tasks the start-up creates, and the
// tasks that run while a variable asks for them.

#include "posixOs.h"
#include "vmInterface.h"

#include <cstdint>

// type of a row: a task the start-up creates; 0 ends a table.
constexpr uint8_t TASK_TYPE_NONE = 0;
constexpr uint8_t TASK_TYPE_CREATE = 1;
// flags bit: the task is not supervised by the software watchdog.
constexpr uint8_t TASK_FLAG_NO_SW_WATCHDOG = 0x01;

// One row of a task table. Stack size and priority are handed to the OS
// layer, which records them without applying them.
typedef struct _sTaskInfo {
    const char* taskName; // at most 15 characters
    uint16_t stackSize;
    uint8_t priority;
    uint8_t type : 2;
    uint8_t flags : 6;
    void* argument;
    pdTASK_CODE function;
} sTaskInfo;

// One row of the table of tasks that run while their enable variable is
// non-zero; their state is published in the state variable.
typedef struct _sVMTaskInfo {
    sTaskInfo taskInfo;
    tDAP taskEnableDap;
    tDAP taskStateDap;
} sVMTaskInfo;

// The tasks created at start-up, in creation order, then an all-zero row.
extern const sTaskInfo tasks[];
extern const uint8_t numOfTasks;

// The variable-driven tasks, then an all-zero row.
extern const sVMTaskInfo vmTasks[];
extern const uint8_t numOfVMTasks;
