// The readers-writer lock of the notification registries: nested reads never
// wait, a writer waits for the last reader, any number of threads may read.

#include "VMLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

namespace {

class VMLockTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The locks live for the whole run; make them once per process.
        static const bool made = (initVMLock(), true);
        (void)made;
    }

    // Spins (no sleeping) until a writer waits for the room to empty.
    static void waitForWaitingWriter() {
        while (getRWSemaphoreWaitingWriters(VM_RW_NOTIFY) == 0) {
            std::this_thread::yield();
        }
    }
};

TEST_F(VMLockTest, NestedReadDoesNotWaitBehindAWaitingWriter) {
    std::atomic<bool> writerIn{false};
    lockMutexRead(VM_RW_NOTIFY);
    std::thread writer([&] {
        lockMutexWrite(VM_RW_NOTIFY);
        writerIn = true;
        unlockMutexWrite(VM_RW_NOTIFY);
    });
    waitForWaitingWriter();

    lockMutexRead(VM_RW_NOTIFY); // would deadlock if the nested read queued behind the writer
    EXPECT_EQ(1, isMutexReadHeld(VM_RW_NOTIFY));
    unlockMutexRead(VM_RW_NOTIFY);
    EXPECT_FALSE(writerIn);
    EXPECT_EQ(1u, getRWSemaphoreWaitingWriters(VM_RW_NOTIFY));

    unlockMutexRead(VM_RW_NOTIFY);
    writer.join();
    EXPECT_TRUE(writerIn);
    EXPECT_EQ(0, isMutexReadHeld(VM_RW_NOTIFY));
}

TEST_F(VMLockTest, ManyThreadsReadAtOnceThenAWriterGetsTheLock) {
    constexpr int kReaders = 32;
    std::barrier<> allInside(kReaders + 1);
    std::barrier<> leave(kReaders + 1);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&] {
            lockMutexRead(VM_RW_NOTIFY);
            allInside.arrive_and_wait();
            leave.arrive_and_wait();
            unlockMutexRead(VM_RW_NOTIFY);
        });
    }
    allInside.arrive_and_wait();
    EXPECT_EQ(static_cast<uint32_t>(kReaders), vmSemaphores[VM_RW_NOTIFY].nreaders);
    leave.arrive_and_wait();
    for (std::thread& t : readers) {
        t.join();
    }
    lockMutexWrite(VM_RW_NOTIFY);
    EXPECT_EQ(0u, vmSemaphores[VM_RW_NOTIFY].nreaders);
    unlockMutexWrite(VM_RW_NOTIFY);
}

TEST_F(VMLockTest, ReadHeldIsPerThread) {
    lockMutexRead(VM_RW_NOTIFY);
    uint8_t heldElsewhere = 1;
    std::thread([&] { heldElsewhere = isMutexReadHeld(VM_RW_NOTIFY); }).join();
    EXPECT_EQ(0, heldElsewhere);
    EXPECT_EQ(1, isMutexReadHeld(VM_RW_NOTIFY));
    unlockMutexRead(VM_RW_NOTIFY);
}

using VMLockDeathTest = VMLockTest;

TEST_F(VMLockDeathTest, OnlyLockZeroExists) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(lockMutexRead(1), "id < NUM_RW_SEMAPHORES");
    EXPECT_DEATH(unlockMutexWrite(1), "id < NUM_RW_SEMAPHORES");
}

TEST_F(VMLockDeathTest, ReleasingAReadSideNotHeldStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(unlockMutexRead(VM_RW_NOTIFY), "holds the read side");
}

} // namespace
