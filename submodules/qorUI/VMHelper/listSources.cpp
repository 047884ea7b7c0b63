/*
 * Implements four list sources that narrow down step by step: online units, the function groups of
 * a unit, the functions of a group, and the display groups of a function. Each works on its own
 * record, which create makes, config fills with options, init registers and fills, and remove
 * frees; options must be set before init, which already uses them. The sources do not call each
 * other. They meet in the full screen variable: each writes its own part of it, and the value
 * callbacks of the others compare the parts with those they were filled for and refill when these
 * differ. Entries point into the unit configuration tables and are not copied.
 */
#include "listSources.h"

#include "VMUnitList.h"
#include "listSourcesCommon.h"
#include "listhelper.h"
#include "screenVariable.h"
#include "vmDefLookup.h"
#include "vmHelper.h"
#include "vmHelperTask_extern.h"
#include "vmListFactoryHelper.h"
#include "vmLocalStore.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace listsources;

namespace {

// Bounds both the entries of the unit list and the snapshot positions that a scan visits.
constexpr int kMaxUnits = 64;
// Bus addresses are the low six bits of a unit id.
constexpr uint16_t kAddressMask = 63;

// The parts of a full screen variable: 0 with the parts, 1 none (groups and
// functions 255), -1 unreadable.
int readFull(uint16_t svId, uint16_t* unit, uint8_t* fg, uint8_t* fn) {
    const int result = getFullScreenVar(svId, unit, fg, fn);
    // The callers here drop the result and work on the parts alone, so after a failure the parts
    // must hold the "none" values and not leftovers.
    if (result != 0) {
        *unit = kNoUnit;
        *fg = kNoPart;
        *fn = kNoPart;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Online units
// ---------------------------------------------------------------------------

struct sVMUnitListInfo {
    uint16_t unnamedStrID = 0;
    uint8_t unitCbID = 0;
    uint8_t varCbID = 0;
    uint8_t numDevFilter = 0;
    const uint8_t* devFilter = nullptr;
    int32_t selection = 0;
    int32_t numOnlineUnits = 0;
    const UnitCfg* onlineUnits[kMaxUnits] = {};
    uint16_t svId = kNoSv;
    sCallbacks callbacks = {};
};

// A missing or empty filter admits every unit. Otherwise the unit's device type must equal one of
// the filter's bytes.
bool unitAllowed(const sVMUnitListInfo* r, uint16_t unitId) {
    if (r->numDevFilter == 0 || r->devFilter == nullptr) {
        return true;
    }
    const uint16_t type = getDeviceType(unitId);
    for (int i = 0; i < r->numDevFilter; i++) {
        if (r->devFilter[i] == type) {
            return true;
        }
    }
    return false;
}

// The own unit is left out because scanUnits has already placed it first. The index test matters
// as well: scanUnits uses the same index on UnitConfigArray without checking it again.
bool unitListed(const sVMUnitListInfo* r, uint16_t unitId) {
    return !vmIsOwnUnit(unitId) && unitAllowed(r, unitId) && isUnitConnected(unitId) &&
           getUnitIndexFromId(unitId) >= 0;
}

// Rebuilds the list from scratch: the own unit first, if the filter admits it, then the connected
// units in snapshot order. The selection is left alone, so callers must bring it back into range.
void scanUnits(sVMUnitListInfo* r) {
    std::memset(r->onlineUnits, 0, sizeof(r->onlineUnits));
    r->numOnlineUnits = 0;
    if (unitAllowed(r, getMyUnitId())) {
        r->onlineUnits[r->numOnlineUnits++] = &UnitConfigArray[0];
    }
    sUnitList snapshot = nullptr;
    // Without a snapshot the list still stands, with the own unit as its only possible entry.
    if (vmul_alloc(&snapshot) != 0) {
        return;
    }
    // Two bounds are needed: pos limits the snapshot, while numOnlineUnits guards the array, in
    // which the own unit may already hold a slot.
    for (int pos = 0; pos < kMaxUnits && r->numOnlineUnits < kMaxUnits; pos++) {
        const uint16_t unitId = vmul_getUnit(&snapshot, pos);
        if (unitId == kNoUnit) {
            // Leaves the loop rather than the function, so that the snapshot is still freed below.
            break;
        }
        if (unitListed(r, unitId)) {
            r->onlineUnits[r->numOnlineUnits++] = &UnitConfigArray[getUnitIndexFromId(unitId)];
        }
    }
    (void)vmul_free(&snapshot);
}

// Replaces only the unit part. Group and function are read first and written back unchanged, and a
// selection outside the list writes kNoUnit.
void writeUnitSelection(sVMUnitListInfo* r) {
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t fn = 0;
    (void)readFull(r->svId, &unit, &fg, &fn);
    const bool valid = r->selection >= 0 && r->selection < r->numOnlineUnits;
    (void)setFullScreenVar(r->svId, valid ? r->onlineUnits[r->selection]->unitId : kNoUnit, fg, fn);
}

void unitStatusChanged(uint16_t, uint8_t, void* argument) {
    auto* r = static_cast<sVMUnitListInfo*>(argument);
    scanUnits(r);
    // Clamps the index to the shortened list: selection 3 with two units left becomes 1. With no
    // units it becomes -1 and then 0, which is still out of range, so kNoUnit is written.
    if (r->selection >= r->numOnlineUnits) {
        r->selection = r->numOnlineUnits - 1;
    }
    if (r->selection < 0) {
        r->selection = 0;
    }
    // The screen variable is brought up to date before the control is told to rebuild.
    writeUnitSelection(r);
    rebuild(r);
}

void unitSvChanged(tDAP* dap, int status, void* argument) {
    auto* r = static_cast<sVMUnitListInfo*>(argument);
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t fn = 0;
    // Skips calls with status 0, other variables, and a variable without readable parts.
    if (status == 0 || !isScreenVar(dap, r->svId) || getFullScreenVar(r->svId, &unit, &fg, &fn)) {
        return;
    }
    // A unit that is not in the list leaves the selection as it was, and the control is not told.
    for (int i = 0; i < r->numOnlineUnits; i++) {
        if (r->onlineUnits[i]->unitId == unit) {
            r->selection = i;
            selectionChanged(r);
            return;
        }
    }
}

void* unitsCreate() { return newRecord<sVMUnitListInfo>(); }

int unitsRemove(void* list) {
    auto* r = static_cast<sVMUnitListInfo*>(list);
    if (r == nullptr) {
        return -1;
    }
    // Both callbacks carry the record as their argument, so they must be unregistered before it is
    // freed.
    vmh_unregisterVMCb(r->unitCbID);
    vmh_unregisterVMCb(r->varCbID);
    std::free(r);
    return 0;
}

// Needs the options in place, because the scan uses the filter and the write uses svId. The list
// starts on its first entry and writes that unit to the screen variable, replacing the unit that
// stood there.
int unitsInit(void* list) {
    auto* r = static_cast<sVMUnitListInfo*>(list);
    if (r == nullptr) {
        return -1;
    }
    cbUnion unitCb{};
    unitCb.unitCb = unitStatusChanged;
    r->unitCbID = vmh_registerVMCbEx(VMH_CB_UNIT, unitCb, r);
    r->varCbID = registerValueCb(unitSvChanged, r);
    scanUnits(r);
    r->selection = 0;
    writeUnitSelection(r);
    rebuild(r);
    return 0;
}

int unitsConfig(void* list, int param, void* argument) {
    auto* r = static_cast<sVMUnitListInfo*>(list);
    int result = -1;
    // commonConfig takes the parameters that all sources share and sets the result. A null
    // argument is refused before it is asked, so a callback cannot be cleared by passing null.
    if (r == nullptr || argument == nullptr || commonConfig(r, param, argument, &result)) {
        return result;
    }
    // Only stores the options; the list itself changes with the next scan.
    if (param == LS_CONFIG_OPTIONS) {
        const auto* options = static_cast<const sUnitListOptions*>(argument);
        r->svId = options->addrSelSvId;
        r->numDevFilter = options->numDevFilter;
        r->devFilter = options->devFilter;
        r->unnamedStrID = options->unnamedStrID;
        return 0;
    }
    if (param == LS_CONFIG_SET_SELECTION) {
        // The index is stored unchecked. The write that follows tests its range and turns an index
        // outside the list into kNoUnit.
        r->selection = *static_cast<int*>(argument);
        writeUnitSelection(r);
        return 0;
    }
    return -1;
}

int unitsCount(void* list) {
    const auto* r = static_cast<const sVMUnitListInfo*>(list);
    return r == nullptr ? -1 : r->numOnlineUnits;
}

// Hands out a pointer to the configuration row itself, which the caller must neither free nor
// change.
int unitsElement(void* list, int element, void** data) {
    const auto* r = static_cast<const sVMUnitListInfo*>(list);
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numOnlineUnits) {
        return -1;
    }
    *data = const_cast<UnitCfg*>(r->onlineUnits[element]);
    return 0;
}

int unitsText(void* list, int element, char* data, uint16_t size) {
    const auto* r = static_cast<const sVMUnitListInfo*>(list);
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numOnlineUnits) {
        return -1;
    }
    const UnitCfg* unit = r->onlineUnits[element];
    // A row with unit id 0 stands for the own unit, whose real id is fetched here. The label then
    // gets the address bits alone: id 0x0145 gives 5.
    const uint16_t id = unit->unitId == 0 ? getMyUnitId() : unit->unitId;
    getLabelText(data, size, 0, unit->unitName, id & kAddressMask, r->unnamedStrID);
    return 0;
}

// ---------------------------------------------------------------------------
// Function groups and functions of the selected unit and group
// ---------------------------------------------------------------------------

const DeviceCfg* groupsOf(uint16_t unitId, int* count) {
    const int unitIndex = getUnitIndexFromId(unitId);
    if (unitIndex < 0) {
        *count = 0;
        return nullptr;
    }
    *count = UnitConfigArray[unitIndex].nrOfFunctionGroups;
    return UnitConfigArray[unitIndex].pDeviceCfg;
}

// Returns null when the unit is unknown or has no such group; callers must test for it.
const DeviceCfg* groupOf(uint16_t unitId, uint8_t fgId) {
    int count = 0;
    const DeviceCfg* groups = groupsOf(unitId, &count);
    for (int i = 0; i < count; i++) {
        if (groups[i].functiongroupId == fgId) {
            return &groups[i];
        }
    }
    return nullptr;
}

// A common view of one function, since a group keeps its functions in one of two tables with
// different row types. row is untyped for that reason, and its real type depends on the group.
struct FunctionRef {
    uint8_t id;
    uint16_t nameId;
    const void* row;
    const DisplayGroupCfg* displayGroups;
    uint8_t numDisplayGroups;
};

// Checks neither group nor index: the group must not be null and the index must lie below its
// nrOfFunctions. The plain table is used when present, otherwise the extern one.
FunctionRef functionAt(const DeviceCfg* group, int index) {
    if (group->pFunctionGroupCfg != nullptr) {
        const FunctionGroupCfg& f = group->pFunctionGroupCfg[index];
        return {f.functionId, f.FunctionNameId, &f, f.pDisplayGroups, f.numOfDisplayGroups};
    }
    const FunctionGroupCfgExtern& f = group->pFunctionGroupCfgExtern[index];
    return {f.functionId, f.FunctionNameId, &f, f.pDisplayGroups, f.numOfDisplayGroups};
}

// State of one function group list. unitId is the unit that activeFGs was filled for; comparing it
// with the screen variable shows whether a refill is due.
struct sVMFgListInfo {
    uint16_t unnamedStrID = 0;
    uint8_t varCbID = 0;
    uint16_t unitId = kNoUnit;
    int32_t selection = 0;
    int32_t numActiveFGs = 0;
    const DeviceCfg* activeFGs = nullptr;
    uint16_t svId = kNoSv;
    sCallbacks callbacks = {};
};

// State of one function list. unitId and fgId together name the group it was filled for, and a
// change of either calls for a refill.
struct sVMFuncListInfo {
    uint16_t unnamedStrID = 0;
    uint8_t varCbID = 0;
    uint16_t unitId = kNoUnit;
    uint8_t fgId = kNoPart;
    int32_t selection = 0;
    int32_t numActiveFNs = 0;
    const DeviceCfg* activeFNs = nullptr; // the group whose functions are listed
    uint16_t svId = kNoSv;
    sCallbacks callbacks = {};
};

void fillGroups(sVMFgListInfo* r) {
    int count = 0;
    r->activeFGs = groupsOf(r->unitId, &count);
    r->numActiveFGs = count;
    r->selection = 0;
}

// A group that is not found gives an empty list, which keeps functionAt from being called with a
// null group.
void fillFunctions(sVMFuncListInfo* r) {
    r->activeFNs = groupOf(r->unitId, r->fgId);
    r->numActiveFNs = r->activeFNs == nullptr ? 0 : r->activeFNs->nrOfFunctions;
    r->selection = 0;
}

// Replaces only the group part. When the variable holds no parts or cannot be read, nothing is
// written, unlike in writeUnitSelection.
void writeGroupSelection(sVMFgListInfo* r) {
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t fn = 0;
    if (getFullScreenVar(r->svId, &unit, &fg, &fn) != 0) {
        return;
    }
    const bool valid = r->selection >= 0 && r->selection < r->numActiveFGs;
    (void)setFullScreenVar(r->svId, unit,
                           valid ? r->activeFGs[r->selection].functiongroupId : kNoPart, fn);
}

// Replaces only the function part and keeps unit and group, under the same conditions as
// writeGroupSelection.
void writeFunctionSelection(sVMFuncListInfo* r) {
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t fn = 0;
    if (getFullScreenVar(r->svId, &unit, &fg, &fn) != 0) {
        return;
    }
    const bool valid = r->selection >= 0 && r->selection < r->numActiveFNs;
    (void)setFullScreenVar(r->svId, unit, fg,
                           valid ? functionAt(r->activeFNs, r->selection).id : kNoPart);
}

// Brings the list in line with the screen variable. A different unit, or force, refills and
// rebuilds; with the same unit only the selection moves. For groups 1, 4 and 7, group 4 gives
// selection 1 either way, but an unknown group 9 selects the first entry after a refill and none
// otherwise.
void groupsFollow(sVMFgListInfo* r, bool force) {
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t fn = 0;
    (void)readFull(r->svId, &unit, &fg, &fn);
    if (force || unit != r->unitId) {
        r->unitId = unit;
        fillGroups(r);
        // The list frames its selection: the screen variable's group when the
        // unit has it, else the first group, written back so that the
        // function list shows the framed group's functions.
        bool listed = false;
        for (int i = 0; i < r->numActiveFGs; i++) {
            if (r->activeFGs[i].functiongroupId == fg) {
                r->selection = i;
                listed = true;
            }
        }
        if (!listed) {
            writeGroupSelection(r);
        }
        rebuild(r);
        return;
    }
    // Starts from "not found": if no group matches, -1 stays, the write below puts kNoPart into
    // the variable, and the control gets no call.
    r->selection = -1;
    for (int i = 0; i < r->numActiveFGs; i++) {
        if (r->activeFGs[i].functiongroupId == fg) {
            r->selection = i;
        }
    }
    writeGroupSelection(r);
    if (r->selection >= 0) {
        selectionChanged(r);
    }
}

void functionsFollow(sVMFuncListInfo* r, bool force) {
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t fn = 0;
    (void)readFull(r->svId, &unit, &fg, &fn);
    // Function ids have meaning only within their group, so a new group refills the list just as a
    // new unit does.
    if (force || unit != r->unitId || fg != r->fgId) {
        r->unitId = unit;
        r->fgId = fg;
        fillFunctions(r);
        rebuild(r);
        return;
    }
    // Same unit and group, so only the selection is looked up again. Without a match it stays -1,
    // kNoPart is written and the control is not called.
    r->selection = -1;
    for (int i = 0; i < r->numActiveFNs; i++) {
        if (functionAt(r->activeFNs, i).id == fn) {
            r->selection = i;
        }
    }
    writeFunctionSelection(r);
    if (r->selection >= 0) {
        selectionChanged(r);
    }
}

void groupSvChanged(tDAP* dap, int status, void* argument) {
    auto* r = static_cast<sVMFgListInfo*>(argument);
    // Status 0 and changes of other variables are ignored; otherwise the list refills only if the
    // unit has changed.
    if (status != 0 && isScreenVar(dap, r->svId)) {
        groupsFollow(r, false);
    }
}

void functionSvChanged(tDAP* dap, int status, void* argument) {
    auto* r = static_cast<sVMFuncListInfo*>(argument);
    if (status != 0 && isScreenVar(dap, r->svId)) {
        functionsFollow(r, false);
    }
}

void* groupsCreate() { return newRecord<sVMFgListInfo>(); }
void* functionsCreate() { return newRecord<sVMFuncListInfo>(); }

// Shared by the lists that hold a single value callback; Record must have a varCbID. The callback
// is unregistered first because it carries the record as its argument.
template <class Record> int removeWithValueCb(void* list) {
    auto* r = static_cast<Record*>(list);
    if (r == nullptr) {
        return -1;
    }
    vmh_unregisterVMCb(r->varCbID);
    std::free(r);
    return 0;
}

int groupsInit(void* list) {
    auto* r = static_cast<sVMFgListInfo*>(list);
    if (r == nullptr) {
        return -1;
    }
    r->varCbID = registerValueCb(groupSvChanged, r);
    // Forced because a new record has unitId kNoUnit. A screen variable without a unit would
    // compare equal to that, and the control would miss its first rebuild.
    groupsFollow(r, true);
    return 0;
}

int functionsInit(void* list) {
    auto* r = static_cast<sVMFuncListInfo*>(list);
    if (r == nullptr) {
        return -1;
    }
    r->varCbID = registerValueCb(functionSvChanged, r);
    // Forced for the same reason as in groupsInit: the initial "none" values could match those of
    // the screen variable.
    functionsFollow(r, true);
    return 0;
}

int groupsConfig(void* list, int param, void* argument) {
    auto* r = static_cast<sVMFgListInfo*>(list);
    int result = -1;
    if (r == nullptr || argument == nullptr || commonConfig(r, param, argument, &result)) {
        return result;
    }
    if (param == LS_CONFIG_OPTIONS) {
        const auto* options = static_cast<const sFgListOptions*>(argument);
        r->svId = options->addrSelSvId;
        r->unnamedStrID = options->unnamedStrID;
        return 0;
    }
    if (param == LS_CONFIG_SET_SELECTION) {
        // Stored unchecked; writeGroupSelection writes kNoPart for an index outside the list.
        r->selection = *static_cast<int*>(argument);
        writeGroupSelection(r);
        return 0;
    }
    return -1;
}

int functionsConfig(void* list, int param, void* argument) {
    auto* r = static_cast<sVMFuncListInfo*>(list);
    int result = -1;
    if (r == nullptr || argument == nullptr || commonConfig(r, param, argument, &result)) {
        return result;
    }
    if (param == LS_CONFIG_OPTIONS) {
        const auto* options = static_cast<const sFuncListOptions*>(argument);
        r->svId = options->addrSelSvId;
        r->unnamedStrID = options->unnamedStrID;
        return 0;
    }
    if (param == LS_CONFIG_SET_SELECTION) {
        // Stored unchecked; writeFunctionSelection checks the range before it calls functionAt,
        // which does not.
        r->selection = *static_cast<int*>(argument);
        writeFunctionSelection(r);
        return 0;
    }
    return -1;
}

int groupsCount(void* list) {
    const auto* r = static_cast<const sVMFgListInfo*>(list);
    return r == nullptr ? -1 : r->numActiveFGs;
}

int functionsCount(void* list) {
    const auto* r = static_cast<const sVMFuncListInfo*>(list);
    return r == nullptr ? -1 : r->numActiveFNs;
}

int groupsElement(void* list, int element, void** data) {
    const auto* r = static_cast<const sVMFgListInfo*>(list);
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numActiveFGs) {
        return -1;
    }
    *data = const_cast<DeviceCfg*>(&r->activeFGs[element]);
    return 0;
}

