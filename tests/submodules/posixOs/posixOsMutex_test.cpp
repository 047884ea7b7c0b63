/*
 * Checks the mutex, counting semaphore and critical section calls of posixOs by taking a lock on
 * the test thread and trying it on a second one. A return of 1 means taken and 0 means refused.
 * Since the owner of a recursive lock could simply take it again, the question whether a lock is
 * free for others is put to another thread. Tests pair their successful takes with unlocks before
 * the owning pointer destroys the lock.
 */
#include "posixOs.h"

#include "FakeTicks.h"
#include "ThreadCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

// Locks live until the process ends in the panel; tests release theirs.
using Lock = std::unique_ptr<posixOS_MutexSemaphore>;

// Tries the lock on another thread (task B) with the block time, releases it
// there when taken, and gives the result of the try.
int tryOnOtherThread(xSemaphoreHandle lock, portTickType block) {
    // The async policy forces a new thread; a deferred call would run inside get() on the caller,
    // where a recursive mutex held by that caller would be granted. Waiting in get() also means
    // the other thread has released the lock again before this returns.
    return std::async(std::launch::async,
                      [=] {
                          const int taken = posixOs_mutex_lock(lock, block);
                          if (taken == 1) {
                              posixOs_mutex_unlock(lock);
                          }
                          return taken;
                      })
        .get();
}

TEST(OsMutex, RecursiveIsFreeForOthersOnlyAfterEveryUnlock) {
    Lock owner(posixOs_mutex_create(queueQUEUE_TYPE_RECURSIVE_MUTEX));
    xSemaphoreHandle lock = owner.get();
    ASSERT_NE(nullptr, lock);
    ASSERT_EQ(1, posixOs_mutex_lock(lock, 0));
    ASSERT_EQ(1, posixOs_mutex_lock(lock, 0));

    posixOs_mutex_unlock(lock);
    // Two locks and one unlock leave one level held, so the other thread is refused; the second
    // unlock brings the count to 0 and the same try succeeds.
    EXPECT_EQ(0, tryOnOtherThread(lock, 0));
    posixOs_mutex_unlock(lock);
    EXPECT_EQ(1, tryOnOtherThread(lock, 0));
}

struct HeldCase {
    const char* what;
    portTickType block;
};

TEST(OsMutex, PlainHeldByAnotherIsNotTakenWithinALimitedWait) {
    const HeldCase cases[] = {
        {"try once", 0}, {"wait 50 ms", 50}, // real monotonic deadline; no duration asserted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lock owner(posixOs_mutex_create(queueQUEUE_TYPE_MUTEX));
        xSemaphoreHandle lock = owner.get();
        ASSERT_EQ(1, posixOs_mutex_lock(lock, portMAX_DELAY));
        EXPECT_EQ(0, tryOnOtherThread(lock, c.block));
        posixOs_mutex_unlock(lock);
        // The same block time now succeeds, which shows that the refusal before came from the
        // holder and not from the wait value.
        EXPECT_EQ(1, tryOnOtherThread(lock, c.block));
    }
}

TEST(OsMutex, WaitForEverGetsTheLockWhenTheHolderUnlocks) {
    Lock owner(posixOs_mutex_create(queueQUEUE_TYPE_MUTEX));
    xSemaphoreHandle lock = owner.get();
    ASSERT_EQ(1, posixOs_mutex_lock(lock, portMAX_DELAY));
    // Stays 0 until the waiter has stored its own thread id.
    std::atomic<pid_t> waiterThread{0};
    auto waiter = std::async(std::launch::async, [&] {
        waiterThread.store(testThreadId());
        const int taken = posixOs_mutex_lock(lock, portMAX_DELAY);
        posixOs_mutex_unlock(lock);
        return taken;
    });
    // Released only once the waiter sleeps inside its lock call: a lock that
    // gave up at once would never be seen asleep there.
    EXPECT_TRUE(testWaitUntilAsleep(waiterThread));
    // The sleep check above does not end the test when it fails, because this unlock must still
    // happen: without it the waiter would block for ever, and so would the future that waits for
    // it.
    posixOs_mutex_unlock(lock);
    EXPECT_EQ(1, waiter.get());
}

// secondLockByHolder is both the expected result of the holder's second lock and the number of
// extra unlocks owed afterwards.
struct TypeCase {
    unsigned long type;
    int secondLockByHolder;
};

TEST(OsMutex, EveryTypeButRecursiveIsPlain) {
    const TypeCase cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Lock lock(posixOs_mutex_create(c.type));
        ASSERT_NE(nullptr, lock);
        ASSERT_EQ(1, posixOs_mutex_lock(lock.get(), 0));
        EXPECT_EQ(c.secondLockByHolder, posixOs_mutex_lock(lock.get(), 0));
        // One unlock for each successful take: type 4 was taken twice and needs 1 + 1 = 2, the
        // other types need 1.
        for (int held = 1 + c.secondLockByHolder; held > 0; --held) {
            posixOs_mutex_unlock(lock.get());
        }
    }
}

TEST(OsMutex, CountingSemaphoreStartsWithItsMaximum) {
    // The second argument is 0, yet both units can be taken straight away: two takes succeed, and
    // the third is refused with and without a wait. One unlock then makes one unit available to
    // the other thread.
    Lock owner(posixOs_mutex_createCountingSemaphore(2, 0));
    xSemaphoreHandle units = owner.get();
    ASSERT_NE(nullptr, units);
    EXPECT_EQ(1, posixOs_mutex_lock(units, 0));
    EXPECT_EQ(1, posixOs_mutex_lock(units, 0));
    EXPECT_EQ(0, posixOs_mutex_lock(units, 0));
    EXPECT_EQ(0, posixOs_mutex_lock(units, 20));
    posixOs_mutex_unlock(units);
    EXPECT_EQ(1, tryOnOtherThread(units, portMAX_DELAY));
}

TEST(OsMutex, CriticalSectionIsRecursive) {
    taskENTER_CRITICAL();
    taskENTER_CRITICAL();
    taskEXIT_CRITICAL();
    auto other = std::async(std::launch::async, [] {
        taskENTER_CRITICAL();
        taskEXIT_CRITICAL();
        return 1;
    });
    // Leaves the outer level. This has to come before other.get(), since the other thread cannot
    // enter while a level is held and get() would never return.
    taskEXIT_CRITICAL();
    EXPECT_EQ(1, other.get());
}

TEST(OsMutex, NullHandleIsRefused) {
    FakeTicks ticks;
    // Even the wait for ever returns 0 on a null handle, and the empty sleep list at the end shows
    // that no wait was asked of the time source.
    EXPECT_EQ(0, posixOs_mutex_lock(nullptr, portMAX_DELAY));
    EXPECT_EQ(0, posixOs_mutex_lock(nullptr, 0));
    posixOs_mutex_unlock(nullptr);
    EXPECT_TRUE(ticks.sleeps().empty());
}

} // namespace
