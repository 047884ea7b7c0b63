/*
 * Keeps a graph of heap records that tie data sources, DAPs, screen variables, windows and
 * callbacks together by raw pointers. Registering a source resolves it to a DAP record, which
 * takes one hotlink per attached source. Updates enter through vmh_managedCallback: a changed
 * screen variable first moves its sources to other DAP records, then the callbacks of the updated
 * DAP's sources run. Records point at each other in both directions, so a record must be unlinked
 * on each side before it is freed. Four public functions at the end reach their implementation
 * through the replaceable table hotlinkEntries.
 */
#include "hotlinkHelper.h"

#include "listTask.h"
#include "listhelper.h"
#include "uiQueue.h"
#include "screenVariable.h"
#include "vmAssert.h"
#include "vmHelper.h"
#include "vmHelperTask_extern.h"
#include "vmProperties.h"
#include "vmcontext.h"
#include "hotlinkRecords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Root of all records. The containers hold raw pointers made by newRecord, so erasing an entry
// frees nothing; freeRecord must go with it.
struct Manager {
    bool resyncActive = false;
    uint64_t resyncNext = 0;        // key of the next DAP to resend
    std::vector<sWidgetDSMap*> all; // registration order
    // Keyed by the address of the definition, not its contents: a source must be released with the
    // same pointer it was registered with, and that definition must outlive its record.
    std::unordered_map<const sDataSourceInfo*, sWidgetDSMap*> byDs;
    // Ordered by dapKey, which the resync walk needs to continue from a stored key.
    std::map<uint64_t, sDAPMap*> daps;
    std::map<uint16_t, sSvMap*> svs;
    std::map<GUI_HWIN, sWidgetList*> windows;
    sInnerSvMap* innerSVs = nullptr; // HL_NUM_INNER_SVS entries once used
};

// The instance is never deleted, so it stays usable while other static objects are destroyed at
// exit.
Manager& manager() {
    static Manager* instance = new Manager();
    return *instance;
}

// Records are released with std::free, so a replacement must return memory that std::free accepts.
void* (*recordAllocator)(size_t, size_t) = std::calloc;

// A new record; running out of memory ends the program naming the record.
template <class T> T* newRecord(const char* what) {
    void* memory = recordAllocator(1, sizeof(T));
    VM_ASSERT(memory != nullptr, what);
    // The allocator gives raw memory only; placement new runs the constructors that the vectors in
    // the records depend on.
    return new (memory) T();
}

// Counterpart of newRecord: destructor first, then std::free. A plain delete would not match the
// allocation.
template <class T> void freeRecord(T* record) {
    record->~T();
    std::free(record);
}

// Keeps the order of the remaining items. That matters for a screen variable's sources, where the
// first one decides for all.
template <class T> void eraseFrom(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Packs the four ids without overlap, so keys sort by unit, group, function, then variable. Unit
// 2, group 1, function 3, variable 5 gives 0x201030005.
uint64_t dapKey(const tDAP& dap) {
    return static_cast<uint64_t>(dap.UnitId) << 32 |
           static_cast<uint64_t>(dap.FunctionGroup) << 24 |
           static_cast<uint64_t>(dap.FunctionNr) << 16 | dap.VariableId;
}

// Masks off flag bits such as DS_ACCESSIBLE_ENTRIES, which share the byte with the kind.
uint8_t kindOf(const sDataSourceInfo* ds) { return ds->dataSourceType & DS_KIND_MASK; }

// Such a source has nothing to select, so registration does not attach it to a screen variable.
bool isSingleDap(const sDataSourceInfo* ds) {
    return kindOf(ds) == DS_DAP_ARRAY && ds->numElements == 1;
}

// Only for a list source does arg point to sListData; for a DAP array it points to tDAP elements,
// hence the check before the cast.
const sListData* listOf(const sDataSourceInfo* ds) {
    return kindOf(ds) == DS_VM_LIST ? static_cast<const sListData*>(ds->arg) : nullptr;
}

uint8_t entryTypeOf(const sDataSourceInfo* ds) {
    return (ds->dataSourceType & DS_ACCESSIBLE_ENTRIES) != 0 ? LIST_TYPE_ACTIVE : LIST_TYPE_SHOWN;
}

sWidgetDSMap* findSource(const sDataSourceInfo* ds) {
    auto found = manager().byDs.find(ds);
    return found != manager().byDs.end() ? found->second : nullptr;
}

} // namespace

