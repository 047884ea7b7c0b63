/*
 * Checks tick, delay and task calls on two footings. The delay tests put fake ticks under the
 * calls, so time moves by exact amounts and the requested sleeps can be compared as lists. The
 * task tests start real threads: an entry function reports through an atomic flag or counter in an
 * object on the test's stack, the test polls for that report, and then deletes the task. Thread
 * counts taken before and after show whether a thread was left behind.
 */
#include "posixOs.h"

#include "FakeTicks.h"
#include "ThreadCount.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Periodic delay
// ---------------------------------------------------------------------------

constexpr portTickType kTop = 0xFFFFFFFFu; // last tick before the wrap

// One periodic step. The expected return value is sleeps, and newPrevious is the wake time left in
// the caller's variable. In each row it equals previous + increment modulo 2^32, even when there
// is nothing to sleep, which is how missed periods are worked off one by one.
struct DelayCase {
    const char* what;
    portTickType now;
    portTickType previous;
    portTickType increment;
    portTickType sleeps;
    portTickType newPrevious;
};

// The wrap rows fail under a plain comparison of now with the wake time. In the first of them now
// is 2^32 - 256 and the wake time 256: numerically smaller, yet still 512 ticks ahead. In the last
// two the wake time is 2^32 - 100 + 200 = 100, so at tick 10 there are 90 to sleep and at tick 150
// it has passed.
const DelayCase kDelayCases[] = {
    {"on the grid", 1000, 1000, 1000, 1000, 2000},
    {"body took 2500", 4500, 2000, 1000, 0, 3000},
    {"still behind", 4600, 3000, 1000, 0, 4000},
    {"back on the grid", 4700, 4000, 1000, 300, 5000},
    {"wake time wraps", kTop - 255, kTop - 255, 512, 512, 256},
    {"tick wrapped, wake ahead", 10, kTop - 99, 200, 90, 100},
    {"tick wrapped, wake passed", 150, kTop - 99, 200, 0, 100},
};

TEST(OsDelayUntil, StepFollowsTheGridAcrossTheWrap) {
    for (const auto& c : kDelayCases) {
        SCOPED_TRACE(c.what);
        portTickType previous = c.previous;
        EXPECT_EQ(c.sleeps, posixOs_delayUntilStep(c.now, &previous, c.increment));
        EXPECT_EQ(c.newPrevious, previous);
    }
}

// Calls 1 and 2 sleep 1000 each. The body then moves the tick from 2000 to 4500, so the wake times
// 3000 and 4000 have passed and calls 3 and 4 return at once. Call 5 aims at 5000 and sleeps the
// remaining 500. Steps without a wait leave no entry in the sleep list, hence three sleeps for
// five calls.
TEST(OsDelayUntil, LoopCatchesUpAfterALongBody) {
    FakeTicks ticks(0);
    portTickType wake = 0;
    std::vector<portTickType> after;
    for (int call = 1; call <= 5; ++call) {
        vTaskDelayUntil(&wake, 1000);
        after.push_back(ticks.now());
        if (call == 2) {
            ticks.advance(2500); // the loop body once takes 2.5 s
        }
    }
    EXPECT_EQ((std::vector<portTickType>{1000, 2000, 4500, 4500, 5000}), after);
    EXPECT_EQ((std::vector<portTickType>{1000, 1000, 500}), ticks.sleeps());
}

TEST(OsTick, DelaySleepsThroughTheSeamAndRealClockComesBack) {
    {
        FakeTicks ticks(42);
        EXPECT_EQ(42u, xTaskGetTickCount());
        vTaskDelay(7);
        EXPECT_EQ(49u, xTaskGetTickCount());
        EXPECT_EQ((std::vector<portTickType>{7}), ticks.sleeps());
    }
    // The real monotonic tick never runs backwards (apart from the 32-bit wrap).
    const portTickType first = xTaskGetTickCount();
    const portTickType second = xTaskGetTickCount();
    // The difference is taken modulo the tick width: a wrap between the two readings still gives a
    // small number, while a step backwards gives a huge one and fails.
    EXPECT_LT(static_cast<portTickType>(second - first), 1000u);
}

