/*
 * Manages heap storage for dynamic function groups and functions. A create call allocates two
 * parallel arrays for a table row, value cells and hotlink user counts, and fills the cells from
 * the defaults in the definition tables. A cell holds a small value itself or the address of a
 * separate block, and reading, filling and deleting each work out which from the variable's type.
 * Null array pointers in the row mean the storage is not created, which is how create, delete,
 * lookup and counting recognise that state. Addresses handed out by the lookup are valid only
 * until the matching delete.
 */
#include "vmDynamicStore.h"

#include <cstdlib>

#include "vmDefLookup.h"
#include "vmLocalStore.h"
#include "vmTypes.h"

namespace {

constexpr int8_t DONE = 0;
constexpr int8_t NOT_APPLICABLE = 1;
constexpr int8_t ALREADY_CREATED = 2;
constexpr int8_t OUT_OF_MEMORY = 3;
// Non-zero selects the size of a value rather than that of a property in getSizeOfType and
// setValue.
constexpr uint8_t AS_VALUE = 1;

#ifdef QOR_TEST_BUILD
// Allocations until the one that fails (0: none fails).
int s_failAllocationIn = 0;
#endif

// calloc, through which test builds can make one allocation fail.
void* allocate(size_t count, size_t size) {
#ifdef QOR_TEST_BUILD
    // With the counter at 3, a dynamic function's create gets its cells (3 to 2) and its user
    // counts (2 to 1), and its first value block fails (1 to 0). At 0 the test is off again, so
    // just one allocation fails.
    if (s_failAllocationIn > 0 && --s_failAllocationIn == 0) {
        return nullptr;
    }
#endif
    // Zeroed memory matters: a new user count starts at 0, and a variable without a default reads
    // as zero.
    return calloc(count, size);
}

uint16_t valueSize(const DataCfg& row) {
    // The Type byte can carry bits beside the type itself, so it is masked before the cast.
    uint8_t type = fixedPropsArray[row.fixedPropIndex].Type & VMT_TYPE_MASK;
    return getSizeOfType(static_cast<VariableType>(type), AS_VALUE);
}

// The cell carries no mark of its own, so this test alone decides whether it holds a value or an
// address. A value of exactly DYN_CELL_INLINE_BYTES still fits inside. Filling, reading and
// freeing must all use the same test, or value bytes would be taken for a pointer.
bool hasOwnBlock(const DataCfg& row) { return valueSize(row) > DYN_CELL_INLINE_BYTES; }

// Where a cell's value lives: in the cell, or in the block it points to.
void* valueOfCell(const DataCfg& row, tDynCell* cell) {
    // The cell is an integer wide enough to carry a pointer, which is cast back here. For an
    // inline value the result points into the cell array, so it dies with that array.
    return hasOwnBlock(row) ? reinterpret_cast<void*>(*cell) : static_cast<void*>(cell);
}

// Null means the group has no row in the dynamic table and therefore nowhere to keep its storage.
ST_DynFuncGroupArray* dynGroupRow(uint8_t functionGroup) {
    for (unsigned i = 0; i < NUMBER_OF_DYN_FUNC_GROUPS; i++) {
        if (DynFuncGroupArray[i].FunctionGroupId == functionGroup) {
            return &DynFuncGroupArray[i];
        }
    }
    return nullptr;
}

// A function number is only unique within its group, so both ids have to match.
ST_DynFuncArray* dynFunctionRow(uint8_t functionGroup, uint8_t functionNr) {
    for (unsigned i = 0; i < NUMBER_OF_DYN_FUNCS; i++) {
        if (DynFuncArray[i].FunctionGroupId == functionGroup &&
            DynFuncArray[i].FunctionId == functionNr) {
            return &DynFuncArray[i];
        }
    }
    return nullptr;
}

// Frees the value blocks of the first count cells of a function.
void freeBlocks(const FunctionGroupCfg& function, tDynCell* cells, unsigned count) {
    // On a failed fill, count is the index of the row that failed, so only cells that already
    // received a block are touched.
    for (unsigned k = 0; k < count; k++) {
        if (hasOwnBlock(function.pFunctionCfg[k].dataCfg)) {
            free(reinterpret_cast<void*>(cells[k]));
            // Clearing the cell keeps a freed address out of an array that the caller may still
            // own.
            cells[k] = 0;
        }
    }
}

// Fills cells[0..] from the function's rows; false when a block could not be
// allocated (the blocks it allocated are freed again).
bool fillFunction(const FunctionGroupCfg& function, tDynCell* cells) {
    for (unsigned k = 0; k < function.nrOfDatapoints; k++) {
        const DataCfg& row = function.pFunctionCfg[k].dataCfg;
        uint8_t type = fixedPropsArray[row.fixedPropIndex].Type;
        const void* defaultValue = fixedPropsArray[row.fixedPropIndex].DefaultVal;
        if (hasOwnBlock(row)) {
            // The block is stored in the cell before the default is written, because valueOfCell
            // follows the cell to find its target.
            void* block = allocate(1, valueSize(row));
            if (block == nullptr) {
                // Cell k has no block yet, so cells 0 to k-1 are the ones to undo. If row 2 fails,
                // the blocks of rows 0 and 1 are freed.
                freeBlocks(function, cells, k);
                return false;
            }
            cells[k] = reinterpret_cast<tDynCell>(block);
        }
        // Without a default, a new block stays zero, while an inline cell is not written and keeps
        // what the array held. The create calls pass zeroed cells, so both read as zero there.
        if (defaultValue != nullptr) {
            setValue(defaultValue, valueOfCell(row, &cells[k]), type, AS_VALUE);
        }
    }
    return true;
}

// Cells of a group lie function by function in one array. Functions with 3 and 2 variables need 5
// cells, and the second function starts at cell 3.
unsigned groupCellCount(const DeviceCfg& group) {
    unsigned count = 0;
    for (unsigned f = 0; f < group.nrOfFunctions; f++) {
        count += group.pFunctionGroupCfg[f].nrOfDatapoints;
    }
    return count;
}

// Accepts null, so a lookup result can be passed in unchecked. The function table is tested too
// because the callers walk it.
bool isDynamicGroup(const DeviceCfg* group) {
    return group != nullptr && group->isDynamicFunctionGroup && group->pFunctionGroupCfg != nullptr;
}

const FunctionGroupCfg* dynamicFunction(uint16_t unitId, uint8_t functionGroup,
                                        uint8_t functionNr) {
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    // A function without variables counts as not dynamic, which keeps create from asking for zero
    // cells.
    if (function == nullptr || !function->isDynamicFunction || function->nrOfDatapoints == 0) {
        return nullptr;
    }
    return function;
}

// The pointers are taken by reference so that the table row itself is reset. Left non-null, they
// would make the next create answer ALREADY_CREATED and later lookups use freed memory.
void releaseCells(tDynCell*& cells, uint8_t*& users) {
    free(cells);
    free(users);
    cells = nullptr;
    users = nullptr;
}

// Allocates count cells and user counts for a row of either dynamic table
// and fills the cells (fill answers DONE or frees what it allocated). On any
// failure nothing stays allocated and both stay null.
template <typename Fill>
int8_t allocateCells(tDynCell*& cells, uint8_t*& users, unsigned count, Fill fill) {
    // This writes straight into the table row, so the row already looks created while its cells
    // are still being filled. The caller's mutex hides that state from other threads.
    cells = static_cast<tDynCell*>(allocate(count, sizeof(tDynCell)));
    users = static_cast<uint8_t*>(allocate(count, sizeof(uint8_t)));
    // The order of the tests keeps fill from running unless both arrays exist. Releasing
    // afterwards is fine with one of them null, since free ignores null.
    if (cells == nullptr || users == nullptr || fill(cells) != DONE) {
        releaseCells(cells, users);
        return OUT_OF_MEMORY;
    }
    return DONE;
}

// Finds the definition row by function number within the group, which deletion needs to learn a
// variable's size. Null when the function or the variable is not in the tables.
const DataCfg* groupRow(const DeviceCfg& group, uint8_t functionNr, uint16_t variableId) {
    for (unsigned f = 0; f < group.nrOfFunctions; f++) {
        if (group.pFunctionGroupCfg[f].functionId == functionNr) {
            return getDataCfgFromFunc(&group.pFunctionGroupCfg[f], variableId);
        }
    }
    return nullptr;
}

// Either marker alone ends the list, so neither value can be used as a real function or variable
// id in it.
bool endOfIndexList(const ST_DAPIndexInFG& entry) {
    return entry.FunctionId == DAP_INDEX_END_FUNCTION || entry.DAPId == DAP_INDEX_END_ID;
}

} // namespace

