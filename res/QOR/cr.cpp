/*
 * Keeps target variables in step with sensor variables from a task of its own. A periodic timer
 * puts a command on the queue; the task loop takes it off and runs one pass over the rules, so
 * this copying happens in the task and not in the timer callback. Each source is read
 * zero-extended, masked to 8 or 16 bits and written in the target's own size. createObjects has to
 * run first, since the queue, timer and mutex handles are null until then.
 */
#include "cr.h"

#include "vmTypes.h"

// The sensor values of function group 201 and their Modbus targets.
const strSyncMbDap syncMbArray[] = {
    {{0, 1, 1, 20}, SYNC_MB_TYPE_WORD, {0, 201, 1, 35601}, SYNC_MB_TYPE_WORD},
    {{0, 1, 1, 21}, SYNC_MB_TYPE_WORD, {0, 201, 1, 35605}, SYNC_MB_TYPE_BYTE},
    {{0, 1, 1, 22}, SYNC_MB_TYPE_WORD, {0, 201, 8, 35601}, SYNC_MB_TYPE_WORD},
    {{0, 1, 1, 23}, SYNC_MB_TYPE_WORD, {0, 201, 9, 35601}, SYNC_MB_TYPE_WORD},
};
const uint8_t syncMbArraySize = sizeof(syncMbArray) / sizeof(syncMbArray[0]);

namespace {

// The copy period and the longest wait of one receive.
constexpr portTickType kSyncPeriodMs = 500;
// Twice the timer period, so a running timer normally ends the wait first; a timeout merely leads
// to another turn.
constexpr portTickType kReceiveWaitMs = 1000;
constexpr unsigned long kTimerAutoReload = 1;

constexpr uint32_t kByteMask = 0xFF;
constexpr uint32_t kWordMask = 0xFFFF;

// These two change together: the count belongs to the array that g_rules points to.
const strSyncMbDap* g_rules = syncMbArray;
uint8_t g_ruleCount = syncMbArraySize;

xQueueHandle myQueueHandle = nullptr;
xTimerHandle timer500ms = nullptr;
xSemaphoreHandle cr_sema = nullptr;

// A value of one, two or four bytes, kept in a member of its own size.
union uCopyValue {
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
};

// Size of the variable's value when the copy handles it (1, 2 or 4 bytes),
// else 0: unknown variables and wider values are skipped.
uint16_t copySizeOf(const tDAP& dap) {
    VariableType type =
        getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    uint16_t size = getSizeOfType(type, 1);
    bool handled = size == sizeof(uint8_t) || size == sizeof(uint16_t) || size == sizeof(uint32_t);
    return handled ? size : 0;
}

// Reads the source zero-extended to 32 bits; false when it cannot be read.
bool readSource(const tDAP& dap, uint32_t* value) {
    uint16_t size = copySizeOf(dap);
    uCopyValue raw{};
    if (size == 0 || getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                                     &raw, size) != 0) {
        return false;
    }
    *value = size == sizeof(uint8_t) ? raw.u8 : size == sizeof(uint16_t) ? raw.u16 : raw.u32;
    return true;
}

// Writes the value from a holder of the target's own size.
void writeTarget(const tDAP& dap, uint32_t value) {
    // The target's size, not the rule's type, sets the final width: 0x1234 for a one-byte target
    // is stored as 0x34.
    uint16_t size = copySizeOf(dap);
    uCopyValue raw{};
    if (size == sizeof(uint8_t)) {
        raw.u8 = static_cast<uint8_t>(value);
    } else if (size == sizeof(uint16_t)) {
        raw.u16 = static_cast<uint16_t>(value);
    } else if (size == sizeof(uint32_t)) {
        raw.u32 = value;
    } else {
        return;
    }
    (void)setVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, &raw, size,
                          reinterpret_cast<void*>(CR_main));
}

void createObjects() {
    // The queue comes before the timer, whose callback posts to it.
    myQueueHandle = posixOs_queue_create(CR_QUEUE_LENGTH, sizeof(strMyQueue), 0);
    (void)registerVarchangedCB(varchangedCB);
    // CR_testDestroyObjects leaves the mutex alone, so a second creation reuses it.
    if (cr_sema == nullptr) {
        cr_sema = posixOs_mutex_create(queueQUEUE_TYPE_MUTEX);
    }
    timer500ms = posixOs_timer_create(nullptr, kSyncPeriodMs, kTimerAutoReload, nullptr, timerCB);
    (void)posixOs_timer_start(timer500ms, 0);
}

int loopTurn(portTickType waitMs) {
    strMyQueue item{};
    if (posixOs_queue_receive(myQueueHandle, &item, waitMs, 0) == 0) {
        return 0;
    }
    // Other commands are taken off and dropped, yet the turn still returns 1.
    if (item.cmd == QueueCommand_SyncModbusDaps) {
        syncModbusDaps();
    }
    return 1;
}

} // namespace

void CR_main(void* /*param*/) {
    createObjects();
    for (;;) {
        (void)loopTurn(kReceiveWaitMs);
    }
}

void timerCB(xTimerHandle timer) {
    if (timer != timer500ms) {
        return;
    }
    strMyQueue item{};
    item.cmd = QueueCommand_SyncModbusDaps;
    (void)posixOs_queue_send(myQueueHandle, &item, portMAX_DELAY, queueSEND_TO_BACK);
}

void syncModbusDaps(void) {
    for (uint8_t i = 0; i < g_ruleCount; ++i) {
        const strSyncMbDap& rule = g_rules[i];
        uint32_t value = 0;
        // A source that cannot be read leaves its target at the old value, and the later rules
        // still run.
        if (!readSource(rule.sensorDap, &value)) {
            continue;
        }
        // 0x1234 becomes 0x34 under the byte mask and stays whole under the word mask; -5 from a
        // 16-bit source arrives here as 0xFFFB.
        writeTarget(rule.modbusDap,
                    value & (rule.modbusDapType == SYNC_MB_TYPE_BYTE ? kByteMask : kWordMask));
    }
}

void varchangedCB(const tDAP* /*dap*/, uint8_t /*status*/, void* /*sender*/) {}

// The mutex makes callers take turns, and it stays held while the send waits for room in a full
// queue. timerCB posts without taking it.
int insertIntoQueue(const strMyQueue* data) {
    if (posixOs_mutex_lock(cr_sema, portMAX_DELAY) == 0) {
        return 0;
    }
    int sent = posixOs_queue_send(myQueueHandle, data, portMAX_DELAY, queueSEND_TO_BACK);
    posixOs_mutex_unlock(cr_sema);
    return sent;
}

#ifdef QOR_TEST_BUILD
void CR_testSetRules(const strSyncMbDap* rules, uint8_t count) {
    // Only the pointer is kept, so the caller's array must outlive its use; count is ignored for
    // null.
    g_rules = rules != nullptr ? rules : syncMbArray;
    g_ruleCount = rules != nullptr ? count : syncMbArraySize;
}

void CR_testCreateObjects(void) { createObjects(); }

void CR_testDestroyObjects(void) {
    (void)posixOs_timer_delete(timer500ms, 0);
    timer500ms = nullptr;
    posixOs_queue_delete(myQueueHandle);
    myQueueHandle = nullptr;
}

int CR_testLoopTurn(portTickType waitMs) { return loopTurn(waitMs); }

xTimerHandle CR_testTimer(void) { return timer500ms; }

xQueueHandle CR_testQueue(void) { return myQueueHandle; }
#endif
