/*
 * Polls the slaves of one interface by a register map, copies what they answer into local
 * variables and sends changed variables back to them. Changes come in through modbusMasterVMCb,
 * which posts them to the queues of the running masters listed in a map shared by all of them. The
 * task handles a command or runs a poll step: choose a block of rows, transfer it, then decode it
 * or clear its write flag. That flag joins the two sides, as a command sets it and a later step
 * sends the row. modbusMasterStart has to succeed before any step, and modbusMasterEnd leaves the
 * shared map before it deletes the queue.
 */
#include "modbus_master.h"

#include "modbus_helper.h"
#include "modbus_main.h"
#include "posixOsTaskRuntime.h"
#include "vmAssert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>

namespace {

// The poll period (at most one step this often) and the longest wait for a
// command, after which the task asks whether it is to stop.
constexpr portTickType kPollPeriodMs = 10;
constexpr portTickType kCommandWaitMs = 100;
// Longest wait of a callback for the queue's own lock (never for room).
constexpr portTickType kPostLockMs = 10;
// Wait for a command known to be in the queue (one look of the queue).
constexpr portTickType kTakeWaitingMs = 25;
// Consecutive failures after which "State" becomes 0, and after which a
// failure that is no timeout rebuilds the context.
constexpr uint8_t kStateFailures = 10;
constexpr uint8_t kRebuildFailures = 200;
// The count stops here instead of wrapping, so a slave that stays silent remains past both
// thresholds.
constexpr uint8_t kMaxErrorCount = 255;
// Attempts of one write before it is given up.
constexpr uint8_t kMaxWriteAttempts = 3;
// Most bits (function codes 1, 2) and registers (3, 4) of one merged read.
constexpr unsigned kMaxReadBits = 250;
constexpr unsigned kMaxReadRegisters = 125;
// Transfer buffers hold the longest row the map format allows.
constexpr unsigned kMaxRowElements = 255;
// Variables the master transfers are 1 to 50 bytes long.
constexpr uint16_t kMaxValueSize = 50;
constexpr size_t kValueBuffer = 64;
constexpr size_t kNumberImage = 8;
constexpr uint8_t kSettingsGroup = 251;

// The order is the poll order: nextInSlave walks the tables from the first value up to
// TABLE_COUNT.
enum eTable { TABLE_COILS, TABLE_DISCRETE, TABLE_HOLDING, TABLE_INPUT, TABLE_COUNT };

// One table of one slave: its rows, their run-time data and its index.
struct TableView {
    const sMbMasterRegisterMap* rows;
    uint16_t count;
    sMbMasterRegisterData* data;
    // Points into the master, not into the slave's data: there is one position per table, and it
    // refers to the slave being polled at the moment.
    int* index;
};

// What one poll step transfers.
struct Block {
    unsigned slave;
    eTable table;
    int first;
    // Inclusive, so first == last means one row. A write block holds a single row, while a read
    // block may span several.
    int last;
    bool write;
    unsigned elements;
};

// Running masters by interface and the one value callback of all of them.
constexpr int8_t kNoCallback = -1;
// Claims the registration while it runs outside the lock, so a second master starting meanwhile
// does not register the callback again.
constexpr int8_t kRegistering = -2;
// Created on first use and not destroyed at process exit, so a callback that comes late still
// finds a valid map. Callers hold MapLock.
std::map<int, sModbusMasterTaskData*>& taskDataMap() {
    static auto* map = new std::map<int, sModbusMasterTaskData*>;
    return *map;
}
// Read and written under MapLock. A value of 0 or more is a registered callback.
int8_t modbusSlaveDataCbId = kNoCallback;

// modbusMasterStart calls this first and gives up on null, so MapLock can count on a mutex. A
// creation that failed is not tried again.
xSemaphoreHandle taskDataMapMutex() {
    static xSemaphoreHandle mutex = posixOs_mutex_create(queueQUEUE_TYPE_MUTEX);
    return mutex;
}

struct MapLock {
    MapLock() { (void)posixOs_mutex_lock(taskDataMapMutex(), portMAX_DELAY); }
    ~MapLock() { posixOs_mutex_unlock(taskDataMapMutex()); }
    // A copy would unlock the mutex a second time.
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;
};

TableView tableOf(sModbusMasterTaskData& m, unsigned slave, eTable table) {
    const sMbMasterSlaveCfg& cfg = m.slaveCfg[slave];
    sMbMasterSlaveData& data = m.slaveData[slave];
    switch (table) {
    case TABLE_COILS:
        return {cfg.coilRegisters, cfg.numCoilRegisters, data.coilRegisterMap,
                &m.coilRegisterIndex};
    case TABLE_DISCRETE:
        return {cfg.discreteInputRegisters, cfg.numDiscreteInputRegisters,
                data.discreteInputRegisterMap, &m.discreteInputRegisterIndex};
    case TABLE_HOLDING:
        return {cfg.holdingRegisters, cfg.numHoldingRegisters, data.holdingRegisterMap,
                &m.holdingRegisterIndex};
    default:
        return {cfg.inputRegisters, cfg.numInputRegisters, data.inputRegisterMap,
                &m.inputRegisterIndex};
    }
}

bool isBitTable(eTable table) { return table == TABLE_COILS || table == TABLE_DISCRETE; }

void restartPolling(sModbusMasterTaskData& m) {
    // -1 stands for no row done yet, because nextInSlave goes on at index + 1. slaveIndex is reset
    // as well, so a caller that wants another slave sets it afterwards.
    m.slaveIndex = 0;
    m.coilRegisterIndex = -1;
    m.discreteInputRegisterIndex = -1;
    m.holdingRegisterIndex = -1;
    m.inputRegisterIndex = -1;
}

// Writes a number into a local variable of any numeric type.
void writeNumber(const sMbMasterSlaveCfg& cfg, uint16_t varId, uint32_t value, void* sender) {
    // The number is converted to the variable's own type first; when that fails, the variable
    // keeps its value.
    VariableType type = getVMVariableType(0, cfg.fgId, cfg.fnId, varId);
    uint8_t buffer[kNumberImage] = {};
    if (setValueFromValuePtr(buffer, type, 1, &value, VMT_UDINT, 1) == 0) {
        (void)setVMValue(0, cfg.fgId, cfg.fnId, varId, buffer, sender);
    }
}

// Keeps a copy of what was published, so countSuccess writes the variable on a change and not
// after each answer. Passing m.task as sender keeps the write out of this master's own queue.
void publishState(sModbusMasterTaskData& m, unsigned slave, bool answers) {
    m.slaveData[slave].stateAnswers = answers;
    writeNumber(m.slaveCfg[slave], MB_SLAVE_STATE_VAR, answers ? 1 : 0, m.task);
}

// -- choosing the block --------------------------------------------------

void merge(const TableView& v, Block* block) {
    // Joins neighbouring rows into one request. Rows at 100 with 2 registers and 102 with 1 become
    // a read of 3; a row at 104 ends the block, because 103 belongs to no row.
    unsigned limit = isBitTable(block->table) ? kMaxReadBits : kMaxReadRegisters;
    block->elements = v.rows[block->first].numElements;
    while (block->last + 1 < v.count) {
        const sMbMasterRegisterMap& previous = v.rows[block->last];
        const sMbMasterRegisterMap& next = v.rows[block->last + 1];
        // A row flagged for writing ends the block, since it has to go out in a step of its own.
        if (v.data[block->last + 1].write ||
            next.registerAddress != previous.registerAddress + previous.numElements ||
            block->elements + next.numElements > limit) {
            break;
        }
        block->elements += next.numElements;
        ++block->last;
    }
}

// The next row of the slave being polled; false when every table is used up.
bool nextInSlave(sModbusMasterTaskData& m, Block* block) {
    for (int t = TABLE_COILS; t < TABLE_COUNT; ++t) {
        TableView v = tableOf(m, m.slaveIndex, static_cast<eTable>(t));
        // Example: from -1, a block of rows 0 to 2 moves the index to 2 and the next call begins
        // at row 3. The index moves before the transfer, so a failed block is not repeated until
        // the next pass.
        int next = *v.index + 1;
        if (next >= v.count) {
            continue;
        }
        block->slave = m.slaveIndex;
        block->table = static_cast<eTable>(t);
        block->first = next;
        block->last = next;
        // Decides between write and read at the row's turn. A row flagged after the index has
        // passed it waits for the next pass.
        block->write = v.data[next].write;
        if (block->write) {
            block->elements = v.rows[next].numElements;
        } else {
            merge(v, block);
        }
        *v.index = block->last;
        return true;
    }
    return false;
}

bool chooseBlock(sModbusMasterTaskData& m, Block* block) {
    if (m.numSlaves == 0) {
        return false;
    }
    // Keeps the index in range before it is used on slaveData.
    m.slaveIndex %= m.numSlaves;
    const unsigned start = m.slaveIndex;
    for (;;) {
        if (m.slaveData[m.slaveIndex].slaveAddr != MB_SLAVE_NOT_POLLED && nextInSlave(m, block)) {
            return true;
        }
        // Worked out before restartPolling, which sets slaveIndex back to 0.
        unsigned nextSlave = (m.slaveIndex + 1) % m.numSlaves;
        restartPolling(m);
        m.slaveIndex = nextSlave;
        // Back at the first slave, a whole round has found no row: its tables are used up and no
        // other slave is polled. Its indexes are reset by now, so the next call starts at row 0.
        if (m.slaveIndex == start) {
            return false; // one step without a transaction after every pass
        }
    }
}

// -- encoding and decoding -------------------------------------------------

bool valueSizeFits(VariableType type) {
    // Guards the 64-byte value buffers of prepareWrite and decodeBlock. A type without a size
    // counts as unfit as well.
    uint16_t size = getSizeOfType(type, 1);
    return size >= 1 && size <= kMaxValueSize;
}

// The row's registers or bits from its variable. false when the value cannot
// be read or encoded.
bool prepareWrite(const sMbMasterSlaveCfg& cfg, const Block& block, const sMbMasterRegisterMap& row,
                  VariableType type, uint16_t* registers, uint8_t* bits) {
    uint8_t value[kValueBuffer] = {};
    uint16_t size = getSizeOfType(type, 1);
    // The size is checked first, because the read fills value with that many bytes.
    if (!valueSizeFits(type) ||
        getVMValueSized(0, cfg.fgId, cfg.fnId, row.varId, value, size) != 0) {
        return false;
    }
    // Coils are taken straight from the bytes of the value. No type conversion takes place and
    // row.type plays no part.
    if (block.table == TABLE_COILS) {
        assembleBits(bits, row.numElements, value, size, row.order);
        return true;
    }
    memset(registers, 0, kMaxRowElements * sizeof(uint16_t));
    switch (row.type) {
    case eMbTypeNumber:
        // The number is converted right inside the register buffer, to the width that fits the
        // row's register count; assembleNumber then rearranges it in place.
        if (setValueFromValuePtr(registers, getNumberImageType(row.numElements), 1, value, type,
                                 1) != 0) {
            return false;
        }
        assembleNumber(registers, row.numElements, row.order == eMbInverseOrder);
        return true;
    case eMbTypeString:
        // The helper reads the bytes as text, so a variable of another type is refused instead of
        // sending its binary form.
        if (type != VMT_STRING) {
            return false;
        }
        assembleString(registers, reinterpret_cast<const char*>(value), row.numElements,
                       row.encoding);
        return true;
    case eMbTypeTrevaskTime: {
        uint16_t minutes = 0;
        // Brings the variable to the 16 bits that the helper takes, whatever numeric type it has.
        if (setValueFromValuePtr(&minutes, VMT_UINT, 1, value, type, 1) != 0) {
            return false;
        }
        assembleTrevaskTime(registers, minutes);
        return true;
    }
    case eMbTypeTrevaskDate: {
        uint32_t seconds = 0;
        if (setValueFromValuePtr(&seconds, VMT_UDINT, 1, value, type, 1) != 0) {
            return false;
        }
        assembleTrevaskDate(registers, seconds);
        return true;
    }
    default:
        return false;
    }
}

// The value of one register row in its variable's type; false when it
// cannot be decoded or converted.
bool decodeRegisters(const sMbMasterRegisterMap& row, VariableType type, const uint16_t* registers,
                     uint8_t* value) {
    switch (row.type) {
    case eMbTypeNumber: {
        // The reverse of prepareWrite: the registers first become a number of the row's own width,
        // which is then converted to the variable's type. Row and variable may therefore differ in
        // width.
        uint8_t image[kNumberImage] = {};
        parseNumber(registers, image, row.numElements, row.order == eMbInverseOrder);
        return setValueFromValuePtr(value, type, 1, image, getNumberImageType(row.numElements),
                                    1) == 0;
    }
    case eMbTypeString:
        if (type != VMT_STRING) {
            return false;
        }
        parseString(reinterpret_cast<char*>(value), registers, row.numElements, row.encoding);
        return true;
    case eMbTypeTrevaskTime: {
        uint16_t minutes = parseTrevaskTime(registers[0]);
        return setValueFromValuePtr(value, type, 1, &minutes, VMT_UINT, 1) == 0;
    }
    case eMbTypeTrevaskDate: {
        uint32_t seconds = parseTrevaskDate(registers[0]);
        // The invalid mark is tested before the conversion; otherwise it would be stored as if it
        // were a date.
        return seconds != MB_DATE_INVALID &&
               setValueFromValuePtr(value, type, 1, &seconds, VMT_UDINT, 1) == 0;
    }
    default:
        return false;
    }
}

// Writes the rows of a read block into their variables. A row that cannot be
// decoded is left as it is; the rows after it still are written. Rows
// flagged for writing meanwhile keep the operator's value.
void decodeBlock(sModbusMasterTaskData& m, const Block& block, const uint16_t* registers,
                 const uint8_t* bits) {
    const sMbMasterSlaveCfg& cfg = m.slaveCfg[block.slave];
    TableView v = tableOf(m, block.slave, block.table);
    const uint16_t base = v.rows[block.first].registerAddress;
    for (int i = block.first; i <= block.last; ++i) {
        const sMbMasterRegisterMap& row = v.rows[i];
        VariableType type = v.data[i].varType;
        // The buffers start at the block's first address. In a block from 100, the row at 102
        // begins at element 2.
        unsigned offset = row.registerAddress - base;
        // Fresh and zeroed for each row, so a short value carries no bytes of the row before it.
        uint8_t value[kValueBuffer] = {};
        if (v.data[i].write || !valueSizeFits(type)) {
            continue;
        }
        if (isBitTable(block.table)) {
            parseBits(bits + offset, row.numElements, value, getSizeOfType(type, 1), row.order);
        } else if (!decodeRegisters(row, type, registers + offset, value)) {
            continue;
        }
        (void)setVMValue(0, cfg.fgId, cfg.fnId, row.varId, value, m.task);
    }
}

// -- commands --------------------------------------------------------------

void handleVariableChange(sModbusMasterTaskData& m, const tDAP& dap) {
    // Finds the slave by its function group and number. When a slave matches but has no such row,
    // the search goes on, so slaves may share a group.
    for (unsigned s = 0; s < m.numSlaves; ++s) {
        const sMbMasterSlaveCfg& cfg = m.slaveCfg[s];
        if (cfg.fgId != dap.FunctionGroup || cfg.fnId != dap.FunctionNr) {
            continue;
        }
        // A new address resets the slave completely, including writes still waiting for the old
        // address.
        if (dap.VariableId == MB_SLAVE_ADDRESS_VAR) {
            updateSlaveCfg(&m, s);
            return;
        }
        // Only these two tables can be written over Modbus, so changes to variables of the input
        // tables are ignored here.
        for (eTable table : {TABLE_HOLDING, TABLE_COILS}) {
            TableView v = tableOf(m, s, table);
            for (uint16_t i = 0; i < v.count; ++i) {
                if (v.rows[i].varId == dap.VariableId) {
                    // Just a flag, not the value: prepareWrite reads the variable when the row is
                    // sent. Several quick changes thus become one write of the latest value.
                    v.data[i].write = true;
                    return;
                }
            }
        }
    }
}

// 1 when the run must end (the role changed), else 0.
int handleSettingChange(xTaskHandle taskHandle, sModbusTaskData* taskData, const tDAP& dap) {
    // Setting changes are posted to the masters of other interfaces too, so foreign ones are
    // sorted out here.
    if (dap.FunctionNr != taskData->interfaceNr) {
        return 0;
    }
    if (dap.VariableId == MB_SET_ROLE) {
        // A new role needs a new run: the runtime starts the task again.
        uint8_t role = 0;
        tDAP roleDap = {0, kSettingsGroup, taskData->interfaceNr, MB_SET_ROLE};
        // Writing the same role again does not end the run, nor does a role that cannot be read.
        return modbusReadTyped(roleDap, &role, VMT_BYTE) == 0 && role != taskData->role ? 1 : 0;
    }
    if (updateModbusTaskConfig(taskData, taskHandle, dap.VariableId) == 0) {
        // A changed setting may have brought a new context, so polling starts again at the first
        // slave.
        restartPolling(taskData->roleData.m);
    }
    return 0;
}

// Commands that arrived while a read was in flight: variable changes apply at
// once (their rows are then not decoded), setting changes wait for the end
// of the step, poll commands are dropped.
void takeWaitingCommands(sModbusMasterTaskData& m) {
    mbCommand cmd;
    // The count is asked first, so an empty queue costs no wait in the middle of a step.
    while (posixOs_queue_get_num_messages(m.queue) > 0 &&
           posixOs_queue_receive(m.queue, &cmd, kTakeWaitingMs, 0) == 1) {
        if (cmd.command == MB_CMD_VARIABLE_CHANGED) {
            handleVariableChange(m, cmd.data.dap);
        } else if (cmd.command == MB_CMD_SETTING_CHANGED &&
                   m.numDeferred < MB_MASTER_QUEUE_LENGTH) {
            // Kept for modbusMasterPollStep, because a setting change may rebuild the context or
            // end the run while this step still has its block to decode. The test above stops the
            // list at the queue length.
            m.deferred[m.numDeferred++] = cmd;
        }
    }
}

// -- the transaction -------------------------------------------------------

int transact(sModbusTaskData* taskData, const Block& block, uint16_t address, uint16_t* registers,
             uint8_t* bits) {
    modbus_t* ctx = taskData->modbusHandle;
    if (ctx == nullptr || !taskData->modbusConnected) {
        // This error is not a timeout, so countFailure asks for a rebuild after 200 of them. That
        // is how a line that could not be opened is tried again.
        errno = ENOTCONN;
        return -1;
    }
    (void)modbus_set_slave(ctx, taskData->roleData.m.slaveData[block.slave].slaveAddr);
    int n = static_cast<int>(block.elements);
    // Write flags are set for coils and holding registers alone, so a write block that is not
    // coils is holding registers.
    if (block.write) {
        return block.table == TABLE_COILS ? modbus_write_bits(ctx, address, n, bits)
                                          : modbus_write_registers(ctx, address, n, registers);
    }
    memset(registers, 0, kMaxRowElements * sizeof(uint16_t));
    memset(bits, 0, kMaxRowElements);
    switch (block.table) {
    case TABLE_COILS:
        return modbus_read_bits(ctx, address, n, bits);
    case TABLE_DISCRETE:
        return modbus_read_input_bits(ctx, address, n, bits);
    case TABLE_HOLDING:
        return modbus_read_registers(ctx, address, n, registers);
    default:
        return modbus_read_input_registers(ctx, address, n, registers);
    }
}

void countSuccess(sModbusMasterTaskData& m, unsigned slave) {
    sMbMasterSlaveData& sd = m.slaveData[slave];
    sd.errorCount = 0;
    // The state is written on the change from silent to answering, not on each success.
    if (!sd.stateAnswers) {
        publishState(m, slave, true);
    }
}

// 0, or -1 when the context must be built anew.
int countFailure(sModbusMasterTaskData& m, const Block& block, int error) {
    sMbMasterSlaveData& sd = m.slaveData[block.slave];
    const sMbMasterSlaveCfg& cfg = m.slaveCfg[block.slave];
    // Counts failed transfers since the slave was last configured; unlike errorCount, a success
    // does not reset it.
    writeNumber(cfg, MB_SLAVE_MSG_FAILED_VAR, ++sd.numMsgAnswerFailed, m.task);
    if (sd.errorCount < kMaxErrorCount) {
        ++sd.errorCount;
    }
    // Equality makes the state change once, on the tenth failure in a row, and not again on the
    // eleventh.
    if (sd.errorCount == kStateFailures) {
        publishState(m, block.slave, false);
    }
    if (sd.errorCount < kRebuildFailures) {
        if (block.write) {
            sMbMasterRegisterData& row = tableOf(m, block.slave, block.table).data[block.first];
            // After the third failed attempt the write is given up. The row is then read again,
            // which brings the slave's value back into the variable.
            if (++row.writeErrorCount >= kMaxWriteAttempts) {
                row.write = false;
                row.writeErrorCount = 0;
            }
        }
        return 0;
    }
    if (error == ETIMEDOUT) {
        return 0; // a silent slave keeps its context
    }
    // Starts the count afresh, so the next rebuild comes after another 200 failures and not on the
    // very next one.
    sd.errorCount = 0;
    return -1;
}

// Uses numSlaves to find the arrays, so that number must still be the one they were allocated
// with. Empty tables hold null, which delete[] accepts.
void releaseSlaveData(sModbusMasterTaskData& m) {
    if (m.slaveData == nullptr) {
        return;
    }
    for (unsigned s = 0; s < m.numSlaves; ++s) {
        delete[] m.slaveData[s].coilRegisterMap;
        delete[] m.slaveData[s].discreteInputRegisterMap;
        delete[] m.slaveData[s].holdingRegisterMap;
        delete[] m.slaveData[s].inputRegisterMap;
    }
    delete[] m.slaveData;
    m.slaveData = nullptr;
}

sMbMasterRegisterData* newRowData(uint16_t count) {
    if (count == 0) {
        return nullptr;
    }
    // Zeroed, so rows begin without a write flag and without failed attempts.
    auto* rows = new (std::nothrow) sMbMasterRegisterData[count]();
    VM_ASSERT(rows != nullptr, "out of memory for the master's row data");
    return rows;
}

void configureSlaves(sModbusMasterTaskData& m, const sMbMasterInterfaceCfg& cfg) {
    m.numSlaves = cfg.numSlaves;
    // Points at the configuration table instead of copying it; the run-time data of each slave is
    // kept apart in slaveData.
    m.slaveCfg = cfg.slaves;
    m.slaveData = new (std::nothrow) sMbMasterSlaveData[cfg.numSlaves]();
    VM_ASSERT(m.slaveData != nullptr, "out of memory for the master's slave data");
    for (unsigned s = 0; s < m.numSlaves; ++s) {
        const sMbMasterSlaveCfg& slave = m.slaveCfg[s];
        m.slaveData[s].coilRegisterMap = newRowData(slave.numCoilRegisters);
        m.slaveData[s].discreteInputRegisterMap = newRowData(slave.numDiscreteInputRegisters);
        m.slaveData[s].holdingRegisterMap = newRowData(slave.numHoldingRegisters);
        m.slaveData[s].inputRegisterMap = newRowData(slave.numInputRegisters);
    }
    restartPolling(m);
    for (unsigned s = 0; s < m.numSlaves; ++s) {
        // Comes after the allocation, since updateSlaveCfg fills the row data made above. It also
        // needs numSlaves for its range check and m.task as sender.
        updateSlaveCfg(&m, s);
    }
}

const sMbMasterInterfaceCfg* interfaceCfg(uint8_t interfaceNr) {
    for (unsigned i = 0; i < numMbMasterInterfaceCfg; ++i) {
        if (mbMasterInterfaceCfg[i].interfaceNr == interfaceNr) {
            return &mbMasterInterfaceCfg[i];
        }
    }
    return nullptr;
}

// May run only while the master is not in the shared map, because sendToMasterQueues uses the
// queue of every entry there.
void releaseOsObjects(sModbusTaskData* taskData) {
    sModbusMasterTaskData& m = taskData->roleData.m;
    posixOs_queue_delete(m.queue);
    m.queue = nullptr;
    delete taskData->modbusSemaphore; // the OS layer has no operation for it
    taskData->modbusSemaphore = nullptr;
}

void enterTaskDataMap(sModbusTaskData* taskData) {
    bool mustRegister = false;
    {
        MapLock lock;
        // emplace leaves an existing entry for the same interface untouched.
        taskDataMap().emplace(taskData->interfaceNr, &taskData->roleData.m);
        mustRegister = modbusSlaveDataCbId == kNoCallback;
        if (mustRegister) {
            modbusSlaveDataCbId = kRegistering;
        }
    }
    // Registered outside the map's lock: a writer inside a notification may
    // be waiting for that lock in the callback.
    if (mustRegister) {
        int8_t id = registerVarchangedCB(modbusMasterVMCb);
        MapLock lock;
        // A failed registration returns to kNoCallback, so the next master that starts tries
        // again.
        modbusSlaveDataCbId = id >= 0 ? id : kNoCallback;
    }
}

void leaveTaskDataMap(sModbusTaskData* taskData) {
    int8_t id = kNoCallback;
    {
        MapLock lock;
        auto it = taskDataMap().find(taskData->interfaceNr);
        // Removes the entry only if it is this master's own, as another one may hold the interface
        // number.
        if (it != taskDataMap().end() && it->second == &taskData->roleData.m) {
            taskDataMap().erase(it);
        }
        // The last master to leave takes the callback with it. The ID is copied under the lock and
        // deregistered after it, for the same reason as in enterTaskDataMap.
        if (taskDataMap().empty()) {
            id = modbusSlaveDataCbId;
            modbusSlaveDataCbId = kNoCallback;
        }
    }
    if (id >= 0) {
        (void)deregisterVarchangedCB(static_cast<uint8_t>(id));
    }
}

} // namespace

