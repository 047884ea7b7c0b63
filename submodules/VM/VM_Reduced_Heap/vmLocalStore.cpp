/*
 * Copies defaults and limits from the definition tables into the static cells of unit 0, and
 * provides the typed copy and compare-and-store steps for single values. The byte count comes from
 * the type in each case, except that texts are stored by length and padded with zeros. The result
 * of a store tells whether the cell really changed.
 */
#include "vmLocalStore.h"

#include <cstring>

#include "vmDefTypes.h"
#include "vmHooks.h"
#include "vmTypes.h"

namespace {

constexpr uint8_t AS_VALUE = 1;
constexpr uint8_t AS_PROPERTY = 0;
// Leaves one byte of the cell for the terminator.
constexpr size_t MAX_TEXT_CHARS = VM_STRING_SIZE - 1;

VariableType typeOf(uint8_t type) { return static_cast<VariableType>(type & VMT_TYPE_MASK); }

void copyLimit(void* ramLimit, const void* tableLimit, uint16_t size) {
    // Either limit may be absent for a variable, and the RAM copy then stays as it was.
    if (ramLimit != nullptr && tableLimit != nullptr) {
        memcpy(ramLimit, tableLimit, size);
    }
}

void initVariable(const DataCfg& row) {
    // A row with an index outside the table has no known type or size, so nothing of it is
    // initialised.
    if (row.fixedPropIndex >= fixedPropsArrayEntries) {
        return;
    }
    const FixedProps& fixed = fixedPropsArray[row.fixedPropIndex];
    VariableType type = typeOf(fixed.Type);
    // Rows without a static cell or without a default are passed over, but their limits are still
    // set below.
    if (row.Value != nullptr && fixed.DefaultVal != nullptr) {
        memcpy(row.Value, fixed.DefaultVal, getSizeOfType(type, AS_VALUE));
    }
    VariableProps* ram = row.pAdjustablePropsRAM;
    if (ram != nullptr && row.varPropIndex < variablePropsArrayEntries) {
        const VariableProps& table = variablePropsArray[row.varPropIndex];
        // Limits are sized as properties, which can differ from the size of the value itself.
        uint16_t size = getSizeOfType(type, AS_PROPERTY);
        copyLimit(ram->Min, table.Min, size);
        copyLimit(ram->Max, table.Max, size);
    }
}

void initFunction(const FunctionGroupCfg& function) {
    for (unsigned i = 0; i < function.nrOfDatapoints; i++) {
        initVariable(function.pFunctionCfg[i].dataCfg);
    }
}

// A text as it is stored: at most 49 characters, then zeros.
int8_t setText(const char* text, char* cell) {
    // The bounded search never reads past 49 characters, even when the text has no terminator
    // within them.
    size_t length = strnlen(text, MAX_TEXT_CHARS);
    // Equal characters are not enough: storing "AB" over "ABC" matches on two bytes, and only the
    // terminator test at index 2 shows the difference.
    if (memcmp(cell, text, length) == 0 && cell[length] == '\0') {
        return 0;
    }
    memcpy(cell, text, length);
    // Clearing the whole tail supplies the terminator and removes leftovers of a longer old text.
    memset(cell + length, 0, VM_STRING_SIZE - length);
    return 1;
}

} // namespace

void initLocalDaps() {
    if (UnitConfigArrayEntries < 2 || UnitConfigArray[0].pDeviceCfg == nullptr) {
        return;
    }
    const UnitCfg& unit = UnitConfigArray[0];
    for (unsigned g = 0; g < unit.nrOfFunctionGroups; g++) {
        const DeviceCfg& group = unit.pDeviceCfg[g];
        // A group without a function table is skipped, and the groups after it are still
        // initialised.
        if (group.pFunctionGroupCfg == nullptr) {
            continue;
        }
        for (unsigned f = 0; f < group.nrOfFunctions; f++) {
            initFunction(group.pFunctionGroupCfg[f]);
        }
    }
}

int8_t getValue(void* returnValue, const void* origValue, uint8_t type, uint8_t isValue) {
    uint16_t size = getSizeOfType(typeOf(type), isValue);
    if (returnValue == nullptr || origValue == nullptr || size == 0) {
        return -1;
    }
    memcpy(returnValue, origValue, size);
    return 0;
}

int8_t setValue(const void* newValue, void* oldValue, uint8_t type, uint8_t isValue) {
    if (newValue == nullptr || oldValue == nullptr) {
        return -1;
    }
    VariableType vtype = typeOf(type);
    // Texts take their own path because the source may be shorter than the cell, and a copy of
    // fixed size would read past its end.
    if (vtype == VMT_STRING && isValue) {
        return setText(static_cast<const char*>(newValue), static_cast<char*>(oldValue));
    }
    uint16_t size = getSizeOfType(vtype, isValue);
    if (size == 0) {
        return -1;
    }
    // Comparing first is what lets the result separate a real change from a repeated write.
    if (memcmp(oldValue, newValue, size) == 0) {
        return 0;
    }
    memcpy(oldValue, newValue, size);
    return 1;
}

uint8_t isUnitConnected(uint16_t unitId) {
    if (unitId == 0) {
        return 1;
    }
    // Without an installed hook every unit except 0 counts as not connected.
    return g_vmHooks.unitInSnapshot != nullptr ? g_vmHooks.unitInSnapshot(unitId) : 0;
}
