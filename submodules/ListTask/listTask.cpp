/*
 * Maintains one table of unit and function entries per list template and answers lookups on them
 * by list id. Device events reach the callbacks, which turn them into commands on a single queue;
 * the task takes these off one by one, changes the entries and tells the observer or the listener.
 * Readers and the task share the slots, reach them through slotOf and hold the slot's lock while
 * they touch entries. Set-up has to run before the first scan and before any command is served,
 * because it makes the slots and the queue and registers the callbacks.
 */
#include "listTask.h"

#include "bsp.h"
#include "listEntry.h"
#include "vmAssert.h"
#include "vmDefLookup.h"
#include "vmFunctionStatus.h"
#include "vmTypes.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

using namespace listentry;

namespace {

// List mode and fixed entry of list id n: (0, 89, 2, 500 + n) and (0, 89, 2, 1000 + n).
constexpr uint8_t kListVarGroup = 89;
constexpr uint8_t kListVarFunction = 2;
// One variable per list id follows each base: list 7 has its mode in 507 and its fixed entry in
// 1007. The ranges 500 to 755 and 1000 to 1255 do not overlap, so vmVarCallback can tell them
// apart by number alone.
constexpr uint16_t kListModeBase = 500;
constexpr uint16_t kFixedEntryBase = 1000;
constexpr uint16_t kListIdRange = 256;

// Fields of a fixed entry: unit << 16 | group << 8 | function.
constexpr unsigned kFixedUnitShift = 16;
constexpr unsigned kFixedGroupShift = 8;
constexpr uint32_t kByteMask = 0xFF;

// Room for the board's CPU id text.
constexpr size_t kCpuIdTextSize = 50;
// The start delay stays below one second.
constexpr uint32_t kDelayRange = 1000;
// 32-bit FNV-1a.
constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// A task without lists sleeps this long per turn, for ever.
constexpr portTickType kIdleSleepMs = 60000;

// One list instance and its lock.
struct sListSlot {
    ListInstance* entries; // null for a template of capacity 0
    // Made only together with entries. slotOf turns away rows without entries, so a guard built on
    // its result has a lock to take.
    xSemaphoreHandle lock;
};

// Published once the set-up has made every slot; never freed outside tests.
std::atomic<sListSlot*> s_slots{nullptr};
xQueueHandle s_queue = nullptr;
std::atomic<tListCallback> s_listCallback{nullptr};
std::atomic<void (*)(uint8_t)> s_changeObserver{nullptr};
xTaskHandle s_taskHandle = nullptr;
// Applied when a unit status of 1 is served; the first scan gets its delay as an argument instead.
uint16_t s_scanDelay = 0;
// Set on the thread that runs the task's steps.
thread_local bool t_onListTask = false;
// The filter variables the task follows with a hotlink of its own, by
// hotlinkKey: one per function however often its status is reported, and
// let go once (task only).
std::set<uint64_t> s_filterHotlinks;

uint8_t filterMode(const ListTemplate& t) { return t.flags & LIST_FILTER_MODE_MASK; }

// The mode bits decide whether listArgs may be read as a filteredList at all. Null tells the
// callers that the list is a plain one.
const filteredList* filterOf(const ListTemplate& t) {
    return filterMode(t) != 0 ? static_cast<const filteredList*>(t.listArgs) : nullptr;
}

bool isKnownType(uint8_t type) {
    return type == LIST_TYPE_VALID || type == LIST_TYPE_ACTIVE || type == LIST_TYPE_SHOWN;
}

// Every bit of mask must be set, not just one of them: an entry that is valid and active fails a
// mask that also asks for shown.
bool hasBits(const ListInstance& e, uint8_t mask) { return (e.flags & mask) == mask; }

// The slot of a template row, or null when the lists are not made or the
// template keeps no instance.
sListSlot* slotOf(int row) {
    // The acquire load pairs with the release store in listTaskSetup: a thread that sees the
    // pointer also sees the finished slots behind it. Row -1 from getListIndex is caught below, so
    // callers may pass it on unchecked.
    sListSlot* slots = s_slots.load(std::memory_order_acquire);
    if (slots == nullptr || row < 0 || row >= numLists || slots[row].entries == nullptr) {
        return nullptr;
    }
    return &slots[row];
}

// Holds a list's lock for its lifetime.
class SlotGuard {
  public:
    // The slot must not be null, and the wait for its lock has no time limit. Code under a guard
    // uses the Locked helpers, which take no lock themselves.
    explicit SlotGuard(sListSlot* slot) : m_slot(slot) {
        posixOs_mutex_lock(m_slot->lock, portMAX_DELAY);
    }
    ~SlotGuard() { posixOs_mutex_unlock(m_slot->lock); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

  private:
    sListSlot* m_slot;
};

// The registered listener (the UI's list lengths) learns that lists changed.
void notifyListCallback() {
    // A single load serves both the test and the call, so a callback cleared in between cannot
    // lead to a call through null.
    if (tListCallback cb = s_listCallback.load()) {
        cb();
    }
}

void reportChange(uint8_t listID) {
    if (auto observer = s_changeObserver.load()) {
        observer(listID);
    }
}

// The elementID-th entry (from 0) holding every bit of mask, walking up to
// the first invalid entry; its position, or -1. The caller holds the lock.
int nthEntryLocked(const ListInstance* list, uint16_t capacity, uint16_t elementID, uint8_t mask) {
    // seen counts matching entries only, which makes elementID a position among the matches. With
    // an active mask and entries inactive, active, active, elementID 1 skips the first, counts the
    // second as 0 and returns position 2.
    int seen = 0;
    for (int i = 0; i < capacity && isValid(list[i]); ++i) {
        if (hasBits(list[i], mask) && seen++ == elementID) {
            return i;
        }
    }
    return -1;
}

// Reads a list variable of (0, 89, 2); 0 read.
int8_t readListVariable(uint16_t variableId, void* value, size_t size) {
    return getVMValueSized(0, kListVarGroup, kListVarFunction, variableId, value, size);
}

bool readFixedEntry(uint8_t listID, uint32_t* value) {
    return readListVariable(kFixedEntryBase + listID, value, sizeof(*value)) == 0;
}

// Adds or updates one entry of a template row under its lock.
void addEntry(int row, uint16_t unitID, uint8_t func, uint8_t flags) {
    sListSlot* slot = slotOf(row);
    if (slot == nullptr) {
        return;
    }
    {
        SlotGuard guard(slot);
        // An entry already there keeps its shown bit and takes the other flags from the call, so a
        // status update does not undo what the list mode chose. In a full list a new entry either
        // pushes out the last one or, if it would sort behind it, is dropped.
        addEntryToInstance(slot->entries, systemListTemplates[row].maxElementsInList, unitID, func,
                           flags);
    }
    // Reported once the guard has released the lock, so an observer may read the list without
    // waiting for a lock its own thread holds.
    reportChange(systemListTemplates[row].listID);
}

// Shows (show) or hides every valid entry, or only the entry at position
// `only` (shown) and hides the others. The caller holds the lock.
void setShownLocked(ListInstance* list, uint16_t capacity, int only, bool show) {
    for (int i = 0; i < capacity && isValid(list[i]); ++i) {
        // From 0 up, `only` decides alone and show is ignored: with 2, entry 2 gains the shown bit
        // and entries 0, 1 and 3 lose it. A position behind the valid entries therefore hides them
        // all. With -1 the whole list follows show.
        bool shown = only >= 0 ? i == only : show;
        list[i].flags = static_cast<uint8_t>(shown ? list[i].flags | LIST_ENTRY_SHOWN
                                                   : list[i].flags & ~LIST_ENTRY_SHOWN);
    }
}

void setShown(int row, int only, bool show) {
    sListSlot* slot = slotOf(row);
    if (slot == nullptr) {
        return;
    }
    {
        SlotGuard guard(slot);
        setShownLocked(slot->entries, systemListTemplates[row].maxElementsInList, only, show);
    }
    reportChange(systemListTemplates[row].listID);
}

// ---------------------------------------------------------------------------
// The task's work
// ---------------------------------------------------------------------------

void setFixedEntry(uint8_t listID) {
    // Shows an entry that is already in the list and hides the rest; it adds none, unlike the
    // initial mode in setListMode. If the entry is missing, the shown bits stay as they are.
    int row = getListIndex(listID);
    sListSlot* slot = slotOf(row);
    uint32_t fixed = 0;
    if (slot == nullptr || !readFixedEntry(listID, &fixed)) {
        return;
    }
    // A value of 0x00051203 gives unit 5, group 0x12 and function 3.
    uint16_t unit = static_cast<uint16_t>(fixed >> kFixedUnitShift);
    uint8_t group = static_cast<uint8_t>((fixed >> kFixedGroupShift) & kByteMask);
    uint8_t func = static_cast<uint8_t>(fixed & kByteMask);
    uint8_t linked = 0;
    // Entries store no group: the fixed entry's group must be the one the
    // template lists for the unit.
    if (getFgFromDTLink(unit, &linked, &systemListTemplates[row]) != 0 || linked != group) {
        return;
    }
    const uint16_t capacity = systemListTemplates[row].maxElementsInList;
    {
        SlotGuard guard(slot);
        for (int i = 0; i < capacity && isValid(slot->entries[i]); ++i) {
            // Keys join unit and function: unit 5 with function 3 gives 5 * 256 + 3 = 1283. Search
            // and change share one guard, so position i still names the same entry when
            // setShownLocked uses it.
            if (keyOf(slot->entries[i]) == keyOf(unit, func)) {
                setShownLocked(slot->entries, capacity, i, true);
                break;
            }
        }
    }
    reportChange(listID);
}

void setListMode(uint8_t listID, bool initMode) {
    int row = getListIndex(listID);
    uint8_t mode = 0;
    // A list without an instance, or whose mode variable cannot be read, keeps its flags.
    if (slotOf(row) == nullptr || readListVariable(kListModeBase + listID, &mode, 1) != 0) {
        return;
    }
    switch (mode) {
    case LIST_MODE_ALL_SHOWN:
        setShown(row, -1, true);
        break;
    case LIST_MODE_NONE_SHOWN:
        setShown(row, -1, false);
        break;
    case LIST_MODE_FIXED_ENTRY:
        // At start the list may still be empty, so the entry is added as valid and shown instead
        // of being searched for. A later status update can set its active bit, and
        // addEntryToInstance preserves the shown bit.
        if (initMode) {
            uint32_t fixed = 0;
            if (readFixedEntry(listID, &fixed)) {
                addEntry(row, static_cast<uint16_t>(fixed >> kFixedUnitShift),
                         static_cast<uint8_t>(fixed & kByteMask),
                         LIST_ENTRY_VALID | LIST_ENTRY_SHOWN);
            }
        } else {
            setFixedEntry(listID);
        }
        break;
    default:
        break;
    }
}

uint8_t newEntryFlags(bool active, uint8_t listMode) {
    // Active and shown are independent. An absent function still gets a valid entry, and with
    // LIST_MODE_ALL_SHOWN even that one starts as shown; in the other modes a new entry starts
    // hidden.
    return static_cast<uint8_t>(LIST_ENTRY_VALID | (active ? LIST_ENTRY_ACTIVE : 0) |
                                (listMode == LIST_MODE_ALL_SHOWN ? LIST_ENTRY_SHOWN : 0));
}

// unit, group, function and variable in one number; the unit on top.
constexpr unsigned kKeyUnitShift = 32;
constexpr unsigned kKeyGroupShift = 24;
constexpr unsigned kKeyFunctionShift = 16;

uint64_t hotlinkKey(const tDAP& dap) {
    // The fields do not overlap: unit 1, group 2, function 3 and variable 4 give 0x102030004.
    // releaseUnitFilterHotlinks takes the key apart with the same shifts and lets the casts drop
    // the higher bits, so both must change together.
    return static_cast<uint64_t>(dap.UnitId) << kKeyUnitShift |
           static_cast<uint64_t>(dap.FunctionGroup) << kKeyGroupShift |
           static_cast<uint64_t>(dap.FunctionNr) << kKeyFunctionShift | dap.VariableId;
}

// Follows a present function's filter variable; the filter callback then
// decides the entry once the value is known (at once for a local variable).
void holdFilterHotlink(const tDAP& dap) {
    // A function that stays present is reported again and again. Leaving early here keeps one
    // addHotlink for the one removeHotlink that follows later.
    if (s_filterHotlinks.count(hotlinkKey(dap)) != 0) {
        return;
    }
    // 0: the value will follow; 2: the value is there.
    const int8_t result =
        addHotlink(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, s_taskHandle);
    // Other results are not recorded, so the next report of the function tries again.
    if (result == 0 || result == 2) {
        s_filterHotlinks.insert(hotlinkKey(dap));
    }
}

void releaseFilterHotlink(const tDAP& dap) {
    // erase returns 0 for a key that is not held, so a function reported absent twice has its
    // hotlink removed once.
    if (s_filterHotlinks.erase(hotlinkKey(dap)) != 0) {
        (void)removeHotlink(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                            s_taskHandle);
    }
}

// Lets go every filter hotlink of a unit that went off line.
void releaseUnitFilterHotlinks(uint16_t unitID) {
    for (auto it = s_filterHotlinks.begin(); it != s_filterHotlinks.end();) {
        // Copied by value because the erase below destroys the element, while the key is still
        // needed for removeHotlink. erase also hands back the next position, so the loop advances
        // once on either path.
        const uint64_t key = *it;
        if ((key >> kKeyUnitShift) != unitID) {
            ++it;
            continue;
        }
        it = s_filterHotlinks.erase(it);
        (void)removeHotlink(unitID, static_cast<uint8_t>(key >> kKeyGroupShift),
                            static_cast<uint8_t>(key >> kKeyFunctionShift),
                            static_cast<uint16_t>(key), s_taskHandle);
    }
}

// One link of one template: every function row of the group.
void updateLink(int row, uint16_t unitID, const DeviceCfg* group, const uint8_t* bitmap) {
    const ListTemplate& t = systemListTemplates[row];
    const filteredList* filter = filterOf(t);
    const uint8_t listMode = getListMode(t.listID);
    for (int j = 0; j < group->nrOfFunctions; ++j) {
        // j is the function's row in the group and its bit number; the function id comes from the
        // lookup and may differ. A row without an id is skipped, and the bits of the later rows
        // keep their places.
        int func = getFunctionIdFromIndex(unitID, group->functiongroupId, j);
        if (func < 0) {
            continue;
        }
        // Bits count from the lowest in each byte: row 10 is bit 2 of byte 1, as 10 / 8 = 1 and 10
        // % 8 = 2.
        bool present = (bitmap[j / kBitsPerByte] & (1u << (j % kBitsPerByte))) != 0;
        if (filter != nullptr) {
            const tDAP filterDap = {unitID, group->functiongroupId, static_cast<uint8_t>(func),
                                    filter->variableId};
            // In a filter list, presence alone does not make an entry active. A present function
            // is left to applyFilter, which writes its entry from the value; an absent one loses
            // its hotlink and falls through to be entered as inactive.
            if (present) {
                holdFilterHotlink(filterDap);
                continue;
            }
            releaseFilterHotlink(filterDap);
        }
        addEntry(row, unitID, static_cast<uint8_t>(func), newEntryFlags(present, listMode));
    }
}

// bitmap holds FUNCTION_STATUS_MAX_BYTES bytes.
void updateFG(uint16_t unitID, uint8_t FG, const DeviceCfg* fg, const uint8_t* bitmap) {
    // updateLocalFG passes the configuration it has already looked up; a remote report passes null
    // and has it looked up here. Without a configuration or a bitmap the lists stay untouched.
    const DeviceCfg* group = fg != nullptr ? fg : getDeviceCfg(unitID, FG);
    if (group == nullptr || bitmap == nullptr) {
        return;
    }
    const bool local = vmIsOwnUnit(unitID);
    const uint16_t deviceType = getDeviceType(unitID);
    for (int row = 0; row < numLists; ++row) {
        const ListTemplate& t = systemListTemplates[row];
        if ((t.flags & LIST_FLAG_LOCAL_ONLY) != 0 && !local) {
            continue;
        }
        for (int l = 0; l < t.numLinks; ++l) {
            // Device type and group must both match. The search goes on after a match, since
            // several templates can link the same group.
            if (t.dtFg[l].deviceType == deviceType && t.dtFg[l].FG == FG) {
                updateLink(row, unitID, group, bitmap);
            }
        }
    }
}

void updateLocalFG(uint8_t FG) {
    const DeviceCfg* group = getDeviceCfg(0, FG);
    // A group has at most 256 functions, so its bitmap always fits.
    uint8_t bitmap[FUNCTION_STATUS_MAX_BYTES] = {};
    // A failed query must stop here: the zeroed bitmap would otherwise read as every function
    // being absent.
    if (group == nullptr || getAllFunctionInfoEx(group, bitmap) != 0) {
        return;
    }
    updateFG(0, FG, group, bitmap);
}

void scanUnit(uint16_t delay, uint16_t unitID) {
    if (delay > 0) {
        vTaskDelay(delay);
    }
    if (!vmIsOwnUnit(unitID)) {
        return; // a remote unit's groups arrive with its function status
    }
    const uint16_t deviceType = getDeviceType(unitID);
    // Holds one flag per group id, which is handled as a byte and so fits the 256 places.
    // updateLocalFG already serves every template that links the group, so a second call for the
    // same group would only repeat the work.
    std::bitset<kListIdRange> done;
    for (int row = 0; row < numLists; ++row) {
        const ListTemplate& t = systemListTemplates[row];
        for (int l = 0; l < t.numLinks; ++l) {
            if (t.dtFg[l].deviceType == deviceType && !done.test(t.dtFg[l].FG)) {
                done.set(t.dtFg[l].FG);
                updateLocalFG(t.dtFg[l].FG);
            }
        }
    }
}

void removeUnit(uint16_t unitID) {
    // The hotlinks are kept in one set for all lists, so one pass ahead of the loop releases them
    // for the whole unit.
    releaseUnitFilterHotlinks(unitID);
    for (int row = 0; row < numLists; ++row) {
        sListSlot* slot = slotOf(row);
        if (slot == nullptr) {
            continue;
        }
        {
            SlotGuard guard(slot);
            removeUnitFromInstance(slot->entries, systemListTemplates[row].maxElementsInList,
                                   unitID);
        }
        // Reported for every list that has an instance, whether or not the unit had entries in it.
        reportChange(systemListTemplates[row].listID);
    }
}

// True when the variable is the filter variable of the template for that
// unit and group.
bool isFilterOf(const ListTemplate& t, const tDAP& dap) {
    // The order of the tests below matters: filter is checked before it is used, and linked is
    // compared only after getFgFromDTLink has returned 0 and so filled it in.
    const filteredList* filter = filterOf(t);
    uint8_t linked = 0;
    return filter != nullptr && dap.VariableId == filter->variableId &&
           ((t.flags & LIST_FLAG_LOCAL_ONLY) == 0 || vmIsOwnUnit(dap.UnitId)) &&
           getFgFromDTLink(dap.UnitId, &linked, &t) == 0 && linked == dap.FunctionGroup;
}

bool isAnyFilter(const tDAP& dap) {
    // Lets listFilterVarChangedCb drop unrelated variables before anything is queued.
    for (int row = 0; row < numLists; ++row) {
        if (isFilterOf(systemListTemplates[row], dap)) {
            return true;
        }
    }
    return false;
}

// The first byte of the variable's value; false when it cannot be read.
bool readFirstByte(const tDAP& dap, uint8_t* first) {
    VariableType type =
        getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    uint16_t size = getSizeOfType(type, 1);
    // With size 0 the vector would be empty and value[0] out of range.
    if (size == 0) {
        return false;
    }
    // getVMValueDAP is given no buffer length, so the buffer has to hold the whole value although
    // one byte of it is used.
    std::vector<uint8_t> value(size);
    if (getVMValueDAP(&dap, value.data()) != 0) {
        return false;
    }
    *first = value[0];
    return true;
}

// Decides the entry of the function in every filter list of the variable.
void applyFilter(const tDAP& dap) {
    // Entries of the panel itself are kept under unit 0.
    const uint16_t unit = vmIsOwnUnit(dap.UnitId) ? 0 : dap.UnitId;
    bool filtered = false;
    for (int row = 0; row < numLists; ++row) {
        const ListTemplate& t = systemListTemplates[row];
        uint8_t first = 0;
        // The value is read last, and only for a list that has an instance and is filtered by this
        // variable.
        if (slotOf(row) == nullptr || !isFilterOf(t, dap) || !readFirstByte(dap, &first)) {
            continue;
        }
        const uint8_t expected = *filterOf(t)->value;
        // With an expected value of 1, a first byte of 1 makes the entry active under
        // LIST_FILTER_EQUAL and inactive under another filter mode; a first byte of 0 does the
        // reverse. The entry is written in both cases, so a function that stops matching stays in
        // the list as valid but not active.
        bool active = filterMode(t) == LIST_FILTER_EQUAL ? first == expected : first != expected;
        addEntry(row, unit, dap.FunctionNr, newEntryFlags(active, getListMode(t.listID)));
        filtered = true;
    }
    // A filter list's active entries change without a function-status report:
    // the listener hears of it too (a screen shown only while an alarm
    // function is active).
    if (filtered) {
        notifyListCallback();
    }
}

bool sendCommand(const listCommand& item) {
    // False means that the item was not queued, so a caller that put an allocated buffer into it
    // still owns that buffer.
    return posixOs_queue_send(s_queue, &item, portMAX_DELAY, queueSEND_TO_BACK) == 1;
}

listCommand makeCommand(uint16_t unitID, uint8_t group, eListCommand command) {
    listCommand item = {};
    // For the list mode and fixed entry commands this field carries the list id, which
    // serveCommand masks back to a byte.
    item.unitID = unitID;
    item.functiongroup = group;
    item.command = command;
    return item;
}

void serveRemoteFunctions(const listCommand& item) {
    updateFG(item.unitID, item.functiongroup, nullptr, item.argument.functionStatus);
    // Called after the update, so a listener that asks for list lengths gets the new ones.
    notifyListCallback();
    // The buffer comes from listhelper_FunctionUpdate and passed to the task with the command;
    // this is its last use.
    free(item.argument.functionStatus);
}

void serveUnitStatus(const listCommand& item) {
    // Only 1 and 0 have an effect. Unit 0 is the panel itself and keeps its entries even when it
    // is reported as off.
    if (item.argument.unitStatus == 1) {
        scanUnit(s_scanDelay, item.unitID);
    } else if (item.argument.unitStatus == 0 && item.unitID != 0) {
        removeUnit(item.unitID);
    }
}

bool serveCommand(const listCommand& item) {
    switch (item.command) {
    case LIST_CMD_UNIT_STATUS:
        serveUnitStatus(item);
        return true;
    case LIST_CMD_REMOTE_FUNCTIONS:
        serveRemoteFunctions(item);
        return true;
    case LIST_CMD_LOCAL_FUNCTIONS:
        updateLocalFG(item.functiongroup);
        return true;
    case LIST_CMD_LIST_MODE:
        setListMode(static_cast<uint8_t>(item.unitID & kByteMask), false);
        return true;
    case LIST_CMD_FIXED_ENTRY:
        setFixedEntry(static_cast<uint8_t>(item.unitID & kByteMask));
        return true;
    case LIST_CMD_FILTER_VARIABLE:
        applyFilter({item.unitID, item.functiongroup, item.argument.filterVariable.function,
                     item.argument.filterVariable.variableId});
        return true;
    default:
        // An unknown command is the one case that returns false; listTaskServe turns it into -1,
        // which ends the loop in listTask.
        std::printf("lists: unknown command %u\n", static_cast<unsigned>(item.command));
        return false;
    }
}

bool keepsNoList() {
    // A single template of capacity 0 counts as no list at all. Among several templates, such rows
    // are passed over one by one in makeSlots.
    return numLists == 0 || (numLists == 1 && systemListTemplates[0].maxElementsInList == 0);
}

sListSlot* makeSlots() {
    // The zeroed memory leaves skipped rows with null entries, which slotOf takes as having no
    // instance.
    auto* slots = static_cast<sListSlot*>(calloc(numLists, sizeof(sListSlot)));
    VM_ASSERT(slots != nullptr, "lists");
    for (int row = 0; row < numLists; ++row) {
        const uint16_t capacity = systemListTemplates[row].maxElementsInList;
        if (capacity == 0) {
            continue;
        }
        slots[row].entries = static_cast<ListInstance*>(calloc(capacity, sizeof(ListInstance)));
        VM_ASSERT(slots[row].entries != nullptr, "lists[i]");
        // The free marks have to be written even into zeroed memory, because addEntryToInstance
        // compares the keys of free entries too when it looks for the place of a new one.
        clearList(slots[row].entries, capacity);
        slots[row].lock = posixOs_mutex_create(queueQUEUE_TYPE_MUTEX);
        VM_ASSERT(slots[row].lock != nullptr, "lists[i]");
    }
    return slots;
}

} // namespace

// Shows the one entry and hides the others. A negative elementIndex names no single entry, and
// setShownLocked then shows the whole list.
void setVisibleFlag(int listIndex, int elementIndex) { setShown(listIndex, elementIndex, true); }

// ---------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------

uint8_t upscaleStatus(uint8_t status) {
    // Turns the type a caller asks for into the bits an entry must hold. Shown includes active, so
    // an entry with the shown bit whose function is inactive does not count as LIST_TYPE_SHOWN.
    // Other values pass through unchanged and act as the mask themselves.
    switch (status) {
    case LIST_TYPE_SHOWN:
        return LIST_ENTRY_VALID | LIST_ENTRY_ACTIVE | LIST_ENTRY_SHOWN;
    case LIST_TYPE_ACTIVE:
        return LIST_ENTRY_VALID | LIST_ENTRY_ACTIVE;
    default:
        return status;
    }
}

int getListIndex(uint8_t listID) {
    for (int row = 0; row < numLists; ++row) {
        if (systemListTemplates[row].listID == listID) {
            return row;
        }
    }
    return -1;
}

const ListTemplate* findList(uint8_t listID) {
    int row = getListIndex(listID);
    return row < 0 ? nullptr : &systemListTemplates[row];
}

int getFgFromDTLink(uint16_t unitID, uint8_t* fgId, const ListTemplate* list) {
    if (list == nullptr || fgId == nullptr) {
        return 2;
    }
    const uint16_t deviceType = getDeviceType(unitID);
    for (int l = 0; l < list->numLinks; ++l) {
        // The first link for the device type decides. On failure fgId is left unwritten, so
        // callers must check the result before using it.
        if (list->dtFg[l].deviceType == deviceType) {
            *fgId = list->dtFg[l].FG;
            return 0;
        }
    }
    return 2;
}

int getFgForList(uint16_t unitId, uint8_t listId) {
    uint8_t fg = 0;
    // A group id fits a byte, which leaves -1 free for "no group". An unknown list arrives as null
    // and is answered by getFgFromDTLink with 2.
    return getFgFromDTLink(unitId, &fg, findList(listId)) == 0 ? fg : -1;
}

int getListLength(uint8_t listID, uint8_t type) {
    int row = getListIndex(listID);
    // An unknown list gives -1 and an unknown type -3, while a known list without an instance
    // counts as empty and gives 0. The list is checked first, so -1 wins when both are wrong.
    if (row < 0) {
        return -1;
    }
    if (!isKnownType(type)) {
        return -3;
    }
    sListSlot* slot = slotOf(row);
    if (slot == nullptr) {
        return 0;
    }
    const uint8_t mask = upscaleStatus(type);
    const uint16_t capacity = systemListTemplates[row].maxElementsInList;
    int count = 0;
    SlotGuard guard(slot);
    for (int i = 0; i < capacity && isValid(slot->entries[i]); ++i) {
        count += hasBits(slot->entries[i], mask) ? 1 : 0;
    }
    return count;
}

int getIndexFromId(int index, uint16_t elementID, uint8_t status) {
    if (index < 0 || index >= numLists) {
        return -1;
    }
    // The capacity is also the answer for "not found": one past the last position, so callers have
    // to compare with it before using the result as an index.
    const uint16_t capacity = systemListTemplates[index].maxElementsInList;
    sListSlot* slot = slotOf(index);
    if (slot == nullptr) {
        return capacity;
    }
    SlotGuard guard(slot);
    int pos = nthEntryLocked(slot->entries, capacity, elementID, upscaleStatus(status));
    return pos < 0 ? capacity : pos;
}

int getListElementContent(uint8_t listID, uint16_t elementID, uint8_t allowedType, uint16_t* unitID,
                          uint8_t* fgId, uint8_t* funcID) {
    int row = getListIndex(listID);
    sListSlot* slot = slotOf(row);
    if (slot == nullptr) {
        return 1;
    }
    // The entry is copied out so that the lock is free again before the group is looked up and the
    // caller's variables are written.
    ListInstance entry = {};
    {
        SlotGuard guard(slot);
        int pos = nthEntryLocked(slot->entries, systemListTemplates[row].maxElementsInList,
                                 elementID, upscaleStatus(allowedType));
        if (pos < 0) {
            return 1;
        }
        entry = slot->entries[pos];
    }
    uint8_t fg = 0;
    // Result 2 means that the element exists but its unit's device type has no link in the
    // template; 1 means that there is no such element.
    if (getFgFromDTLink(entry.unitID, &fg, &systemListTemplates[row]) != 0) {
        return 2;
    }
    if (unitID != nullptr) {
        *unitID = entry.unitID;
    }
    if (fgId != nullptr) {
        *fgId = fg;
    }
    if (funcID != nullptr) {
        *funcID = entry.Func;
    }
    return 0;
}

int getListElement(uint8_t listID, uint16_t elementID, uint8_t allowedType, uint16_t VarID,
                   tDAP* dap) {
    if (dap == nullptr) {
        return -1;
    }
    // Filled in place of the caller's dap, which therefore stays unchanged on failure.
    tDAP found = {0, 0, 0, VarID};
    int result = getListElementContent(listID, elementID, allowedType, &found.UnitId,
                                       &found.FunctionGroup, &found.FunctionNr);
    if (result == 0) {
        *dap = found;
    }
    return result;
}

int findListElement(uint8_t listID, uint16_t unitID, uint8_t fgID, uint8_t funcID,
                    uint8_t indexType) {
    const ListTemplate* t = findList(listID);
    if (t == nullptr) {
        return -1;
    }
    uint8_t linked = 0;
    if (getFgFromDTLink(unitID, &linked, t) != 0) {
        return -2;
    }
    if (linked != fgID) {
        return -1;
    }
    if (!isKnownType(indexType)) {
        return -3;
    }
    sListSlot* slot = slotOf(getListIndex(listID));
    if (slot == nullptr) {
        return -2;
    }
    const uint8_t mask = upscaleStatus(indexType);
    // Counts the matching entries ahead of the one sought, so the result is the elementID that
    // getListElement takes for the same type. If the entries at 0 and 2 are active and the one at
    // 1 is not, the entry at 2 gives 1 for LIST_TYPE_ACTIVE.
    int counted = 0;
    SlotGuard guard(slot);
    for (int i = 0; i < t->maxElementsInList && isValid(slot->entries[i]); ++i) {
        const ListInstance& e = slot->entries[i];
        if (keyOf(e) == keyOf(unitID, funcID)) {
            // An entry that is present but lacks the asked bits is answered like a missing one.
            return hasBits(e, mask) ? counted : -2;
        }
        counted += hasBits(e, mask) ? 1 : 0;
    }
    return -2;
}

uint8_t getListMode(uint8_t listID) {
    uint8_t mode = 0;
    // A failed read gives 0, the same as a stored mode of 0.
    return readListVariable(kListModeBase + listID, &mode, 1) == 0 ? mode : 0;
}

int listCopyEntries(uint8_t listID, ListInstance* out, int capacity) {
    int row = getListIndex(listID);
    if (row < 0 || out == nullptr) {
        return -1;
    }
    sListSlot* slot = slotOf(row);
    if (slot == nullptr) {
        return 0;
    }
    const int size = systemListTemplates[row].maxElementsInList;
    int count = 0;
    SlotGuard guard(slot);
    // Stops at the first invalid entry or when out is full, whichever comes first; a negative
    // capacity copies nothing and gives 0.
    for (; count < size && count < capacity && isValid(slot->entries[count]); ++count) {
        out[count] = slot->entries[count];
    }
    return count;
}

void registerListCallback(tListCallback cb) { s_listCallback.store(cb); }

void listPrintContent() {
    for (int row = 0; row < numLists; ++row) {
        const ListTemplate& t = systemListTemplates[row];
        // Printing works on a copy, so the list's lock is not held during the output.
        std::vector<ListInstance> copy(t.maxElementsInList);
        int count = listCopyEntries(t.listID, copy.data(), t.maxElementsInList);
        std::printf("Content of list %u:\n", static_cast<unsigned>(t.listID));
        for (int i = 0; i < count; ++i) {
            std::printf(">> Element %d: %u/%u\n", i, static_cast<unsigned>(copy[i].unitID),
                        static_cast<unsigned>(copy[i].Func));
        }
        if (count < t.maxElementsInList) {
            std::printf(">> Element %d is invalid (=end of list)\n", count);
        }
    }
}

// ---------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------

void listhelper_UnitUpdate(uint16_t unitId, uint8_t status, void* /*sender*/) {
    // The callback only queues the event; the entries are changed on the task, in the order in
    // which the commands were queued.
    listCommand item = makeCommand(unitId, 0, LIST_CMD_UNIT_STATUS);
    item.argument.unitStatus = status;
    (void)sendCommand(item);
}

void listhelper_FunctionUpdate(uint16_t srcUnitId, uint8_t FG, uint8_t* status, int length) {
    if (length < 1 || status == nullptr) {
        return;
    }
    // The copy always has room for a full group, so the task never reads
    // past a short report.
    auto* copy = static_cast<uint8_t*>(calloc(FUNCTION_STATUS_MAX_BYTES, 1));
    if (copy == nullptr) {
        return;
    }
    // Bytes behind a short report stay zero and read as absent: a report of 3 bytes covers rows 0
    // to 23, and row 24 onwards counts as absent. A longer report is cut to the buffer's size.
    std::memcpy(copy, status, std::min(length, FUNCTION_STATUS_MAX_BYTES));
    listCommand item = makeCommand(srcUnitId, FG, LIST_CMD_REMOTE_FUNCTIONS);
    item.argument.functionStatus = copy;
    // The task frees the buffer once the command is queued, so it may be freed here only when
    // sending failed.
    if (!sendCommand(item)) {
        free(copy);
    }
}

void listhelper_LocalFunctionUpdate(uint8_t FG) {
    (void)sendCommand(makeCommand(0, FG, LIST_CMD_LOCAL_FUNCTIONS));
}

void vmVarCallback(const tDAP* dap, uint8_t additionalInfo, void* /*sender*/) {
    if (dap == nullptr || !vmIsOwnUnit(dap->UnitId) || dap->FunctionGroup != kListVarGroup ||
        dap->FunctionNr != kListVarFunction) {
        return;
    }
    const uint16_t var = dap->VariableId;
    // Variable 502 queues the mode of list 2. Variable 1003 queues the fixed entry of list 3, but
    // only with additionalInfo 1. Numbers outside both ranges are ignored.
    if (var >= kListModeBase && var < kListModeBase + kListIdRange) {
        (void)sendCommand(makeCommand(var - kListModeBase, 0, LIST_CMD_LIST_MODE));
    } else if (var >= kFixedEntryBase && var < kFixedEntryBase + kListIdRange &&
               additionalInfo == 1) {
        (void)sendCommand(makeCommand(var - kFixedEntryBase, 0, LIST_CMD_FIXED_ENTRY));
    }
}

void listFilterVarChangedCb(const tDAP* dap, uint8_t /*varstatus*/, void* /*sender*/) {
    if (dap == nullptr || !isAnyFilter(*dap)) {
        return;
    }
    // Queueing from the task itself could block for good: sendCommand waits without limit for
    // room, and the task is the one that empties the queue.
    if (t_onListTask) {
        applyFilter(*dap); // the task's own hotlink reporting at once
        return;
    }
    listCommand item = makeCommand(dap->UnitId, dap->FunctionGroup, LIST_CMD_FILTER_VARIABLE);
    item.argument.filterVariable.function = dap->FunctionNr;
    item.argument.filterVariable.variableId = dap->VariableId;
    if (!sendCommand(item)) {
        std::printf("lists: queue full, filter update dropped\n");
    }
}

// ---------------------------------------------------------------------------
// The task
// ---------------------------------------------------------------------------

uint16_t listStartDelay(int cpuIdResult, const char* cpuIdText, int hostNameResult,
                        const char* hostName) {
    if (cpuIdResult == 0 && cpuIdText != nullptr) {
        // Base 0 accepts decimal, 0x and leading-0 octal text, and text without a number gives 0.
        // "0x1F4A" is 8010, so the delay is 10.
        return static_cast<uint16_t>(std::strtoul(cpuIdText, nullptr, 0) % kDelayRange);
    }
    if (hostNameResult != 0 || hostName == nullptr) {
        return 0;
    }
    uint32_t hash = kFnvOffset;
    for (const char* c = hostName; *c != '\0'; ++c) {
        // The product wraps at 32 bits, as the hash requires. The cast keeps a negative char from
        // spreading its sign into the upper bits. An empty name leaves the start value, and
        // 2166136261 % 1000 gives 261.
        hash = (hash ^ static_cast<uint8_t>(*c)) * kFnvPrime;
    }
    return static_cast<uint16_t>(hash % kDelayRange);
}

int listTaskSetup() {
    // Result 1 sends listTask into its idle loop; no queue exists then and no callback is
    // registered.
    if (keepsNoList()) {
        return 1;
    }
    t_onListTask = true;
    // addHotlink and removeHotlink are given this handle, so it has to be stored before the first
    // scan.
    s_taskHandle = posixOs_task_getCurrentTaskHandle();
    // Slots that exist already are kept, so set-up can run again after listTestReset without a
    // second allocation.
    if (s_slots.load(std::memory_order_acquire) == nullptr) {
        s_slots.store(makeSlots(), std::memory_order_release);
    }
    // Must exist before the callbacks below are registered, because they send to it from then on.
    s_queue = posixOs_queue_create(LIST_QUEUE_LENGTH, sizeof(listCommand), 0);
    VM_ASSERT(s_queue != nullptr, "listhelperQueue");
    (void)registerUNITInfochangedCB(listhelper_UnitUpdate);
    (void)registerVarchangedCB(vmVarCallback);
    (void)registerVarchangedCB(listFilterVarChangedCb);
    registerListHelperTask(listhelper_FunctionUpdate, listhelper_LocalFunctionUpdate);
    return 0;
}

void listTaskSetScanDelay(uint16_t delay) { s_scanDelay = delay; }

void listTaskFirstScan(uint16_t delay) {
    if (delay > 0) {
        vTaskDelay(delay);
    }
    // The modes come before the scan, so a fixed entry is in place with its shown bit when the
    // scan adds the functions around it. The scan itself gets 0, as the wait is already over.
    for (int row = 0; row < numLists; ++row) {
        setListMode(systemListTemplates[row].listID, true);
    }
    scanUnit(0, 0);
}

int listTaskServe(portTickType wait) {
    listCommand item = {};
    // Result 0 means that no command came within wait; 1 stands for a served command and -1 for an
    // unknown one.
    if (posixOs_queue_receive(s_queue, &item, wait, 0) != 1) {
        return 0;
    }
    return serveCommand(item) ? 1 : -1;
}

void listTask(void* /*param*/) {
    if (listTaskSetup() != 0) {
        for (;;) {
            vTaskDelay(kIdleSleepMs);
        }
    }
    // The board may leave the CPU id untouched: start from a zeroed text.
    char cpuId[kCpuIdTextSize] = {};
    int cpuIdResult = BSP_Ioctl(BSP_GETCPUID, cpuId);
    // Guarantees an end for strtoul even if the board filled the whole buffer.
    cpuId[kCpuIdTextSize - 1] = '\0';
    char hostName[BSP_HOSTNAME_SIZE] = {};
    // The host name is asked for only when the CPU id could not be read; otherwise -1 marks it as
    // not available.
    int hostNameResult = cpuIdResult == 0 ? -1 : BSP_Ioctl(BSP_GETHOSTNAME, hostName);
    uint16_t delay = listStartDelay(cpuIdResult, cpuId, hostNameResult, hostName);
    listTaskSetScanDelay(delay);
    listTaskFirstScan(delay);
    while (listTaskServe(portMAX_DELAY) >= 0) {
    }
}

#ifdef QOR_TEST_BUILD
void listTestReset() {
    // Stops further function reports before the queue is drained and deleted.
    registerListHelperTask(nullptr, nullptr);
    // The slots stay (the templates are the same for the whole test binary);
    // their entries become free again.
    if (sListSlot* slots = s_slots.load()) {
        for (int row = 0; row < numLists; ++row) {
            if (slots[row].entries != nullptr) {
                SlotGuard guard(&slots[row]);
                clearList(slots[row].entries, systemListTemplates[row].maxElementsInList);
            }
        }
    }
    listCommand item = {};
    while (s_queue != nullptr && posixOs_queue_receive(s_queue, &item, 0, 0) == 1) {
        // A command still waiting owns its status buffer, and the task will not serve it any more,
        // so the buffer is freed here.
        if (item.command == LIST_CMD_REMOTE_FUNCTIONS) {
            free(item.argument.functionStatus);
        }
    }
    posixOs_queue_delete(s_queue);
    s_queue = nullptr;
    s_listCallback.store(nullptr);
    s_changeObserver.store(nullptr);
    s_scanDelay = 0;
    s_taskHandle = nullptr;
    // The flag is per thread, so this clears it for the calling thread only.
    t_onListTask = false;
    s_filterHotlinks.clear();
}

void listTestSetChangeObserver(void (*observer)(uint8_t listID)) {
    s_changeObserver.store(observer);
}

xQueueHandle listTestQueue() { return s_queue; }
#endif
