/*
 * Carries one Modbus interface through a run: modbusTask fills a zeroed sModbusTaskData from the
 * settings, hands it to the master or slave loop, then frees it and reports the outcome to the
 * runtime. The readers copy settings into that structure; the apply functions and
 * initModbusTaskConfig carry them from there into the libmodbus context, so a value takes effect
 * once both halves have run. Role and protocol have to be stored before the readers that depend on
 * them, because the role data and the protocol data are unions. For a running master,
 * updateModbusTaskConfig repeats both halves for one changed setting or builds the context again.
 */
#include "modbus_main.h"

#include "bspPath.h"
#include "posixOsTaskRuntime.h"
#include "vmProperties.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// The board's serial line for the bus: its port, RS-232, RTS high while sending.
constexpr char kFixedPort[] = "/dev/ttyS1";
constexpr uint8_t kFixedSerialMode = eModbusSerialModeRS232;
constexpr uint8_t kFixedRtsLogic = eModbusRTSLogicHighActive;
// Choice mask of role and protocol: master and slave, RTU and ASCII.
constexpr uint32_t kTwoChoices = 0x03;
constexpr uint32_t kMicrosPerSecond = 1000000;
// Values of "Error Recovery".
constexpr uint8_t kRecoveryLink = 1;
constexpr uint8_t kRecoveryProtocol = 2;
// Largest value of a setting (a text).
constexpr size_t kMaxSettingSize = 64;

// One counter for the whole process, though each interface number has its own task data, hence
// atomic. It counts attempts, including those that end without a context.
std::atomic<unsigned> g_contextBuilds{0};

tDAP settingDap(const sModbusTaskData* taskData, uint16_t varId) {
    return tDAP{0, MODBUS_SETTINGS_GROUP, taskData->interfaceNr, varId};
}

int readSetting(const sModbusTaskData* taskData, uint16_t varId, void* out, VariableType type) {
    return modbusReadTyped(settingDap(taskData, varId), out, type);
}

// varId -1 stands for the whole group, which lets a full start and a single change share the same
// readers and appliers.
bool asked(int varId, uint16_t setting) { return varId == -1 || varId == setting; }

// The result of the write is dropped, so a mark that fails does not stop a start or an update.
void markActive(const sModbusTaskData* taskData, xTaskHandle taskHandle, uint16_t varId,
                bool active) {
    uint8_t value = active ? 1 : 0;
    (void)setVMInfo(0, MODBUS_SETTINGS_GROUP, taskData->interfaceNr, varId, Active, &value,
                    taskHandle);
}

// The line settings of the serial protocols and of TCP.
constexpr uint16_t kSerialSettings[] = {MB_SET_BAUD,      MB_SET_PARITY,   MB_SET_DATA_BITS,
                                        MB_SET_STOP_BITS, MB_SET_PORT,     MB_SET_SERIAL_MODE,
                                        MB_SET_RTS_DELAY, MB_SET_RTS_LOGIC};
constexpr uint16_t kTcpSettings[] = {MB_SET_TCP_ADDRESS, MB_SET_TCP_PORT, MB_SET_TCP_CONNECTIONS};

template <size_t N>
void markAll(const sModbusTaskData* taskData, xTaskHandle taskHandle, const uint16_t (&ids)[N],
             bool active) {
    for (uint16_t id : ids) {
        markActive(taskData, taskHandle, id, active);
    }
}

// Has to run before the settings are read: the later reads of port, serial mode and RTS logic then
// find the board's values instead of stored ones.
void writeFixedSettings(const sModbusTaskData* taskData, xTaskHandle taskHandle) {
    printf("modbusTask - setFixedTaskedConfig() for Z7KT serial port: \"/dev/ttyS1\" - "
           "MODBUS_SERIAL_RS232 - MODBUS_SERIAL_RTS_UP\n");
    uint8_t mode = kFixedSerialMode;
    uint8_t rts = kFixedRtsLogic;
    // The whole 50-byte text is written. The name takes 11 bytes with its terminator and the other
    // 39 stay zero, so no rest of a longer earlier name remains in the variable.
    char port[MODBUS_PORT_LENGTH] = {};
    memcpy(port, kFixedPort, sizeof kFixedPort);
    uint8_t fn = taskData->interfaceNr;
    (void)setVMValueSized(0, MODBUS_SETTINGS_GROUP, fn, MB_SET_SERIAL_MODE, &mode, sizeof mode,
                          taskHandle);
    (void)setVMValueSized(0, MODBUS_SETTINGS_GROUP, fn, MB_SET_RTS_LOGIC, &rts, sizeof rts,
                          taskHandle);
    (void)setVMValueSized(0, MODBUS_SETTINGS_GROUP, fn, MB_SET_PORT, port, sizeof port, taskHandle);
}

