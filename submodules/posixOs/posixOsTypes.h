#pragma once
// Types shared by every part of the OS layer.

#include <cstdint>

// One tick is one millisecond of the monotonic clock; it wraps after 2^32 ms.
typedef uint32_t portTickType;

// A block time of all ones waits for ever (callers often write -1).
constexpr portTickType portMAX_DELAY = 0xFFFFFFFFu;

class posixOS_Task;
class posixOS_Timer;
class posixOS_MutexSemaphore;
class posixOS_Queue;

typedef posixOS_Task* xTaskHandle;
typedef posixOS_Timer* xTimerHandle;
typedef posixOS_MutexSemaphore* xSemaphoreHandle;
typedef posixOS_Queue* xQueueHandle;

// Task entry: runs with the argument given at creation.
typedef void (*pdTASK_CODE)(void*);
// The same entry seen as a thread start routine.
typedef void* (*pdTASK_CODE_PTHREAD)(void*);
