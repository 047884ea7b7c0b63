#pragma once
// What a task reports about itself to the start-up that created it: the
// runtime of variable-driven tasks (started, asked to stop, failed, finished)
// and the software watchdog (heartbeat, excused or supervised). The modules
// call these; the start-up installs what they do when it brings up its
// runtime and its watchdog, so no module below it calls up into it. Until
// then (and in programs without the start-up) a report finds no task and
// returns -1, and the watchdog calls do nothing.

#include "posixOsTypes.h"

#include <cstdint>

// The runtime's operations, one for each report below.
typedef struct {
    int (*started)(xTaskHandle taskHandle);
    int (*shouldExit)(xTaskHandle taskHandle);
    int (*initializingFailed)(xTaskHandle taskHandle);
    int (*finished)(xTaskHandle taskHandle);
} sTaskRuntimeOps;

// The software watchdog's operations, one for each watchdog call below.
typedef struct {
    void (*heartbeat)(void);
    void (*setStatus)(uint16_t status);
} sTaskWatchdogOps;

// Installs the operations; they are kept, not copied. Null restores the
// defaults. Every operation of a non-null table must be set.
void posixOs_setTaskRuntime(const sTaskRuntimeOps* ops);
void posixOs_setTaskWatchdog(const sTaskWatchdogOps* ops);

// Reports of a task, by its own handle: 0; -1 when the runtime holds no
// record of the handle (nothing changes). vmTaskRuntimeShouldExit returns 1
// when the task is asked to stop (and is now exiting), else 0; it also
// counts as the task's software-watchdog heartbeat.
int vmTaskRuntimeStarted(xTaskHandle taskHandle);
int vmTaskRuntimeShouldExit(xTaskHandle taskHandle);
int vmTaskRuntimeInitializingFailed(xTaskHandle taskHandle);
int vmTaskRuntimeFinished(xTaskHandle taskHandle);

// Heartbeat of the calling task; nothing when it is not supervised.
void swWdHeartbeat(void);
// The calling task's status (with a heartbeat): 1 excuses it from
// supervision, 0 supervises it again; nothing when it is not supervised.
void setTaskStatus(uint16_t status);