int functionsElement(void* list, int element, void** data) {
    const auto* r = static_cast<const sVMFuncListInfo*>(list);
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numActiveFNs) {
        return -1;
    }
    *data = const_cast<void*>(functionAt(r->activeFNs, element).row);
    return 0;
}

int groupsText(void* list, int element, char* data, uint16_t size) {
    const auto* r = static_cast<const sVMFgListInfo*>(list);
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numActiveFGs) {
        return -1;
    }
    const DeviceCfg& group = r->activeFGs[element];
    getLabelText(data, size, group.FunctiongroupNameId, nullptr, group.functiongroupId,
                 r->unnamedStrID);
    return 0;
}

int functionsText(void* list, int element, char* data, uint16_t size) {
    const auto* r = static_cast<const sVMFuncListInfo*>(list);
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numActiveFNs) {
        return -1;
    }
    const FunctionRef function = functionAt(r->activeFNs, element);
    getLabelText(data, size, function.nameId, nullptr, function.id, r->unnamedStrID);
    return 0;
}

// ---------------------------------------------------------------------------
// Display groups of the selected function, and "all"
// ---------------------------------------------------------------------------

struct sVMDgListInfo {
    uint16_t unnamedStrID = 0;
    uint16_t dgAllStrID = 0;
    uint8_t varCbID = 0;
    uint16_t unitId = kNoUnit;
    uint8_t fgId = kNoPart;
    uint8_t funcId = kNoPart;
    int32_t selection = 0;
    int32_t numActiveDGs = 0;
    const DisplayGroupCfg* activeDGs = nullptr;
    uint16_t svId[2] = {kNoSv, kNoSv}; // the function's full variable, the group's INT one
    sCallbacks callbacks = {};
};

