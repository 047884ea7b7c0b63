/*
 * Defines the slave's register tables and hands them out through one pointer, which a test build
 * can redirect; the shipped map fills only the holding registers.
 */
#include "modbusslave_config.h"

namespace {

// A bus master reads and writes the panel's bus data word (0, 0, 0, 0).
const stMbRegisterMapping kHolding[] = {
    {0, {0, 0, 0, 0}, {0}},
};

const sModbusSlaveMap kShippedMap = {
    kHolding, sizeof kHolding / sizeof kHolding[0], nullptr, 0, nullptr, 0, nullptr, 0};

// Holds a map at all times, since the test setter turns null into the shipped one.
const sModbusSlaveMap* g_map = &kShippedMap;

} // namespace

const stMbRegisterMapping* const holdingRegisters = kHolding;
const unsigned numHoldingRegisters = sizeof kHolding / sizeof kHolding[0];
const stMbRegisterMapping* const inputRegisters = nullptr;
// An empty table is a null pointer with count 0.
const unsigned numInputRegisters = 0;
const stMbRegisterMapping* const coilRegisters = nullptr;
const unsigned numCoilRegisters = 0;
const stMbRegisterMapping* const discreteInputRegisters = nullptr;
const unsigned numDiscreteInputRegisters = 0;

const sModbusSlaveMap* modbusSlaveMap(void) { return g_map; }

#ifdef QOR_TEST_BUILD
void modbusSlaveMap_testSet(const sModbusSlaveMap* map) {
    g_map = map != nullptr ? map : &kShippedMap;
}
#endif
