#pragma once
// The threads of this process, read from /proc/self/task.

#include <atomic>
#include <sys/types.h>

// Number of threads of this process.
int testThreadCount();

// The kernel's id of the calling thread.
pid_t testThreadId();

// True while the thread sleeps in the kernel (a lock, a wait or a sleep),
// as its state in /proc says; false when it runs or cannot be read.
bool testThreadIsAsleep(pid_t thread);

// Waits (bounded, see WaitUntil.h) until the thread whose id the other thread
// stores into thread, 0 until then, sleeps in the kernel. False when it never does.
bool testWaitUntilAsleep(const std::atomic<pid_t>& thread);