// Clears the list before searching, so an unknown group or function leaves it empty instead of
// showing the previous function's display groups.
void fillDisplayGroups(sVMDgListInfo* r) {
    r->activeDGs = nullptr;
    r->numActiveDGs = 0;
    r->selection = 0;
    const DeviceCfg* group = groupOf(r->unitId, r->fgId);
    for (int i = 0; group != nullptr && i < group->nrOfFunctions; i++) {
        const FunctionRef function = functionAt(group, i);
        if (function.id == r->funcId) {
            r->activeDGs = function.displayGroups;
            r->numActiveDGs = function.numDisplayGroups;
        }
    }
}

// The INT variable takes -1 for "all", which its type's write path would
// refuse; it is written as a plain value without sender.
void writeDisplayGroupSelection(sVMDgListInfo* r) {
    // The "all" entry fails this range test on purpose. With three display groups, selections 0 to
    // 2 write their ids and selection 3 writes -1.
    const bool valid = r->selection >= 0 && r->selection < r->numActiveDGs;
    const int16_t value = valid ? static_cast<int16_t>(r->activeDGs[r->selection].displayGroupID)
                                : static_cast<int16_t>(-1);
    (void)setVMValue(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, r->svId[1], &value, nullptr);
}

void displayGroupsFollow(sVMDgListInfo* r, bool force) {
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t fn = 0;
    (void)readFull(r->svId[0], &unit, &fg, &fn);
    // The display groups belong to one function, so a change in any of the three parts refills the
    // list.
    if (force || unit != r->unitId || fg != r->fgId || fn != r->funcId) {
        r->unitId = unit;
        r->fgId = fg;
        r->funcId = fn;
        fillDisplayGroups(r);
        rebuild(r);
        return;
    }
    const int dgId = getScreenVar(r->svId[1]);
    // Without display groups the "all" entry stands at index 0 and is selected directly; otherwise
    // the search below has to find the id.
    r->selection = r->numActiveDGs == 0 ? 0 : -1;
    for (int i = 0; i < r->numActiveDGs; i++) {
        if (r->activeDGs[i].displayGroupID == dgId) {
            r->selection = i;
        }
    }
    writeDisplayGroupSelection(r);
    if (r->selection >= 0) {
        selectionChanged(r);
    }
}