namespace hotlink {

sSvMap* findSv(uint16_t svID) {
    auto found = manager().svs.find(svID);
    return found != manager().svs.end() ? found->second : nullptr;
}

// The type picks which member of value is filled and how many bytes are requested, so it must be
// set before the call.
static bool readSvValue(sSvMap* sv) {
    if (sv->type == VMT_INT) {
        return getVMValueSized(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, sv->svID, &sv->value.index,
                               sizeof(sv->value.index)) == 0;
    }
    return getVMValueSized(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, sv->svID, &sv->value.full,
                           sizeof(sv->value.full)) == 0;
}

// The screen variable's cache entry, created by reading it; null for a
// variable that is neither VMT_INT nor VMT_DWORD or cannot be read.
sSvMap* getOrCreateSv(uint16_t svID) {
    if (sSvMap* sv = findSv(svID)) {
        return sv;
    }
    const VariableType type = getVMVariableType(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, svID);
    if (type != VMT_INT && type != VMT_DWORD) {
        return nullptr;
    }
    // The first read goes into a local, so a failed read leaves no record allocated and no entry
    // in the map.
    sSvMap probe;
    probe.svID = svID;
    probe.type = type;
    if (!readSvValue(&probe)) {
        return nullptr;
    }
    sSvMap* sv = newRecord<sSvMap>("svElement != NULL");
    sv->svID = svID;
    sv->type = type;
    sv->value = probe.value;
    manager().svs[svID] = sv;
    return sv;
}

} // namespace hotlink

using namespace hotlink;

