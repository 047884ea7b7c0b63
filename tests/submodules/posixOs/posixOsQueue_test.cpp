/*
 * Checks the posixOs queue: order, copying, peeking, reset, refusal when full, and waiting when
 * empty. The single-threaded tests share a fixture whose fake tick records the sleeps asked for,
 * so waits are checked without real time passing. The others run real tasks that report through
 * atomics, which the test polls before it reads results or deletes tasks and queues. Items are 20
 * equal bytes in most tests, so one byte identifies an item and a mixed one stands out.
 */
#include "posixOs.h"

#include "FakeTicks.h"
#include "ThreadCount.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

using Item = std::array<unsigned char, 20>;

Item itemOf(unsigned char fill) {
    Item item;
    item.fill(fill);
    return item;
}

// A queue of 20-byte items under the fake tick.
class OsQueue : public ::testing::Test {
  protected:
    static constexpr unsigned long kLength = 4;

    // Covers the fixture's own queue; a test that creates another one deletes it itself.
    void TearDown() override { posixOs_queue_delete(m_queue); }

    // The item is a local that dies on return, so this relies on the queue copying the bytes
    // during the send. With wait 0 a full queue shows up as a result of 0.
    int send(unsigned char fill, long position = queueSEND_TO_BACK) {
        const Item item = itemOf(fill);
        return posixOs_queue_send(m_queue, item.data(), 0, position);
    }

    // The first byte of each item received with wait 0 until the queue is empty.
    std::vector<unsigned char> drain() {
        std::vector<unsigned char> order;
        Item item;
        while (posixOs_queue_receive(m_queue, item.data(), 0, 0) == 1) {
            order.push_back(item[0]);
        }
        return order;
    }

    // Declared before m_queue, so the fake tick is in place when the queue is created and is
    // destroyed after it.
    FakeTicks m_ticks;
    xQueueHandle m_queue = posixOs_queue_create(kLength, sizeof(Item), 0);
};

TEST_F(OsQueue, FullQueueRefusesAtOnceEvenWithBlockForEver) {
    xQueueHandle small = posixOs_queue_create(2, sizeof(Item), 0);
    const Item a = itemOf('A');
    ASSERT_EQ(1, posixOs_queue_send(small, a.data(), 0, queueSEND_TO_BACK));
    ASSERT_EQ(1, posixOs_queue_send(small, a.data(), 0, queueSEND_TO_BACK));

    // A send never waits for room: with 2 of 2 places taken, portMAX_DELAY is refused like 0 would
    // be, and the count stays at 2. Callers must size their queues for the worst case.
    EXPECT_EQ(0, posixOs_queue_send(small, a.data(), portMAX_DELAY, queueSEND_TO_BACK));

    EXPECT_EQ(2u, posixOs_queue_get_num_messages(small));
    EXPECT_TRUE(m_ticks.sleeps().empty());
    posixOs_queue_delete(small);
}

// lastPosition applies to the third item alone; A and B go to the back in each case.
struct PositionCase {
    const char* what;
    long lastPosition;
    std::vector<unsigned char> received;
};

