#include "vmtask.h"

#include "posixOs.h"
#include "vmHooks.h"
#include "vmlist.h"

namespace {

// The task serves one unit change per turn, twice a second.
constexpr portTickType kLoopPeriodMs = 500;

} // namespace

void VMTask_init() { (void)vmlist_init(nullptr); }

void VMTask_installHooks() { g_vmHooks.VMTask_init = VMTask_init; }

void VMTask_main(void* /*param*/) {
    for (;;) {
        (void)vmlist_loop(nullptr);
        vTaskDelay(kLoopPeriodMs);
    }
}