int8_t initDynamicFunctionGroupValuesDefCfg(uint16_t, const DeviceCfg* pDeviceCfg,
                                            tDynCell* pFunctionGroupValues) {
    // Nothing has been written at this point, so the caller's cells are unchanged on this result.
    if (!isDynamicGroup(pDeviceCfg) || pFunctionGroupValues == nullptr) {
        return NOT_APPLICABLE;
    }
    tDynCell* cells = pFunctionGroupValues;
    for (unsigned f = 0; f < pDeviceCfg->nrOfFunctions; f++) {
        const FunctionGroupCfg& function = pDeviceCfg->pFunctionGroupCfg[f];
        // The failing function has already freed its own blocks, so the loop below covers only
        // those before it. With f at 2, functions 0 and 1 are undone, stepping through the cells
        // by the same counts as the fill did.
        if (!fillFunction(function, cells)) {
            // The functions before keep no block either.
            tDynCell* filledCells = pFunctionGroupValues;
            for (unsigned done = 0; done < f; done++) {
                const FunctionGroupCfg& filled = pDeviceCfg->pFunctionGroupCfg[done];
                freeBlocks(filled, filledCells, filled.nrOfDatapoints);
                filledCells += filled.nrOfDatapoints;
            }
            return OUT_OF_MEMORY;
        }
        // This running offset fixes where each variable lives. The DAPIndex values in the group's
        // index list must follow the same order, because reads and deletion find the cells through
        // them.
        cells += function.nrOfDatapoints;
    }
    return DONE;
}