void displayGroupSvChanged(tDAP* dap, int status, void* argument) {
    auto* r = static_cast<sVMDgListInfo*>(argument);
    // Two variables matter here: the full one decides which display groups are listed, the INT one
    // which of them is selected.
    if (status != 0 && (isScreenVar(dap, r->svId[0]) || isScreenVar(dap, r->svId[1]))) {
        displayGroupsFollow(r, false);
    }
}

void* displayGroupsCreate() { return newRecord<sVMDgListInfo>(); }

int displayGroupsInit(void* list) {
    auto* r = static_cast<sVMDgListInfo*>(list);
    if (r == nullptr) {
        return -1;
    }
    r->varCbID = registerValueCb(displayGroupSvChanged, r);
    // Forced so that the first fill also happens when the screen variable holds no function.
    displayGroupsFollow(r, true);
    return 0;
}

int displayGroupsConfig(void* list, int param, void* argument) {
    auto* r = static_cast<sVMDgListInfo*>(list);
    int result = -1;
    if (r == nullptr || argument == nullptr || commonConfig(r, param, argument, &result)) {
        return result;
    }
    if (param == LS_CONFIG_OPTIONS) {
        const auto* options = static_cast<const sDgListOptions*>(argument);
        r->svId[0] = options->addrSelSvId;
        r->svId[1] = options->dgSelSvId;
        r->dgAllStrID = options->dgAllStrID;
        r->unnamedStrID = options->unnamedStrID;
        return 0;
    }
    if (param == LS_CONFIG_SET_SELECTION) {
        // Accepts the index of the "all" entry as well, which the write turns into -1.
        r->selection = *static_cast<int*>(argument);
        writeDisplayGroupSelection(r);
        return 0;
    }
    return -1;
}

