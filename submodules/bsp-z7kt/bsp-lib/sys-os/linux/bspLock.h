#pragma once
// Locks of the board modules: plain mutexes of the OS layer, taken with the
// board's rule that a lock call that fails is tried again after 10 s.

#include "posixOsMutex.h"

// A new plain mutex, or null.
xSemaphoreHandle BSP_MutexCreate();
// Takes the mutex, waiting without limit.
void BSP_MutexTake(xSemaphoreHandle mutex);
void BSP_MutexGive(xSemaphoreHandle mutex);
// Frees a mutex nobody holds or waits for; null does nothing.
void BSP_MutexDelete(xSemaphoreHandle mutex);