namespace {

// Call this after unlinking a source. An entry that still has sources or enabled-state windows
// stays, because those rely on it.
void freeSvWhenUnused(sSvMap* sv) {
    if (sv->sources.empty() && sv->widgets.empty()) {
        manager().svs.erase(sv->svID);
        freeRecord(sv);
    }
}

void callCallbacks(sWidgetDSMap* element, uint8_t command, tDAP* dap, DataInfo* info) {
    // Loops over a copy of the pointers, so a callback that registers another one for this source
    // does not disturb the loop; the newcomer is not called in this round.
    const std::vector<sCallback*> callbacks = element->callbacks;
    for (sCallback* cb : callbacks) {
        if (cb->callback == nullptr) {
            continue;
        }
        cb->callback(command, dap, info, cb->parentWidget->handle, cb->parentWidget->widget,
                     cb->args, element->ds);
    }
}

// A new record starts without sources. The caller has to attach one, because records are freed
// only when their last source leaves.
sDAPMap* addOrGetDAP(const tDAP& dap) {
    auto found = manager().daps.find(dapKey(dap));
    if (found != manager().daps.end()) {
        return found->second;
    }
    sDAPMap* record = newRecord<sDAPMap>("dapElement != NULL");
    record->dap = dap;
    manager().daps[dapKey(dap)] = record;
    return record;
}

// The source must be detached first. Each attachment adds one hotlink, even when the DAP already
// has others, and removeFromDapList takes exactly one back.
void insertIntoDapList(sDAPMap* record, sWidgetDSMap* element) {
    VM_ASSERT(element->dapParent == nullptr, "element->nextInDAPList == NULL");
    // Only the first source of a DAP is marked here. The mark keeps registerManagedDSEx from
    // queueing another value request before one arrives.
    if (record->sources.empty()) {
        element->flags |= HL_FLAG_VALUE_AWAITED;
    }
    record->sources.push_back(element);
    element->dapParent = record;
    const tDAP& dap = record->dap;
    vmh_addHotlink(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, nullptr);
}

void removeFromDapList(sWidgetDSMap* element) {
    sDAPMap* record = element->dapParent;
    VM_ASSERT(record != nullptr, "element->dapParent != NULL");
    eraseFrom(record->sources, element);
    element->dapParent = nullptr;
    // Copied by value, because the record may be freed before the hotlink is removed below.
    const tDAP dap = record->dap;
    if (record->sources.empty()) {
        manager().daps.erase(dapKey(dap));
        freeRecord(record);
    }
    vmh_remHotlink(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, nullptr);
}

// Returns HL_NO_UNIT, 65535, as the variable id when the source has no elements, no argument or
// another kind.
uint16_t getVarIDFromSource(const sDataSourceInfo* ds) {
    // The array branch falls back to daps[0], so it needs at least one element and a non-null
    // argument.
    if (ds->numElements == 0 || ds->arg == nullptr) {
        return HL_NO_UNIT;
    }
    if (kindOf(ds) == DS_DAP_ARRAY) {
        const auto* daps = static_cast<const tDAP*>(ds->arg);
        const tDAP* selected = getDAPFromDAPs(ds->numElements, getScreenVar(ds->svID), daps);
        return (selected != nullptr ? selected : &daps[0])->VariableId;
    }
    if (const sListData* list = listOf(ds)) {
        return getVarID(ds->numElements, list);
    }
    return HL_NO_UNIT;
}

// Attaches the source to a function, with the variable id taken from the source itself. A source
// without a target is attached as well, to the HL_NO_* DAP, after its callbacks were told with
// null pointers.
void updateResolvedElement(sWidgetDSMap* element, uint16_t unit, uint8_t fg, uint8_t func) {
    const tDAP dap{unit, fg, func, getVarIDFromSource(element->ds)};
    if (unit == HL_NO_UNIT && fg == HL_NO_FG && func == HL_NO_FUNC) {
        callCallbacks(element, 0, nullptr, nullptr);
    }
    // Getting the record before detaching allows the pointer comparison below: an unchanged DAP
    // gives the same record, and the hotlink is left untouched.
    sDAPMap* record = addOrGetDAP(dap);
    if (element->dapParent != nullptr && element->dapParent != record) {
        removeFromDapList(element);
    }
    if (element->dapParent == nullptr) {
        insertIntoDapList(record, element);
    }
}

bool sameFunction(const tDAP& dap, uint16_t unit, uint8_t fg, uint8_t func) {
    return dap.UnitId == unit && dap.FunctionGroup == fg && dap.FunctionNr == func;
}

// Moves every source of the screen variable to the new target, except those
// that already point there or cannot move.
void updateResolvedDS(sSvMap* sv, uint16_t unit, uint8_t fg, uint8_t func) {
    // Works in two passes because updateResolvedElement can run callbacks, and those may change
    // sv->sources while it is being walked.
    std::vector<sWidgetDSMap*> moved;
    for (sWidgetDSMap* element : sv->sources) {
        // The variable id is not compared. A list source already on this function keeps its
        // hotlink, while an array source is detached and attached again even if the target is the
        // same.
        const bool listAtTarget = kindOf(element->ds) == DS_VM_LIST &&
                                  element->dapParent != nullptr &&
                                  sameFunction(element->dapParent->dap, unit, fg, func);
        if (listAtTarget || isSingleDap(element->ds)) {
            continue;
        }
        if (element->dapParent != nullptr) {
            removeFromDapList(element);
        }
        moved.push_back(element);
    }
    for (sWidgetDSMap* element : moved) {
        updateResolvedElement(element, unit, fg, func);
    }
}

// Allocated on first use. calloc's zero fill leaves each element pointer null, which marks a free
// entry.
sInnerSvMap* innerSVs() {
    if (manager().innerSVs == nullptr) {
        auto* table =
            static_cast<sInnerSvMap*>(recordAllocator(HL_NUM_INNER_SVS, sizeof(sInnerSvMap)));
        VM_ASSERT(table != nullptr, "innerSVs != NULL");
        manager().innerSVs = table;
    }
    return manager().innerSVs;
}

// Enters a source at most once. The first free entry is only remembered while the scan goes on,
// since the source may stand further down. With all 15 entries taken, nothing is entered and
// followInnerSvs will not move this source.
void enterInnerSv(uint16_t svID, sWidgetDSMap* element) {
    sInnerSvMap* table = innerSVs();
    sInnerSvMap* freeEntry = nullptr;
    for (int i = 0; i < HL_NUM_INNER_SVS; i++) {
        if (table[i].element == element) {
            return;
        }
        if (table[i].element == nullptr && freeEntry == nullptr) {
            freeEntry = &table[i];
        }
    }
    if (freeEntry != nullptr) {
        *freeEntry = sInnerSvMap{svID, element};
    }
}

// Must run before the source's record is freed, because the table holds plain pointers to it.
void leaveInnerSv(sWidgetDSMap* element) {
    if (manager().innerSVs == nullptr) {
        return;
    }
    for (int i = 0; i < HL_NUM_INNER_SVS; i++) {
        if (manager().innerSVs[i].element == element) {
            manager().innerSVs[i] = sInnerSvMap{0, nullptr};
        }
    }
}

// Sources whose variable id this screen variable selects follow it, in
// table order until the first one that needs no move.
void followInnerSvs(uint16_t svID) {
    if (manager().innerSVs == nullptr) {
        return;
    }
    for (int i = 0; i < HL_NUM_INNER_SVS; i++) {
        const sInnerSvMap& entry = manager().innerSVs[i];
        if (entry.element == nullptr || entry.svID != svID) {
            continue;
        }
        sWidgetDSMap* element = entry.element;
        const sListData* list = listOf(element->ds);
        if (list == nullptr || list->svID != svID || element->dapParent == nullptr) {
            return;
        }
        // A copy, since detaching may free the record. Only the variable id changes: from 2/1/3/5
        // with a new id of 7, the source moves to 2/1/3/7.
        tDAP dap = element->dapParent->dap;
        const uint16_t varID = getVarID(element->ds->numElements, list);
        if (dap.VariableId == varID) {
            return;
        }
        dap.VariableId = varID;
        // Detach comes first because insertIntoDapList asserts that the source has no DAP.
        removeFromDapList(element);
        insertIntoDapList(addOrGetDAP(dap), element);
    }
}

// Takes one reference per call and creates the record on the first. Each call therefore needs its
// own release.
sWidgetDSMap* registerManagedDSEx(const sDataSourceInfo* ds) {
    if (sWidgetDSMap* element = findSource(ds)) {
        element->count++;
        // Without a DAP there is no value to ask for, and with the flag set one is already on its
        // way to all users of the source.
        if ((element->flags & HL_FLAG_VALUE_AWAITED) == 0 && element->dapParent != nullptr) {
            // The new user gets the current value through the queue.
            sendDAPCbToQueue(&element->dapParent->dap, 0, 1);
            element->flags |= HL_FLAG_VALUE_AWAITED;
        }
        return element;
    }
    sWidgetDSMap* element = newRecord<sWidgetDSMap>("current != NULL");
    element->ds = ds;
    element->count = 1;
    manager().all.push_back(element);
    manager().byDs[ds] = element;
    // The link to the screen variable is what lets later changes move this source. If the variable
    // cannot be read, the source is registered without that link.
    if (!isSingleDap(ds)) {
        if (sSvMap* sv = getOrCreateSv(ds->svID)) {
            sv->sources.push_back(element);
            element->svParent = sv;
        }
    }
    setSvLimitByDS(ds->svID, ds, 0);
    const sListData* list = listOf(ds);
    // With two or more elements, a second screen variable selects the variable id, so the source
    // is also tracked in the table.
    if (list != nullptr && ds->numElements >= 2) {
        enterInnerSv(list->svID, element);
    }
    tDAP dap{};
    // No callback is attached yet, so an unresolved target is reported to nobody here. On failure
    // the source stays registered without a DAP, and vmh_getResolvedDS returns 1.
    if (getDAPFromSource(ds, &dap) == 0) {
        updateResolvedElement(element, dap.UnitId, dap.FunctionGroup, dap.FunctionNr);
    }
    return element;
}

// Unlinks from both owners before freeing. The source's reference count and an emptied window
// record are left to the caller.
void removeCallback(sCallback* cb) {
    eraseFrom(cb->parent->callbacks, cb);
    eraseFrom(cb->parentWidget->callbacks, cb);
    freeRecord(cb);
}

// The callbacks must be gone already, since each points back to this record. The remaining links
// are undone one by one, and the memory goes last.
void releaseRecord(sWidgetDSMap* element) {
    if (element->dapParent != nullptr) {
        removeFromDapList(element);
    }
    if (sSvMap* sv = element->svParent) {
        eraseFrom(sv->sources, element);
        freeSvWhenUnused(sv);
    }
    eraseFrom(manager().all, element);
    manager().byDs.erase(element->ds);
    leaveInnerSv(element);
    freeRecord(element);
}

// A target of (unit, group, function) for a full screen variable's value.
tDAP fullTarget(uint32_t value) {
    return tDAP{static_cast<uint16_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value), 0};
}