int8_t initDynamicFunctionGroupValues(uint16_t unitId, uint8_t functionGroup,
                                      tDynCell* pFunctionGroupValues) {
    return initDynamicFunctionGroupValuesDefCfg(unitId, getDeviceCfg(unitId, functionGroup),
                                                pFunctionGroupValues);
}

int8_t createDynamicFunctionGroupVMDevCfg(uint16_t unitId, const DeviceCfg* pDeviceCfg) {
    if (!isDynamicGroup(pDeviceCfg)) {
        return NOT_APPLICABLE;
    }
    unsigned count = groupCellCount(*pDeviceCfg);
    ST_DynFuncGroupArray* row = dynGroupRow(pDeviceCfg->functiongroupId);
    // A group whose functions have no variables is turned away here, before anything is allocated.
    if (count == 0 || row == nullptr) {
        return NOT_APPLICABLE;
    }
    // Existing storage is left as it is, values and user counts included. Allocating again would
    // lose the old arrays and their blocks.
    if (row->pFunctionGroupValues != nullptr) {
        return ALREADY_CREATED;
    }
    // The fill frees its own blocks on failure and allocateCells then frees both arrays, so a
    // failed create can simply be tried again.
    return allocateCells(row->pFunctionGroupValues, row->pHotlinkUsers, count,
                         [&](tDynCell* cells) {
                             return initDynamicFunctionGroupValuesDefCfg(unitId, pDeviceCfg, cells);
                         });
}

int8_t createDynamicFunctionGroupVM(uint16_t unitId, uint8_t functionGroup) {
    return createDynamicFunctionGroupVMDevCfg(unitId, getDeviceCfg(unitId, functionGroup));
}

int8_t initDynamicFunctionValues(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 tDynCell* pFunctionValues) {
    // On success the blocks belong to whoever owns the given cells, since no table row is changed
    // here.
    const FunctionGroupCfg* function = dynamicFunction(unitId, functionGroup, functionNr);
    if (function == nullptr || pFunctionValues == nullptr) {
        return NOT_APPLICABLE;
    }
    return fillFunction(*function, pFunctionValues) ? DONE : OUT_OF_MEMORY;
}

