#pragma once
// The Modbus slave's map: which variable serves which holding register,
// input register, coil and discrete input. Each row serves one 16-bit word
// of its variable (word 0 the least significant).

#include "modbus_common.h"

extern const stMbRegisterMapping* const holdingRegisters;
extern const unsigned numHoldingRegisters;
extern const stMbRegisterMapping* const inputRegisters;
extern const unsigned numInputRegisters;
extern const stMbRegisterMapping* const coilRegisters;
extern const unsigned numCoilRegisters;
extern const stMbRegisterMapping* const discreteInputRegisters;
extern const unsigned numDiscreteInputRegisters;

// The four tables as the slave reads them.
typedef struct {
    const stMbRegisterMapping* holding;
    unsigned numHolding;
    const stMbRegisterMapping* input;
    unsigned numInput;
    const stMbRegisterMapping* coil;
    unsigned numCoil;
    const stMbRegisterMapping* discrete;
    unsigned numDiscrete;
} sModbusSlaveMap;

// The map in use: the tables above unless a test replaced them.
const sModbusSlaveMap* modbusSlaveMap(void);

#ifdef QOR_TEST_BUILD
// Replaces the map (null restores the shipped one).
void modbusSlaveMap_testSet(const sModbusSlaveMap* map);
#endif