const tDAP kNoTarget{HL_NO_UNIT, HL_NO_FG, HL_NO_FUNC, 0};

// Needs at least one source. The first source's list decides the target for all of them, and may
// replace the cached value, which can then differ from what was read.
void followFullSv(sSvMap* sv) {
    tDAP target = fullTarget(sv->value.full);
    const sWidgetDSMap* first = sv->sources.front();
    if (const sListData* list = listOf(first->ds)) {
        const uint8_t mode = getListMode(list->listID);
        if (mode == LIST_MODE_NONE_SHOWN) {
            sv->value.full = SV_FULL_NONE;
            target = kNoTarget;
        } else if (mode == LIST_MODE_FIXED_ENTRY &&
                   (first->ds->dataSourceType & DS_ACCESSIBLE_ENTRIES) == 0) {
            tDAP entry{};
            if (vm_getListElement(uiContext, list->listID, 0, LIST_TYPE_SHOWN, 0, &entry) !=
                VMR_OKAY) {
                // When the fixed entry cannot be read, the sources keep their present DAPs.
                return;
            }
            // Packs the ids in the layout fullTarget unpacks, so later readers of the cache see
            // the entry really in use.
            sv->value.full = static_cast<uint32_t>(entry.UnitId) << 16 |
                             static_cast<uint32_t>(entry.FunctionGroup) << 8 | entry.FunctionNr;
            target = entry;
        }
    }
    updateResolvedDS(sv, target.UnitId, target.FunctionGroup, target.FunctionNr);
}

