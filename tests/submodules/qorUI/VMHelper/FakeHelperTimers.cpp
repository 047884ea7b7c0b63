/*
 * Replaces the VM helper's timers with records that expire only when a test says so. The helper
 * reaches them through a table of four operations, and a handle is simply the address of a record
 * in the shared list. A test starts with the reset that installs the table, finds a timer by name,
 * fires it, and runs the queued commands itself.
 */
#include "FakeHelperTimers.h"

#include "vmHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<FakeTimer>> g_timers;

FakeTimer* fakeOf(xTimerHandle timer) { return reinterpret_cast<FakeTimer*>(timer); }

xTimerHandle fakeCreate(const char* name, portTickType period, unsigned long,
                        tmrTIMER_CALLBACK callback) {
    // Each record has its own allocation, so handles stay valid when the vector grows.
    g_timers.push_back(std::make_unique<FakeTimer>(FakeTimer{name, period, callback}));
    return reinterpret_cast<xTimerHandle>(g_timers.back().get());
}
int fakeStart(xTimerHandle timer) {
    fakeOf(timer)->active = true;
    return 1;
}
int fakeDelete(xTimerHandle timer) {
    fakeOf(timer)->active = false;
    fakeOf(timer)->deleted = true;
    return 1;
}
int fakeIsActive(xTimerHandle timer) { return fakeOf(timer)->active ? 1 : 0; }

const vmhTimerOps kFakeTimers = {fakeCreate, fakeStart, fakeDelete, fakeIsActive};

} // namespace

const vmhTimerOps& fakeHelperTimers() { return kFakeTimers; }

void fakeHelperTimersClear() { g_timers.clear(); }

size_t fakeHelperTimerCount() { return g_timers.size(); }

FakeTimer* timerNamed(const std::string& name) {
    for (auto it = g_timers.rbegin(); it != g_timers.rend(); ++it) {
        if ((*it)->name == name && !(*it)->deleted) {
            return it->get();
        }
    }
    return nullptr;
}

void fire(FakeTimer* timer) {
    ASSERT_NE(nullptr, timer);
    ASSERT_TRUE(timer->active) << timer->name;
    // Disarmed before the callback, so that a callback which starts the timer again leaves it
    // armed.
    timer->active = false;
    timer->callback(reinterpret_cast<xTimerHandle>(timer));
}

void helperTestStart() {
    vmHelper_testReset();
    vmHelperTask_testReset();
    fakeHelperTimersClear();
    vmHelper_setTimerOps(&fakeHelperTimers());
}

void drainHelperCommands() {
    hlCommand cmd;
    while (vmHelperCmds != nullptr && posixOs_queue_receive(vmHelperCmds, &cmd, 0, 0) == 1) {
        processCommand(&cmd);
    }
}

void helperTestEnd() {
    drainHelperCommands();
    vmHelperTask_testReset();
    vmHelper_testReset();
    vmHelper_setTimerOps(nullptr);
    // The records go last, because handles held by the helper point to them.
    fakeHelperTimersClear();
}
