#include "modbus_main.h"

#include "posixOs.h"
#include "vmTaskRuntime.h"

namespace {

// How often the task looks whether it should stop.
constexpr portTickType kPollMs = 100;

} // namespace

void modbusTask(void* /*args*/) {
    // Until the interface is built the task only follows the runtime.
    xTaskHandle self = posixOs_task_getCurrentTaskHandle();
    (void)vmTaskRuntimeStarted(self);
    while (vmTaskRuntimeShouldExit(self) == 0) {
        vTaskDelay(kPollMs);
    }
    (void)vmTaskRuntimeFinished(self);
}
