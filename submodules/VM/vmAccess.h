#pragma once
// Helpers shared by the C interface and the property layer: local or remote
// address, the definition rows of a variable, the value cell, and raising the
// notification registries under the read side of their lock.

#include <cstdint>

#include "vmDefTypes.h"
#include "vmInterface.h"

inline tDAP vmMakeDap(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId) {
    return tDAP{unitId, functionGroup, functionNr, variableId};
}

// 1 when the unit id addresses a remote unit (neither 0 nor the panel's own id).
bool vmIsExternal(uint16_t unitId);
// 1 when a local address's function is blocked by another unit (takes vmSem).
bool vmBlockedLocally(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);

// The fixed-properties row of a variable row; null for a null row or a bad index.
const FixedProps* vmFixedOf(const DataCfgExtern* row);
// The variable-properties row of a variable row; null likewise.
const VariableProps* vmVarPropsOf(const DataCfgExtern* row);
// The value type of a variable row; VMT_NOTYPE without row.
VariableType vmTypeOf(const DataCfgExtern* row);
// The value cell of a local variable: dynamic storage for a dynamic group or
// function, else the row's static cell; null when there is none.
void* vmLocalCell(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, const DataCfg* row);

// Raise a registry of g_vm under the read side of the notification lock.
void vmNotifyValue(const tDAP& dap, uint8_t varChanged, void* sender);
void vmNotifyProperty(const tDAP& dap, uint8_t propertyId, void* sender);
void vmNotifyHotlink(const tDAP& dap, uint8_t added, void* sender);
void vmNotifyUnit(uint16_t unitId, uint8_t status, void* sender);
