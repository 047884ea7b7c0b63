#include "bspSyncTask.h"

#include "posixOs.h"
#include "swWatchdog.h"

namespace {

// The task's cycle.
constexpr portTickType kCycleMs = 250;

} // namespace

void bspSyncTask(void* /*param*/) {
    // Until the board's periodic work is built the task only keeps its cycle.
    for (;;) {
        swWdHeartbeat();
        vTaskDelay(kCycleMs);
    }
}
