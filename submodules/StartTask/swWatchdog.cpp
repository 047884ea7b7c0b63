/*
 * Keeps a table of slots, each pairing a task handle with a status word, which the task threads
 * and the start task share through atomics instead of a lock. A task's heartbeat or status call
 * finds its slot by the current task handle and sets the alive bit; swWdTick takes the bit away
 * and resets the board if neither it nor the excused bit was set. initSwWd must run before tasks
 * are added, because until then there is no slot to take.
 */
#include "swWatchdog.h"

#include "StartTask.h"
#include "bsp.h"

#include <new>

namespace {

// The slots; allocated by initSwWd and kept for the life of the process.
sTaskStatus* wdTasks = nullptr;
uint8_t maxNumWdTasks = 0;
bool g_failAllocation = false;

sTaskStatus* slotOf(xTaskHandle task) {
    for (uint8_t i = 0; i < maxNumWdTasks; ++i) {
        if (wdTasks[i].task.load() == task) {
            return &wdTasks[i];
        }
    }
    return nullptr;
}

sTaskStatus* slotOfCaller() {
    xTaskHandle self = posixOs_task_getCurrentTaskHandle();
    return self != nullptr ? slotOf(self) : nullptr;
}

// The heartbeat and status calls of the tasks, installed by initSwWd.
void heartbeat(void) {
    sTaskStatus* slot = slotOfCaller();
    if (slot != nullptr) {
        slot->status.fetch_or(SWWD_ALIVE);
    }
}

void setStatus(uint16_t status) {
    sTaskStatus* slot = slotOfCaller();
    if (slot != nullptr) {
        // Replaces the whole word: status 1 gives 0x00010001, excused and alive, and a later
        // status 0 gives 0x00000001, which ends the excuse.
        slot->status.store((static_cast<uint32_t>(status) << SWWD_STATUS_SHIFT) | SWWD_ALIVE);
    }
}

const sTaskWatchdogOps kWatchdogOps = {heartbeat, setStatus};

} // namespace

int initSwWd(void) {
    posixOs_setTaskWatchdog(&kWatchdogOps);
    const sStartTaskTables* tables = StartTask_tables();
    uint8_t count = static_cast<uint8_t>(tables->numOfTasks + tables->numOfVMTasks);
    // A second start-up (tests) replaces the slots of the first.
    delete[] wdTasks;
    wdTasks = nullptr;
    maxNumWdTasks = 0;
    if (count == 0) {
        return 0;
    }
    sTaskStatus* slots = g_failAllocation ? nullptr : new (std::nothrow) sTaskStatus[count]();
    if (slots == nullptr) {
        return -1;
    }
    wdTasks = slots;
    maxNumWdTasks = count;
    return 0;
}

void addTaskToWd(xTaskHandle task) {
    sTaskStatus* slot = slotOf(nullptr);
    if (slot == nullptr || task == nullptr) {
        return;
    }
    // Cleared before the handle is stored, so this store cannot wipe a heartbeat that already
    // found the slot.
    slot->status.store(0);
    slot->task.store(task);
}

void removeTaskFromWd(xTaskHandle task) {
    sTaskStatus* slot = task != nullptr ? slotOf(task) : nullptr;
    if (slot == nullptr) {
        return;
    }
    slot->task.store(nullptr);
    slot->status.store(0);
}

void swWdTick(void) {
    for (uint8_t i = 0; i < maxNumWdTasks; ++i) {
        xTaskHandle task = wdTasks[i].task.load();
        if (task == nullptr) {
            continue;
        }
        // Reads and clears in one atomic step, so a heartbeat is counted either now or at the next
        // check. An excused task stays excused: 0x00010001 becomes 0x00010000.
        uint32_t status = wdTasks[i].status.fetch_and(~SWWD_ALIVE);
        if ((status & (SWWD_ALIVE | SWWD_EXCUSED)) == 0) {
            BSP_Ioctl(BSP_RESET, const_cast<char*>(pcTaskGetTaskName(task)));
        }
    }
    BSP_Ioctl(BSP_WDHEARTBEAT, nullptr);
}

#ifdef QOR_TEST_BUILD
void swWd_testFailAllocation(bool fail) { g_failAllocation = fail; }

bool swWd_testSlotOf(xTaskHandle task, uint32_t* status) {
    sTaskStatus* slot = task != nullptr ? slotOf(task) : nullptr;
    if (slot == nullptr) {
        return false;
    }
    *status = slot->status.load();
    return true;
}
#endif
