// Ends the process from a task while other tasks keep asking for their
// handle and taking the critical section. The process must end with the
// status given to exit and without a sanitizer report.

#include "posixOs.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int kTasks = 5;
// Rounds of all tasks together before one of them ends the process.
constexpr long kRoundsBeforeExit = 2000;

std::atomic<long> g_rounds{0};

void busyTask(void* arg) {
    const bool ender = arg != nullptr;
    for (;;) {
        if (posixOs_task_getCurrentTaskHandle() == nullptr) {
            _exit(3); // a task must always find itself
        }
        taskENTER_CRITICAL();
        const long rounds = ++g_rounds;
        taskEXIT_CRITICAL();
        if (ender && rounds >= kRoundsBeforeExit) {
            std::exit(0);
        }
    }
}

} // namespace

int main() {
    static int enderMark = 1;
    for (int i = 0; i < kTasks; ++i) {
        void* arg = i == 0 ? &enderMark : nullptr;
        if (posixOs_task_create(busyTask, "busy", 0, arg, 0, nullptr) == 0) {
            return 2;
        }
    }
    for (;;) {
        pause();
    }
}
