// Operating-system hooks of the GUI kit.

#include "GUI_X_rtos.h"

#include "GUI_X.h"
#include "posixOs.h"

#include <atomic>

namespace {

// The mutex that serialises the kit; made once, kept for the process.
std::atomic<xSemaphoreHandle> guiKitSem{nullptr};

xSemaphoreHandle kitSemaphore() { return guiKitSem.load(); }

} // namespace

void GUI_X_InitOS(void) {
    if (kitSemaphore() != nullptr) {
        return; // the kit may be set up again; the mutex stays
    }
    guiKitSem.store(posixOs_mutex_create(queueQUEUE_TYPE_MUTEX));
}

void GUI_X_Lock(void) { (void)posixOs_mutex_lock(kitSemaphore(), portMAX_DELAY); }

void GUI_X_Unlock(void) { posixOs_mutex_unlock(kitSemaphore()); }

// The kit compares ids to count nested locking by one task. Task handles do
// not fit the kit's 32-bit id, so every thread (an OS-layer task, but also a
// timer or test thread, which has no handle) gets its own number once.
U32 GUI_X_GetTaskId(void) {
    static std::atomic<U32> nextId{1};
    thread_local const U32 id = nextId++;
    return id;
}

int GUI_X_GetTime(void) { return static_cast<int>(xTaskGetTickCount()); }

void GUI_X_Delay(int ms) { vTaskDelay(ms > 0 ? static_cast<portTickType>(ms) : 0); }

void GUI_X_ExecIdle(void) { vTaskDelay(GUI_X_IDLE_SLEEP_MS); }

void GUI_X_Init(void) {}

// The kit's messages are dropped.
void GUI_X_Log(const char*) {}
void GUI_X_Warn(const char*) {}
void GUI_X_ErrorOut(const char*) {}
