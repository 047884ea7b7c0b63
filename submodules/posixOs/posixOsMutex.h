#pragma once
// Locks of the OS layer: plain and recursive mutexes, counting semaphores.

#include "posixOsTypes.h"

#include <pthread.h>
#include <semaphore.h>

// Lock types (any type other than 2 and 4 makes a plain mutex).
constexpr unsigned long queueQUEUE_TYPE_MUTEX = 1;
constexpr unsigned long queueQUEUE_TYPE_COUNTING_SEMAPHORE = 2;
constexpr unsigned long queueQUEUE_TYPE_RECURSIVE_MUTEX = 4;

class posixOS_MutexSemaphore {
  public:
    // With create set the mutex (or, for type 2, the semaphore) is made at once.
    posixOS_MutexSemaphore(unsigned long type, bool create, unsigned long maxCount,
                           unsigned long initialCount);
    ~posixOS_MutexSemaphore();
    posixOS_MutexSemaphore(const posixOS_MutexSemaphore&) = delete;
    posixOS_MutexSemaphore& operator=(const posixOS_MutexSemaphore&) = delete;

    // 1 made, 0 failed.
    int createMutex();
    // A semaphore with m_maxCount units available. 1 made, 0 failed.
    int createSemaphore();
    // 1 when the lock (or one unit) was taken within the block time, else 0.
    int lockMutex(portTickType xBlockTime);
    void unlockMutex();

    bool isCreated() const { return m_created; }
    // The mutex itself, for a condition wait of its holder (not for type 2).
    pthread_mutex_t* nativeMutex() { return &m_mutexObject; }

  private:
    int waitSemaphore(portTickType xBlockTime);
    int waitMutex(portTickType xBlockTime);

    pthread_mutex_t m_mutexObject;
    sem_t m_semaphoreObject;
    pthread_mutexattr_t m_mutexAttr;
    unsigned long m_type;
    unsigned long m_maxCount;
    unsigned long m_initialCount;
    bool m_created = false;
};

// A new unlocked mutex: type 4 recursive, any other plain. Null on failure.
xSemaphoreHandle posixOs_mutex_create(unsigned long type);

// A counting semaphore that starts with uxMaxCount units (uxInitialCount is
// only recorded). Null on failure.
xSemaphoreHandle posixOs_mutex_createCountingSemaphore(unsigned long uxMaxCount,
                                                       unsigned long uxInitialCount);

// Takes the lock: portMAX_DELAY waits for ever, 0 tries once, any other value
// waits at most that many milliseconds. 1 taken, 0 not (or null handle).
int posixOs_mutex_lock(xSemaphoreHandle mutex, portTickType xBlockTime);

// Releases the lock (one unit of a semaphore); null does nothing.
void posixOs_mutex_unlock(xSemaphoreHandle mutex);

// Locks / unlocks the process-wide recursive critical section.
void taskENTER_CRITICAL(void);
void taskEXIT_CRITICAL(void);
