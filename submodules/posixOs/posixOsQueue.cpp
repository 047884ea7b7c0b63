#include "posixOsQueue.h"
#include "posixOs.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Releases the queue's lock when the waiting receiver leaves, also when it
// is cancelled inside the condition wait (which takes the lock back first).
class HeldLock {
  public:
    explicit HeldLock(posixOS_MutexSemaphore& lock) : m_lock(lock) {}
    ~HeldLock() { m_lock.unlockMutex(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

  private:
    posixOS_MutexSemaphore& m_lock;
};

} // namespace

posixOS_Queue::posixOS_Queue(unsigned long uxQueueLength, unsigned long uxItemSize,
                             uint8_t ucQueueType)
    : m_uxQueueLength(uxQueueLength), m_uxItemSize(uxItemSize), m_ucQueueType(ucQueueType),
      m_mutex(queueQUEUE_TYPE_RECURSIVE_MUTEX, true, 0, 0), m_itemStored() {
    m_condCreated = pthread_cond_init(&m_itemStored, nullptr) == 0;
}

posixOS_Queue::~posixOS_Queue() {
    for (unsigned char* item : m_queue) {
        delete[] item;
    }
    if (m_condCreated) {
        pthread_cond_destroy(&m_itemStored);
    }
}

int posixOS_Queue::queue_send(const void* pvItemToQueue, portTickType xTicksToWait,
                              long xCopyPosition) {
    if (pvItemToQueue == nullptr) {
        return 0;
    }
    auto* copy = new (std::nothrow) unsigned char[m_uxItemSize];
    if (copy == nullptr) {
        return 0;
    }
    std::memcpy(copy, pvItemToQueue, m_uxItemSize);
    if (m_mutex.lockMutex(xTicksToWait) == 0) {
        delete[] copy;
        return 0;
    }
    int stored = 0;
    // A full queue refuses at once: senders never wait for room.
    if (m_queue.size() < m_uxQueueLength) {
        try {
            if (xCopyPosition == queueSEND_TO_FRONT) {
                m_queue.push_front(copy);
            } else {
                m_queue.push_back(copy);
            }
            stored = 1;
        } catch (const std::bad_alloc&) {
            stored = 0;
        }
    }
    m_mutex.unlockMutex();
    // Signalled after the lock is released: a receiver woken under the lock
    // would at once block on it again, a second wake for one item. The
    // receiver looks at the queue under the lock before it waits, so the
    // item cannot be missed.
    if (stored == 1) {
        pthread_cond_signal(&m_itemStored);
    } else {
        delete[] copy;
    }
    return stored;
}

bool posixOS_Queue::hasItem() {
    m_mutex.lockMutex(portMAX_DELAY);
    const bool any = !m_queue.empty();
    m_mutex.unlockMutex();
    return any;
}

// Sleeps on the condition until a send stores an item or the wait (for ever:
// portMAX_DELAY) has run out on the monotonic clock. The condition wait is a
// cancellation point, so a waiting task can be deleted.
bool posixOS_Queue::waitOnClock(portTickType xTicksToWait) {
    const struct timespec deadline = posixOs_monotonicDeadline(xTicksToWait);
    m_mutex.lockMutex(portMAX_DELAY);
    HeldLock held(m_mutex);
    while (m_queue.empty()) {
        if (xTicksToWait == portMAX_DELAY) {
            pthread_cond_wait(&m_itemStored, m_mutex.nativeMutex());
        } else if (pthread_cond_clockwait(&m_itemStored, m_mutex.nativeMutex(), CLOCK_MONOTONIC,
                                          &deadline) == ETIMEDOUT) {
            return !m_queue.empty();
        }
    }
    return true;
}

// True once the queue holds an item, false when the wait ran out first.
bool posixOS_Queue::waitForItem(portTickType xTicksToWait) {
    if (hasItem()) {
        return true;
    }
    if (xTicksToWait == 0) {
        return false;
    }
    if (xTicksToWait == portMAX_DELAY || posixOs_realTimeSource()) {
        return waitOnClock(xTicksToWait);
    }
    // An injected time source decides how long a limited wait lasts: the
    // whole wait is one sleep through it, then the queue is looked at again.
    vTaskDelay(xTicksToWait);
    return hasItem();
}

int posixOS_Queue::queue_receive(void* pvBuffer, portTickType xTicksToWait, long justPeek) {
    if (pvBuffer == nullptr || !waitForItem(xTicksToWait)) {
        return 0;
    }
    m_mutex.lockMutex(portMAX_DELAY);
    unsigned char* item = m_queue.front();
    if (justPeek == 0) {
        m_queue.pop_front();
    }
    m_mutex.unlockMutex();
    // Sound outside the lock: only the one receiver removes items.
    std::memcpy(pvBuffer, item, m_uxItemSize);
    if (justPeek == 0) {
        delete[] item;
    }
    return 1;
}

unsigned long posixOS_Queue::queue_get_num_messages() {
    m_mutex.lockMutex(portMAX_DELAY);
    const unsigned long count = m_queue.size();
    m_mutex.unlockMutex();
    return count;
}

void posixOS_Queue::queue_delete() {
    m_mutex.lockMutex(portMAX_DELAY);
    for (unsigned char* item : m_queue) {
        delete[] item;
    }
    m_queue.clear();
    m_mutex.unlockMutex();
}

xQueueHandle posixOs_queue_create(unsigned long uxQueueLength, unsigned long uxItemSize,
                                  uint8_t ucQueueType) {
    auto* queue = new (std::nothrow) posixOS_Queue(uxQueueLength, uxItemSize, ucQueueType);
    if (queue != nullptr && !queue->isCreated()) {
        delete queue;
        return nullptr;
    }
    return queue;
}

int posixOs_queue_send(xQueueHandle pxQueue, const void* pvItemToQueue, portTickType xTicksToWait,
                       long xCopyPosition) {
    return pxQueue != nullptr ? pxQueue->queue_send(pvItemToQueue, xTicksToWait, xCopyPosition) : 0;
}

int posixOs_queue_receive(xQueueHandle pxQueue, void* pvBuffer, portTickType xTicksToWait,
                          long justPeek) {
    return pxQueue != nullptr ? pxQueue->queue_receive(pvBuffer, xTicksToWait, justPeek) : 0;
}

unsigned long posixOs_queue_get_num_messages(xQueueHandle pxQueue) {
    return pxQueue != nullptr ? pxQueue->queue_get_num_messages() : 0;
}

int posixOs_queue_reset(xQueueHandle pxQueue) {
    if (pxQueue == nullptr) {
        return 0;
    }
    pxQueue->queue_delete();
    return 1;
}

void posixOs_queue_delete(xQueueHandle pxQueue) {
    if (pxQueue != nullptr) {
        pxQueue->queue_delete();
        delete pxQueue;
    }
}
