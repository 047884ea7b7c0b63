#pragma once
// Glue task "CR": copies the panel's sensor values to the variables that the
// Modbus master hands on, twice a second.

#include "posixOs.h"
#include "vmInterface.h"

#include <cstdint>

// One copy rule: the low 8 bits (modbusDapType 1) or the low 16 bits (any
// other type) of the sensor value are written to the Modbus variable.
typedef struct {
    tDAP modbusDap;
    uint8_t modbusDapType;
    tDAP sensorDap;
    uint8_t sensorDapType; // recorded; the copy does not use it
} strSyncMbDap;

// Width of a copy rule's written value.
constexpr uint8_t SYNC_MB_TYPE_BYTE = 1;
constexpr uint8_t SYNC_MB_TYPE_WORD = 2;

extern const strSyncMbDap syncMbArray[];
extern const uint8_t syncMbArraySize;

typedef enum {
    QueueCommand_NoCommand = 0,
    QueueCommand_SyncModbusDaps = 1,
} QueueCommand;

// An item of the task's queue.
typedef struct {
    QueueCommand cmd;
    union {
        tDAP dap;
    } arg;
} strMyQueue;

// Items the task's queue holds.
constexpr unsigned long CR_QUEUE_LENGTH = 1000;

// Entry of the task "CR" (param is not looked at); never returns.
void CR_main(void* param);
// Callback of the 500 ms timer: asks the task for one copy pass.
void timerCB(xTimerHandle timer);
// One copy pass over the rules, written with the sender CR_main.
void syncModbusDaps(void);
// The task's value-change callback; does nothing.
void varchangedCB(const tDAP* dap, uint8_t status, void* sender);
// Sends the item to the task's queue. 1 queued, 0 refused.
int insertIntoQueue(const strMyQueue* data);

#ifdef QOR_TEST_BUILD
// Test seams: other copy rules (null restores the shipped ones); the task's
// objects without running its loop, and their end; one turn of the loop (a
// receive with the given wait and what follows). Turn: 1 an item was taken,
// 0 none.
void CR_testSetRules(const strSyncMbDap* rules, uint8_t count);
void CR_testCreateObjects(void);
void CR_testDestroyObjects(void);
int CR_testLoopTurn(portTickType waitMs);
xTimerHandle CR_testTimer(void);
xQueueHandle CR_testQueue(void);
#endif