void updateSlaveCfg(sModbusMasterTaskData* master, unsigned index) {
    if (master == nullptr || index >= master->numSlaves) {
        return;
    }
    const sMbMasterSlaveCfg& cfg = master->slaveCfg[index];
    sMbMasterSlaveData& sd = master->slaveData[index];
    uint16_t address = 0;
    tDAP dap = {0, cfg.fgId, cfg.fnId, MB_SLAVE_ADDRESS_VAR};
    // An address that is unreadable, 0 or too high takes the slave out of polling. Address 0 is
    // the Modbus broadcast, which no slave answers.
    if (modbusReadTyped(dap, &address, VMT_WORD) != 0 || address < 1 ||
        address > MODBUS_MAX_SLAVE_ADDRESS) {
        address = MB_SLAVE_NOT_POLLED;
    }
    sd.slaveAddr = address;
    sd.errorCount = 0;
    sd.numMsgSent = 0;
    sd.numMsgAnswerFailed = 0;
    // The slave counts as silent until its first good answer, when countSuccess sets the state.
    publishState(*master, index, false);
    writeNumber(cfg, MB_SLAVE_MSG_SENT_VAR, 0, master->task);
    writeNumber(cfg, MB_SLAVE_MSG_FAILED_VAR, 0, master->task);
    for (int t = TABLE_COILS; t < TABLE_COUNT; ++t) {
        TableView v = tableOf(*master, index, static_cast<eTable>(t));
        for (uint16_t i = 0; i < v.count; ++i) {
            // Looked up once here and kept, so poll steps can use the type without asking again.
            v.data[i].varType = getVMVariableType(0, cfg.fgId, cfg.fnId, v.rows[i].varId);
            // Drops waiting writes, so a value meant for the slave at the old address does not go
            // to the one at the new address.
            v.data[i].write = false;
            v.data[i].writeErrorCount = 0;
        }
    }
}