TEST_F(OsQueue, CopyPositionPutsItemsAtFrontOrBack) {
    const PositionCase cases[] = {
        {"front", queueSEND_TO_FRONT, {'C', 'A', 'B'}},
        {"back", queueSEND_TO_BACK, {'A', 'B', 'C'}},
        {"unknown position goes to the back", 7, {'A', 'B', 'C'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(1, send('A'));
        ASSERT_EQ(1, send('B'));
        ASSERT_EQ(1, send('C', c.lastPosition));
        // Draining also empties the queue for the next case. With C sent to the front the order is
        // C, A, B; position 7 behaves like the back and gives A, B, C.
        EXPECT_EQ(c.received, drain());
    }
}

// sleeps lists the sleeps expected from the time source, in order; it is empty for wait 0, which
// must return without sleeping.
struct EmptyReceiveCase {
    portTickType wait;
    std::vector<portTickType> sleeps;
};

// An empty queue is looked at when the receive starts and once more when the
// wait has run out; in between the receiver sleeps in one piece.
TEST_F(OsQueue, ReceiveOnEmptyQueueSleepsTheWholeWaitAtOnce) {
    const EmptyReceiveCase cases[] = {
        {0, {}},
        {24, {24}},
        {100, {100}},
        {1000, {1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        // Each case starts at time 0 with no recorded sleeps, so the clock afterwards equals the
        // wait: 100 after one sleep of 100.
        m_ticks.restart(0);
        // A known pattern, so that a failed receive writing into the caller's buffer would be
        // noticed.
        Item buffer = itemOf(0xAA);

        EXPECT_EQ(0, posixOs_queue_receive(m_queue, buffer.data(), c.wait, 0));

        EXPECT_EQ(c.sleeps, m_ticks.sleeps());
        EXPECT_EQ(c.wait, m_ticks.now());
        EXPECT_EQ(itemOf(0xAA), buffer);
    }
}

TEST_F(OsQueue, PeekLeavesTheItemAtTheHead) {
    ASSERT_EQ(1, send('P'));
    ASSERT_EQ(1, send('Q'));
    Item buffer{};
    for (int look = 0; look < 2; ++look) {
        // The last argument selects peeking: with 1 the item stays, so both looks see P. The
        // receive with 0 below removes it and leaves only Q.
        ASSERT_EQ(1, posixOs_queue_receive(m_queue, buffer.data(), 0, 1));
        EXPECT_EQ(itemOf('P'), buffer);
    }
    ASSERT_EQ(1, posixOs_queue_receive(m_queue, buffer.data(), 0, 0));
    EXPECT_EQ(itemOf('P'), buffer);
    EXPECT_EQ((std::vector<unsigned char>{'Q'}), drain());
}

TEST_F(OsQueue, ItemsAreCopiedBytewise) {
    Item source;
    for (unsigned i = 0; i < source.size(); ++i) {
        // Gives 1, 8, 15 and so on up to 19 * 7 + 1 = 134, so the 20 bytes all differ and a
        // swapped or dropped byte would show.
        source[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    const Item original = source;
    ASSERT_EQ(1, posixOs_queue_send(m_queue, source.data(), 0, queueSEND_TO_BACK));
    // Overwritten after the send: a queue that kept only the pointer would deliver zeros.
    source.fill(0);

    Item buffer{};
    ASSERT_EQ(1, posixOs_queue_receive(m_queue, buffer.data(), 0, 0));
    EXPECT_EQ(original, buffer);
}

TEST_F(OsQueue, ResetDiscardsEveryItem) {
    for (unsigned char fill : {'1', '2', '3'}) {
        ASSERT_EQ(1, send(fill));
    }
    // Reset must free the places as well as zero the count, which is why a full load of 4 items is
    // sent afterwards.
    EXPECT_EQ(1, posixOs_queue_reset(m_queue));
    EXPECT_EQ(0u, posixOs_queue_get_num_messages(m_queue));
    // Room for a full queue again.
    for (unsigned long i = 0; i < kLength; ++i) {
        EXPECT_EQ(1, send('x'));
    }
}

TEST(OsQueueNull, NullHandleIsRefused) {
    FakeTicks ticks;
    Item item = itemOf(1);
    // The null check has to come before any waiting, since these two calls pass portMAX_DELAY and
    // would otherwise never come back.
    EXPECT_EQ(0, posixOs_queue_send(nullptr, item.data(), portMAX_DELAY, queueSEND_TO_BACK));
    EXPECT_EQ(0, posixOs_queue_receive(nullptr, item.data(), portMAX_DELAY, 0));
    EXPECT_EQ(0, posixOs_queue_reset(nullptr));
    EXPECT_EQ(0u, posixOs_queue_get_num_messages(nullptr));
    posixOs_queue_delete(nullptr);
    EXPECT_TRUE(ticks.sleeps().empty());
}

// Shared between the test and the receiving task. result stays -1 until the receive has ended;
// received is not atomic and may be read only after result has changed.
struct Receiver {
    xQueueHandle queue = nullptr;
    std::atomic<pid_t> thread{0};
    Item received{};
    std::atomic<int> result{-1};
};

void receiveOne(void* arg) {
    auto* receiver = static_cast<Receiver*>(arg);
    receiver->thread.store(testThreadId());
    Item item{};
    const int result = posixOs_queue_receive(receiver->queue, item.data(), portMAX_DELAY, 0);
    receiver->received = item;
    // Stored last: the atomic store publishes the item written just before, so a test that sees a
    // result other than -1 also sees the whole item.
    receiver->result.store(result);
}

TEST(OsQueueRealClock, BlockedReceiverGetsTheItemSentByAnotherTask) {
    Receiver receiver;
    receiver.queue = posixOs_queue_create(3, sizeof(Item), 0);
    xTaskHandle task = nullptr;
    ASSERT_EQ(1, posixOs_task_create(receiveOne, "receiver", 0, &receiver, 0, &task));
    // Sent only once the receiver found the queue empty and sleeps between
    // its looks: a receive that gave up on an empty queue would have ended.
    EXPECT_TRUE(testWaitUntilAsleep(receiver.thread));
    // Still -1, so the task is inside its receive and has not returned early.
    EXPECT_EQ(-1, receiver.result.load());
    const Item sent = itemOf('R');
    ASSERT_EQ(1, posixOs_queue_send(receiver.queue, sent.data(), portMAX_DELAY, 0));

    // The receiver object lives on this stack, so the test waits for the task's last write to it
    // before deleting anything.
    ASSERT_TRUE(waitUntil([&] { return receiver.result.load() != -1; }));
    EXPECT_EQ(1, receiver.result.load());
    EXPECT_EQ(sent, receiver.received);
    vTaskDelete(task);
    posixOs_queue_delete(receiver.queue);
}

// A receiver waiting on an empty queue sleeps until the send: it never looks
// again in between, so the time source sees no sleep at all.
TEST(OsQueueFakeClock, WaitingReceiverSleepsUntilTheSendWithoutLookingAgain) {
    FakeTicks ticks;
    Receiver receiver;
    receiver.queue = posixOs_queue_create(3, sizeof(Item), 0);
    xTaskHandle task = nullptr;
    ASSERT_EQ(1, posixOs_task_create(receiveOne, "receiver", 0, &receiver, 0, &task));
    EXPECT_TRUE(testWaitUntilAsleep(receiver.thread));
    const Item sent = itemOf('W');
    ASSERT_EQ(1, posixOs_queue_send(receiver.queue, sent.data(), 0, queueSEND_TO_BACK));

    ASSERT_TRUE(waitUntil([&] { return receiver.result.load() != -1; }));
    EXPECT_EQ(1, receiver.result.load());
    EXPECT_EQ(sent, receiver.received);
    EXPECT_TRUE(ticks.sleeps().empty());
    vTaskDelete(task);
    posixOs_queue_delete(receiver.queue);
}

// Several tasks send at once; every item arrives whole and in each sender's order.
struct Sender {
    // finished points to one counter shared by the senders; each adds 1 when it has sent its last
    // item.
    xQueueHandle queue = nullptr;
    unsigned char id = 0;
    std::atomic<int>* finished = nullptr;
};

// The numbers 0 to 199 fit in one byte, so no two items of a sender look alike.
constexpr int kItemsPerSender = 200;

void sendNumbered(void* arg) {
    auto* sender = static_cast<Sender*>(arg);
    for (int n = 0; n < kItemsPerSender; ++n) {
        Item item = itemOf(static_cast<unsigned char>(n));
        // Byte 0 names the sender and the other 19 carry the number: item 5 of sender 2 is 2, 5, 5
        // and so on.
        item[0] = sender->id;
        // The result is not checked here; a refused send appears later as a gap in the numbers or
        // a short count.
        posixOs_queue_send(sender->queue, item.data(), portMAX_DELAY, queueSEND_TO_BACK);
    }
    sender->finished->fetch_add(1);
}

TEST(OsQueueRealClock, ConcurrentSendersLoseAndMixNothing) {
    constexpr int kSenders = 4;
    // Room for all 4 * 200 = 800 items, because a full queue refuses at once even with
    // portMAX_DELAY and nothing is received until the senders have finished.
    xQueueHandle queue = posixOs_queue_create(kSenders * kItemsPerSender, sizeof(Item), 0);
    std::atomic<int> finished{0};
    Sender senders[kSenders];
    std::vector<xTaskHandle> tasks(kSenders, nullptr);
    for (int i = 0; i < kSenders; ++i) {
        // Filled in before the task is created, since the task may start reading it immediately.
        senders[i] = {queue, static_cast<unsigned char>(i), &finished};
        ASSERT_EQ(1, posixOs_task_create(sendNumbered, "sender", 0, &senders[i], 0, &tasks[i]));
    }
    ASSERT_TRUE(waitUntil([&] { return finished.load() == kSenders; }));

    int next[kSenders] = {};
    Item item;
    while (posixOs_queue_receive(queue, item.data(), 0, 0) == 1) {
        ASSERT_LT(item[0], kSenders);
        // next holds the number due from each sender. If sender 2 has delivered 0 to 4, its next
        // item must carry 5 in each remaining byte; a lost, repeated or reordered item breaks
        // this, and so does one mixed from two sends.
        const auto expected = static_cast<unsigned char>(next[item[0]]++);
        for (unsigned i = 1; i < item.size(); ++i) {
            ASSERT_EQ(expected, item[i]);
        }
    }
    for (int count : next) {
        // Catches items missing at a sender's end, which the sequence check alone cannot see.
        EXPECT_EQ(kItemsPerSender, count);
    }
    for (xTaskHandle task : tasks) {
        vTaskDelete(task);
    }
    posixOs_queue_delete(queue);
}

} // namespace
