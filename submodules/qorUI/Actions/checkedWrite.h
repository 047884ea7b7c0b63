#pragma once
// The one write of every value action and dialog that changes a variable for
// the operator: the current user level against the variable's write level,
// then its limits and its step (the keypad's rule), then the write. A refused
// write changes nothing, neither here nor on the bus.

#include "vmInterface.h"

#include <cstdint>

enum class eWriteVerdict {
    Allowed,
    NoPermission, // the current user level is below the write level
    OutOfLimits,  // below Min, above Max, or a list entry the mask does not allow
    OffStep,      // not a multiple of the variable's step
    Unreadable,   // the variable or its properties cannot be read
};

// Whether value (in the variable's type, value form) may be written to a
// variable with properties info. checkLevel false skips the user level (lists
// that no operator started: VM events, timers).
eWriteVerdict ui_judgeWrite(const DataInfo& info, const void* value, bool checkLevel);

// The same for a typed-in text, parsed as setVMValueAsString parses it.
eWriteVerdict ui_judgeWriteText(const DataInfo& info, const char* text, bool checkLevel);

// Reads the variable's properties, judges value and writes it with sender.
// 0 written; -1 refused or failed.
int ui_checkedWrite(const tDAP& dap, const void* value, bool checkLevel, void* sender);

// ui_checkedWrite for a typed-in text (setVMValueAsString). 0 / -1.
int ui_checkedWriteText(const tDAP& dap, const char* text, bool checkLevel);

// Whether value (in the property's type, getVarTypeForProp) may become
// property prop of a variable with properties info: the user level against
// the variable's write level, then the property's own range: access levels
// and decimals 0..7; a limit on the variable's step and not past the other
// limit (a list's masks take any entries). Active and the texts have no range.
eWriteVerdict ui_judgePropWrite(const DataInfo& info, uint8_t prop, const void* value,
                                bool checkLevel);

// Reads the variable's properties, judges value and writes property prop
// (no sender). 0 written; -1 refused or failed.
int ui_checkedPropWrite(const tDAP& dap, uint8_t prop, const void* value, bool checkLevel);

// Whether a list runs for an operator's touch on a control (released or held),
// whose writes need the operator's level.
bool ui_isOperatorCall(const void* widget, int call);
