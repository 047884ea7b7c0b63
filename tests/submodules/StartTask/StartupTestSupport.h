#pragma once
// Shared pieces of the start-up tests: a recorded board reset, a record of
// the values published into one variable, and a task whose body runs jobs
// that the test hands to it.

#include "StartTask.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Records BSP_RESET calls instead of ending the process while it lives.
class ResetRecorder {
  public:
    ResetRecorder();
    ~ResetRecorder();
    ResetRecorder(const ResetRecorder&) = delete;
    ResetRecorder& operator=(const ResetRecorder&) = delete;

    // The reasons in call order; "(null)" for a reset without text.
    std::vector<std::string> reasons() const;
};

// One write of a watched variable as its value callback saw it.
struct sPublication {
    uint32_t value;
    void* sender;
};

// Registers a value callback that records every change of one variable
// (read back as a value of `size` bytes) while it lives. One watcher at a
// time.
class ValueWatcher {
  public:
    ValueWatcher(const tDAP& dap, size_t size);
    ~ValueWatcher();
    ValueWatcher(const ValueWatcher&) = delete;
    ValueWatcher& operator=(const ValueWatcher&) = delete;

    std::vector<sPublication> publications() const;
    std::vector<uint32_t> values() const;
    void clear();

  private:
    int8_t m_id;
};

// A task body that runs jobs handed to it by the test, one at a time, and
// returns when told to. Use its entry and `this` as a task row's function
// and argument.
class TaskDriver {
  public:
    static void entry(void* driver);

    // Runs job on the task and waits until it is done; false when the task
    // did not take it (within the waiting guard).
    bool run(const std::function<void()>& job);
    // Makes the entry return (after the running job) and waits until it is
    // about to; false when it did not within the waiting guard.
    bool finish();
    // The handle of the task, as the task saw it.
    xTaskHandle handle() const { return m_handle.load(); }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    bool m_quit = false;
    bool m_busy = false;
    bool m_running = false;
    std::atomic<xTaskHandle> m_handle{nullptr};
};

// A task row with the given name, entry and argument; supervised or not.
sTaskInfo testTaskRow(const char* name, pdTASK_CODE entry, void* argument, bool supervised);