// Needs at least one source; the first translates the index for all. An index that names no
// element leaves kNoTarget in place, for instance -1 on a list.
void followIndexSv(sSvMap* sv) {
    tDAP target = kNoTarget;
    const sDataSourceInfo* ds = sv->sources.front()->ds;
    if (kindOf(ds) == DS_DAP_ARRAY) {
        const tDAP* element =
            getDAPFromDAPs(ds->numElements, sv->value.index, static_cast<const tDAP*>(ds->arg));
        if (element != nullptr) {
            target = *element;
        }
    } else if (const sListData* list = listOf(ds)) {
        tDAP entry{};
        // The sign is tested before the cast, which would turn -1 into 65535.
        if (sv->value.index >= 0 &&
            vm_getListElement(uiContext, list->listID, static_cast<uint16_t>(sv->value.index),
                              entryTypeOf(ds), 0, &entry) == VMR_OKAY) {
            target = entry;
        }
    }
    updateResolvedDS(sv, target.UnitId, target.FunctionGroup, target.FunctionNr);
}

// Refreshes the cache, then moves the sources, then updates the enabled state of the windows, so
// those windows are handled with the value the sources settled on.
void screenVariableChanged(uint16_t svID, DataInfo* info) {
    const VariableType type = getVMVariableType(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, svID);
    if (type != VMT_INT && type != VMT_DWORD) {
        return;
    }
    sSvMap* sv = getOrCreateSv(svID);
    // getOrCreateSv may return an older cached value, so the variable is read again explicitly.
    if (sv == nullptr || !readSvValue(sv)) {
        return;
    }
    if (type == VMT_DWORD) {
        if (!sv->sources.empty()) {
            followFullSv(sv);
        }
    } else {
        if (!sv->sources.empty()) {
            followIndexSv(sv);
        }
        // Runs after the index sources have moved, because one integer variable can select
        // functions for some sources and variable ids for others.
        followInnerSvs(svID);
    }
    if (info != nullptr) {
        if (type == VMT_INT) {
            updateSvWidgets(svID, &sv->value.index, sizeof(sv->value.index), info, type);
        } else {
            updateSvWidgets(svID, &sv->value.full, sizeof(sv->value.full), info, type);
        }
    } else {
        updateSvWidgetsForSv(svID, nullptr);
    }
}

int getSelection(const sWidgetDSMap* element) {
    const sDataSourceInfo* ds = element->ds;
    if (kindOf(ds) == DS_DAP_ARRAY) {
        const auto* daps = static_cast<const tDAP*>(ds->arg);
        if (element->dapParent == nullptr || daps == nullptr) {
            return -1;
        }
        const tDAP& current = element->dapParent->dap;
        for (int i = 0; i < ds->numElements; i++) {
            // Compares unit, group and function only. Elements that differ just in their variable
            // id count as the same, and the first of them is returned.
            if (sameFunction(daps[i], current.UnitId, current.FunctionGroup, current.FunctionNr)) {
                return i;
            }
        }
        return -1;
    }
    if (const sListData* list = listOf(ds)) {
        if (element->dapParent == nullptr) {
            return 0;
        }
        const tDAP& current = element->dapParent->dap;
        return vm_findListElement(uiContext, list->listID, current.UnitId, current.FunctionGroup,
                                  current.FunctionNr, LIST_TYPE_ACTIVE);
    }
    return -1;
}