int8_t createDynamicFunctionVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    const FunctionGroupCfg* function = dynamicFunction(unitId, functionGroup, functionNr);
    // The row is looked up before the function is known to be valid, which is harmless because the
    // search uses only the ids. Both results are tested together below.
    ST_DynFuncArray* row = dynFunctionRow(functionGroup, functionNr);
    if (function == nullptr || row == nullptr) {
        return NOT_APPLICABLE;
    }
    if (row->pFunctionValues != nullptr) {
        return ALREADY_CREATED;
    }
    return allocateCells(
        row->pFunctionValues, row->pHotlinkUsers, function->nrOfDatapoints,
        [&](tDynCell* cells) { return fillFunction(*function, cells) ? DONE : OUT_OF_MEMORY; });
}

int8_t deleteDynamicFunctionGroupVM(uint16_t unitId, uint8_t functionGroup) {
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    // The group is tested first, so a null or static group never reaches the table search.
    ST_DynFuncGroupArray* row = isDynamicGroup(group) ? dynGroupRow(functionGroup) : nullptr;
    if (row == nullptr) {
        return NOT_APPLICABLE;
    }
    // Deleting storage that does not exist counts as success, so a repeated delete is harmless.
    if (row->pFunctionGroupValues == nullptr) {
        return DONE;
    }
    // Blocks have to go before the cell array, which holds their only addresses. They are found
    // through the index list, so it must name each variable that has a block exactly once: one
    // left out would leak, one listed twice would be freed twice.
    for (const ST_DAPIndexInFG* entry = row->pDAPIndexInFG; entry && !endOfIndexList(*entry);
         entry++) {
        const DataCfg* variable = groupRow(*group, entry->FunctionId, entry->DAPId);
        if (variable != nullptr && hasOwnBlock(*variable)) {
            free(reinterpret_cast<void*>(row->pFunctionGroupValues[entry->DAPIndex]));
        }
    }
    // User counts are dropped whatever their value, so remaining hotlink users do not hold a
    // delete back.
    releaseCells(row->pFunctionGroupValues, row->pHotlinkUsers);
    return DONE;
}

int8_t deleteDynamicFunctionVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    const FunctionGroupCfg* function = dynamicFunction(unitId, functionGroup, functionNr);
    ST_DynFuncArray* row = function ? dynFunctionRow(functionGroup, functionNr) : nullptr;
    if (row == nullptr) {
        return NOT_APPLICABLE;
    }
    if (row->pFunctionValues == nullptr) {
        return DONE;
    }
    // Cells here are in the order of the function's own rows, so k serves both arrays and no index
    // list is needed.
    for (unsigned k = 0; k < function->nrOfDatapoints; k++) {
        if (hasOwnBlock(function->pFunctionCfg[k].dataCfg)) {
            free(reinterpret_cast<void*>(row->pFunctionValues[k]));
        }
    }
    releaseCells(row->pFunctionValues, row->pHotlinkUsers);
    return DONE;
}

void* getDynamicVarPtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId) {
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    if (group == nullptr || function == nullptr) {
        return nullptr;
    }
    // The function's own flag wins over the group's. A dynamic function inside a dynamic group is
    // served only from the function table, with no fallback to the group's cells if it is not
    // created.
    if (function->isDynamicFunction) {
        ST_DynFuncArray* row = dynFunctionRow(functionGroup, functionNr);
        int index = getVarIndexFromDAPId(unitId, functionGroup, functionNr, variableId);
        if (row == nullptr || row->pFunctionValues == nullptr || index < 0) {
            return nullptr;
        }
        // The index is both the position in the definition rows and the cell number, because
        // fillFunction walks both with one counter.
        return valueOfCell(function->pFunctionCfg[index].dataCfg, &row->pFunctionValues[index]);
    }
    if (!group->isDynamicFunctionGroup) {
        return nullptr;
    }
    ST_DynFuncGroupArray* row = dynGroupRow(functionGroup);
    const DataCfg* variable = getDataCfgFromFunc(function, variableId);
    if (row == nullptr || row->pFunctionGroupValues == nullptr || variable == nullptr) {
        return nullptr;
    }
    // A group's cells are numbered across all its functions, so the position within one function
    // is not enough and the list supplies the cell number.
    for (const ST_DAPIndexInFG* entry = row->pDAPIndexInFG; entry && !endOfIndexList(*entry);
         entry++) {
        if (entry->FunctionId == functionNr && entry->DAPId == variableId) {
            return valueOfCell(*variable, &row->pFunctionGroupValues[entry->DAPIndex]);
        }
    }
    return nullptr;
}

