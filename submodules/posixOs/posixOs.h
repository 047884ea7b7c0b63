#pragma once
// OS layer of the panel: a small real-time-kernel interface (tasks, timers,
// locks, queues, a millisecond tick) built on POSIX threads, POSIX timers,
// mutexes and semaphores and the monotonic clock.
//
// Functions return 1 for success and 0 for failure (or a handle / null);
// nothing is thrown. Every operation accepts a null handle safely.

#include "posixOsTypes.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <pthread.h>

// ---------------------------------------------------------------------------
// Tick, delays and the time seam
// ---------------------------------------------------------------------------

// Source of the tick in milliseconds and the sleep that goes with it.
typedef portTickType (*posixOs_nowFunction)(void);
typedef void (*posixOs_sleepFunction)(portTickType ms);

// Replaces the tick source and the sleep of the layer (xTaskGetTickCount,
// vTaskDelayUntil, vTaskDelay, the polling of queue receives). A null
// argument restores the monotonic clock or nanosleep respectively.
void posixOs_setTimeSource(posixOs_nowFunction now_ms, posixOs_sleepFunction sleep_ms);

// True while no time source is injected: timed waits then run on the
// monotonic clock itself.
bool posixOs_realTimeSource(void);

// The absolute time ms milliseconds from now on the monotonic clock, the
// deadline of a timed POSIX wait on CLOCK_MONOTONIC.
struct timespec posixOs_monotonicDeadline(portTickType ms);

// The tick: monotonic milliseconds kept to 32 bits; 0 when the clock cannot be read.
portTickType xTaskGetTickCount(void);

// The decision of the periodic delay: advances *previous by increment and
// returns how many milliseconds to sleep at tick now (0: do not sleep).
portTickType posixOs_delayUntilStep(portTickType now, portTickType* previous,
                                    portTickType increment);

// Periodic delay: sleeps until *pxPreviousWakeTime + xTimeIncrement and
// stores that wake time. A caller that fell behind catches up one period per call.
void vTaskDelayUntil(portTickType* pxPreviousWakeTime, portTickType xTimeIncrement);

// Sleeps ms milliseconds through the time seam.
void vTaskDelay(portTickType ms);

// ts = the duration of ms milliseconds.
void ms2ts(struct timespec* ts, unsigned long ms);

// ---------------------------------------------------------------------------
// Tasks
// ---------------------------------------------------------------------------

struct posixOs_StartGate;

// One task: a thread running an entry function with its argument.
class posixOS_Task {
  public:
    // Longest task name in characters (the system thread name limit).
    static constexpr unsigned maxNameLength = 15;

    posixOS_Task(pdTASK_CODE callback, const char* name, void* arguments);

    // Starts the thread; it waits at its start gate until openStartGate().
    // 1 started, 0 failed. Stack depth and priority are not applied.
    int createThread(uint16_t stackDepth, unsigned long priority);
    // Lets the started thread run its entry (run false: end without running it).
    void openStartGate(bool run);
    // Ends the thread: joins it when its entry has returned, else cancels and
    // detaches it. Never blocks on a thread whose entry still runs.
    void deleteThread(bool entryReturned);

    const char* getTaskName() const { return m_taskName; }
    pthread_t getThreadObject() const { return m_threadObject; }

  private:
    pthread_t m_threadObject;
    char m_taskName[maxNameLength + 1];
    pdTASK_CODE m_callback;
    void* m_arguments;
    std::shared_ptr<posixOs_StartGate> m_startGate;
};

// Starts a task. The name has at most 15 characters (longer ones are refused
// before any thread starts). On success stores the handle through
// pxCreatedTask (when not null) and returns 1; on failure returns 0.
int posixOs_task_create(pdTASK_CODE pxTaskCode, const char* pcName, uint16_t usStackDepth,
                        void* pvParameters, unsigned long uxPriority, xTaskHandle* pxCreatedTask);

// The calling task's handle; null on a thread that is no task (main thread,
// timer callbacks, library threads).
xTaskHandle posixOs_task_getCurrentTaskHandle(void);

// The task's name; with null the calling task's name, "" on a thread that is no task.
const char* pcTaskGetTaskName(xTaskHandle handle);

// Ends the task and releases its handle; null does nothing. A task whose
// entry returned is reaped. A task still running is cancelled and the call
// does not wait for it: the thread unwinds from its next cancellation point
// (a sleep, a wait, a blocking read), running destructors on the way. Task
// code must therefore not swallow that unwinding (catch (...) without
// rethrow) nor reach a cancellation point inside a noexcept function.
void vTaskDelete(xTaskHandle pxTaskToDelete);

// The task running on that thread, or null.
xTaskHandle getPosixTask(pthread_t threadObject);

// The rest of the layer, so that one include gives all of it.
#include "posixOsMutex.h"
#include "posixOsQueue.h"
#include "posixOsTimer.h"
