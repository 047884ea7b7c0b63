#pragma once
// The slave role of the "modbus" task: answers a Modbus master from the
// panel's own variables through the slave's map. Every variable the master
// touches keeps a hotlink for 60 seconds (a lease on the device time). A
// change of the settings that define the role, the line or the address ends
// the run, and the runtime starts the task anew with them.

#include "modbus.h"
#include "modbus_common.h"
#include "posixOs.h"
#include "vmInterface.h"

#include <cstdint>

struct sModbusTaskData;

typedef struct {
    uint8_t slaveId; // the panel's own address on the bus
    modbus_mapping_t* mb_mapping;
    uint32_t numMsgReceived;
} sModbusSlaveTaskData;

// The lease of one variable's hotlink.
struct strHotlinkLease {
    strHotlinkLease() { init(); }
    void init() {
        timestamp = 0;
        hotlink = false;
    }
    uint32_t timestamp; // device seconds of the last access; 0 = no lease
    bool hotlink;       // a hotlink is held
};

// Seconds a lease lasts after the last access.
constexpr uint32_t MB_LEASE_SECONDS = 60;

// Runs the slave until it ends (stop request, settings change, a line that
// cannot be opened or used): 0; -1 when its locks cannot be created.
int modbusSlave(xTaskHandle taskHandle, sModbusTaskData* taskData);
// The request loop over an open context; justOnce leaves after one reply.
void modbusSlaveLoop(xTaskHandle taskHandle, modbus_t* ctx, modbus_mapping_t* mb_mapping,
                     bool justOnce);
// Value-change callback: a changed role, protocol, address or line setting
// asks the running slave to end.
void modbusSlaveVMCb(const tDAP* dap, uint8_t additionalInfo, void* sender);
void setSettingsChanged(void);

// The map row of mbAddress for function code type: 0 found (dap, offset set
// and the variable's lease renewed), 1 function code not served, 2 no row.
int getDapFromMbAddress(int mbSlaveId, int mbAddress, int type, tDAP* dap, uint8_t* offset);
// Renews the variable's lease (adding its hotlink when it had none). 0.
int refreshHotlinkLease(const tDAP* dap);

// The engine's reply hooks. Appends element offset of a read at
// startAddress: 0, or 1 when the address is not served. Stores one register
// or coil: 0; 2 the address is not served; 4 the value cannot be read or
// stored.
int qor_appendVariableToResponse(int mbSlaveId, uint8_t* rsp, int* rsppos, int startAddress,
                                 int offset, int type);
int qor_writeSingleRegister(int mbSlaveId, int mbAddress, int type, int data);

// Copies the first word of each holding and input row's variable into the
// mapping's arrays (nothing calls it: every read goes through the hooks).
void initModbusDaps(modbus_mapping_t* mb_mapping);

#ifdef QOR_TEST_BUILD
// The longest wait for a request while the indication timeout is 0 (the
// slave then looks at its stop request, settings and leases between waits).
void modbusSlave_testSetSilentSliceMs(unsigned ms);
// The lease of a variable; false when it has none.
bool modbusSlave_testLease(const tDAP& dap, strHotlinkLease* lease);
// Ends every lease without touching hotlinks; clears the settings flag.
void modbusSlave_testReset(void);
#endif
