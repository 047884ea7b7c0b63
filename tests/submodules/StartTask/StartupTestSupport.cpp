/*
 * Collects what the start-up does from any thread and runs test jobs inside a task. Board resets
 * and watched variable changes arrive through plain callbacks, so their records are globals behind
 * a mutex each, and the recorder and watcher objects only switch them on and off. The task driver
 * passes one job at a time through a condition variable on which both sides wait.
 */
#include "StartupTestSupport.h"

#include "WaitUntil.h"
#include "bsp.h"

#include <chrono>

namespace {

std::mutex g_resetLock;
std::vector<std::string> g_resets;

void recordReset(const char* reason) {
    std::lock_guard<std::mutex> guard(g_resetLock);
    g_resets.emplace_back(reason != nullptr ? reason : "(null)");
}

std::mutex g_watchLock;
tDAP g_watchDap{};
size_t g_watchSize = 0;
std::vector<sPublication> g_publications;

void watchCallback(const tDAP* dap, uint8_t /*addInfo*/, void* sender) {
    std::lock_guard<std::mutex> guard(g_watchLock);
    // The callback is told of other variables too; size 0 means that nobody is watching.
    if (g_watchSize == 0 || tDAPcmp(dap, &g_watchDap) != 0) {
        return;
    }
    uint32_t value = 0;
    uint8_t value8 = 0;
    // One byte is read into its own variable, other sizes into the zeroed 32-bit value, so a
    // watched variable may have four bytes at most.
    void* target = g_watchSize == 1 ? static_cast<void*>(&value8) : static_cast<void*>(&value);
    (void)getVMValueSized(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, target,
                          g_watchSize);
    g_publications.push_back({g_watchSize == 1 ? value8 : value, sender});
}

} // namespace

ResetRecorder::ResetRecorder() {
    {
        std::lock_guard<std::mutex> guard(g_resetLock);
        g_resets.clear();
    }
    // Installed after the clearing, so no new reset is lost.
    BSP_SetResetHook(recordReset);
}

ResetRecorder::~ResetRecorder() { BSP_SetResetHook(nullptr); }

std::vector<std::string> ResetRecorder::reasons() const {
    std::lock_guard<std::mutex> guard(g_resetLock);
    return g_resets;
}

ValueWatcher::ValueWatcher(const tDAP& dap, size_t size) {
    {
        std::lock_guard<std::mutex> guard(g_watchLock);
        g_watchDap = dap;
        g_watchSize = size;
        g_publications.clear();
    }
    // Registered last, when address and size are already valid for the first callback.
    m_id = registerVarchangedCB(watchCallback);
}

ValueWatcher::~ValueWatcher() {
    if (m_id >= 0) {
        (void)deregisterVarchangedCB(static_cast<uint8_t>(m_id));
    }
    std::lock_guard<std::mutex> guard(g_watchLock);
    // A callback still under way after the deregistration finds size 0 and records nothing.
    g_watchSize = 0;
}

std::vector<sPublication> ValueWatcher::publications() const {
    std::lock_guard<std::mutex> guard(g_watchLock);
    return g_publications;
}

std::vector<uint32_t> ValueWatcher::values() const {
    std::vector<uint32_t> values;
    // publications() takes the lock itself and returns a copy. Holding the lock here as well would
    // deadlock.
    for (const sPublication& publication : publications()) {
        values.push_back(publication.value);
    }
    return values;
}

void ValueWatcher::clear() {
    std::lock_guard<std::mutex> guard(g_watchLock);
    g_publications.clear();
}

void TaskDriver::entry(void* driver) {
    auto* self = static_cast<TaskDriver*>(driver);
    self->m_handle.store(posixOs_task_getCurrentTaskHandle());
    std::unique_lock<std::mutex> lock(self->m_mutex);
    self->m_quit = false;
    self->m_running = true;
    for (;;) {
        // A waiting job is taken before a quit request, so finish() does not drop it.
        self->m_changed.wait(lock, [self] { return self->m_job != nullptr || self->m_quit; });
        if (self->m_job != nullptr) {
            std::function<void()> job = std::move(self->m_job);
            // A moved-from std::function need not be empty, and the wait tests for null.
            self->m_job = nullptr;
            // Unlocked while the job runs, so that run() can return when its guard time is over.
            lock.unlock();
            job();
            lock.lock();
            self->m_busy = false;
            self->m_changed.notify_all();
        } else {
            self->m_quit = false;
            self->m_running = false;
            self->m_changed.notify_all();
            return;
        }
    }
}

// A job may be posted before the task has started. After false it may still run later, so whatever
// it refers to must live on.
bool TaskDriver::run(const std::function<void()>& job) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_job = job;
    m_busy = true;
    m_changed.notify_all();
    return m_changed.wait_for(lock, kWaitGuard, [this] { return !m_busy; });
}

// Returns true at once when the entry is not running.
bool TaskDriver::finish() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_quit = true;
    m_changed.notify_all();
    return m_changed.wait_for(lock, kWaitGuard, [this] { return !m_running; });
}

sTaskInfo testTaskRow(const char* name, pdTASK_CODE entry, void* argument, bool supervised) {
    // Zeroes the fields that are not set below. The name is kept as a pointer and must outlive the
    // row.
    sTaskInfo row{};
    row.taskName = name;
    row.stackSize = 512;
    row.priority = 4;
    row.type = TASK_TYPE_CREATE;
    row.flags = supervised ? 0 : TASK_FLAG_NO_SW_WATCHDOG;
    row.argument = argument;
    row.function = entry;
    return row;
}