int processNext(xTaskHandle /*taskHandle*/, sModbusTaskData* taskData) {
    sModbusMasterTaskData& m = taskData->roleData.m;
    // Left uninitialised: chooseBlock sets every field before it returns true.
    Block block;
    if (!chooseBlock(m, &block)) {
        return 0;
    }
    const sMbMasterSlaveCfg& cfg = m.slaveCfg[block.slave];
    TableView v = tableOf(m, block.slave, block.table);
    const sMbMasterRegisterMap& first = v.rows[block.first];
    uint16_t registers[kMaxRowElements] = {};
    uint8_t bits[kMaxRowElements] = {};
    if (block.write &&
        !prepareWrite(cfg, block, first, v.data[block.first].varType, registers, bits)) {
        // A value that cannot be sent is dropped; the next read brings the
        // slave's value back.
        v.data[block.first].write = false;
        v.data[block.first].writeErrorCount = 0;
        return 0;
    }
    sMbMasterSlaveData& sd = m.slaveData[block.slave];
    // Counted before the transfer, so failed attempts and repeated writes are included. A value
    // dropped above is not.
    writeNumber(cfg, MB_SLAVE_MSG_SENT_VAR, ++sd.numMsgSent, m.task);
    (void)posixOs_mutex_lock(taskData->modbusSemaphore, portMAX_DELAY);
    int rc = transact(taskData, block, first.registerAddress, registers, bits);
    // Saved at once, because unlocking may change errno and countFailure depends on the cause.
    int error = errno;
    posixOs_mutex_unlock(taskData->modbusSemaphore);
    // libmodbus returns the number of elements transferred. A block of 3 registers needs exactly
    // 3; -1 and any other count are failures.
    if (rc != static_cast<int>(block.elements)) {
        return countFailure(m, block, error);
    }
    countSuccess(m, block.slave);
    if (block.write) {
        // Loses no change: one made during the transfer is still in the queue, and this same task
        // will set the flag again when it handles it.
        v.data[block.first].write = false;
        v.data[block.first].writeErrorCount = 0;
        return 0;
    }
    // Has to come before decoding. Otherwise the older value just read would overwrite a fresh
    // change, and the later write would send that old value back.
    takeWaitingCommands(m);
    decodeBlock(m, block, registers, bits);
    return 0;
}

