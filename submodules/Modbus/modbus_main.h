#pragma once
// The task "modbus": runs one Modbus interface while its enable variable
// asks for it. Its settings are the variables of function group 251 (the
// function number is the interface); each start writes the board's fixed
// serial settings, reads the others, builds a protocol context and runs the
// master or the slave until the runtime asks it to stop.

#include "modbus-serial.h"
#include "modbus.h"
#include "modbus_master.h"
#include "modbus_slave.h"
#include "posixOs.h"
#include "vmInterface.h"

#include <cstdint>

// The settings' function group and the variables the task knows.
constexpr uint8_t MODBUS_SETTINGS_GROUP = 251;
enum eModbusSetting : uint16_t {
    MB_SET_TASK_ENABLE = 0,
    MB_SET_TASK_STATE = 1,
    MB_SET_ROLE = 2,
    MB_SET_PROTOCOL = 3,
    MB_SET_ERROR_RECOVERY = 4,
    MB_SET_RESPONSE_TIMEOUT = 5,
    MB_SET_BYTE_TIMEOUT = 6,
    MB_SET_INDICATION_TIMEOUT = 7,
    MB_SET_SLAVE_ID = 10,
    MB_SET_SLAVE_MSG_RECEIVED = 11,
    MB_SET_BAUD = 100,
    MB_SET_PARITY = 101,
    MB_SET_DATA_BITS = 102,
    MB_SET_STOP_BITS = 103,
    MB_SET_PORT = 104,
    MB_SET_SERIAL_MODE = 105,
    MB_SET_RTS_DELAY = 106,
    MB_SET_RTS_LOGIC = 107,
    MB_SET_TCP_ADDRESS = 200,
    MB_SET_TCP_PORT = 201,
    MB_SET_TCP_CONNECTIONS = 202,
};

typedef enum : uint8_t {
    eModbusRoleMaster = 0,
    eModbusRoleSlave = 1,
} eModbusRole;

typedef enum : uint8_t {
    eModbusProtocolRTU = 0,
    eModbusProtocolASCII = 1,
    eModbusProtocolTCPIP = 2,
} eModbusProtocol;

typedef enum : uint8_t {
    eModbusSerialModeRS232 = 0,
    eModbusSerialModeRS485 = 1,
} eModbusSerialMode;

// RTS while sending: passed to the engine as RTS mode none, up, down.
typedef enum : uint8_t {
    eModbusRTSLogicNone = 0,
    eModbusRTSLogicHighActive = 1,
    eModbusRTSLogicLowActive = 2,
} eModbusRTSLogic;

typedef modbus_error_recovery_mode eModbusErrorRecovery;

// Length of the port text (the size of a text variable).
constexpr unsigned MODBUS_PORT_LENGTH = 50;

// The enumerations above hold whatever a setting read, so a value outside
// the list is an ordinary value that the task refuses.
typedef struct {
    uint32_t baud;
    char parity; // 'N', 'O', 'E'
    uint8_t databits;
    uint8_t stopbits;
    char port[MODBUS_PORT_LENGTH];
    eModbusSerialMode serial_mode;
    uint32_t rts_delay; // µs
    eModbusRTSLogic rts_logic;
} sModbusSerialData;

// Read from the settings; nothing else uses them (TCP is not supported).
typedef struct {
    uint32_t ip_addr;
    uint16_t port;
    uint8_t num_connections;
} sModbusTCPData;

// The state of one run of the task (zeroed at its start, released at its end).
struct sModbusTaskData {
    uint8_t interfaceNr;
    eModbusRole role;
    eModbusProtocol protocol;
    uint32_t response_timeout; // µs
    uint32_t byte_timeout;
    uint32_t indication_timeout; // 0: the slave waits for ever
    eModbusErrorRecovery error_recovery;
    union {
        sModbusMasterTaskData m;
        sModbusSlaveTaskData s;
    } roleData;
    union {
        sModbusSerialData serial;
        sModbusTCPData tcp;
    } protocolData;
    xSemaphoreHandle modbusSemaphore; // the master's transaction lock
    modbus_t* modbusHandle;           // null when there is no context
    bool modbusConnected;             // the context is set up
};

// Entry of the task "modbus" (args: the interface number in its low 8 bits).
void modbusTask(void* args);

// Reads one setting or status variable of the local unit through its own
// type into *out of type outType (VMT_BYTE, VMT_WORD, VMT_DWORD, VMT_STRING
// for a 50-byte text). 0; -1 when the variable cannot be read or its value
// not converted.
int modbusReadTyped(const tDAP& dap, void* out, VariableType outType);

// Setting readers for varId (-1: all of the group): 1 something was read, 0
// varId is none of them, -1 a read failed or a value is outside its list.
// The role and protocol readers also mark their settings active or inactive
// (written with taskHandle as sender).
int readModbusTaskGeneralConfig(sModbusTaskData* taskData, int varId);
int readModbusTaskRoleConfig(sModbusTaskData* taskData, xTaskHandle taskHandle, int varId);
int readModbusTaskProtocolConfig(sModbusTaskData* taskData, xTaskHandle taskHandle, int varId);

// Builds the protocol context from the settings (the master opens the line
// too). 0; -1 no context, TCP, or the line could not be opened (the context
// then stays in modbusHandle).
int initModbusTaskConfig(sModbusTaskData* taskData);
// Closes and releases the context; null task data is ignored.
void deInitModbusTaskConfig(sModbusTaskData* taskData);
// Applies one changed setting to a running master. 0 applied or nothing to
// do; -1 the setting could not be read (nothing applied).
int updateModbusTaskConfig(sModbusTaskData* taskData, xTaskHandle taskHandle, int varId);

#ifdef QOR_TEST_BUILD
// Contexts built by initModbusTaskConfig since the process started.
unsigned modbusMain_testContextBuilds(void);
#endif