// Restricts the choices of a list setting to the first two entries.
void offerTwoChoices(const sModbusTaskData* taskData, xTaskHandle taskHandle, uint16_t varId) {
    // Bit n admits list entry n. 0x03 admits roles 0 and 1 or protocols 0 and 1, so protocol 2
    // (TCP) is not offered. The mask travels in the variable's Min info.
    uint32_t mask = kTwoChoices;
    (void)setVMInfo(0, MODBUS_SETTINGS_GROUP, taskData->interfaceNr, varId, Min, &mask, taskHandle);
}

int readTimeout(sModbusTaskData* taskData, uint16_t varId, uint32_t* out) {
    return readSetting(taskData, varId, out, VMT_DWORD);
}

// The setting is an index into the letters libmodbus expects: 0 gives 'N', 1 'O', 2 'E'. From 3 on
// the value is refused and the parity held so far stays.
int readParity(sModbusTaskData* taskData) {
    static const char kParities[] = {'N', 'O', 'E'};
    uint8_t parity = 0;
    if (readSetting(taskData, MB_SET_PARITY, &parity, VMT_BYTE) != 0 ||
        parity >= sizeof kParities) {
        return -1;
    }
    taskData->protocolData.serial.parity = kParities[parity];
    return 0;
}

int readSerialSettings(sModbusTaskData* taskData, int varId) {
    sModbusSerialData& s = taskData->protocolData.serial;
    uint8_t mode = 0;
    uint8_t logic = 0;
    // The chain stops at the first read that fails. Fields read before it already hold their new
    // values, but the context does not see them, because callers skip the apply step on -1.
    if ((asked(varId, MB_SET_BAUD) && readSetting(taskData, MB_SET_BAUD, &s.baud, VMT_DWORD)) ||
        readParity(taskData) != 0 ||
        (asked(varId, MB_SET_DATA_BITS) &&
         readSetting(taskData, MB_SET_DATA_BITS, &s.databits, VMT_BYTE)) ||
        (asked(varId, MB_SET_STOP_BITS) &&
         readSetting(taskData, MB_SET_STOP_BITS, &s.stopbits, VMT_BYTE)) ||
        (asked(varId, MB_SET_PORT) && readSetting(taskData, MB_SET_PORT, s.port, VMT_STRING)) ||
        (asked(varId, MB_SET_SERIAL_MODE) &&
         readSetting(taskData, MB_SET_SERIAL_MODE, &mode, VMT_BYTE)) ||
        (asked(varId, MB_SET_RTS_DELAY) &&
         readSetting(taskData, MB_SET_RTS_DELAY, &s.rts_delay, VMT_DWORD)) ||
        (asked(varId, MB_SET_RTS_LOGIC) &&
         readSetting(taskData, MB_SET_RTS_LOGIC, &logic, VMT_BYTE))) {
        return -1;
    }
    // mode and logic start at 0 and are filled just when asked for. Without this test, a change of
    // the baud rate would reset the serial mode to RS-232.
    if (asked(varId, MB_SET_SERIAL_MODE)) {
        s.serial_mode = static_cast<eModbusSerialMode>(mode);
    }
    if (asked(varId, MB_SET_RTS_LOGIC)) {
        s.rts_logic = static_cast<eModbusRTSLogic>(logic);
    }
    return 0;
}

// Writes into the same union storage as the serial settings. Going back to a serial protocol
// therefore needs the whole serial group read again, not a single setting.
int readTcpSettings(sModbusTaskData* taskData, int varId) {
    sModbusTCPData& t = taskData->protocolData.tcp;
    if ((asked(varId, MB_SET_TCP_ADDRESS) &&
         readSetting(taskData, MB_SET_TCP_ADDRESS, &t.ip_addr, VMT_DWORD)) ||
        (asked(varId, MB_SET_TCP_PORT) &&
         readSetting(taskData, MB_SET_TCP_PORT, &t.port, VMT_WORD)) ||
        (asked(varId, MB_SET_TCP_CONNECTIONS) &&
         readSetting(taskData, MB_SET_TCP_CONNECTIONS, &t.num_connections, VMT_BYTE))) {
        return -1;
    }
    return 0;
}

