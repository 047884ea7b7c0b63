/*
 * Checks posixOs timers: arming, one-shot and repeating expiry, restart, period change and
 * deletion, also from inside a callback. Each timer's identifier points to a small struct of
 * atomics; the callback updates it on its own thread while the test polls it with waitUntil.
 * Timers are deleted before such a struct goes out of scope, or the struct is static. Callbacks
 * count what they see and leave the checks to the test thread.
 */
#include "posixOs.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

// These tests run real POSIX timers: they wait for counted calls and assert
// outcomes, never rates or durations.

namespace {

constexpr unsigned long kOneShot = 0;
constexpr unsigned long kAutoReload = 1;

// What the callbacks of one timer saw; the timer's identifier points here.
struct Calls {
    // Null until makeTimer has stored the handle that creation returned.
    std::atomic<xTimerHandle> handle{nullptr};
    std::atomic<int> count{0};
    std::atomic<int> foreignHandle{0};
    std::atomic<int> taskHandleSeen{0};
    std::atomic<int> taskNameSeen{0};
};

void countCall(xTimerHandle timer) {
    auto* calls = static_cast<Calls*>(posixOs_timer_getTimerID(timer));
    if (timer != calls->handle.load()) {
        calls->foreignHandle.fetch_add(1);
    }
    // A timer callback runs on a thread that is no task.
    if (posixOs_task_getCurrentTaskHandle() != nullptr) {
        calls->taskHandleSeen.fetch_add(1);
    }
    if (std::string(pcTaskGetTaskName(nullptr)) != "") {
        calls->taskNameSeen.fetch_add(1);
    }
    // Counted last, so once a test sees 20 calls the checks above are finished for those 20.
    calls->count.fetch_add(1);
}

xTimerHandle makeTimer(Calls& calls, portTickType period, unsigned long autoReload) {
    xTimerHandle timer = posixOs_timer_create("test", period, autoReload, &calls, countCall);
    // Stored before the tests start the timer, so the callback has the right handle to compare
    // with.
    calls.handle.store(timer);
    return timer;
}

TEST(OsTimer, PeriodZeroStaysDisarmed) {
    Calls calls;
    xTimerHandle timer = makeTimer(calls, 0, kAutoReload);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(0, posixOs_timer_isActive(timer));
    // Start reports success although a period of 0 leaves the timer inactive, so the result alone
    // does not tell whether it is running.
    EXPECT_EQ(1, posixOs_timer_start(timer, 0));
    EXPECT_EQ(0, posixOs_timer_isActive(timer));
    EXPECT_EQ(1, posixOs_timer_delete(timer, 0));
}

TEST(OsTimer, AutoReloadCallsWithItsOwnHandleOnANonTaskThread) {
    Calls calls;
    xTimerHandle timer = makeTimer(calls, 10, kAutoReload);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(&calls, posixOs_timer_getTimerID(timer));
    ASSERT_EQ(1, posixOs_timer_start(timer, 0));
    EXPECT_EQ(1, posixOs_timer_isActive(timer));

    EXPECT_TRUE(waitUntil([&] { return calls.count.load() >= 20; }));
    // Deleted before the counters are read: no callback runs after this returns, so the values are
    // final and the local struct may go.
    EXPECT_EQ(1, posixOs_timer_delete(timer, 0));
    EXPECT_EQ(0, calls.foreignHandle.load());
    EXPECT_EQ(0, calls.taskHandleSeen.load());
    EXPECT_EQ(0, calls.taskNameSeen.load());
}

TEST(OsTimer, OneShotCallsOnceAndDisarms) {
    Calls calls;
    xTimerHandle timer = makeTimer(calls, 10, kOneShot);
    ASSERT_EQ(1, posixOs_timer_start(timer, 0));

    ASSERT_TRUE(waitUntil([&] { return calls.count.load() >= 1; }));
    EXPECT_EQ(0, posixOs_timer_isActive(timer));
    EXPECT_EQ(1, posixOs_timer_delete(timer, 0));
    // The wait above accepts one or more calls; the exact count is checked after the delete, when
    // no further call can arrive.
    EXPECT_EQ(1, calls.count.load());
}

TEST(OsTimer, StartStopAndStartAgain) {
    Calls calls;
    xTimerHandle timer = makeTimer(calls, 10, kAutoReload);
    ASSERT_EQ(1, posixOs_timer_start(timer, 0));
    ASSERT_TRUE(waitUntil([&] { return calls.count.load() >= 1; }));
    EXPECT_EQ(1, posixOs_timer_reset(timer, 0)); // restart while running
    EXPECT_EQ(1, posixOs_timer_isActive(timer));

    EXPECT_EQ(1, posixOs_timer_stop(timer, 0));
    EXPECT_EQ(0, posixOs_timer_isActive(timer));

    // Read after the stop, so a count above it can be put down to the second start and not to
    // calls from before.
    const int stoppedAt = calls.count.load();
    ASSERT_EQ(1, posixOs_timer_start(timer, 0));
    EXPECT_TRUE(waitUntil([&] { return calls.count.load() > stoppedAt; }));
    EXPECT_EQ(1, posixOs_timer_delete(timer, 0));
}

TEST(OsTimer, ChangePeriodArmsAStoppedTimer) {
    Calls calls;
    xTimerHandle timer = makeTimer(calls, 0, kOneShot);
    ASSERT_EQ(0, posixOs_timer_isActive(timer));

    // No start call follows: changing the period from 0 to 30 arms the timer by itself. The period
    // also leaves time for the active check before the single expiry.
    EXPECT_EQ(1, posixOs_timer_changePeriod(timer, 30, 0));

    EXPECT_EQ(1, posixOs_timer_isActive(timer));
    EXPECT_TRUE(waitUntil([&] { return calls.count.load() == 1; }));
    EXPECT_EQ(1, posixOs_timer_delete(timer, 0));
}

// A callback that stays a little while, so deletes meet running callbacks.
struct Round {
    std::atomic<int> calls{0};
    std::atomic<bool> deleted{false};
    std::atomic<int> callsAfterDelete{0};
};

void slowCall(xTimerHandle timer) {
    auto* round = static_cast<Round*>(posixOs_timer_getTimerID(timer));
    // Counted before the pause, so the test can go on to delete the timer while this callback is
    // still sleeping.
    round->calls.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    // If delete returned without waiting for this callback, the flag could be set during the pause
    // and the call would be counted as late.
    if (round->deleted.load()) {
        round->callsAfterDelete.fetch_add(1);
    }
}

TEST(OsTimer, NoCallbackRunsAfterDeleteReturns) {
    constexpr int kRounds = 100;
    static Round rounds[kRounds]; // outlive any late expiry
    for (auto& round : rounds) {
        xTimerHandle timer = posixOs_timer_create("busy", 1, kAutoReload, &round, slowCall);
        ASSERT_NE(nullptr, timer);
        ASSERT_EQ(1, posixOs_timer_start(timer, 0));
        // Waits for a second call so that the delete falls in the middle of a repeating timer's
        // work; with a period of 1 the callbacks follow closely.
        ASSERT_TRUE(waitUntil([&] { return round.calls.load() >= 2; }));
        ASSERT_EQ(1, posixOs_timer_delete(timer, 0));
        // Set only once delete has returned, so a callback that reads true was still running after
        // that point.
        round.deleted.store(true);
    }
    // Checked after the 100 rounds, which gives a late callback of an earlier round time to show
    // up.
    for (const auto& round : rounds) {
        EXPECT_EQ(0, round.callsAfterDelete.load());
    }
}

struct SelfDelete {
    std::atomic<int> result{-1};
};

void deleteOwnTimer(xTimerHandle timer) {
    auto* self = static_cast<SelfDelete*>(posixOs_timer_getTimerID(timer));
    // The result goes into the test's own struct, fetched beforehand, because the timer must not
    // be used once it is deleted.
    self->result.store(posixOs_timer_delete(timer, 0));
}

TEST(OsTimer, CallbackMayDeleteItsOwnTimer) {
    SelfDelete self;
    xTimerHandle timer = posixOs_timer_create("self", 5, kOneShot, &self, deleteOwnTimer);
    ASSERT_EQ(1, posixOs_timer_start(timer, 0));
    // A delete that waited for the running callback would here wait for itself; the result would
    // stay -1 and this wait would fail. The test makes no delete call of its own, as the callback
    // has already used up the handle.
    ASSERT_TRUE(waitUntil([&] { return self.result.load() != -1; }));
    EXPECT_EQ(1, self.result.load());
}

TEST(OsTimer, NullHandleIsRefused) {
    // Each call must check the handle before using it: the operations return 0, which elsewhere
    // means failure or inactive, and the identifier is null.
    EXPECT_EQ(0, posixOs_timer_start(nullptr, 0));
    EXPECT_EQ(0, posixOs_timer_reset(nullptr, 0));
    EXPECT_EQ(0, posixOs_timer_stop(nullptr, 0));
    EXPECT_EQ(0, posixOs_timer_changePeriod(nullptr, 10, 0));
    EXPECT_EQ(0, posixOs_timer_isActive(nullptr));
    EXPECT_EQ(0, posixOs_timer_delete(nullptr, 0));
    EXPECT_EQ(nullptr, posixOs_timer_getTimerID(nullptr));
}

} // namespace