int displayGroupsCount(void* list) {
    const auto* r = static_cast<const sVMDgListInfo*>(list);
    // One more than the display groups, for the "all" entry; a function without any still has a
    // list of one.
    return r == nullptr ? -1 : r->numActiveDGs + 1;
}

int displayGroupsElement(void* list, int element, void** data) {
    const auto* r = static_cast<const sVMDgListInfo*>(list);
    // The "all" entry has no row behind it, so its index is refused here although
    // displayGroupsText accepts it.
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numActiveDGs) {
        return -1;
    }
    *data = const_cast<DisplayGroupCfg*>(&r->activeDGs[element]);
    return 0;
}

int displayGroupsText(void* list, int element, char* data, uint16_t size) {
    const auto* r = static_cast<const sVMDgListInfo*>(list);
    // Uses > where the other text functions use >=, because the index equal to numActiveDGs is the
    // "all" entry.
    if (r == nullptr || data == nullptr || element < 0 || element > r->numActiveDGs) {
        return -1;
    }
    if (element == r->numActiveDGs) {
        // With size 0 nothing is written and the call still succeeds. If the text cannot be
        // fetched, dashes take its place.
        if (size > 0 && ui_getLDString(getActLang(), r->dgAllStrID, data, size) != 0) {
            copyText(data, size, kDashes);
        }
        return 0;
    }
    const DisplayGroupCfg& dg = r->activeDGs[element];
    getLabelText(data, size, dg.titleStringID, nullptr, dg.displayGroupID, r->unnamedStrID);
    return 0;
}

} // namespace

// The initialisers are positional, so they must keep the member order of vmDataSource. Units need
// their own remove because they hold two callbacks.
const vmDataSource vmListUnits = {unitsCreate, unitsRemove,  unitsInit, unitsConfig,
                                  unitsCount,  unitsElement, unitsText};
const vmDataSource vmListFunctionGroups = {groupsCreate, removeWithValueCb<sVMFgListInfo>,
                                           groupsInit,   groupsConfig,
                                           groupsCount,  groupsElement,
                                           groupsText};
const vmDataSource vmListFunctions = {functionsCreate, removeWithValueCb<sVMFuncListInfo>,
                                      functionsInit,   functionsConfig,
                                      functionsCount,  functionsElement,
                                      functionsText};
// This source takes two screen variables in its options, and both must be set before init runs.
const vmDataSource vmListDisplayGroups = {displayGroupsCreate, removeWithValueCb<sVMDgListInfo>,
                                          displayGroupsInit,   displayGroupsConfig,
                                          displayGroupsCount,  displayGroupsElement,
                                          displayGroupsText};