// Sources without a DAP or with unreadable properties are skipped. With forceDisable the callbacks
// see Active as 0 and the permission check is bypassed with status 0.
void refreshSelection(uint16_t svID, int forceDisable) {
    sSvMap* sv = findSv(svID);
    if (sv == nullptr) {
        return;
    }
    const std::vector<sWidgetDSMap*> sources = sv->sources;
    for (sWidgetDSMap* element : sources) {
        if (element->dapParent == nullptr) {
            continue;
        }
        // Copied, because a callback may move the source to another DAP before the value is used
        // again below.
        tDAP dap = element->dapParent->dap;
        DataInfo info{};
        if (getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                      &info) != 0) {
            continue;
        }
        if (forceDisable) {
            info.Active = 0;
        }
        callCallbacks(element, 0, &dap, &info);
        updateCommand command{};
        command.commandType = 0;
        command.arguments.dap = dap;
        const int status = forceDisable ? 0 : vmh_hasPermission(info.Active, info.AccessLevelRead);
        vmh_processAllInCallbacks(&dap, status, &command);
    }
}

} // namespace

void vmh_registerManagedDS(const sDataSourceInfo* ds) {
    if (ds != nullptr) {
        (void)registerManagedDSEx(ds);
    }
}

namespace {

sCallback* registerManagedCallback(const sDataSourceInfo* ds, managedCb cb, const void* widget,
                                   GUI_HWIN handle, void* args) {
    if (ds == nullptr) {
        return nullptr;
    }
    // The reference is taken before the callback is checked, so it counts even when null or an
    // already existing record is returned.
    sWidgetDSMap* element = registerManagedDSEx(ds);
    if (cb == nullptr) {
        return nullptr; // the dispatch would have nothing to call
    }
    for (sCallback* existing : element->callbacks) {
        if (existing->callback == cb && existing->args == args && existing->widget == widget &&
            existing->parentWidget->handle == handle) {
            return existing;
        }
    }
    // The lookup inserts a null pointer for an unknown handle, and the reference lets the new
    // record fill that entry directly.
    sWidgetList*& window = manager().windows[handle];
    if (window == nullptr) {
        window = newRecord<sWidgetList>("widgetElement != NULL");
        window->handle = handle;
        // Set only by the first registration for the handle; callCallbacks passes this pointer on.
        window->widget = widget;
    }
    sCallback* record = newRecord<sCallback>("wElement->next != NULL");
    record->parent = element;
    record->parentWidget = window;
    record->args = args;
    record->callback = cb;
    record->widget = widget;
    element->callbacks.push_back(record);
    // Each callback stands in two lists, so it can be found from its source as well as from its
    // window. removeCallback undoes both.
    window->callbacks.push_back(record);
    return record;
}

// An unregistered source is ignored. With a count of 2 only the count drops and the callbacks
// stay; with 1 they are removed first, since they point to the record about to be freed.
void unregisterManagedDS(const sDataSourceInfo* ds) {
    sWidgetDSMap* element = findSource(ds);
    if (element == nullptr) {
        return;
    }
    if (element->count == 1) {
        // The window records stay until vmh_unregisterAllWidgetCallbacks.
        while (!element->callbacks.empty()) {
            removeCallback(element->callbacks.back());
        }
    }
    if (--element->count <= 0) {
        releaseRecord(element);
    }
}

} // namespace

void vmh_unregisterManagedCallback(void* cb) {
    auto* record = static_cast<sCallback*>(cb);
    if (record == nullptr) {
        return;
    }
    // Window and source are fetched before removeCallback frees the record that leads to them.
    sWidgetList* window = record->parentWidget;
    const sDataSourceInfo* ds = record->parent->ds;
    removeCallback(record);
    if (window->callbacks.empty()) {
        manager().windows.erase(window->handle);
        freeRecord(window);
    }
    // Goes through the public function, so a replaced entry in hotlinkEntries sees this release
    // too.
    vmh_unregisterManagedDS(ds);
}

namespace {

void unregisterAllWidgetCallbacks(GUI_HWIN handle) {
    auto found = manager().windows.find(handle);
    if (found == manager().windows.end()) {
        return;
    }
    sWidgetList* window = found->second;
    // removeCallback erases from this same list, so the loop takes the last item until none is
    // left instead of iterating.
    while (!window->callbacks.empty()) {
        removeCallback(window->callbacks.back());
    }
    manager().windows.erase(found);
    freeRecord(window);
    // Controls keep their state pointer first in the user data; the kit
    // copies no more than the window reserved.
    void* cleared = nullptr;
    (void)WM_SetUserData(handle, &cleared, sizeof(cleared));
}

} // namespace

