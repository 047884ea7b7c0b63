#pragma once
// The argument records of the value actions, as the UI definition writes
// them: kept apart from the actions, so that the controls that run a value
// action themselves (the paged variable list) need only the record.

#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// Flag bits of sVMValInfo.
inline constexpr uint8_t VMVAL_KEEP_WITHOUT_PERMISSION = 0x01; // enabled without write permission
inline constexpr uint8_t VMVAL_KEEP_AT_LIMITS = 0x02;          // enabled at or beyond the limits
inline constexpr uint8_t VMVAL_UNMANAGED = 0x04;               // enabled state left alone
inline constexpr uint8_t VMVAL_LIST_TARGET = 0x08;    // CA_SETVMVAL: every DAP of the list source
inline constexpr uint8_t VMVAL_CONTROL_SOURCE = 0x10; // CA_COPYVMVAL: value is a control id

// Target and value of the value actions: a constant in the target's type,
// for CA_COPYVMVAL the source (an sDataSourceInfo, or a control id).
typedef struct {
    const sDataSourceInfo* target;
    const void* value;
    uint8_t flags;
} sVMValInfo;

// A property action: value is the new property value or limit, for
// CA_COPYVMINFO the source; the property ids are eVMPropertyId (0: the value).
typedef struct {
    const sDataSourceInfo* target;
    const void* value;
    uint8_t prop_target;
    uint8_t prop_source;
} sVMPropInfo;

// A calculation: operation (CALC_OP_*) and the kind of the second operand
// (CALC_SRC_*) share the first byte.
typedef struct {
    uint8_t operation : 4;
    uint8_t type : 4;
    const sDataSourceInfo* target;
    union {
        const sDataSourceInfo* dap; // a variable
        const void* value;          // a constant in the target's type
    } source;
} sCalcVMInfo;

// The password login: the dialog's title text and the variable that
// receives the user level.
typedef struct {
    uint16_t titleStrId;
    const tDAP* targetDap;
} sInputUserlevelInfo;