// The hook gets the tick after the sleep: 100 + 5 = 105, again 105 for a delay of 0, and 150 for
// the periodic wake. The delay to 151 runs with the hook removed and is not seen.
TEST(OsTick, SleepHookSeesEachNewTickUntilTheFakeEnds) {
    std::vector<portTickType> seen;
    {
        FakeTicks ticks(100);
        ticks.setOnSleep([&seen](portTickType now) { seen.push_back(now); });
        vTaskDelay(5);
        vTaskDelay(0);
        portTickType wake = 100;
        vTaskDelayUntil(&wake, 50);
        ticks.setOnSleep(nullptr);
        vTaskDelay(1);
        // Set again just before the fake ends, so that the delay under the next fake would add a 3
        // to the list if the hook outlived its owner.
        ticks.setOnSleep([&seen](portTickType now) { seen.push_back(now); });
    }
    FakeTicks again(0);
    vTaskDelay(3); // the hook went with the first fake
    EXPECT_EQ((std::vector<portTickType>{105, 105, 150}), seen);
}

// 2345 ms is 2 s and 345 ms, and the rest times 1,000,000 gives 345,000,000 ns.
TEST(OsTick, Ms2tsSplitsSecondsAndNanoseconds) {
    struct timespec ts;
    ms2ts(&ts, 2345);
    EXPECT_EQ(2, ts.tv_sec);
    EXPECT_EQ(345000000, ts.tv_nsec);
}

// ---------------------------------------------------------------------------
// Tasks
// ---------------------------------------------------------------------------

// What a task saw first thing in its entry.
struct Seen {
    std::atomic<xTaskHandle> handle{nullptr};
    char name[32] = {};
    char threadName[32] = {};
    // Stored last. The name arrays are plain memory, so a test may read them once it has loaded
    // true here.
    std::atomic<bool> done{false};
};

void recordSelf(void* arg) {
    auto* seen = static_cast<Seen*>(arg);
    seen->handle.store(posixOs_task_getCurrentTaskHandle());
    // Copying one byte less than the zeroed array holds keeps the terminator. The null handle asks
    // for the calling task's own name.
    std::strncpy(seen->name, pcTaskGetTaskName(nullptr), sizeof(seen->name) - 1);
    pthread_getname_np(pthread_self(), seen->threadName, sizeof(seen->threadName));
    seen->done.store(true);
}

// The new thread may run before the create call has returned to its caller. Many repetitions give
// that order a chance to occur, and the entry must still find the handle that the creator
// receives.
TEST(OsTask, EntryFindsItsOwnHandleAndNameAtOnce) {
    constexpr int kCreations = 500;
    for (int i = 0; i < kCreations; ++i) {
        Seen seen;
        xTaskHandle created = nullptr;
        ASSERT_EQ(1, posixOs_task_create(recordSelf, "selfcheck", 0, &seen, 0, &created));
        ASSERT_TRUE(waitUntil([&] { return seen.done.load(); }));
        ASSERT_NE(nullptr, created);
        ASSERT_EQ(created, seen.handle.load()) << "creation " << i;
        ASSERT_STREQ("selfcheck", seen.name);
        vTaskDelete(created);
    }
}

struct NameCase {
    const char* name;
    int result;
};

// Linux limits a thread name to 16 bytes with its terminator, so 15 characters are the most that
// fit.
const NameCase kNameCases[] = {
    {"abcdefghijklmno", 1},  // 15 characters: the longest name
    {"abcdefghijklmnop", 0}, // 16 characters: refused before any thread starts
    {"", 1},
};

TEST(OsTask, NamesUpTo15CharactersNameTheThread) {
    for (const auto& c : kNameCases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        const int threadsBefore = testThreadCount();
        // A marker value that no task has. If it is still there after a refusal, the call left the
        // caller's handle alone.
        auto* const untouched = reinterpret_cast<xTaskHandle>(&seen);
        xTaskHandle created = untouched;
        ASSERT_EQ(c.result, posixOs_task_create(recordSelf, c.name, 0, &seen, 0, &created));
        if (c.result == 0) {
            EXPECT_EQ(untouched, created);
            EXPECT_EQ(threadsBefore, testThreadCount());
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return seen.done.load(); }));
        EXPECT_STREQ(c.name, seen.threadName);
        EXPECT_STREQ(c.name, pcTaskGetTaskName(created));
        vTaskDelete(created);
    }
}

TEST(OsTask, MainThreadIsNoTask) {
    EXPECT_EQ(nullptr, posixOs_task_getCurrentTaskHandle());
    EXPECT_STREQ("", pcTaskGetTaskName(nullptr));
    EXPECT_EQ(nullptr, getPosixTask(pthread_self()));
}

// Has no way out of its own, so the thread ends when a deletion cancels it in its sleep.
void parkUntilCancelled(void* arg) {
    static_cast<std::atomic<bool>*>(arg)->store(true);
    for (;;) {
        vTaskDelay(1000);
    }
}