// Also returns 0 for a source that selects nothing, with the HL_NO_* ids in the DAP; callers that
// need a real target must check for them.
int vmh_getResolvedDS(const sDataSourceInfo* ds, tDAP* dap) {
    const sWidgetDSMap* element = findSource(ds);
    if (element == nullptr) {
        return -1;
    }
    if (element->dapParent == nullptr) {
        return 1;
    }
    if (dap != nullptr) {
        *dap = element->dapParent->dap;
    }
    return 0;
}

// On -1 the caller's DAP is left unwritten.
int getDAPFromCallback(void* callback, tDAP* dap) {
    const auto* record = static_cast<const sCallback*>(callback);
    if (record == nullptr || record->parent->dapParent == nullptr || dap == nullptr) {
        return -1;
    }
    *dap = record->parent->dapParent->dap;
    return 0;
}

void vmh_managedCallback(uint8_t commandType, tDAP* dap, DataInfo* info) {
    if (commandType == 2 || dap == nullptr) {
        return;
    }
    // A screen variable is handled first, since its change can create and free DAP records. Only
    // then is the record for this DAP looked up, as a source may also show the variable itself.
    if (isScreenVarCb(dap)) {
        if (commandType == 0) {
            screenVariableChanged(dap->VariableId, info);
        } else if (commandType == 1) {
            updateSvWidgetsForSv(dap->VariableId, info);
        }
    }
    auto found = manager().daps.find(dapKey(*dap));
    if (found == manager().daps.end()) {
        return;
    }
    const std::vector<sWidgetDSMap*> sources = found->second->sources;
    for (sWidgetDSMap* element : sources) {
        // Cleared before the callbacks run, so a registration made inside one can request a value
        // again.
        element->flags &= ~HL_FLAG_VALUE_AWAITED;
        callCallbacks(element, commandType, dap, info);
    }
}

void vmh_recheckManagedCallbacks() {
    // DAPs are collected by value, because the callbacks below may change the map.
    std::vector<tDAP> daps;
    for (const auto& entry : manager().daps) {
        if (!isScreenVarCb(&entry.second->dap)) {
            daps.push_back(entry.second->dap);
        }
    }
    // A callback may register or release sources: each DAP is looked up again.
    for (tDAP& dap : daps) {
        DataInfo info{};
        auto found = manager().daps.find(dapKey(dap));
        if (found == manager().daps.end() ||
            getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                      &info) != 0) {
            continue;
        }
        const std::vector<sWidgetDSMap*> sources = found->second->sources;
        for (sWidgetDSMap* element : sources) {
            callCallbacks(element, VMH_CB_PROPERTY, &dap, &info);
        }
    }
}

namespace {

void updateHotlinks() {
    // A copy, because resolving can run callbacks that register further sources. A source whose
    // DAP cannot be determined keeps the old one.
    const std::vector<sWidgetDSMap*> all = manager().all;
    for (sWidgetDSMap* element : all) {
        tDAP dap{};
        if (getDAPFromSource(element->ds, &dap) == 0) {
            updateResolvedElement(element, dap.UnitId, dap.FunctionGroup, dap.FunctionNr);
        }
    }
}

} // namespace

// Count, callbacks and screen variable link stay. The next resolution then adds a new hotlink even
// for the same DAP, where updateResolvedElement would otherwise change nothing.
void vmh_refreshSource(const sDataSourceInfo* source) {
    sWidgetDSMap* element = findSource(source);
    if (element != nullptr && element->dapParent != nullptr) {
        removeFromDapList(element);
    }
}

int vmh_getCurrentSelection(uint16_t svID) {
    // A plain lookup: asking for the selection does not create a cache entry.
    const sSvMap* sv = findSv(svID);
    if (sv == nullptr || sv->sources.empty()) {
        return -1;
    }
    return getSelection(sv->sources.front());
}

int vmh_getCurrentSourceSelection(const sDataSourceInfo* source) {
    const sWidgetDSMap* element = findSource(source);
    return element != nullptr ? getSelection(element) : -1;
}

void vmh_refreshSelection(uint16_t svID) { refreshSelection(svID, 0); }

