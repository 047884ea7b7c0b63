#include "bspLock.h"

#include "posixOs.h"

namespace {
// Pause before a failed lock call is tried again.
constexpr portTickType kLockRetryMs = 10000;
} // namespace

xSemaphoreHandle BSP_MutexCreate() { return posixOs_mutex_create(queueQUEUE_TYPE_MUTEX); }

void BSP_MutexTake(xSemaphoreHandle mutex) {
    while (posixOs_mutex_lock(mutex, portMAX_DELAY) != 1) {
        vTaskDelay(kLockRetryMs);
    }
}

void BSP_MutexGive(xSemaphoreHandle mutex) { posixOs_mutex_unlock(mutex); }

void BSP_MutexDelete(xSemaphoreHandle mutex) { delete mutex; }
