#include "vmtask.h"

#include "posixOs.h"

namespace {

// The task looks at its work twice a second.
constexpr portTickType kLoopPeriodMs = 500;

} // namespace

void VMTask_main(void* /*param*/) {
    // Until the VM lists are built there is nothing to serve.
    for (;;) {
        vTaskDelay(kLoopPeriodMs);
    }
}
