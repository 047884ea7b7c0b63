#include "VMLock.h"

#include "vmAssert.h"

lock_t vmSem = nullptr;
lock_t vmFuncInfoSem = nullptr;
lock_t vmFuncDataImplSem = nullptr;
lock_t vmTimeMsgSem = nullptr;
lock_t vmListImplSem = nullptr;
tRWSemaphore vmSemaphores[NUM_RW_SEMAPHORES];

namespace {

// How many times the calling thread holds each read side (0: not at all).
thread_local uint32_t t_readNesting[NUM_RW_SEMAPHORES];

// The room-empty token is given back by whichever reader leaves last, not
// always the one that took it, so it is a semaphore with one unit.
constexpr unsigned long kTokenUnits = 1;

lock_t makeLock(unsigned long type) { return posixOs_mutex_create(type); }

void take(lock_t lock) { posixOs_mutex_lock(lock, portMAX_DELAY); }
void give(lock_t lock) { posixOs_mutex_unlock(lock); }

tRWSemaphore& rwLock(int id) {
    VM_ASSERT(id >= 0 && id < NUM_RW_SEMAPHORES, "id < NUM_RW_SEMAPHORES");
    return vmSemaphores[id];
}

lock_t makeNamedLock(unsigned long type, const char* name) {
    lock_t lock = makeLock(type);
    VM_ASSERT(lock != nullptr, name);
    return lock;
}

} // namespace

int initRWSemaphores() {
    for (tRWSemaphore& rw : vmSemaphores) {
        rw.no_accessing = posixOs_mutex_createCountingSemaphore(kTokenUnits, kTokenUnits);
        rw.no_waiting = makeLock(queueQUEUE_TYPE_MUTEX);
        rw.counter_mutex = makeLock(queueQUEUE_TYPE_MUTEX);
        rw.nreaders = 0;
        rw.waitingWriters = 0;
        if (rw.no_accessing == nullptr || rw.no_waiting == nullptr || rw.counter_mutex == nullptr) {
            return 1;
        }
    }
    return 0;
}

void initVMLock() {
    (void)initRWSemaphores();
    vmSem = makeNamedLock(queueQUEUE_TYPE_RECURSIVE_MUTEX, "vmSem");
    vmFuncInfoSem = makeNamedLock(queueQUEUE_TYPE_RECURSIVE_MUTEX, "vmFuncInfoSem");
    vmFuncDataImplSem = makeNamedLock(queueQUEUE_TYPE_MUTEX, "vmFuncDataImplSem");
    vmTimeMsgSem = makeNamedLock(queueQUEUE_TYPE_MUTEX, "vmTimeMsgSem");
    vmListImplSem = makeNamedLock(queueQUEUE_TYPE_MUTEX, "vmListImplSem");
}

void lockMutexRead(int id) {
    tRWSemaphore& rw = rwLock(id);
    // A nested read never waits, also not behind a waiting writer: the
    // writer waits for this thread, which must be able to go on.
    if (t_readNesting[id] > 0) {
        ++t_readNesting[id];
        return;
    }
    take(rw.no_waiting);
    take(rw.counter_mutex);
    if (rw.nreaders++ == 0) {
        take(rw.no_accessing);
    }
    give(rw.counter_mutex);
    give(rw.no_waiting);
    t_readNesting[id] = 1;
}

void unlockMutexRead(int id) {
    tRWSemaphore& rw = rwLock(id);
    VM_ASSERT(t_readNesting[id] > 0, "the calling thread holds the read side");
    if (--t_readNesting[id] > 0) {
        return;
    }
    take(rw.counter_mutex);
    if (--rw.nreaders == 0) {
        give(rw.no_accessing);
    }
    give(rw.counter_mutex);
}

void lockMutexWrite(int id) {
    tRWSemaphore& rw = rwLock(id);
    take(rw.no_waiting);
    ++rw.waitingWriters;
    take(rw.no_accessing);
    --rw.waitingWriters;
    give(rw.no_waiting);
}

void unlockMutexWrite(int id) { give(rwLock(id).no_accessing); }

uint8_t isMutexReadHeld(int id) {
    (void)rwLock(id);
    return t_readNesting[id] > 0 ? 1 : 0;
}

uint32_t getRWSemaphoreWaitingWriters(int id) { return rwLock(id).waitingWriters.load(); }
