#pragma once
// Software watchdog: supervised tasks show a heartbeat between two checks of
// the start task, or the process ends naming the task. Every check also
// refreshes the hardware watchdog.

#include "posixOs.h"
#include "posixOsTaskRuntime.h"

#include <atomic>
#include <cstdint>

// status bits of a slot.
constexpr uint32_t SWWD_ALIVE = 0x00000001u;   // a heartbeat since the last check
constexpr unsigned SWWD_STATUS_SHIFT = 16;     // setTaskStatus value in bits 16-31
constexpr uint32_t SWWD_EXCUSED = 0x00010000u; // the task is excused from supervision

// One supervised task; task null marks a free slot. Heartbeats (task
// threads) and the check (start task) change status atomically.
typedef struct {
    std::atomic<xTaskHandle> task;
    std::atomic<uint32_t> status;
} sTaskStatus;

// Allocates one zeroed slot per row of the task tables in use and installs
// the heartbeat (swWdHeartbeat) and setTaskStatus in the OS layer: a task's
// heartbeat sets the alive bit of its slot; its status goes into bits 16-31
// with the alive bit. 0; -1 when the slots cannot be allocated. With no
// rows nothing is allocated (0).
int initSwWd(void);
// Puts the task into the first free slot; nothing when every slot is taken.
void addTaskToWd(xTaskHandle task);
// Frees the slot that holds the task; nothing when none holds it.
void removeTaskFromWd(xTaskHandle task);
// The check: ends the process for a supervised task without a heartbeat
// since the last check, then refreshes the hardware watchdog.
void swWdTick(void);

#ifdef QOR_TEST_BUILD
// Test seams: make the next allocations fail; whether a slot holds the task,
// with its status word.
void swWd_testFailAllocation(bool fail);
bool swWd_testSlotOf(xTaskHandle task, uint32_t* status);
#endif
