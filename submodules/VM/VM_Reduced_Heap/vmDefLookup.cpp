/*
 * Finds rows in the constant definition tables along the path unit, function group, function,
 * variable. The searches by id halve sorted rows and hand a null from one step on to the next, so
 * a missing unit ends as a missing variable. The searches by index scan row by row and check each
 * index they are given. Units with local rows and all others have different function and variable
 * rows; usesLocalRows picks the layout for the id searches, while the index searches follow
 * whichever pointer the group has set.
 */
#include "vmDefLookup.h"

namespace {

constexpr int NOT_FOUND = -1;
constexpr int FUNCTION_UNKNOWN = 1;
constexpr int DEVICE_TYPE_SHIFT = 6;

// Binary search over rows sorted ascending by a key; the row or null.
template <typename Row, typename Key, typename KeyOf>
const Row* findSorted(const Row* rows, unsigned count, Key key, KeyOf keyOf) {
    if (rows == nullptr) {
        return nullptr;
    }
    unsigned low = 0;
    unsigned high = count;
    // The row, if present, lies in low up to but not including high. For 40 in 10, 20, 30, 40, 50,
    // mid goes 2, 4, 3 and hits at index 3.
    while (low < high) {
        unsigned mid = low + (high - low) / 2;
        auto midKey = keyOf(rows[mid]);
        if (midKey == key) {
            return &rows[mid];
        }
        if (midKey < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return nullptr;
}

unsigned unitRows() {
    // The sentinel row is counted but never searched.
    return UnitConfigArrayEntries > 0 ? UnitConfigArrayEntries - 1u : 0u;
}

const UnitCfg* unitAt(int unitIndex) {
    // The negative test comes before the cast, which would turn -1 into a large unsigned number.
    if (unitIndex < 0 || static_cast<unsigned>(unitIndex) >= unitRows()) {
        return nullptr;
    }
    return &UnitConfigArray[unitIndex];
}

// The group row at an index, or null when either index is out of range, so callers can pass on a
// -1 from an earlier search.
const DeviceCfg* groupAt(int unitIndex, int groupIndex) {
    const UnitCfg* unit = unitAt(unitIndex);
    if (unit == nullptr || unit->pDeviceCfg == nullptr || groupIndex < 0 ||
        groupIndex >= unit->nrOfFunctionGroups) {
        return nullptr;
    }
    return &unit->pDeviceCfg[groupIndex];
}

// The parts of a function row common to local and external rows.
struct FunctionView {
    const FunctionGroupCfg* local;
    const FunctionGroupCfgExtern* external;

    bool valid() const { return local != nullptr || external != nullptr; }
    uint16_t count() const { return local ? local->nrOfDatapoints : external->nrOfDatapoints; }
    // The index is applied to the array of the real row type, because local rows are larger than
    // external ones; just the result is narrowed to the common head.
    const DataCfgExtern* row(unsigned index) const {
        return local ? static_cast<const DataCfgExtern*>(&local->pFunctionCfg[index].dataCfg)
                     : &external->pFunctionCfg[index].dataCfg;
    }
    const DisplayGroupCfg* displayGroups() const {
        return local ? local->pDisplayGroups : external->pDisplayGroups;
    }
    uint8_t displayGroupCount() const {
        return local ? local->numOfDisplayGroups : external->numOfDisplayGroups;
    }
};

FunctionView functionAt(int unitIndex, int groupIndex, int functionIndex) {
    const DeviceCfg* group = groupAt(unitIndex, groupIndex);
    if (group == nullptr || functionIndex < 0 || functionIndex >= group->nrOfFunctions) {
        return {nullptr, nullptr};
    }
    // Chosen by the pointer that is set, not by the unit id; the local rows win if both are.
    if (group->pFunctionGroupCfg != nullptr) {
        return {&group->pFunctionGroupCfg[functionIndex], nullptr};
    }
    if (group->pFunctionGroupCfgExtern != nullptr) {
        return {nullptr, &group->pFunctionGroupCfgExtern[functionIndex]};
    }
    return {nullptr, nullptr};
}

// A plain scan that does not depend on the sort order. The view must be valid.
int findVarIndex(const FunctionView& function, uint16_t variableId) {
    for (unsigned i = 0; i < function.count(); i++) {
        if (function.row(i)->ID == variableId) {
            return static_cast<int>(i);
        }
    }
    return NOT_FOUND;
}

} // namespace

uint8_t usesLocalRows(uint16_t unitId) {
    // The device type is the id divided by 64: unit 133 has type 2, as have all ids from 128 to
    // 191. Unit 0 is tested separately, because its shifted id is 0 whatever type the panel has.
    return unitId == 0 || (unitId >> DEVICE_TYPE_SHIFT) == hwDeviceType;
}

const UnitCfg* getUnitCfg(uint16_t unitId) {
    return findSorted(UnitConfigArray, unitRows(), unitId,
                      [](const UnitCfg& row) { return row.unitId; });
}

const DeviceCfg* getDeviceCfg(uint16_t unitId, uint8_t functionGroup) {
    const UnitCfg* unit = getUnitCfg(unitId);
    if (unit == nullptr) {
        return nullptr;
    }
    // A unit without a group array gives null here too, since findSorted accepts a null array.
    return findSorted(unit->pDeviceCfg, unit->nrOfFunctionGroups, functionGroup,
                      [](const DeviceCfg& row) { return row.functiongroupId; });
}

const FunctionGroupCfg* getFunctionGroupCfg(uint16_t unitId, uint8_t functionGroup,
                                            uint8_t functionNr) {
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    // The counterpart for external rows has the opposite test, so for one unit id at most one of
    // the two returns a row.
    if (group == nullptr || !usesLocalRows(unitId)) {
        return nullptr;
    }
    return findSorted(group->pFunctionGroupCfg, group->nrOfFunctions, functionNr,
                      [](const FunctionGroupCfg& row) { return row.functionId; });
}

const FunctionGroupCfgExtern* getFunctionGroupCfgExtern(uint16_t unitId, uint8_t functionGroup,
                                                        uint8_t functionNr) {
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    if (group == nullptr || usesLocalRows(unitId)) {
        return nullptr;
    }
    return findSorted(group->pFunctionGroupCfgExtern, group->nrOfFunctions, functionNr,
                      [](const FunctionGroupCfgExtern& row) { return row.functionId; });
}

const DataCfg* getDataCfgFromFunc(const FunctionGroupCfg* function, uint16_t variableId) {
    if (function == nullptr) {
        return nullptr;
    }
    const FunctionCfg* row =
        findSorted(function->pFunctionCfg, function->nrOfDatapoints, variableId,
                   [](const FunctionCfg& r) { return r.dataCfg.ID; });
    // The member's address is formed only for a row that was found.
    return row ? &row->dataCfg : nullptr;
}

const DataCfgExtern* getDataCfgFromFuncExtern(const FunctionGroupCfgExtern* function,
                                              uint16_t variableId) {
    if (function == nullptr) {
        return nullptr;
    }
    const FunctionCfgExtern* row =
        findSorted(function->pFunctionCfg, function->nrOfDatapoints, variableId,
                   [](const FunctionCfgExtern& r) { return r.dataCfg.ID; });
    return row ? &row->dataCfg : nullptr;
}

const DataCfg* getDataCfgByIndexFromFunc(const FunctionGroupCfg* function, uint16_t index) {
    // The index is a row position, not a variable id; valid ones run from 0 to nrOfDatapoints - 1.
    if (function == nullptr || function->pFunctionCfg == nullptr ||
        index >= function->nrOfDatapoints) {
        return nullptr;
    }
    return &function->pFunctionCfg[index].dataCfg;
}

const DataCfgExtern* getDataCfgByIndexFromFuncExtern(const FunctionGroupCfgExtern* function,
                                                     uint16_t index) {
    if (function == nullptr || function->pFunctionCfg == nullptr ||
        index >= function->nrOfDatapoints) {
        return nullptr;
    }
    return &function->pFunctionCfg[index].dataCfg;
}

const DataCfg* getDataCfgEx(const FunctionGroupCfg* function, uint16_t unitId,
                            uint16_t variableId) {
    // The unit id serves just to choose the layout; it is not checked against the function row
    // passed in.
    return usesLocalRows(unitId) ? getDataCfgFromFunc(function, variableId) : nullptr;
}

const DataCfg* getDataCfgByIndexEx(const FunctionGroupCfg* function, uint16_t unitId,
                                   uint16_t index) {
    return usesLocalRows(unitId) ? getDataCfgByIndexFromFunc(function, index) : nullptr;
}

const DataCfg* getDataCfg(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId) {
    return getDataCfgFromFunc(getFunctionGroupCfg(unitId, functionGroup, functionNr), variableId);
}

const DataCfg* getDataCfgByIndex(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t index) {
    return getDataCfgByIndexFromFunc(getFunctionGroupCfg(unitId, functionGroup, functionNr), index);
}

// Works for any unit because a local row begins with the same head as an external one. Code that
// needs the value cell or the RAM record must use getDataCfg instead.
const DataCfgExtern* getDataCfgHead(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                    uint16_t variableId) {
    if (usesLocalRows(unitId)) {
        return getDataCfg(unitId, functionGroup, functionNr, variableId);
    }
    return getDataCfgFromFuncExtern(getFunctionGroupCfgExtern(unitId, functionGroup, functionNr),
                                    variableId);
}

int getUnitIndexFromId(uint16_t unitId) {
    // Ends before the sentinel, so a search for its id 65535 does not return that row.
    for (unsigned i = 0; i < unitRows(); i++) {
        if (UnitConfigArray[i].unitId == unitId) {
            return static_cast<int>(i);
        }
    }
    return NOT_FOUND;
}

// First step from a unit index downwards. The result can go straight into getFuncIndexFromId: a -1
// there yields -1 again.
int getFGroupIndexFromId(int unitIndex, uint8_t functionGroup) {
    const UnitCfg* unit = unitAt(unitIndex);
    if (unit == nullptr || unit->pDeviceCfg == nullptr) {
        return NOT_FOUND;
    }
    for (int i = 0; i < unit->nrOfFunctionGroups; i++) {
        if (unit->pDeviceCfg[i].functiongroupId == functionGroup) {
            return i;
        }
    }
    return NOT_FOUND;
}

int getFuncIndexFromId(int unitIndex, int groupIndex, uint8_t functionNr) {
    const DeviceCfg* group = groupAt(unitIndex, groupIndex);
    if (group == nullptr) {
        return NOT_FOUND;
    }
    for (int i = 0; i < group->nrOfFunctions; i++) {
        // Taken through the view for each row, so one loop serves both layouts.
        FunctionView function = functionAt(unitIndex, groupIndex, i);
        uint8_t id = function.local ? function.local->functionId
                                    : (function.external ? function.external->functionId : 0);
        // Without valid(), the substitute id 0 of an empty view would match a search for function
        // 0.
        if (function.valid() && id == functionNr) {
            return i;
        }
    }
    return NOT_FOUND;
}

int getDgIndexFromId(int unitIndex, int groupIndex, int functionIndex, uint16_t displayGroupId) {
    FunctionView function = functionAt(unitIndex, groupIndex, functionIndex);
    // A function without display groups may have a null array, which must not be indexed.
    if (!function.valid() || function.displayGroups() == nullptr) {
        return NOT_FOUND;
    }
    // Compares every row until a match, so display groups need no particular order.
    for (int i = 0; i < function.displayGroupCount(); i++) {
        if (function.displayGroups()[i].displayGroupID == displayGroupId) {
            return i;
        }
    }
    return NOT_FOUND;
}

int getVarIndexFromId(int unitIndex, int groupIndex, int functionIndex, uint16_t variableId) {
    FunctionView function = functionAt(unitIndex, groupIndex, functionIndex);
    // The result is the position in the function's row array, the same index that
    // getDataCfgByIndex takes.
    return function.valid() ? findVarIndex(function, variableId) : NOT_FOUND;
}

int getVarIndexFromDAPId(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId) {
    // Both layouts are tried, but usesLocalRows lets at most one answer, so the view keeps its
    // rule of a single pointer.
    FunctionView function = {getFunctionGroupCfg(unitId, functionGroup, functionNr),
                             getFunctionGroupCfgExtern(unitId, functionGroup, functionNr)};
    return function.valid() ? findVarIndex(function, variableId) : FUNCTION_UNKNOWN;
}
