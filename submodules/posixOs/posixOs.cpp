#include "posixOs.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <semaphore.h>

namespace {

constexpr unsigned long kMsPerSecond = 1000;
constexpr unsigned long kNsPerMs = 1000000;

// ---------------------------------------------------------------------------
// Time seam
// ---------------------------------------------------------------------------

portTickType monotonicNow() {
    struct timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) {
        return 0;
    }
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * kMsPerSecond +
                        static_cast<uint64_t>(ts.tv_nsec) / kNsPerMs;
    return static_cast<portTickType>(ms);
}

// nanosleep is a cancellation point, so a task sleeping here can be deleted.
void monotonicSleep(portTickType ms) {
    struct timespec remaining;
    ms2ts(&remaining, ms);
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

std::atomic<posixOs_nowFunction> g_now{monotonicNow};
std::atomic<posixOs_sleepFunction> g_sleep{monotonicSleep};

void seamSleep(portTickType ms) { g_sleep.load()(ms); }

// ---------------------------------------------------------------------------
// Task registry: thread identifier -> task. Built on first use and never
// destroyed, so tasks may still use it while the process ends.
// ---------------------------------------------------------------------------

struct TaskRegistry {
    std::mutex m_lock;
    std::map<pthread_t, posixOS_Task*> m_posixTasks;
};

TaskRegistry& registry() {
    static TaskRegistry* instance = new TaskRegistry;
    return *instance;
}

// 1 registered, 0 out of memory.
int registerTask(posixOS_Task* task) {
    TaskRegistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.m_lock);
    try {
        reg.m_posixTasks[task->getThreadObject()] = task;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

// Removes the calling thread's registry entry when it leaves the trampoline,
// by return or by cancellation, so that a later thread reusing the identifier
// is never taken for this task.
struct RegistryExit {
    ~RegistryExit() {
        TaskRegistry& reg = registry();
        std::lock_guard<std::mutex> guard(reg.m_lock);
        reg.m_posixTasks.erase(pthread_self());
    }
};

} // namespace

// What a starting thread needs, shared by creator and thread so that neither
// depends on the other's lifetime: the thread never touches the task object.
struct posixOs_StartGate {
    sem_t m_open;
    // Null when the task could not be registered: the thread then ends at once.
    pdTASK_CODE m_callback;
    void* m_arguments;
    char m_name[posixOS_Task::maxNameLength + 1];
    ~posixOs_StartGate() { sem_destroy(&m_open); }
};

namespace {

void waitWithoutInterruption(sem_t* sem) {
    while (sem_wait(sem) != 0 && errno == EINTR) {
    }
}

// Thread start routine of every task: waits until the creator has registered
// the task and published its handle, names the thread, runs the entry.
void* taskTrampoline(void* arg) {
    pdTASK_CODE callback;
    void* arguments;
    {
        std::unique_ptr<std::shared_ptr<posixOs_StartGate>> held(
            static_cast<std::shared_ptr<posixOs_StartGate>*>(arg));
        posixOs_StartGate& gate = **held;
        int oldState;
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState);
        waitWithoutInterruption(&gate.m_open);
        pthread_setname_np(pthread_self(), gate.m_name);
        callback = gate.m_callback;
        arguments = gate.m_arguments;
        pthread_setcancelstate(oldState, nullptr);
    }
    if (callback == nullptr) {
        return nullptr;
    }
    RegistryExit leave;
    callback(arguments);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Tick and delays
// ---------------------------------------------------------------------------

void posixOs_setTimeSource(posixOs_nowFunction now_ms, posixOs_sleepFunction sleep_ms) {
    g_now.store(now_ms != nullptr ? now_ms : monotonicNow);
    g_sleep.store(sleep_ms != nullptr ? sleep_ms : monotonicSleep);
}

portTickType xTaskGetTickCount(void) { return g_now.load()(); }

bool posixOs_realTimeSource(void) {
    return g_now.load() == monotonicNow && g_sleep.load() == monotonicSleep;
}

struct timespec posixOs_monotonicDeadline(portTickType ms) {
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    struct timespec wait;
    ms2ts(&wait, ms);
    deadline.tv_sec += wait.tv_sec;
    deadline.tv_nsec += wait.tv_nsec;
    if (deadline.tv_nsec >= static_cast<long>(kMsPerSecond * kNsPerMs)) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= static_cast<long>(kMsPerSecond * kNsPerMs);
    }
    return deadline;
}

portTickType posixOs_delayUntilStep(portTickType now, portTickType* previous,
                                    portTickType increment) {
    const portTickType before = *previous;
    const portTickType wake = before + increment;
    bool sleep;
    if (now >= before) {
        sleep = wake < before || wake > now;
    } else {
        // The tick wrapped since the last wake.
        sleep = wake < before && wake > now;
    }
    *previous = wake;
    return sleep ? wake - now : 0;
}

void vTaskDelayUntil(portTickType* pxPreviousWakeTime, portTickType xTimeIncrement) {
    if (pxPreviousWakeTime == nullptr) {
        return;
    }
    const portTickType ms =
        posixOs_delayUntilStep(xTaskGetTickCount(), pxPreviousWakeTime, xTimeIncrement);
    if (ms != 0) {
        seamSleep(ms);
    }
}

void vTaskDelay(portTickType ms) { seamSleep(ms); }

void ms2ts(struct timespec* ts, unsigned long ms) {
    ts->tv_sec = static_cast<time_t>(ms / kMsPerSecond);
    ts->tv_nsec = static_cast<long>((ms % kMsPerSecond) * kNsPerMs);
}

// ---------------------------------------------------------------------------
// Tasks
// ---------------------------------------------------------------------------

posixOS_Task::posixOS_Task(pdTASK_CODE callback, const char* name, void* arguments)
    : m_threadObject(0), m_taskName{}, m_callback(callback), m_arguments(arguments) {
    if (name != nullptr) {
        std::strncpy(m_taskName, name, maxNameLength);
    }
}

int posixOS_Task::createThread(uint16_t /*stackDepth*/, unsigned long /*priority*/) {
    std::shared_ptr<posixOs_StartGate> gate;
    try {
        gate = std::make_shared<posixOs_StartGate>();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (sem_init(&gate->m_open, 0, 0) != 0) {
        return 0;
    }
    gate->m_callback = m_callback;
    gate->m_arguments = m_arguments;
    std::memcpy(gate->m_name, m_taskName, sizeof(m_taskName));
    auto* threadShare = new (std::nothrow) std::shared_ptr<posixOs_StartGate>(gate);
    if (threadShare == nullptr) {
        return 0;
    }
    if (pthread_create(&m_threadObject, nullptr, taskTrampoline, threadShare) != 0) {
        delete threadShare;
        return 0;
    }
    m_startGate = std::move(gate);
    return 1;
}

void posixOS_Task::openStartGate(bool run) {
    if (m_startGate) {
        if (!run) {
            m_startGate->m_callback = nullptr;
        }
        sem_post(&m_startGate->m_open);
        m_startGate.reset();
    }
}

void posixOS_Task::deleteThread(bool entryReturned) {
    if (entryReturned) {
        // The thread is at its end; joining releases its stack.
        pthread_join(m_threadObject, nullptr);
        return;
    }
    // Still running: cancel it (it ends at its next sleep or wait) and let
    // the system release it when it ends.
    pthread_cancel(m_threadObject);
    pthread_detach(m_threadObject);
}

int posixOs_task_create(pdTASK_CODE pxTaskCode, const char* pcName, uint16_t usStackDepth,
                        void* pvParameters, unsigned long uxPriority, xTaskHandle* pxCreatedTask) {
    if (pxTaskCode == nullptr ||
        (pcName != nullptr && std::strlen(pcName) > posixOS_Task::maxNameLength)) {
        return 0;
    }
    auto* task = new (std::nothrow) posixOS_Task(pxTaskCode, pcName, pvParameters);
    if (task == nullptr) {
        return 0;
    }
    if (task->createThread(usStackDepth, uxPriority) == 0) {
        delete task;
        return 0;
    }
    if (registerTask(task) == 0) {
        task->openStartGate(false);
        task->deleteThread(true);
        delete task;
        return 0;
    }
    if (pxCreatedTask != nullptr) {
        *pxCreatedTask = task;
    }
    task->openStartGate(true);
    return 1;
}

xTaskHandle getPosixTask(pthread_t threadObject) {
    TaskRegistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.m_lock);
    auto it = reg.m_posixTasks.find(threadObject);
    return it != reg.m_posixTasks.end() ? it->second : nullptr;
}

xTaskHandle posixOs_task_getCurrentTaskHandle(void) { return getPosixTask(pthread_self()); }

const char* pcTaskGetTaskName(xTaskHandle handle) {
    if (handle == nullptr) {
        handle = posixOs_task_getCurrentTaskHandle();
    }
    return handle != nullptr ? handle->getTaskName() : "";
}

void vTaskDelete(xTaskHandle pxTaskToDelete) {
    if (pxTaskToDelete == nullptr) {
        return;
    }
    const pthread_t thread = pxTaskToDelete->getThreadObject();
    TaskRegistry& reg = registry();
    bool entryReturned;
    {
        // Holding the registry lock keeps a running thread from passing its
        // exit (which erases its entry under this lock) until it is
        // cancelled and detached, so its identifier is still valid here.
        std::lock_guard<std::mutex> guard(reg.m_lock);
        auto it = reg.m_posixTasks.find(thread);
        entryReturned = it == reg.m_posixTasks.end() || it->second != pxTaskToDelete;
        if (!entryReturned) {
            reg.m_posixTasks.erase(it);
            pxTaskToDelete->deleteThread(false);
        }
    }
    if (entryReturned) {
        pxTaskToDelete->deleteThread(true);
    }
    delete pxTaskToDelete;
}
