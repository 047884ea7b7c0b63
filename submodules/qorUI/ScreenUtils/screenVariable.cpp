/*
 * Reads and writes the screen variables, which share one unit, function group and function and
 * differ only by variable id. An INT variable holds an index, a DWORD variable a packed unit,
 * function group and function. Each accessor checks the type first and answers -1 on a mismatch,
 * so an index is never read as a packed address or the reverse. The setters pass the properties
 * fetched for that check on to the write.
 */
#include "screenVariable.h"

#include "hotlinkHelper.h"
#include "vmProperties.h"
#include "vmUiHelper.h"

namespace {

VariableType svType(uint16_t varID) {
    return getVMVariableType(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, varID);
}

// Unit 2, group 80, function 1 are packed as 0x00025001: the upper 16 bits give 2, the next byte
// 0x50 is 80, the last byte 1. Either "none" value returns 1 and leaves the outputs untouched; a
// null output is skipped.
int splitFull(uint32_t value, uint16_t* unitID, uint8_t* fgID, uint8_t* funcID) {
    if (value == SV_FULL_NONE || value == SV_FULL_NONE_ALT) {
        return 1;
    }
    if (unitID != nullptr) {
        *unitID = static_cast<uint16_t>(value >> 16);
    }
    if (fgID != nullptr) {
        *fgID = static_cast<uint8_t>(value >> 8);
    }
    if (funcID != nullptr) {
        *funcID = static_cast<uint8_t>(value);
    }
    return 0;
}

// The type as the variable's properties give it (VMT_NOTYPE when unreadable).
VariableType svTypeFromProperties(uint16_t varID, DataInfo* info) {
    if (getVMInfo(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, varID, AllProperties, info) != 0) {
        return VMT_NOTYPE;
    }
    return static_cast<VariableType>(info->Type);
}

} // namespace

int getScreenVar(uint16_t varID) {
    // No variable counts as index 0, without any lookup.
    if (varID == SV_NONE) {
        return 0;
    }
    if (svType(varID) != VMT_INT) {
        return -1;
    }
    return vmh_getSvValue(varID);
}

int getFullScreenVar(uint16_t varID, uint16_t* unitID, uint8_t* fgID, uint8_t* funcID) {
    if (svType(varID) != VMT_DWORD) {
        return -1;
    }
    return splitFull(vmh_getFullSvValue(varID), unitID, fgID, funcID);
}

int getFullScreenVarVM(uint16_t varID, uint16_t* unitID, uint8_t* fgID, uint8_t* funcID) {
    uint32_t value = 0;
    // Unlike getFullScreenVar, this reads through the variable manager and reports a failed read
    // as -1.
    if (svType(varID) != VMT_DWORD || getVMValueSized(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION,
                                                      varID, &value, sizeof(value)) != 0) {
        return -1;
    }
    return splitFull(value, unitID, fgID, funcID);
}

int setScreenVar(int value, uint16_t varID) {
    DataInfo info{};
    // The range is checked before narrowing to 16 bits. Negative values are refused, as a stored
    // -1 would read back like getScreenVar's error.
    if (value < 0 || value > SV_MAX_INDEX || svTypeFromProperties(varID, &info) != VMT_INT) {
        return -1;
    }
    int16_t index = static_cast<int16_t>(value);
    return ui_setVMValue(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, varID, &index, &info);
}

int setFullScreenVar(uint16_t varID, uint16_t unit, uint8_t fg, uint8_t func) {
    DataInfo info{};
    if (svTypeFromProperties(varID, &info) != VMT_DWORD) {
        return -1;
    }
    uint32_t value = static_cast<uint32_t>(unit) << 16 | static_cast<uint32_t>(fg) << 8 | func;
    return ui_setVMValue(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, varID, &value, &info);
}

// The variable id is not compared, so any variable of the function matches; null gives false.
bool isScreenVarCb(const tDAP* variable) {
    return variable != nullptr && variable->UnitId == SV_UNIT &&
           variable->FunctionGroup == SV_FUNCTION_GROUP && variable->FunctionNr == SV_FUNCTION;
}

bool isTimeCb(const tDAP* variable) {
    return variable != nullptr && variable->UnitId == SV_UNIT &&
           variable->FunctionGroup == SV_FUNCTION_GROUP && variable->FunctionNr == SV_TIME_FUNCTION;
}
