#pragma once
// Timers of the OS layer: POSIX timers on the monotonic clock whose
// callbacks run on threads of their own (they are no tasks).

#include "posixOsTypes.h"

#include <signal.h>
#include <time.h>

// Timer callback: called with the handle of the timer that expired.
typedef void (*tmrTIMER_CALLBACK)(xTimerHandle);
// Shape of a thread-notification function of a POSIX timer.
typedef void (*tmrTIMER_CALLBACK_POSIX)(union sigval);

class posixOS_Timer {
  public:
    // Room for the name; at most the first 16 characters are kept.
    static constexpr unsigned nameSize = 50;
    static constexpr unsigned nameCopyLength = 16;

    posixOS_Timer(const char* name, portTickType period, unsigned long autoReload, void* timerId,
                  tmrTIMER_CALLBACK callback);

    // Makes the disarmed POSIX timer. 1 made, 0 failed.
    int createTimer();
    // Block times are accepted and not used: timer operations never wait.
    int startTimer(portTickType xBlockTime);
    int stopTimer(portTickType xBlockTime);
    // Ends the timer; releases the object once no callback of it runs.
    int deleteTimer(portTickType xBlockTime);
    int isActiveTimer();
    void* getTimerID() const { return m_TimerID; }
    int changePeriod(portTickType xNewPeriod, portTickType xBlockTime);

    // Bookkeeping of the expiry trampoline.
    static void onExpiry(union sigval value);

  private:
    int arm(portTickType firstMs, portTickType intervalMs);

    tmrTIMER_CALLBACK m_callback;
    char m_timerName[nameSize];
    timer_t m_posixTimerId{};
    void* m_TimerID;
    portTickType m_interval_MS;
    unsigned long m_autoReload;
    // Key under which expiries find this timer; 0 before creation.
    uintptr_t m_key = 0;
    // Callbacks of this timer running now; guarded by the timer table's lock.
    unsigned m_running = 0;
    // Deleted from inside its own callback: the last callback releases it.
    bool m_releaseOnLastReturn = false;
};

// A new disarmed timer (name may be null); null when it cannot be created.
xTimerHandle posixOs_timer_create(const char* pcTimerName, portTickType xTimerPeriodInTicks,
                                  unsigned long uxAutoReload, void* pvTimerID,
                                  tmrTIMER_CALLBACK pxCallbackFunction);

// Arms the timer one period from now (periodic with auto-reload); a period of
// 0 disarms it. Restarts a running timer. 1 / 0.
int posixOs_timer_start(xTimerHandle xTimer, portTickType xBlockTime);
// The same as posixOs_timer_start.
int posixOs_timer_reset(xTimerHandle xTimer, portTickType xBlockTime);
// Disarms. 1 / 0.
int posixOs_timer_stop(xTimerHandle xTimer, portTickType xBlockTime);
// Stores the new period and arms the timer with it. 1 / 0.
int posixOs_timer_changePeriod(xTimerHandle xTimer, portTickType xNewPeriod,
                               portTickType xBlockTime);
// 1 while armed; 0 when disarmed or when it cannot be asked.
int posixOs_timer_isActive(xTimerHandle xTimer);
// The identifier given at creation; null for null.
void* posixOs_timer_getTimerID(xTimerHandle xTimer);
// Disarms and ends the timer: later expiries do nothing, callbacks running on
// other threads are waited for, then the handle is released (from inside the
// timer's own callback the release happens when that callback returns).
// Do not call it while holding a lock that the timer's callback takes.
// 1; 0 for null.
int posixOs_timer_delete(xTimerHandle xTimer, portTickType xBlockTime);
