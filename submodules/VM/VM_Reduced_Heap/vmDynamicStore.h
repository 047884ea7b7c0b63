// Storage of dynamic function groups and functions: cells allocated between a
// create and a delete call, filled with the variables' defaults. Results: 0
// done, 1 not applicable or not found, 2 already created, 3 out of memory.
// No function here takes a lock; the caller holds the store's mutex.
#pragma once

#include <cstdint>

#include "vmDefTypes.h"

int8_t createDynamicFunctionGroupVM(uint16_t unitId, uint8_t functionGroup);
int8_t createDynamicFunctionGroupVMDevCfg(uint16_t unitId, const DeviceCfg* pDeviceCfg);
// Fill given cells (one per variable row of the group, function by function)
// with the defaults; a value of more than 4 bytes gets a block of its own.
// 3 when a block could not be allocated: no block stays allocated then.
int8_t initDynamicFunctionGroupValues(uint16_t unitId, uint8_t functionGroup,
                                      tDynCell* pFunctionGroupValues);
int8_t initDynamicFunctionGroupValuesDefCfg(uint16_t unitId, const DeviceCfg* pDeviceCfg,
                                            tDynCell* pFunctionGroupValues);

int8_t createDynamicFunctionVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);
int8_t initDynamicFunctionValues(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 tDynCell* pFunctionValues);

int8_t deleteDynamicFunctionGroupVM(uint16_t unitId, uint8_t functionGroup);
int8_t deleteDynamicFunctionVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);

// Address of the variable's value in dynamic storage, or null.
void* getDynamicVarPtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId);

// Hotlink users of a variable in dynamic storage.
// addHotlinkVM: 0 counted; -1 no such group; -2 no such function; 1 not
// dynamic, not created, no user counts, variable not found or count full.
int8_t addHotlinkVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                    uint16_t variableId);
// removeHotlinkVM: 0 the count reached 0; 2 users remain; -1 no such group or
// function; 1 not dynamic, not found or count already 0.
int8_t removeHotlinkVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId);

// 1 when the dynamic function's storage exists, else 0.
uint8_t isDynamicFuntionCreated(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);

#ifdef QOR_TEST_BUILD
// Test builds: the nth allocation of this module from now fails (0: none).
void vmDynamicStore_testFailAllocation(int nth);
#endif
