#pragma once

// Types of the Modbus register maps, shared by the Modbus component and the
// generated map tables: the master's map of the remote controller's registers
// and bits, and the slave's map of the registers it serves.

#include "vmInterface.h"
#include "vmTypes.h"

#include <cstdint>

// How a row's registers encode a value.
typedef enum {
    eMbTypeNumber = 0,
    eMbTypeString = 1,
    eMbTypeTrevaskTime = 2, // a time of day as the decimal number hhmm
    eMbTypeTrevaskDate = 3, // a date as the decimal number MMDD
} eMbType;

// Word order of numbers, bit order of bit rows.
typedef enum {
    eMbNormalOrder = 0,
    eMbInverseOrder = 1,
} eMbOrder;

// Text encoding of string rows (BPR: bytes per register).
typedef enum {
    eMbEncodingNone = 0,
    eMbEncodingASCII_1BPR = 1,
    eMbEncodingASCII_2BPR = 2,
    eMbEncodingUTF8_1BPR = 3,
    eMbEncodingUTF8_2BPR = 4,
} eMbEncoding;

// One row of the master's map; rows of a table ascend by registerAddress.
typedef struct {
    uint16_t registerAddress; // first register or bit
    uint8_t numElements;      // registers (register rows) or bits (bit rows)
    eMbType type;
    eMbOrder order;
    eMbEncoding encoding; // string rows only
    uint16_t varId;       // variable in the slave's function group and function
} sMbMasterRegisterMap;

// One remote slave of the master: where its values live and its four maps.
typedef struct {
    uint8_t fgId;
    uint8_t fnId;
    const sMbMasterRegisterMap* coilRegisters;
    const sMbMasterRegisterMap* discreteInputRegisters;
    const sMbMasterRegisterMap* inputRegisters;
    const sMbMasterRegisterMap* holdingRegisters;
    uint16_t numCoilRegisters;
    uint16_t numDiscreteInputRegisters;
    uint16_t numInputRegisters;
    uint16_t numHoldingRegisters;
} sMbMasterSlaveCfg;

// The master configuration of one serial interface.
typedef struct {
    uint8_t interfaceNr;
    uint8_t numSlaves;
    const sMbMasterSlaveCfg* slaves;
} sMbMasterInterfaceCfg;

// One row of the slave's map: the Modbus address served and the variable
// behind it; offset picks which 16-bit word of the value is served (0 to 3).
typedef struct {
    int mbAddress;
    const tDAP dap;
    struct {
        uint8_t offset : 2;
    } options;
} stMbRegisterMapping;

// The master's map of every interface, generated with the application data
// (AppOut/MMI/VM/modbus_config): numMbMasterInterfaceCfg rows.
extern const sMbMasterInterfaceCfg mbMasterInterfaceCfg[];
extern const uint8_t numMbMasterInterfaceCfg;
