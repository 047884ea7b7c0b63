#pragma once
// The master role of the "modbus" task: polls the remote controller through
// the master's map, one transaction per poll step, writes the decoded values
// into the variables of each slave's function and writes variables changed
// by anybody else back to the slave. Keeps per-slave status variables.

#include "modbus_common.h"
#include "posixOs.h"
#include "vmInterface.h"

#include <cstdint>

struct sModbusTaskData;

// Status variables of a slave, in its function of the local unit.
constexpr uint16_t MB_SLAVE_ADDRESS_VAR = 0;
constexpr uint16_t MB_SLAVE_STATE_VAR = 1;
constexpr uint16_t MB_SLAVE_MSG_SENT_VAR = 2;
constexpr uint16_t MB_SLAVE_MSG_FAILED_VAR = 3;

// slaveAddr of a slave that is not polled.
constexpr uint16_t MB_SLAVE_NOT_POLLED = 65535;
// Items of the command queue.
constexpr unsigned MB_MASTER_QUEUE_LENGTH = 100;

// One row's run-time data.
typedef struct {
    VariableType varType; // of the mapped variable, looked up at configuration
    bool write;           // changed by somebody else: to be written to the slave
    uint8_t writeErrorCount;
} sMbMasterRegisterData;

// One remote slave's run-time data.
typedef struct {
    uint16_t slaveAddr;  // 1 to 255; MB_SLAVE_NOT_POLLED
    uint8_t errorCount;  // consecutive failed transactions
    bool stateAnswers;   // the published "State" is 1
    uint32_t numMsgSent; // counters
    uint32_t numMsgAnswerFailed;
    sMbMasterRegisterData* coilRegisterMap;
    sMbMasterRegisterData* discreteInputRegisterMap;
    sMbMasterRegisterData* holdingRegisterMap;
    sMbMasterRegisterData* inputRegisterMap;
} sMbMasterSlaveData;

// Commands of the master's queue.
enum eMbCommand : uint8_t {
    MB_CMD_SETTING_CHANGED = 0,  // a setting of function group 251
    MB_CMD_VARIABLE_CHANGED = 1, // any other variable
    MB_CMD_POLL = 2,             // do the next poll step
};

typedef struct {
    uint8_t command; // eMbCommand
    union {
        void* p;
        int32_t v;
        tDAP dap; // the changed variable of commands 0 and 1
    } data;
} mbCommand;

typedef struct {
    xQueueHandle queue;
    xTaskHandle task; // the sender of every write of the master
    uint8_t numSlaves;
    const sMbMasterSlaveCfg* slaveCfg;
    sMbMasterSlaveData* slaveData;
    unsigned slaveIndex;
    int coilRegisterIndex; // the last row handled in each table; -1 none yet
    int discreteInputRegisterIndex;
    int holdingRegisterIndex;
    int inputRegisterIndex;
    // Setting changes that arrived while a read was in flight, applied after
    // that poll step.
    mbCommand deferred[MB_MASTER_QUEUE_LENGTH];
    unsigned numDeferred;
} sModbusMasterTaskData;

// Runs the master until the runtime asks it to stop: 0 after an orderly end
// (also when a role change ends the run), -1 when setting it up failed.
int modbusMaster(xTaskHandle taskHandle, sModbusTaskData* taskData);

// The parts of modbusMaster, for tests and benchmarks that drive the steps
// themselves: set-up (0; -1 failure, nothing left behind), one command from
// the queue waiting at most waitMs (1 when the run must end, else 0), one
// poll step with the setting changes deferred during it (1 when the run must
// end), and the end.
int modbusMasterStart(xTaskHandle taskHandle, sModbusTaskData* taskData);
int modbusMasterHandleNextCommand(xTaskHandle taskHandle, sModbusTaskData* taskData,
                                  portTickType waitMs);
int modbusMasterPollStep(xTaskHandle taskHandle, sModbusTaskData* taskData);
void modbusMasterEnd(sModbusTaskData* taskData);

// One pass of the master's loop: sleeps until a command arrives or the poll
// step due at *nextPoll (a tick) comes, but at most 100 ms; handles the
// command, or runs the step and moves *nextPoll one poll period (10 ms) on
// (from the tick when the step came late). 1 when the run must end, else 0.
int modbusMasterRunOnce(xTaskHandle taskHandle, sModbusTaskData* taskData, portTickType* nextPoll);
// Value-change callback of all masters: commands for changed local variables.
void modbusMasterVMCb(const tDAP* dap, uint8_t additionalInfo, void* sender);
// Sends cmd to the front of the queue of every running master whose task is
// not sender, without waiting.
void sendToMasterQueues(const mbCommand* cmd, void* sender);
// (Re)configures slave index: address, counters, "State" 0, row data.
void updateSlaveCfg(sModbusMasterTaskData* master, unsigned index);
// One poll step: at most one transaction. 0; -1 when the context must be
// built anew.
int processNext(xTaskHandle taskHandle, sModbusTaskData* taskData);