void sendToMasterQueues(const mbCommand* cmd, void* sender) {
    // Held while posting, which keeps the queues alive: a master must take this lock to leave the
    // map before it deletes its queue.
    MapLock lock;
    for (const auto& entry : taskDataMap()) {
        // Skips the master that made the change itself. Without this, each value it decodes would
        // return as a request to write it to the slave.
        if (entry.second->task != sender) {
            (void)posixOs_queue_send(entry.second->queue, cmd, kPostLockMs, queueSEND_TO_FRONT);
        }
    }
}

// Runs inside the notification of whoever wrote the variable, so it just posts a command; the
// Modbus traffic stays with the master's task.
void modbusMasterVMCb(const tDAP* dap, uint8_t additionalInfo, void* sender) {
    if (dap == nullptr || additionalInfo == 0 || !vmIsOwnUnit(dap->UnitId)) {
        return;
    }
    mbCommand cmd = {};
    cmd.command =
        dap->FunctionGroup == kSettingsGroup ? MB_CMD_SETTING_CHANGED : MB_CMD_VARIABLE_CHANGED;
    cmd.data.dap = *dap;
    sendToMasterQueues(&cmd, sender);
}

int modbusMasterStart(xTaskHandle taskHandle, sModbusTaskData* taskData) {
    swWdHeartbeat();
    sModbusMasterTaskData& m = taskData->roleData.m;
    m.task = taskHandle;
    const sMbMasterInterfaceCfg* cfg = interfaceCfg(taskData->interfaceNr);
    // Checked before anything is created, as the shared map cannot be used without its lock.
    if (taskDataMapMutex() == nullptr) {
        return -1;
    }
    taskData->modbusSemaphore = posixOs_mutex_create(queueQUEUE_TYPE_MUTEX);
    m.queue = posixOs_queue_create(MB_MASTER_QUEUE_LENGTH, sizeof(mbCommand), 0);
    // An interface without an entry or without slaves is a failed start, the same as a missing
    // queue or lock. What was created is released here, as modbusMasterEnd will not run.
    if (taskData->modbusSemaphore == nullptr || m.queue == nullptr || cfg == nullptr ||
        cfg->numSlaves == 0) {
        releaseOsObjects(taskData);
        return -1;
    }
    configureSlaves(m, *cfg);
    if (initModbusTaskConfig(taskData) != 0) {
        // Without a line every transaction fails until the context is rebuilt.
        deInitModbusTaskConfig(taskData);
    }
    // Comes last, since commands may arrive as soon as the entry exists and the queue and the
    // slave data must be ready by then.
    enterTaskDataMap(taskData);
    return 0;
}