// True also means that protocolData.serial is the union member in use.
bool isSerial(eModbusProtocol protocol) {
    return protocol == eModbusProtocolRTU || protocol == eModbusProtocolASCII;
}

// The stored value may lie outside the enumeration; 3, for example, ends in the default branch and
// leaves RTS unused.
int rtsMode(eModbusRTSLogic logic) {
    switch (logic) {
    case eModbusRTSLogicHighActive:
        return MODBUS_SERIAL_RTS_UP;
    case eModbusRTSLogicLowActive:
        return MODBUS_SERIAL_RTS_DOWN;
    default:
        return MODBUS_SERIAL_RTS_NONE;
    }
}

// Splits microseconds into the pair libmodbus takes, whose second part must stay below one
// million: 1500000 becomes 1 s and 500000 µs.
void applyTimeout(modbus_t* ctx, int (*set)(modbus_t*, uint32_t, uint32_t), uint32_t micros) {
    // The engine refuses a response timeout of 0 and keeps the one it had.
    (void)set(ctx, micros / kMicrosPerSecond, micros % kMicrosPerSecond);
}

void applyGeneral(sModbusTaskData* taskData, int varId) {
    modbus_t* ctx = taskData->modbusHandle;
    // Without a context the new values simply stay in taskData; the next initModbusTaskConfig
    // applies them with varId -1.
    if (ctx == nullptr) {
        return;
    }
    if (asked(varId, MB_SET_ERROR_RECOVERY)) {
        (void)modbus_set_error_recovery(ctx, taskData->error_recovery);
    }
    if (asked(varId, MB_SET_RESPONSE_TIMEOUT)) {
        applyTimeout(ctx, modbus_set_response_timeout, taskData->response_timeout);
    }
    if (asked(varId, MB_SET_BYTE_TIMEOUT)) {
        applyTimeout(ctx, modbus_set_byte_timeout, taskData->byte_timeout);
    }
    if (asked(varId, MB_SET_INDICATION_TIMEOUT)) {
        applyTimeout(ctx, modbus_set_indication_timeout, taskData->indication_timeout);
    }
}

// Covers the serial settings that an existing context accepts, so a change of one of them does not
// close the line. Refusals are ignored and the context keeps what it had.
void applySerialExtras(sModbusTaskData* taskData, int varId) {
    modbus_t* ctx = taskData->modbusHandle;
    const sModbusSerialData& s = taskData->protocolData.serial;
    if (ctx == nullptr) {
        return;
    }
    if (asked(varId, MB_SET_SERIAL_MODE)) {
        (void)modbus_serial_set_serial_mode(ctx, s.serial_mode); // the engine refuses it
    }
    if (asked(varId, MB_SET_RTS_DELAY)) {
        (void)modbus_serial_set_rts_delay(ctx, static_cast<int>(s.rts_delay));
    }
    if (asked(varId, MB_SET_RTS_LOGIC)) {
        (void)modbus_serial_set_rts(ctx, rtsMode(s.rts_logic));
    }
}

// The device the port setting names: under a simulated board it lies in the
// board's tree; the variable keeps the board's path.
std::string devicePath(const sModbusTaskData* taskData) {
    return bspPath(taskData->protocolData.serial.port);
}

// A null result has two meanings: libmodbus failed and set errno, or the protocol is not serial
// and errno says nothing. The caller tells them apart with isSerial before it prints a reason.
modbus_t* newContext(const sModbusTaskData* taskData, const std::string& port) {
    const sModbusSerialData& s = taskData->protocolData.serial;
    int baud = static_cast<int>(s.baud);
    if (taskData->protocol == eModbusProtocolRTU) {
        return modbus_new_rtu(port.c_str(), baud, s.parity, s.databits, s.stopbits);
    }
    if (taskData->protocol == eModbusProtocolASCII) {
        return modbus_new_ascii(port.c_str(), baud, s.parity, s.databits, s.stopbits);
    }
    return nullptr;
}

