/*
 * Wraps either a pthread mutex or a POSIX semaphore in one object, with the type given at
 * construction deciding which of the two is used. The create functions hand out a handle only if
 * the system object could be initialised. Locking runs through lockMutex, which picks the
 * semaphore or mutex wait, and both waits treat the block time alike: for ever, one try, or a
 * deadline on the monotonic clock. The critical section is one such recursive lock shared by the
 * whole process.
 */
#include "posixOsMutex.h"
#include "posixOs.h"

#include <cerrno>
#include <climits>
#include <new>

posixOS_MutexSemaphore::posixOS_MutexSemaphore(unsigned long type, bool create,
                                               unsigned long maxCount, unsigned long initialCount)
    : m_mutexObject(), m_semaphoreObject(), m_mutexAttr(), m_type(type), m_maxCount(maxCount),
      m_initialCount(initialCount) {
    if (create) {
        if (m_type == queueQUEUE_TYPE_COUNTING_SEMAPHORE) {
            createSemaphore();
        } else {
            createMutex();
        }
    }
}

posixOS_MutexSemaphore::~posixOS_MutexSemaphore() {
    // Destroying a mutex or semaphore that was never initialised is undefined, so a failed or
    // skipped creation ends here.
    if (!m_created) {
        return;
    }
    if (m_type == queueQUEUE_TYPE_COUNTING_SEMAPHORE) {
        sem_destroy(&m_semaphoreObject);
    } else {
        pthread_mutex_destroy(&m_mutexObject);
    }
}

int posixOS_MutexSemaphore::createMutex() {
    if (m_type != queueQUEUE_TYPE_RECURSIVE_MUTEX) {
        m_created = pthread_mutex_init(&m_mutexObject, nullptr) == 0;
        return m_created ? 1 : 0;
    }
    if (pthread_mutexattr_init(&m_mutexAttr) != 0) {
        return 0;
    }
    // The recursive setting must be in the attributes before the mutex is initialised from them.
    // If either step fails, m_created stays false.
    m_created = pthread_mutexattr_settype(&m_mutexAttr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                pthread_mutex_init(&m_mutexObject, &m_mutexAttr) == 0;
    // An initialised mutex no longer depends on its attributes, so they can go at once.
    pthread_mutexattr_destroy(&m_mutexAttr);
    return m_created ? 1 : 0;
}

int posixOS_MutexSemaphore::createSemaphore() {
    // Checked before the cast narrows the count: with a 64-bit long, 4294967297 would otherwise
    // become a semaphore with 1 unit.
    if (m_maxCount > SEM_VALUE_MAX) {
        return 0;
    }
    m_created = sem_init(&m_semaphoreObject, 0, static_cast<unsigned>(m_maxCount)) == 0;
    return m_created ? 1 : 0;
}

int posixOS_MutexSemaphore::waitSemaphore(portTickType xBlockTime) {
    int rc;
    if (xBlockTime == portMAX_DELAY) {
        // A signal handler can interrupt the wait with EINTR, which is no timeout, so the wait
        // starts again.
        while ((rc = sem_wait(&m_semaphoreObject)) != 0 && errno == EINTR) {
        }
    } else if (xBlockTime == 0) {
        while ((rc = sem_trywait(&m_semaphoreObject)) != 0 && errno == EINTR) {
        }
    } else {
        // Worked out once, outside the loop, so interruptions don't lengthen the wait: a 500 ms
        // wait interrupted after 200 ms has 300 ms left.
        const struct timespec deadline = posixOs_monotonicDeadline(xBlockTime);
        while ((rc = sem_clockwait(&m_semaphoreObject, CLOCK_MONOTONIC, &deadline)) != 0 &&
               errno == EINTR) {
        }
    }
    return rc == 0 ? 1 : 0;
}

// Unlike the semaphore wait this needs no retry loop, since pthread mutex calls return their error
// directly and never report EINTR.
int posixOS_MutexSemaphore::waitMutex(portTickType xBlockTime) {
    int rc;
    if (xBlockTime == portMAX_DELAY) {
        rc = pthread_mutex_lock(&m_mutexObject);
    } else if (xBlockTime == 0) {
        rc = pthread_mutex_trylock(&m_mutexObject);
    } else {
        const struct timespec deadline = posixOs_monotonicDeadline(xBlockTime);
        rc = pthread_mutex_clocklock(&m_mutexObject, CLOCK_MONOTONIC, &deadline);
    }
    return rc == 0 ? 1 : 0;
}

int posixOS_MutexSemaphore::lockMutex(portTickType xBlockTime) {
    if (!m_created) {
        return 0;
    }
    if (m_type == queueQUEUE_TYPE_COUNTING_SEMAPHORE) {
        return waitSemaphore(xBlockTime);
    }
    return waitMutex(xBlockTime);
}

void posixOS_MutexSemaphore::unlockMutex() {
    if (!m_created) {
        return;
    }
    if (m_type == queueQUEUE_TYPE_COUNTING_SEMAPHORE) {
        sem_post(&m_semaphoreObject);
    } else {
        pthread_mutex_unlock(&m_mutexObject);
    }
}

namespace {

// Keeps the lock only when it could be made.
xSemaphoreHandle keepIfCreated(posixOS_MutexSemaphore* lock) {
    if (lock != nullptr && !lock->isCreated()) {
        delete lock;
        return nullptr;
    }
    return lock;
}

// The process-wide critical section: built on first use and never destroyed,
// so tasks may still take it while the process ends.
posixOS_MutexSemaphore& criticalSection() {
    // Initialising a local static is thread-safe, so tasks racing to the first use still share one
    // lock.
    static posixOS_MutexSemaphore* instance =
        new posixOS_MutexSemaphore(queueQUEUE_TYPE_RECURSIVE_MUTEX, true, 0, 0);
    return *instance;
}

} // namespace

xSemaphoreHandle posixOs_mutex_create(unsigned long type) {
    // Type 2 is a semaphore; a mutex asked for with it is a plain one.
    if (type == queueQUEUE_TYPE_COUNTING_SEMAPHORE) {
        type = queueQUEUE_TYPE_MUTEX;
    }
    return keepIfCreated(new (std::nothrow) posixOS_MutexSemaphore(type, true, 0, 0));
}

xSemaphoreHandle posixOs_mutex_createCountingSemaphore(unsigned long uxMaxCount,
                                                       unsigned long uxInitialCount) {
    return keepIfCreated(new (std::nothrow) posixOS_MutexSemaphore(
        queueQUEUE_TYPE_COUNTING_SEMAPHORE, true, uxMaxCount, uxInitialCount));
}

int posixOs_mutex_lock(xSemaphoreHandle mutex, portTickType xBlockTime) {
    return mutex != nullptr ? mutex->lockMutex(xBlockTime) : 0;
}

void posixOs_mutex_unlock(xSemaphoreHandle mutex) {
    if (mutex != nullptr) {
        mutex->unlockMutex();
    }
}

// The lock is recursive, so a thread may nest these calls but must leave as often as it entered:
// after two enters, the first exit still keeps other threads out.
void taskENTER_CRITICAL(void) { criticalSection().lockMutex(portMAX_DELAY); }

void taskEXIT_CRITICAL(void) { criticalSection().unlockMutex(); }