int modbusMasterPollStep(xTaskHandle taskHandle, sModbusTaskData* taskData) {
    sModbusMasterTaskData& m = taskData->roleData.m;
    if (processNext(taskHandle, taskData) == -1) {
        deInitModbusTaskConfig(taskData);
        if (initModbusTaskConfig(taskData) != 0) {
            // A failed open leaves its context in the handle; it is dropped so that transact finds
            // none and keeps counting failures towards the next try.
            deInitModbusTaskConfig(taskData);
        }
    }
    int end = 0;
    // Runs after the step has decoded its block. The first change that ends the run stops the
    // loop, and the rest are dropped because a new run reads its settings afresh.
    for (unsigned i = 0; i < m.numDeferred && end == 0; ++i) {
        end = handleSettingChange(taskHandle, taskData, m.deferred[i].data.dap);
    }
    m.numDeferred = 0;
    return end;
}

int modbusMasterRunOnce(xTaskHandle taskHandle, sModbusTaskData* taskData, portTickType* nextPoll) {
    // The signed difference stays right when the tick counter wraps. With 32-bit ticks, a step due
    // at 5 seen from 0xFFFFFFFB is 10 ticks ahead, not far in the past.
    const auto untilDue = static_cast<int32_t>(*nextPoll - xTaskGetTickCount());
    const portTickType waitMs =
        untilDue > 0 ? std::min(static_cast<portTickType>(untilDue), kCommandWaitMs) : 0;
    if (modbusMasterHandleNextCommand(taskHandle, taskData, waitMs) != 0) {
        return 1;
    }
    // Read again, because the wait and the command have taken time since the first reading.
    const portTickType now = xTaskGetTickCount();
    // A command ended the wait early. The step keeps its time, and the caller gets to ask whether
    // the task should stop.
    if (static_cast<int32_t>(now - *nextPoll) < 0) {
        return 0;
    }
    // The next step comes one period after this one was due; a step that
    // comes late starts the period anew, so late steps never stack up.
    const portTickType next = *nextPoll + kPollPeriodMs;
    *nextPoll = static_cast<int32_t>(next - now) > 0 ? next : now + kPollPeriodMs;
    // nextPoll has already moved on: a step due at 1000 and run at 1003 sets it to 1010, while one
    // run at 1015 sets it to 1025.
    return modbusMasterPollStep(taskHandle, taskData);
}