TEST(OsTask, DeleteOfNullChangesNothing) {
    const int threadsBefore = testThreadCount();
    std::atomic<bool> running{false};
    xTaskHandle task = nullptr;
    ASSERT_EQ(1, posixOs_task_create(parkUntilCancelled, "parked", 0, &running, 0, &task));
    ASSERT_TRUE(waitUntil([&] { return running.load(); }));
    const int threads = testThreadCount();

    // In FreeRTOS a null handle means the calling task. Here it must have no effect: the thread
    // count stays and the parked task can still be looked up.
    vTaskDelete(nullptr);

    EXPECT_EQ(threads, testThreadCount());
    EXPECT_EQ(task, getPosixTask(task->getThreadObject()));
    vTaskDelete(task);
    EXPECT_TRUE(waitUntil([&] { return testThreadCount() == threadsBefore; }));
}

// The increment is the last use of the test's counter.
void returnAtOnce(void* arg) { static_cast<std::atomic<int>*>(arg)->fetch_add(1); }

TEST(OsTask, DeleteAfterReturnReapsTheThread) {
    constexpr int kTasks = 200;
    const int threadsBefore = testThreadCount();
    std::atomic<int> returned{0};
    std::vector<xTaskHandle> tasks(kTasks, nullptr);
    for (auto& task : tasks) {
        ASSERT_EQ(1, posixOs_task_create(returnAtOnce, "shortlived", 0, &returned, 0, &task));
    }
    // A returned task leaves the registry, so a reused thread identifier
    // never finds it.
    ASSERT_TRUE(waitUntil([&] {
        // A handle stays usable after its task has returned, until vTaskDelete is called on it.
        for (xTaskHandle task : tasks) {
            if (getPosixTask(task->getThreadObject()) != nullptr) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_EQ(kTasks, returned.load());
    for (xTaskHandle task : tasks) {
        vTaskDelete(task);
    }
    // Compared without polling: deleting a returned task must have reaped its thread by the time
    // the call comes back.
    EXPECT_EQ(threadsBefore, testThreadCount());
}

struct BlockedReceiver {
    xQueueHandle queue = nullptr;
    std::atomic<bool> waiting{false};
};

void receiveForEver(void* arg) {
    auto* receiver = static_cast<BlockedReceiver*>(arg);
    // Raised before the receive, so the deletion may arrive shortly before the task blocks or
    // while it is blocked. Both must end it.
    receiver->waiting.store(true);
    char item[4];
    posixOs_queue_receive(receiver->queue, item, portMAX_DELAY, 0);
}

TEST(OsTask, DeleteCancelsATaskBlockedInAReceive) {
    const int threadsBefore = testThreadCount();
    BlockedReceiver receiver;
    receiver.queue = posixOs_queue_create(1, 4, 0);
    xTaskHandle task = nullptr;
    ASSERT_EQ(1, posixOs_task_create(receiveForEver, "receiver", 0, &receiver, 0, &task));
    ASSERT_TRUE(waitUntil([&] { return receiver.waiting.load(); }));
    // Read before the deletion, because the handle must not be used afterwards.
    const pthread_t thread = task->getThreadObject();

    vTaskDelete(task);

    EXPECT_EQ(nullptr, getPosixTask(thread));
    EXPECT_TRUE(waitUntil([&] { return testThreadCount() == threadsBefore; }));
    // The queue goes after the thread count has dropped, since until then the task could still be
    // inside the receive.
    posixOs_queue_delete(receiver.queue);
}

// Setting the flag after the deletion shows that vTaskDelete returns to a task that deletes
// itself.
void deleteSelf(void* arg) {
    vTaskDelete(posixOs_task_getCurrentTaskHandle());
    static_cast<std::atomic<bool>*>(arg)->store(true);
    // The cancellation takes effect here, at the first sleep.
    for (;;) {
        vTaskDelay(1000);
    }
}

TEST(OsTask, TaskDeletingItselfEnds) {
    const int threadsBefore = testThreadCount();
    std::atomic<bool> deleted{false};
    ASSERT_EQ(1, posixOs_task_create(deleteSelf, "selfdelete", 0, &deleted, 0, nullptr));
    ASSERT_TRUE(waitUntil([&] { return deleted.load(); }));
    EXPECT_TRUE(waitUntil([&] { return testThreadCount() == threadsBefore; }));
}

TEST(OsTask, CreateRefusesAMissingEntry) {
    EXPECT_EQ(0, posixOs_task_create(nullptr, "noentry", 0, nullptr, 0, nullptr));
}

} // namespace
