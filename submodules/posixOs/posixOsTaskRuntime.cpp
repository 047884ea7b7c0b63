#include "posixOsTaskRuntime.h"

#include <atomic>

namespace {

// Reports and watchdog calls before the start-up installs its own: no task
// has a record or a slot.
int noRecord(xTaskHandle) { return -1; }
void noHeartbeat(void) {}
void noStatus(uint16_t) {}

const sTaskRuntimeOps kNoRuntime = {noRecord, noRecord, noRecord, noRecord};
const sTaskWatchdogOps kNoWatchdog = {noHeartbeat, noStatus};

// Installed on the start task, read by every reporting task.
std::atomic<const sTaskRuntimeOps*> g_runtime{&kNoRuntime};
std::atomic<const sTaskWatchdogOps*> g_watchdog{&kNoWatchdog};

} // namespace

void posixOs_setTaskRuntime(const sTaskRuntimeOps* ops) {
    g_runtime.store(ops != nullptr ? ops : &kNoRuntime);
}

void posixOs_setTaskWatchdog(const sTaskWatchdogOps* ops) {
    g_watchdog.store(ops != nullptr ? ops : &kNoWatchdog);
}

int vmTaskRuntimeStarted(xTaskHandle taskHandle) { return g_runtime.load()->started(taskHandle); }

int vmTaskRuntimeShouldExit(xTaskHandle taskHandle) {
    return g_runtime.load()->shouldExit(taskHandle);
}

int vmTaskRuntimeInitializingFailed(xTaskHandle taskHandle) {
    return g_runtime.load()->initializingFailed(taskHandle);
}

int vmTaskRuntimeFinished(xTaskHandle taskHandle) { return g_runtime.load()->finished(taskHandle); }

void swWdHeartbeat(void) { g_watchdog.load()->heartbeat(); }

void setTaskStatus(uint16_t status) { g_watchdog.load()->setStatus(status); }