int modbusMasterHandleNextCommand(xTaskHandle taskHandle, sModbusTaskData* taskData,
                                  portTickType waitMs) {
    sModbusMasterTaskData& m = taskData->roleData.m;
    mbCommand cmd;
    // Nothing arrived within the wait, which is the usual case between two poll steps.
    if (posixOs_queue_receive(m.queue, &cmd, waitMs, 0) != 1) {
        return 0;
    }
    switch (cmd.command) {
    // An extra step on request; it does not move the time of the next regular one.
    case MB_CMD_POLL:
        return modbusMasterPollStep(taskHandle, taskData);
    case MB_CMD_SETTING_CHANGED:
        return handleSettingChange(taskHandle, taskData, cmd.data.dap);
    case MB_CMD_VARIABLE_CHANGED:
        handleVariableChange(m, cmd.data.dap);
        return 0;
    default:
        return 0;
    }
}

void modbusMasterEnd(sModbusTaskData* taskData) {
    sModbusMasterTaskData& m = taskData->roleData.m;
    // The order matters: once out of the map, no callback can post to the queue, so everything
    // after this can be released.
    leaveTaskDataMap(taskData);
    swWdHeartbeat();
    deInitModbusTaskConfig(taskData);
    swWdHeartbeat();
    for (unsigned s = 0; s < m.numSlaves; ++s) {
        // Needs slaveCfg and numSlaves, not the slave data. The null sender causes no command for
        // this master, which has left the map.
        writeNumber(m.slaveCfg[s], MB_SLAVE_STATE_VAR, 0, nullptr);
    }
    releaseSlaveData(m);
    releaseOsObjects(taskData);
}

int modbusMaster(xTaskHandle taskHandle, sModbusTaskData* taskData) {
    if (modbusMasterStart(taskHandle, taskData) != 0) {
        // Nothing is left to release here, since a failed start has cleaned up after itself.
        return -1;
    }
    (void)vmTaskRuntimeStarted(taskHandle);
    // The task sleeps until a command arrives or the next poll step is due.
    portTickType nextPoll = xTaskGetTickCount();
    // Asked between steps. A wait for a command lasts 100 ms at most, so a request to stop is seen
    // after that plus the step in progress.
    while (vmTaskRuntimeShouldExit(taskHandle) == 0) {
        // A result other than 0 means the role has changed. The run then ends like a requested
        // stop, and the return value is 0 in both cases.
        if (modbusMasterRunOnce(taskHandle, taskData, &nextPoll) != 0) {
            break;
        }
    }
    modbusMasterEnd(taskData);
    return 0;
}
