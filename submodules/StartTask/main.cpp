#include "bsp.h"
#include "posixOs.h"

#include <cstdio>
#include <unistd.h>

namespace {

// The start task ticks once a second.
constexpr portTickType kStartTaskPeriodMs = 1000;
// main only idles once the tasks run.
constexpr unsigned kMainIdleSeconds = 10;

void startTask(void* /*arguments*/) {
    portTickType wake = xTaskGetTickCount();
    for (;;) {
        vTaskDelayUntil(&wake, kStartTaskPeriodMs);
    }
}

} // namespace

int main() {
    std::printf("qorkernel:main() %s %s\n", __DATE__, __TIME__);
    std::fflush(stdout);
    if (BSP_Init() != 0) {
        return -1;
    }
    std::fflush(stdout);
    if (posixOs_task_create(startTask, "start", 0, nullptr, 0, nullptr) == 0) {
        std::printf("qorkernel: cannot create the start task\n");
        return 1;
    }
    for (;;) {
        sleep(kMainIdleSeconds);
    }
}
