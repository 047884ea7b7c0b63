/*
 * Backs the fake tick with file-level state, because the OS layer is given plain function pointers
 * that carry no object. The constructor resets the tick and the recorded sleeps before it installs
 * the two functions; the destructor passes null for both and then drops the hook. Instances
 * therefore share one tick, one record and one hook.
 */
#include "FakeTicks.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<portTickType> g_tick{0};
std::mutex g_sleepsLock;
std::vector<portTickType> g_sleeps;
FakeTicks::SleepHook g_onSleep; // guarded by g_sleepsLock

portTickType fakeNow() { return g_tick.load(); }

void fakeSleep(portTickType ms) {
    FakeTicks::SleepHook hook;
    {
        std::lock_guard<std::mutex> guard(g_sleepsLock);
        g_sleeps.push_back(ms);
        hook = g_onSleep;
    }
    // fetch_add returns the old tick, so ms is added once more: at tick 100 a sleep of 50 hands
    // the hook 150.
    const portTickType now = g_tick.fetch_add(ms) + ms;
    // Run outside the lock: the hook may sleep or replace itself.
    if (hook) {
        hook(now);
    }
}

} // namespace

FakeTicks::FakeTicks(portTickType start) {
    restart(start);
    posixOs_setTimeSource(fakeNow, fakeSleep);
}

void FakeTicks::restart(portTickType start) {
    g_tick.store(start);
    std::lock_guard<std::mutex> guard(g_sleepsLock);
    g_sleeps.clear();
}

FakeTicks::~FakeTicks() {
    posixOs_setTimeSource(nullptr, nullptr);
    setOnSleep(nullptr);
}

void FakeTicks::setOnSleep(SleepHook hook) {
    std::lock_guard<std::mutex> guard(g_sleepsLock);
    g_onSleep = std::move(hook);
}

portTickType FakeTicks::now() const { return g_tick.load(); }

void FakeTicks::set(portTickType tick) { g_tick.store(tick); }

void FakeTicks::advance(portTickType ms) { g_tick.fetch_add(ms); }

std::vector<portTickType> FakeTicks::sleeps() const {
    std::lock_guard<std::mutex> guard(g_sleepsLock);
    return g_sleeps;
}
