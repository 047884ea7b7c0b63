#pragma once
// What the list sources share: the marks of "none", the screen-variable
// test, text copying, the value callback and the record templates of the
// common config parameters. UI task only.

#include "listSources.h"
#include "screenVariable.h"
#include "vmHelper.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace listsources {

inline constexpr uint16_t kNoSv = 65535;
inline constexpr uint16_t kNoUnit = 65535;
inline constexpr uint8_t kNoPart = 255;
inline constexpr const char* kDashes = "---";

inline bool isScreenVar(const tDAP* dap, uint16_t svId) {
    return dap != nullptr && svId != kNoSv && dap->UnitId == SV_UNIT &&
           dap->FunctionGroup == SV_FUNCTION_GROUP && dap->FunctionNr == SV_FUNCTION &&
           dap->VariableId == svId;
}

inline void copyText(char* target, uint16_t size, const char* text) {
    if (size == 0) {
        return;
    }
    std::snprintf(target, size, "%s", text);
}

inline uint8_t registerValueCb(void (*cb)(tDAP*, int, void*), void* argument) {
    cbUnion callback{};
    callback.varCb = cb;
    return vmh_registerVMCbEx(VMH_CB_VALUE, callback, argument);
}

// Common config parameters: 1 handled (result in *result), 0 not handled.
template <class Record> bool commonConfig(Record* record, int param, void* argument, int* result) {
    if (checkAndSetCallback(&record->callbacks, param, argument) != 0) {
        *result = 0;
        return true;
    }
    if (param == LS_CONFIG_GET_SELECTION) {
        *static_cast<int*>(argument) = record->selection;
        *result = 0;
        return true;
    }
    return false;
}

template <class Record> void rebuild(Record* record) {
    if (record->callbacks.rebuildCb != nullptr) {
        record->callbacks.rebuildCb(record->callbacks.extArg);
    }
}

template <class Record> void selectionChanged(Record* record) {
    if (record->callbacks.setSelCb != nullptr) {
        record->callbacks.setSelCb(record->callbacks.extArg, record->selection);
    }
}

template <class Record> Record* newRecord() {
    auto* record = static_cast<Record*>(std::calloc(1, sizeof(Record)));
    if (record != nullptr) {
        new (record) Record();
    }
    return record;
}

} // namespace listsources