void vmh_clearSelection(uint16_t svID) { refreshSelection(svID, 1); }

// A VMT_DWORD value is cut to its low 16 bits: 0x00020103 gives 259. A result of -1 may also be
// the variable's real value.
int16_t vmh_getSvValue(uint16_t svID) {
    const sSvMap* sv = getOrCreateSv(svID);
    if (sv == nullptr) {
        return -1;
    }
    return sv->type == VMT_INT ? sv->value.index : static_cast<int16_t>(sv->value.full);
}

// A VMT_INT value is sign-extended, so an index of -1 becomes 0xFFFFFFFF.
uint32_t vmh_getFullSvValue(uint16_t svID) {
    const sSvMap* sv = getOrCreateSv(svID);
    if (sv == nullptr) {
        return SV_FULL_NONE;
    }
    return sv->type == VMT_DWORD ? sv->value.full
                                 : static_cast<uint32_t>(static_cast<int32_t>(sv->value.index));
}

// Key 0 is the lowest possible one, so a walk under way starts over from the first DAP.
void vmh_startResync() {
    manager().resyncActive = true;
    manager().resyncNext = 0;
}

// out must have room for count entries. A count of 0 returns 0 without advancing, which looks like
// the end of the walk.
int vmh_nextResyncDaps(tDAP* out, int count) {
    Manager& m = manager();
    if (!m.resyncActive || out == nullptr) {
        return 0;
    }
    int n = 0;
    // Resuming by key instead of by iterator survives changes between calls. With keys 10, 20, 30,
    // 40 and a count of 2, the first call stores 30; if 30 is then removed, the next call goes on
    // at 40, and a new 15 is not met.
    auto it = m.daps.lower_bound(m.resyncNext);
    for (; it != m.daps.end() && n < count; ++it) {
        out[n++] = it->second->dap;
    }
    if (it == m.daps.end()) {
        m.resyncActive = false;
    } else {
        m.resyncNext = it->first;
    }
    return n;
}

#ifdef QOR_TEST_BUILD
void vmh_testReset() {
    Manager& m = manager();
    // Callbacks are freed through their windows only. They also stand in the sources' lists, and
    // freeing them there as well would release them twice.
    for (auto& [handle, window] : m.windows) {
        for (sCallback* cb : window->callbacks) {
            freeRecord(cb);
        }
        freeRecord(window);
    }
    for (sWidgetDSMap* element : m.all) {
        freeRecord(element);
    }
    for (auto& [key, record] : m.daps) {
        freeRecord(record);
    }
    for (auto& [id, sv] : m.svs) {
        freeRecord(sv);
    }
    std::free(m.innerSVs);
    m.windows.clear();
    m.all.clear();
    m.byDs.clear();
    m.daps.clear();
    m.svs.clear();
    m.innerSVs = nullptr;
    m.resyncActive = false;
    m.resyncNext = 0;
    // Drops an allocator set by an earlier test.
    recordAllocator = std::calloc;
}

void vmh_setRecordAllocatorForTest(void* (*allocator)(size_t count, size_t size)) {
    recordAllocator = allocator != nullptr ? allocator : std::calloc;
}
#endif

namespace {

constexpr sHotlinkEntries HOTLINK_ENTRIES = {registerManagedCallback, unregisterManagedDS,
                                             unregisterAllWidgetCallbacks, updateHotlinks};

} // namespace

// A writable copy of the constant table, so tests can redirect entries and restore them from
// vmh_defaultHotlinkEntries. vmh_registerManagedDS does not pass through it.
sHotlinkEntries hotlinkEntries = HOTLINK_ENTRIES;

const sHotlinkEntries& vmh_defaultHotlinkEntries(void) { return HOTLINK_ENTRIES; }

sCallback* vmh_registerManagedCallback(const sDataSourceInfo* ds, managedCb cb, const void* widget,
                                       GUI_HWIN handle, void* args) {
    return hotlinkEntries.registerManagedCallback(ds, cb, widget, handle, args);
}

void vmh_unregisterManagedDS(const sDataSourceInfo* ds) { hotlinkEntries.unregisterManagedDS(ds); }

void vmh_unregisterAllWidgetCallbacks(GUI_HWIN handle) {
    hotlinkEntries.unregisterAllWidgetCallbacks(handle);
}

void vmh_updateHotlinks() { hotlinkEntries.updateHotlinks(); }
