#include "posixOsTimer.h"
#include "posixOs.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace {

// Live timers by key. An expiry carries the key, never the object, so an
// expiry that starts after its timer was deleted finds nothing and does
// nothing. Built on first use and never destroyed.
struct TimerTable {
    std::mutex m_lock;
    std::condition_variable m_callbackDone;
    std::map<uintptr_t, posixOS_Timer*> m_timers;
    uintptr_t m_nextKey = 1;
};

TimerTable& timerTable() {
    static TimerTable* instance = new TimerTable;
    return *instance;
}

// The timer whose callback runs on this thread, so that a delete from inside
// the callback does not wait for itself.
thread_local posixOS_Timer* t_expiringTimer = nullptr;

} // namespace

posixOS_Timer::posixOS_Timer(const char* name, portTickType period, unsigned long autoReload,
                             void* timerId, tmrTIMER_CALLBACK callback)
    : m_callback(callback), m_timerName{}, m_TimerID(timerId), m_interval_MS(period),
      m_autoReload(autoReload) {
    if (name != nullptr) {
        std::strncpy(m_timerName, name, nameCopyLength);
    }
}

int posixOS_Timer::createTimer() {
    TimerTable& table = timerTable();
    {
        std::lock_guard<std::mutex> guard(table.m_lock);
        m_key = table.m_nextKey++;
    }
    struct sigevent event;
    std::memset(&event, 0, sizeof(event));
    event.sigev_notify = SIGEV_THREAD;
    event.sigev_notify_function = &posixOS_Timer::onExpiry;
    event.sigev_value.sival_ptr = reinterpret_cast<void*>(m_key);
    if (timer_create(CLOCK_MONOTONIC, &event, &m_posixTimerId) != 0) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(table.m_lock);
    try {
        table.m_timers[m_key] = this;
    } catch (const std::bad_alloc&) {
        timer_delete(m_posixTimerId);
        return 0;
    }
    return 1;
}

int posixOS_Timer::arm(portTickType firstMs, portTickType intervalMs) {
    struct itimerspec spec;
    ms2ts(&spec.it_value, firstMs);
    ms2ts(&spec.it_interval, intervalMs);
    return timer_settime(m_posixTimerId, 0, &spec, nullptr) == 0 ? 1 : 0;
}

int posixOS_Timer::startTimer(portTickType /*xBlockTime*/) {
    // A period of 0 gives a zero first expiry, which disarms the timer.
    return arm(m_interval_MS, m_autoReload != 0 ? m_interval_MS : 0);
}

int posixOS_Timer::stopTimer(portTickType /*xBlockTime*/) { return arm(0, 0); }

int posixOS_Timer::changePeriod(portTickType xNewPeriod, portTickType xBlockTime) {
    m_interval_MS = xNewPeriod;
    return startTimer(xBlockTime);
}

int posixOS_Timer::isActiveTimer() {
    struct itimerspec remaining;
    if (timer_gettime(m_posixTimerId, &remaining) != 0) {
        return 0;
    }
    return remaining.it_value.tv_sec != 0 || remaining.it_value.tv_nsec != 0 ? 1 : 0;
}

int posixOS_Timer::deleteTimer(portTickType /*xBlockTime*/) {
    timer_delete(m_posixTimerId);
    TimerTable& table = timerTable();
    std::unique_lock<std::mutex> lock(table.m_lock);
    table.m_timers.erase(m_key);
    if (t_expiringTimer == this) {
        // Called from its own callback: the expiry releases the object
        // when the last running callback of this timer returns.
        m_releaseOnLastReturn = true;
        return 1;
    }
    table.m_callbackDone.wait(lock, [this] { return m_running == 0; });
    lock.unlock();
    delete this;
    return 1;
}

void posixOS_Timer::onExpiry(union sigval value) {
    const auto key = reinterpret_cast<uintptr_t>(value.sival_ptr);
    TimerTable& table = timerTable();
    posixOS_Timer* timer;
    {
        std::lock_guard<std::mutex> guard(table.m_lock);
        auto it = table.m_timers.find(key);
        if (it == table.m_timers.end()) {
            return; // deleted meanwhile
        }
        timer = it->second;
        ++timer->m_running;
    }
    posixOS_Timer* outer = t_expiringTimer;
    t_expiringTimer = timer;
    timer->m_callback(timer);
    t_expiringTimer = outer;

    bool release;
    {
        // Past this block the timer may be gone: a delete on another thread
        // waits for m_running to reach 0 and then releases it.
        std::lock_guard<std::mutex> guard(table.m_lock);
        release = --timer->m_running == 0 && timer->m_releaseOnLastReturn;
        table.m_callbackDone.notify_all();
    }
    if (release) {
        delete timer;
    }
}

xTimerHandle posixOs_timer_create(const char* pcTimerName, portTickType xTimerPeriodInTicks,
                                  unsigned long uxAutoReload, void* pvTimerID,
                                  tmrTIMER_CALLBACK pxCallbackFunction) {
    if (pxCallbackFunction == nullptr) {
        return nullptr;
    }
    auto* timer = new (std::nothrow) posixOS_Timer(pcTimerName, xTimerPeriodInTicks, uxAutoReload,
                                                   pvTimerID, pxCallbackFunction);
    if (timer != nullptr && timer->createTimer() == 0) {
        delete timer;
        return nullptr;
    }
    return timer;
}

int posixOs_timer_start(xTimerHandle xTimer, portTickType xBlockTime) {
    return xTimer != nullptr ? xTimer->startTimer(xBlockTime) : 0;
}

int posixOs_timer_reset(xTimerHandle xTimer, portTickType xBlockTime) {
    return posixOs_timer_start(xTimer, xBlockTime);
}

int posixOs_timer_stop(xTimerHandle xTimer, portTickType xBlockTime) {
    return xTimer != nullptr ? xTimer->stopTimer(xBlockTime) : 0;
}

int posixOs_timer_changePeriod(xTimerHandle xTimer, portTickType xNewPeriod,
                               portTickType xBlockTime) {
    return xTimer != nullptr ? xTimer->changePeriod(xNewPeriod, xBlockTime) : 0;
}

int posixOs_timer_isActive(xTimerHandle xTimer) {
    return xTimer != nullptr ? xTimer->isActiveTimer() : 0;
}

void* posixOs_timer_getTimerID(xTimerHandle xTimer) {
    return xTimer != nullptr ? xTimer->getTimerID() : nullptr;
}

int posixOs_timer_delete(xTimerHandle xTimer, portTickType xBlockTime) {
    return xTimer != nullptr ? xTimer->deleteTimer(xBlockTime) : 0;
}