// Names the device and why it could not be set up (a missing device, a
// refused setting).
void reportInitFailure(const std::string& port) {
    // errno must still be that of the failed call, so nothing that could change it may come
    // between the failure and this report.
    printf("modbus_init failed: %s: %s\n", port.c_str(), modbus_strerror(errno));
}

// Builds the context anew after a change of a setting that defines it.
void rebuildContext(sModbusTaskData* taskData) {
    // The old context has to be closed first, since the new one may open the same device. If the
    // new one fails, modbusConnected stays false and transactions fail until a later rebuild
    // succeeds.
    deInitModbusTaskConfig(taskData);
    (void)initModbusTaskConfig(taskData);
}

// Blocks for the length of the run. The master returns -1 when it could not start, and 0 after a
// stop or a change of role.
int runRole(xTaskHandle self, sModbusTaskData* taskData) {
    switch (taskData->role) {
    case eModbusRoleMaster:
        return modbusMaster(self, taskData);
    case eModbusRoleSlave:
        return modbusSlave(self, taskData);
    default:
        return -1;
    }
}

// Steps 4 to 8 of a start: every setting read. 0; -1 a read failed.
int readAllSettings(sModbusTaskData* taskData, xTaskHandle self) {
    uint8_t value = 0;
    if (readModbusTaskGeneralConfig(taskData, -1) < 0) {
        return -1;
    }
    // The choices are restricted before the value is read, but that does not replace the check of
    // the value below.
    offerTwoChoices(taskData, self, MB_SET_ROLE);
    if (readSetting(taskData, MB_SET_ROLE, &value, VMT_BYTE) != 0) {
        return -1;
    }
    taskData->role = static_cast<eModbusRole>(value);
    // Checked before anything touches roleData, since the role decides which member of that union
    // is in use.
    if (value != eModbusRoleMaster && value != eModbusRoleSlave) {
        printf("modbusTask: role %u unknown, the line stays closed\n", value);
        return -1;
    }
    if (readModbusTaskRoleConfig(taskData, self, -1) < 0) {
        return -1;
    }
    offerTwoChoices(taskData, self, MB_SET_PROTOCOL);
    if (readSetting(taskData, MB_SET_PROTOCOL, &value, VMT_BYTE) != 0) {
        return -1;
    }
    // Stored without a check of its own: the reader below refuses values above 2. TCP passes here
    // and is turned down later, when initModbusTaskConfig finds no context for it.
    taskData->protocol = static_cast<eModbusProtocol>(value);
    if (readModbusTaskProtocolConfig(taskData, self, -1) < 0) {
        return -1;
    }
    swWdHeartbeat();
    return 0;
}

} // namespace

int modbusReadTyped(const tDAP& dap, void* out, VariableType outType) {
    VariableType type =
        getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    // The variable is fetched in its own type, so its size must be known first. A size of 0 or
    // above 64 is refused before the read could run past the buffer.
    uint16_t size = getSizeOfType(type, 1);
    uint8_t value[kMaxSettingSize] = {};
    if (size == 0 || size > sizeof value ||
        getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, value,
                        size) != 0) {
        return -1;
    }
    // Converts from the variable's type to the caller's: a slave address held in a byte, say 17,
    // arrives as a 16-bit 17. out must have room for outType.
    return setValueFromValuePtr(out, outType, 1, value, type, 1) == 0 ? 0 : -1;
}

void modbusTask(void* args) {
    swWdHeartbeat();
    xTaskHandle self = posixOs_task_getCurrentTaskHandle();
    // The parentheses zero the structure. deInitModbusTaskConfig depends on that, because a null
    // modbusHandle tells it that there is nothing to close.
    auto* taskData = new (std::nothrow) sModbusTaskData();
    if (taskData == nullptr) {
        (void)vmTaskRuntimeInitializingFailed(self);
        return;
    }
    // Just the low 8 bits count: an argument of 0x0102 means interface 2.
    taskData->interfaceNr = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(args) & 0xFF);
    taskData->modbusConnected = false;
    writeFixedSettings(taskData, self);
    // A failed read skips the role loop and takes the same path as a failed start. A run that ends
    // because the role changed returns 0 and is reported as finished.
    int result = readAllSettings(taskData, self) == 0 ? runRole(self, taskData) : -1;
    // Frees the structure alone. It holds raw handles, so the role loop must have released its
    // context, queue and lock before it returns.
    delete taskData;
    if (result != 0) {
        (void)vmTaskRuntimeInitializingFailed(self);
    } else {
        (void)vmTaskRuntimeFinished(self);
    }
}

