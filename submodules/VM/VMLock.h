#pragma once
// Locks of the variable manager: the store's recursive mutex vmSem, the
// registry mutexes of function status, function data, time messages and
// lists, and the readers-writer lock over the change-notification registries
// (readers raise notifications, writers register and deregister).
//
// Lock order: vmSem is always released before either side of the
// readers-writer lock is taken; a thread holding the read side may take vmSem.

#include <atomic>
#include <cstdint>

#include "posixOsMutex.h"

// An OS-layer lock handle.
typedef xSemaphoreHandle lock_t;

// Readers-writer locks in use; 0 is the only valid id.
constexpr int NUM_RW_SEMAPHORES = 1;
// The id of the notification registries' lock.
constexpr int VM_RW_NOTIFY = 0;

// A readers-writer lock whose readers may nest: a thread that holds the read
// side takes it again at once, even while a writer waits. Each thread keeps
// its own nesting count, so any number of threads may read at once.
typedef struct {
    lock_t no_waiting;                    // turnstile; a writer holds it while the room empties
    lock_t no_accessing;                  // room-empty token: all readers together, or one writer
    lock_t counter_mutex;                 // guards nreaders
    uint32_t nreaders;                    // threads that hold the read side
    std::atomic<uint32_t> waitingWriters; // writers waiting for the room to empty
} tRWSemaphore;

extern lock_t vmSem;             // recursive: value cells, properties, mirrors, texts
extern lock_t vmFuncInfoSem;     // recursive: function-status bits
extern lock_t vmFuncDataImplSem; // function-data back-end registry
extern lock_t vmTimeMsgSem;      // time-message callback registry
extern lock_t vmListImplSem;     // function-status back-end registry
extern tRWSemaphore vmSemaphores[NUM_RW_SEMAPHORES];

// Makes the locks of every readers-writer lock: 0 all made, 1 at the first failure.
int initRWSemaphores();

// Makes every lock of the variable manager; a lock that cannot be made ends
// the program with an assertion naming it. Runs once, before anything else.
void initVMLock();

// Read and write side of a readers-writer lock. The write side is not
// re-entrant; a thread must not take one side while it holds the other.
void lockMutexRead(int id);
void unlockMutexRead(int id);
void lockMutexWrite(int id);
void unlockMutexWrite(int id);

// 1 when the calling thread holds the read side of the lock, else 0.
uint8_t isMutexReadHeld(int id);

// Writers that wait for the readers of the lock to leave (a probe for tests
// and diagnostics).
uint32_t getRWSemaphoreWaitingWriters(int id);

// Holds vmSem (or another OS-layer mutex) for its own lifetime.
class VMLockGuard {
  public:
    explicit VMLockGuard(lock_t lock) : m_lock(lock) { posixOs_mutex_lock(m_lock, portMAX_DELAY); }
    ~VMLockGuard() { posixOs_mutex_unlock(m_lock); }
    VMLockGuard(const VMLockGuard&) = delete;
    VMLockGuard& operator=(const VMLockGuard&) = delete;

  private:
    lock_t m_lock;
};
