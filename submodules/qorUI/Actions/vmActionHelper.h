#pragma once
// Shared parts of the value and widget actions: the init column's glue to
// the hotlink manager and the arithmetic of the calculation action.

#include "WM.h"
#include "hotlinkHelper.h"
#include "uiDefTypes.h"
#include "vmTypes.h"

#include <cstdint>

// Call -2 registers the source (with cb for the window handle when handle
// is not 0; a null cb registers the source only) and returns 1; call -5
// removes the window's managed callbacks (handle not 0) and releases the
// source, returns 1; any other call does nothing and returns 0.
int isHotlinkMgmtCallEx(int call, const sDataSourceInfo* ds, GUI_HWIN handle, void* args,
                        managedCb cb);
// isHotlinkMgmtCallEx without window.
int isHotlinkMgmtCall(int call, const sDataSourceInfo* ds);

// Operations of a calculation (low four bits of its first byte).
inline constexpr uint8_t CALC_OP_ADD = 0;
inline constexpr uint8_t CALC_OP_SUB = 1;
inline constexpr uint8_t CALC_OP_MUL = 2;
inline constexpr uint8_t CALC_OP_DIV = 3;
inline constexpr uint8_t CALC_OP_OR = 4;
inline constexpr uint8_t CALC_OP_AND = 5;
// Kinds of the second operand (high four bits of the first byte).
inline constexpr uint8_t CALC_SRC_VARIABLE = 0;
inline constexpr uint8_t CALC_SRC_CONSTANT = 1;

// op1 (operation) op2 on signed 64-bit integers, op2 scaled to op1's
// decimals (a VMT_WPTEMP counts half degrees), written as text with op1's
// decimals into result (length bytes). var2SrcType CALC_SRC_VARIABLE also
// refuses op2 holding its invalid marker. Returns the text conversion's
// result; -1 for null pointers, op1 invalid, a type without a number, an
// unknown operation, a division by 0 and any overflow.
int calcTypedVar(const void* op1, VariableType type1, int dec1, const void* op2, VariableType type2,
                 int dec2, uint8_t operation, uint8_t var2SrcType, char* result, uint8_t length);

// The value type of a property of a variable of type: the type itself for
// the value, Step, DefaultValue and the limits (VMT_UDINT for the choice
// masks of a VMT_LIST), VMT_USINT for the one-byte properties, VMT_UINT for
// Text, VMT_NOTYPE for the rest.
VariableType getVarTypeForProp(VariableType type, uint8_t prop);