int readModbusTaskGeneralConfig(sModbusTaskData* taskData, int varId) {
    bool any = false;
    if (asked(varId, MB_SET_ERROR_RECOVERY)) {
        uint8_t recovery = 0;
        if (readSetting(taskData, MB_SET_ERROR_RECOVERY, &recovery, VMT_BYTE) != 0) {
            return -1;
        }
        // Only 1 and 2 select a recovery mode. Any other value, such as 0 or 7, means no recovery
        // and is not treated as an error.
        taskData->error_recovery = recovery == kRecoveryLink       ? MODBUS_ERROR_RECOVERY_LINK
                                   : recovery == kRecoveryProtocol ? MODBUS_ERROR_RECOVERY_PROTOCOL
                                                                   : MODBUS_ERROR_RECOVERY_NONE;
        any = true;
    }
    // Pairs each variable with its field so that one loop serves the full read and the single one.
    // A failure leaves the fields before it updated.
    const struct {
        uint16_t id;
        uint32_t* field;
    } timeouts[] = {{MB_SET_RESPONSE_TIMEOUT, &taskData->response_timeout},
                    {MB_SET_BYTE_TIMEOUT, &taskData->byte_timeout},
                    {MB_SET_INDICATION_TIMEOUT, &taskData->indication_timeout}};
    for (const auto& t : timeouts) {
        if (asked(varId, t.id)) {
            if (readTimeout(taskData, t.id, t.field) != 0) {
                return -1;
            }
            any = true;
        }
    }
    return any ? 1 : 0;
}

// Reads nothing for a master. The slave address lies in roleData.s, which shares its storage with
// the master's data, so it may be written just when the role is slave.
int readModbusTaskRoleConfig(sModbusTaskData* taskData, xTaskHandle taskHandle, int varId) {
    switch (taskData->role) {
    case eModbusRoleMaster:
        markActive(taskData, taskHandle, MB_SET_SLAVE_ID, false);
        markActive(taskData, taskHandle, MB_SET_SLAVE_MSG_RECEIVED, false);
        return 0;
    case eModbusRoleSlave: {
        int result = 0;
        if (asked(varId, MB_SET_SLAVE_ID)) {
            if (readSetting(taskData, MB_SET_SLAVE_ID, &taskData->roleData.s.slaveId, VMT_BYTE) !=
                0) {
                return -1;
            }
            result = 1;
        }
        // Reached after a successful read or when none was asked for; a failed read leaves the
        // marks as they were.
        markActive(taskData, taskHandle, MB_SET_SLAVE_ID, true);
        markActive(taskData, taskHandle, MB_SET_SLAVE_MSG_RECEIVED, true);
        return result;
    }
    default:
        return -1;
    }
}

int readModbusTaskProtocolConfig(sModbusTaskData* taskData, xTaskHandle taskHandle, int varId) {
    bool serial = isSerial(taskData->protocol);
    // An unknown protocol is refused before any read, as it would be unclear which union member to
    // fill.
    if (!serial && taskData->protocol != eModbusProtocolTCPIP) {
        return -1;
    }
    int result = serial ? readSerialSettings(taskData, varId) : readTcpSettings(taskData, varId);
    if (result != 0) {
        return -1;
    }
    // The two groups get opposite marks, so after a change of protocol the settings that no longer
    // apply turn inactive. This is repeated for a single setting too.
    markAll(taskData, taskHandle, kSerialSettings, serial);
    markAll(taskData, taskHandle, kTcpSettings, !serial);
    // Tests the ID against the group of the current protocol: 100 to 107 for serial, 200 to 202
    // for TCP. A serial ID under TCP yields 0.
    bool inGroup = serial ? (varId >= MB_SET_BAUD && varId <= MB_SET_RTS_LOGIC)
                          : (varId >= MB_SET_TCP_ADDRESS && varId <= MB_SET_TCP_CONNECTIONS);
    return varId == -1 || inGroup ? 1 : 0;
}

