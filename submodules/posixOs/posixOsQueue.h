#pragma once
// Queues of the OS layer: fixed-size items copied by value, one receiver,
// any number of senders.

#include "posixOsTypes.h"
#include "posixOsMutex.h"

#include <deque>

// Copy positions of a send.
constexpr long queueSEND_TO_BACK = 0;
constexpr long queueSEND_TO_FRONT = 1;

class posixOS_Queue {
  public:
    posixOS_Queue(unsigned long uxQueueLength, unsigned long uxItemSize, uint8_t ucQueueType);
    ~posixOS_Queue();
    posixOS_Queue(const posixOS_Queue&) = delete;
    posixOS_Queue& operator=(const posixOS_Queue&) = delete;

    int queue_send(const void* pvItemToQueue, portTickType xTicksToWait, long xCopyPosition);
    int queue_receive(void* pvBuffer, portTickType xTicksToWait, long justPeek);
    unsigned long queue_get_num_messages();
    // Discards every waiting item.
    void queue_delete();

    bool isCreated() const { return m_mutex.isCreated() && m_condCreated; }

  private:
    bool hasItem();
    bool waitForItem(portTickType xTicksToWait);
    bool waitOnClock(portTickType xTicksToWait);

    unsigned long m_uxQueueLength;
    unsigned long m_uxItemSize;
    uint8_t m_ucQueueType;
    std::deque<unsigned char*> m_queue;
    posixOS_MutexSemaphore m_mutex;
    // Signalled by every send that stores an item, so that a waiting
    // receiver sleeps until then instead of looking again and again.
    pthread_cond_t m_itemStored;
    bool m_condCreated = false;
};

// A new empty queue of uxQueueLength items of uxItemSize bytes; null on failure.
xQueueHandle posixOs_queue_create(unsigned long uxQueueLength, unsigned long uxItemSize,
                                  uint8_t ucQueueType);

// Copies one item into the queue: position 1 to the front, any other to the
// back. A full queue refuses at once whatever the block time; the block time
// only limits the wait for the queue's lock. 1 stored, 0 refused.
int posixOs_queue_send(xQueueHandle pxQueue, const void* pvItemToQueue, portTickType xTicksToWait,
                       long xCopyPosition);

// Waits up to xTicksToWait ms for an item, copies it into pvBuffer and
// removes it (justPeek non-zero leaves it at the head). The receiver sleeps
// until a send stores an item or the wait ends; it does not wake in between.
// Under an injected time source a limited wait is one sleep of the whole
// wait through that source, followed by one more look. 1 received, 0
// nothing within the wait (buffer untouched).
int posixOs_queue_receive(xQueueHandle pxQueue, void* pvBuffer, portTickType xTicksToWait,
                          long justPeek);

// Number of waiting items; 0 for null.
unsigned long posixOs_queue_get_num_messages(xQueueHandle pxQueue);

// Discards every waiting item. 1; 0 for null.
int posixOs_queue_reset(xQueueHandle pxQueue);

// Discards every waiting item and destroys the queue; null does nothing.
void posixOs_queue_delete(xQueueHandle pxQueue);