uint8_t isDynamicFuntionCreated(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    // Looks only at storage made for the function itself. A function that exists merely as part of
    // a created dynamic group gives 0.
    if (dynamicFunction(unitId, functionGroup, functionNr) == nullptr) {
        return 0;
    }
    ST_DynFuncArray* row = dynFunctionRow(functionGroup, functionNr);
    return row != nullptr && row->pFunctionValues != nullptr ? 1 : 0;
}

namespace {

// The user count of a variable in created dynamic storage, or null.
uint8_t* hotlinkUsers(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId) {
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    // The function is used without a null test, so callers must have confirmed that it exists. The
    // choice between function and group storage matches getDynamicVarPtr, so a count always
    // belongs to the cell that a read would use.
    if (function->isDynamicFunction) {
        ST_DynFuncArray* row = dynFunctionRow(functionGroup, functionNr);
        int index = getVarIndexFromDAPId(unitId, functionGroup, functionNr, variableId);
        if (row == nullptr || row->pHotlinkUsers == nullptr || index < 0) {
            return nullptr;
        }
        return &row->pHotlinkUsers[index];
    }
    ST_DynFuncGroupArray* row = isDynamicGroup(group) ? dynGroupRow(functionGroup) : nullptr;
    if (row == nullptr || row->pHotlinkUsers == nullptr) {
        return nullptr;
    }
    for (const ST_DAPIndexInFG* entry = row->pDAPIndexInFG; entry && !endOfIndexList(*entry);
         entry++) {
        if (entry->FunctionId == functionNr && entry->DAPId == variableId) {
            // Counts are parallel to the cells and share their index.
            return &row->pHotlinkUsers[entry->DAPIndex];
        }
    }
    return nullptr;
}

constexpr int8_t NO_GROUP = -1;
constexpr int8_t NO_FUNCTION = -2;
// The same number as ALREADY_CREATED, so a result of 2 can only be read together with the function
// that returned it.
constexpr int8_t USERS_REMAIN = 2;
constexpr uint8_t MAX_USERS = UINT8_MAX;

} // namespace

int8_t addHotlinkVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                    uint16_t variableId) {
    // Group and function are tested separately here because the two failures have different
    // results, unlike in removeHotlinkVM.
    if (getDeviceCfg(unitId, functionGroup) == nullptr) {
        return NO_GROUP;
    }
    if (getFunctionGroupCfg(unitId, functionGroup, functionNr) == nullptr) {
        return NO_FUNCTION;
    }
    uint8_t* users = hotlinkUsers(unitId, functionGroup, functionNr, variableId);
    // A count of 255 is refused rather than wrapped to 0, which would make the variable look
    // unused while users remain.
    if (users == nullptr || *users == MAX_USERS) {
        return NOT_APPLICABLE;
    }
    ++*users;
    return DONE;
}

int8_t removeHotlinkVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId) {
    if (getDeviceCfg(unitId, functionGroup) == nullptr ||
        getFunctionGroupCfg(unitId, functionGroup, functionNr) == nullptr) {
        return NO_GROUP;
    }
    uint8_t* users = hotlinkUsers(unitId, functionGroup, functionNr, variableId);
    // The zero test comes before the decrement, as an unsigned count would otherwise jump from 0
    // to 255.
    if (users == nullptr || *users == 0) {
        return NOT_APPLICABLE;
    }
    --*users;
    // Going from 2 to 1 gives USERS_REMAIN and from 1 to 0 gives DONE, so the caller can tell when
    // the last user has left.
    return *users == 0 ? DONE : USERS_REMAIN;
}

#ifdef QOR_TEST_BUILD
void vmDynamicStore_testFailAllocation(int nth) { s_failAllocationIn = nth; }
#endif