int initModbusTaskConfig(sModbusTaskData* taskData) {
    g_contextBuilds.fetch_add(1);
    std::string port = devicePath(taskData);
    modbus_t* ctx = newContext(taskData, port);
    // Stored before anything can fail, so that deInitModbusTaskConfig can still free the context
    // when opening the line fails.
    taskData->modbusHandle = ctx;
    if (ctx == nullptr) {
        if (isSerial(taskData->protocol)) {
            reportInitFailure(port);
        }
        return -1;
    }
    // Done before the connect, so timeouts and recovery mode are in place for the first exchange.
    applyGeneral(taskData, -1);
    // For a slave the line is not opened here. modbusConnected then says that the context is
    // ready, not that the device is open.
    if (taskData->role == eModbusRoleSlave) {
        (void)modbus_set_slave(ctx, taskData->roleData.s.slaveId);
    } else if (modbus_connect(ctx) != 0) {
        reportInitFailure(port);
        return -1;
    }
    applySerialExtras(taskData, -1);
    taskData->modbusConnected = true;
    return 0;
}

void deInitModbusTaskConfig(sModbusTaskData* taskData) {
    if (taskData == nullptr) {
        return;
    }
    if (taskData->modbusHandle != nullptr) {
        // modbus_free does not close the line, so the close has to come first. Clearing the handle
        // afterwards makes a second call harmless.
        modbus_close(taskData->modbusHandle);
        modbus_free(taskData->modbusHandle);
    }
    taskData->modbusHandle = nullptr;
    taskData->modbusConnected = false;
}

int updateModbusTaskConfig(sModbusTaskData* taskData, xTaskHandle taskHandle, int varId) {
    // The settings 4 to 7 can be changed on an existing context, so the line stays open.
    if (varId >= MB_SET_ERROR_RECOVERY && varId <= MB_SET_INDICATION_TIMEOUT) {
        if (readModbusTaskGeneralConfig(taskData, varId) < 0) {
            return -1;
        }
        applyGeneral(taskData, varId);
        return 0;
    }
    if (varId == MB_SET_SLAVE_ID || varId == MB_SET_SLAVE_MSG_RECEIVED) {
        if (readModbusTaskRoleConfig(taskData, taskHandle, varId) < 0) {
            return -1;
        }
        // A master needs no address of its own: transact sets the address of the polled slave
        // before each transfer.
        if (taskData->role == eModbusRoleSlave && varId == MB_SET_SLAVE_ID &&
            taskData->modbusHandle != nullptr) {
            (void)modbus_set_slave(taskData->modbusHandle, taskData->roleData.s.slaveId);
        }
        return 0;
    }
    if (varId == MB_SET_PROTOCOL) {
        uint8_t protocol = 0;
        // The old context goes before the new protocol is known. If a read below fails, the handle
        // stays null and transactions fail until a context is built again.
        deInitModbusTaskConfig(taskData);
        if (readSetting(taskData, MB_SET_PROTOCOL, &protocol, VMT_BYTE) != 0) {
            return -1;
        }
        taskData->protocol = static_cast<eModbusProtocol>(protocol);
        // Asks for the whole group with -1, because protocolData may still hold the bytes of the
        // other protocol.
        if (readModbusTaskProtocolConfig(taskData, taskHandle, -1) < 0) {
            return -1;
        }
        (void)initModbusTaskConfig(taskData);
        return 0;
    }
    if (varId >= MB_SET_BAUD && varId <= MB_SET_RTS_LOGIC && isSerial(taskData->protocol)) {
        if (readModbusTaskProtocolConfig(taskData, taskHandle, varId) < 0) {
            return -1;
        }
        // Settings 100 to 104 are arguments of the libmodbus constructors and need a new context.
        // Settings 105 to 107 can be set on the one at hand.
        if (varId <= MB_SET_PORT) {
            rebuildContext(taskData); // the line is opened anew
        } else {
            applySerialExtras(taskData, varId);
        }
    }
    // Also reached by settings that need no action here, such as the TCP ones or serial ones under
    // TCP; they count as success.
    return 0;
}

#ifdef QOR_TEST_BUILD
unsigned modbusMain_testContextBuilds(void) { return g_contextBuilds.load(); }
#endif
