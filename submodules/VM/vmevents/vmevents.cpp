/*
 * Turns written alarm variables into events and keeps these in the active alarm slots and in the
 * event history. vmEvents_installHooks connects vmEvents_alarmWritten to the variable manager; a
 * raised alarm then marks its class in the function's summary and goes to setVMEventUnit, while an
 * acknowledgement sends a going event for each alarm variable of the function. setVMEventUnit
 * picks and writes a slot under the event lock, notifies after releasing it, and hands events of
 * unit 0 on to the history, which is changed under vmSem. The other functions look up event texts
 * and levels in the resource tables and pass alarm messages to registered callbacks.
 */
#include "vmevents.h"

#include <atomic>
#include <cstring>

#include "VMLock.h"
#include "timeconversion.h"
#include "vmAccess.h"
#include "vmDefLookup.h"
#include "vmHooks.h"
#include "vmProperties.h"
#include "vmlang.h"
#include "vmtime.h"

namespace {

// Registrations beyond this number are ignored.
constexpr int kMaxAlarmCbs = 5;
constexpr uint8_t kAlarmOff = 0;
constexpr uint8_t kAlarmNeutral = 2;
// Variable 0 of an alarm function: its summary; writing 2 acknowledges.
constexpr uint16_t kSummaryVariable = 0;
constexpr uint8_t kAcknowledgeAll = 2;
// The class sits above the three low bits of the summary.
constexpr uint8_t kClassShift = 3;
// Stands in both the time and the date of Disappear while an event has not gone.
constexpr uint16_t kStillPresent = 0xFFFF;
constexpr int kMinutesPerHour = 60;
constexpr const char* kNoText = "---";

AlarmCbF g_alarmCbs[kMaxAlarmCbs] = {};
// Number of filled places in g_alarmCbs, counted from the front; readers go no further than this.
std::atomic<int> g_numAlarmCbs{0};

// Serialises raising events, so two threads never choose one empty slot.
// Taken before vmSem, never while notifying.
lock_t eventLock() {
    // A local static is created once, on the first call, even when several threads arrive
    // together.
    static lock_t lock = posixOs_mutex_create(queueQUEUE_TYPE_RECURSIVE_MUTEX);
    return lock;
}

tTIME_DATE now() {
    ST_CLOCK c{};
    toClock(getCurrentTime(), &c);
    // The time is the minute of the day: 14:35 gives 14 * 60 + 35 = 875.
    return tTIME_DATE{static_cast<uint16_t>(c.hou * kMinutesPerHour + c.min), toDays(&c)};
}

// Both dates stay 0, so an empty entry does not count as still present.
tREPORT_ENTRY emptyEntry() {
    tREPORT_ENTRY e{};
    e.ErrorTyp = VM_EVENT_EMPTY;
    e.ErrorCode = 0xFFFF;
    e.Source = 0xFFFF;
    e.FctGroup = 0xFF;
    e.FctNumber = 0xFF;
    return e;
}

tREPORT_ENTRY makeEntry(uint8_t typ, uint16_t code, uint16_t source, uint8_t fg, uint8_t fn) {
    // The other arguments are dropped for the empty type, so that all empty entries look alike.
    if (typ == VM_EVENT_EMPTY) {
        return emptyEntry();
    }
    tREPORT_ENTRY e{};
    e.ErrorTyp = typ;
    e.ErrorCode = code;
    e.Source = source;
    e.FctGroup = fg;
    e.FctNumber = fn;
    e.Appearance = now();
    return e;
}

// Leaves the source out on purpose: chooseSlot treats another source as the same event, and
// insertRBEntryVM compares the source itself.
bool sameEvent(const tREPORT_ENTRY& a, uint8_t typ, uint16_t code, uint8_t fg, uint8_t fn) {
    return a.ErrorTyp == typ && a.ErrorCode == code && a.FctGroup == fg && a.FctNumber == fn;
}

bool stillPresent(const tREPORT_ENTRY& e) {
    return e.Disappear.Time == kStillPresent && e.Disappear.Date == kStillPresent;
}

// The slots are consecutive variables of group 0, function 0, so slot 2 is VM_ACTIVE_ALARM_FIRST +
// 2.
bool readSlot(uint16_t unitId, uint8_t slot, tREPORT_ENTRY* e) {
    const int8_t r = getVMValueSized(unitId, 0, 0, VM_ACTIVE_ALARM_FIRST + slot, e, sizeof *e);
    return r == 0 || r == 10; // "not yet received" still holds an entry
}

// Writes a slot without notification; the caller notifies after the event
// lock is released. true when written.
bool writeSlotQuietly(uint16_t unitId, uint8_t slot, const tREPORT_ENTRY& e, void* sender) {
    return setVMValueNoBlockUseCB(unitId, 0, 0, VM_ACTIVE_ALARM_FIRST + slot, &e, 0, sender) == 0;
}

// The slot to write for the event and its new entry; -1 when none.
int chooseSlot(uint16_t unitId, uint8_t typ, uint16_t code, uint16_t source, uint8_t fg, uint8_t fn,
               tREPORT_ENTRY* out, bool* matched) {
    // Needs two passes. An empty slot may lie before the one that already holds the event, so
    // every slot is compared first; taking the first empty one at once would enter the event
    // twice. The caller holds the event lock from here until the slot is written.
    tREPORT_ENTRY slot{};
    for (uint8_t i = 0; i < VM_ACTIVE_ALARMS; ++i) {
        if (readSlot(unitId, i, &slot) && sameEvent(slot, typ, code, fg, fn)) {
            *matched = true;
            // Nothing to write for a plain repeat, but *matched is already set, which also keeps
            // the repeat out of the history.
            if (slot.Source == source) {
                return -1;
            }
            // Only the source changes; the time of appearance stays that of the first report.
            slot.Source = source;
            *out = slot;
            return i;
        }
    }
    const bool going = (typ & VM_EVENT_GOING) != 0;
    // A slot holds the event as it came, without the going bit, so a going event is compared by
    // its category alone.
    const uint8_t category = typ & VM_EVENT_CATEGORY_MASK;
    for (uint8_t i = 0; i < VM_ACTIVE_ALARMS; ++i) {
        if (!readSlot(unitId, i, &slot)) {
            continue;
        }
        // With no empty slot left the result is -1 and *matched stays false, so the event is still
        // offered to the history.
        if (!going && slot.ErrorTyp == VM_EVENT_EMPTY) {
            *out = makeEntry(typ, code, source, fg, fn);
            return i;
        }
        // The source is not compared here. The slot becomes empty in place and the others do not
        // move up; the next new event may fill the gap.
        if (going && sameEvent(slot, category, code, fg, fn)) {
            *out = emptyEntry();
            return i;
        }
    }
    return -1;
}

const ResourceEventcategory* findCategory(uint16_t unitId, uint8_t errorTyp) {
    if (errorTyp == VM_EVENT_EMPTY) {
        return nullptr;
    }
    const int d = getResourceEventsDefinitionIndex(static_cast<uint8_t>(getDeviceType(unitId)));
    // An unknown device type gives d = -1, which this call answers with -1 as well, so the array
    // below is never indexed with it.
    const int c = getResourceEventCategoryIndexById(d, errorTyp);
    return c < 0 ? nullptr : &ResourceEventsDefinitionArray[d].pResourceEventCategories[c];
}

// An alarm variable carries its class in its maximum property. The byte is copied while vmSem is
// held, so the pointer is not used after the release.
bool readAlarmClass(uint16_t unitId, uint8_t fg, uint8_t fn, uint16_t variableId, uint8_t* cls) {
    VMLockGuard lock(vmSem);
    const void* max = getMaxPropPtr(unitId, fg, fn, variableId);
    if (max == nullptr) {
        return false;
    }
    *cls = *static_cast<const uint8_t*>(max);
    return true;
}

// The class bit goes into the summary in one step, so that two alarms raised
// at once both keep theirs.
void raiseAlarm(const tDAP& dap, uint16_t source, void* sender) {
    // Class 1 becomes 8 in the summary and class 2 becomes 16; the cast to a byte leaves room for
    // classes up to 31. If the class is unknown or the summary cannot be set, no event is raised.
    uint8_t cls = 0;
    if (!readAlarmClass(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, &cls) ||
        setVMValueBits(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, kSummaryVariable,
                       static_cast<uint8_t>(cls << kClassShift), sender) != 0) {
        return;
    }
    // The event is kept under unit 0 whichever unit raised it; that unit survives in the source,
    // and the variable's number serves as event code.
    setVMEventUnit(0, cls, dap.VariableId, source, dap.FunctionGroup, dap.FunctionNr, sender);
}

// Ends the events of every alarm variable of the function and clears them.
void acknowledgeAll(const tDAP& dap, uint16_t source, uint8_t useCB, void* sender) {
    // Zero is neither an active alarm value nor the acknowledge command, so writing it back cannot
    // raise an alarm or start another acknowledgement.
    const uint8_t zero = 0;
    // Counts table rows, not variable numbers; the first missing row ends the loop.
    for (uint16_t i = 0;; ++i) {
        const DataCfg* row = getDataCfgByIndex(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, i);
        if (row == nullptr) {
            break;
        }
        uint8_t cls = 0;
        if (row->ID == kSummaryVariable || vmTypeOf(row) != VMT_ALARM ||
            !readAlarmClass(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, row->ID, &cls)) {
            continue;
        }
        // Sent for each alarm variable, active or not. One without an open entry does no harm, as
        // insertRBEntryVM then finds nothing to end.
        setVMEventUnit(0, cls | VM_EVENT_GOING, row->ID, source, dap.FunctionGroup, dap.FunctionNr,
                       sender);
        (void)setVMValueNoBlockUseCB(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, row->ID, &zero,
                                     useCB, sender);
    }
    (void)setVMValueNoBlockUseCB(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, kSummaryVariable,
                                 &zero, useCB, sender);
}

bool isPersistentRow(const DataCfg* row) {
    // A row without fixed properties counts as not persistent.
    const FixedProps* fixed = vmFixedOf(row);
    return fixed != nullptr && fixed->Persistent_Dez >= FIXED_PERSISTENT_MIN;
}

} // namespace

void setVMEventUnit(uint16_t unitId, uint8_t ErrorTyp, uint16_t ErrorCode, uint16_t Source,
                    uint8_t FctGroup, uint8_t FctNumber, void* sender) {
    int written = -1;
    bool matched = false;
    {
        // Held over both choosing and writing, so no other event can take the slot in between. The
        // block ends before the notification, so receivers do not run under this lock.
        VMLockGuard lock(eventLock());
        tREPORT_ENTRY entry{};
        const int slot =
            chooseSlot(unitId, ErrorTyp, ErrorCode, Source, FctGroup, FctNumber, &entry, &matched);
        if (slot >= 0 && writeSlotQuietly(unitId, static_cast<uint8_t>(slot), entry, sender)) {
            written = slot;
        }
    }
    // Only a slot really written is announced.
    if (written >= 0) {
        vmNotifyValue(vmMakeDap(0, 0, 0, static_cast<uint16_t>(VM_ACTIVE_ALARM_FIRST + written)), 1,
                      sender);
    }
    // Going events get here too, as the search for them leaves matched false. An event that found
    // no free slot is recorded as well; a repeat of an active one is not.
    if (!matched && unitId == 0) {
        const tDAP history = vmMakeDap(0, 0, 0, DAPEventHistory);
        (void)insertRBEntry(0, &history, ErrorTyp, ErrorCode, Source, FctGroup, FctNumber, sender);
    }
}

void setVMEvent(uint8_t ErrorTyp, uint16_t ErrorCode, uint16_t Source, uint8_t FctGroup,
                uint8_t FctNumber, void* sender) {
    setVMEventUnit(0, ErrorTyp, ErrorCode, Source, FctGroup, FctNumber, sender);
}

int8_t setActiveAlarm(uint16_t unitId, const tDAP* activeAlarmDap, uint8_t ErrorTyp,
                      uint16_t ErrorCode, uint16_t Source, uint8_t FctGroup, uint8_t FctNumber,
                      void* sender) {
    if (activeAlarmDap == nullptr) {
        return -1;
    }
    // Writes the entry straight into the given variable, with no slot search and no history. The
    // unit comes from unitId; the one inside activeAlarmDap is not used.
    const tREPORT_ENTRY e = makeEntry(ErrorTyp, ErrorCode, Source, FctGroup, FctNumber);
    return setVMValueSized(unitId, activeAlarmDap->FunctionGroup, activeAlarmDap->FunctionNr,
                           activeAlarmDap->VariableId, &e, sizeof e, sender);
}

int8_t insertRBEntry(uint16_t unitId, const tDAP* EventHistoryDAP, uint8_t ErrorTyp,
                     uint16_t ErrorCode, uint16_t Source, uint8_t FctGroup, uint8_t FctNumber,
                     void* sender) {
    // Tested first, so another unit gets 0 even with a null EventHistoryDAP, and nothing is
    // recorded.
    if (unitId != 0) {
        return 0;
    }
    if (EventHistoryDAP == nullptr) {
        return -1;
    }
    tREPORT_ENTRY e = makeEntry(ErrorTyp, ErrorCode, Source, FctGroup, FctNumber);
    // Marks the entry as open, which a later going event needs in order to find it.
    e.Disappear = tTIME_DATE{kStillPresent, kStillPresent};
    return insertRBEntryComplete(EventHistoryDAP->UnitId, EventHistoryDAP->FunctionGroup,
                                 EventHistoryDAP->FunctionNr, EventHistoryDAP->VariableId, &e,
                                 VM_HISTORY_INSERT, sender);
}

// Changes the stored history directly, so the caller holds vmSem as insertRBEntryComplete does.
// Returns 0 when the history was changed, 1 when a going event found no open entry, and -1 for a
// null entry, a variable that is not a history or one without local storage.
int8_t insertRBEntryVM(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const tREPORT_ENTRY* Entry, uint8_t InsertIndex,
                       uint8_t insertResetAsEntry) {
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    void* cell = vmLocalCell(unitId, functionGroup, functionNr, row);
    if (Entry == nullptr || vmTypeOf(row) != VMT_REPORT || cell == nullptr) {
        return -1;
    }
    tREPORT_ENTRY history[VM_REPORT_ENTRIES];
    // The work is done on a copy and written back whole; memcpy asks nothing of the cell's
    // alignment.
    memcpy(history, cell, sizeof history);
    int8_t result = 0;
    // An index inside the history overwrites that one entry; anything beyond it means insertion,
    // with the going events handled apart.
    if (InsertIndex < VM_REPORT_ENTRIES) {
        history[InsertIndex] = *Entry;
        memcpy(cell, history, sizeof history);
        return 0;
    }
    if ((Entry->ErrorTyp & VM_EVENT_GOING) != 0) {
        const uint8_t category = Entry->ErrorTyp & VM_EVENT_CATEGORY_MASK;
        result = 1;
        // Only an entry still present goes: an acknowledgement ends every
        // alarm of its function, and must not move the time an event that
        // went before it went.
        for (tREPORT_ENTRY& h : history) {
            if (sameEvent(h, category, Entry->ErrorCode, Entry->FctGroup, Entry->FctNumber) &&
                h.Source == Entry->Source && stillPresent(h)) {
                // The going entry was stamped when it was made, so its appearance is the moment
                // the event ended.
                h.Disappear = Entry->Appearance;
                result = 0;
                // New entries are inserted at index 0, so the search meets the latest insertion
                // first and ends only that one.
                break;
            }
        }
        // With 0 a going event only closes its old entry. Otherwise it also becomes an entry of
        // its own below, and the result is 0 even if nothing was closed.
        if (insertResetAsEntry == 0) {
            memcpy(cell, history, sizeof history);
            return result;
        }
    }
    // Each entry moves back one place and the last one drops out. The ranges overlap, which
    // memmove allows and memcpy does not.
    memmove(&history[1], &history[0], sizeof(tREPORT_ENTRY) * (VM_REPORT_ENTRIES - 1));
    history[0] = *Entry;
    memcpy(cell, history, sizeof history);
    return 0;
}

int8_t insertRBEntryComplete(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint16_t variableId, const tREPORT_ENTRY* OneEntry,
                             uint8_t InsertIndex, void* sender) {
    if (vmIsExternal(unitId)) {
        return 1; // remote histories are not kept here
    }
    int8_t result;
    {
        // Released before the notification and the persistence hook below, so neither is called
        // with this guard still holding vmSem.
        VMLockGuard lock(vmSem);
        result = insertRBEntryVM(unitId, functionGroup, functionNr, variableId, OneEntry,
                                 InsertIndex, 0);
    }
    // A going event that closed nothing gives 1, and then nobody is notified and nothing is
    // stored.
    if (result == 0) {
        vmNotifyValue(vmMakeDap(0, functionGroup, functionNr, variableId), 1, sender);
        if (isPersistentRow(getDataCfg(unitId, functionGroup, functionNr, variableId))) {
            (void)g_vmHooks.persistenceStoreValue(functionGroup, functionNr, variableId, sender);
        }
    }
    return result;
}

const char* getEventText(uint16_t unitId, uint8_t errorTyp, uint16_t errorCode) {
    const ResourceEventcategory* category = findCategory(unitId, errorTyp);
    if (category == nullptr) {
        return kNoText;
    }
    // The id is searched for, since it is not the index in the table. The text comes in the
    // language active at the time of the call.
    for (uint16_t i = 0; i < category->nrOfEvents; ++i) {
        if (category->pResourceEvents[i].ResourceEventId == errorCode) {
            return getLDString(getActLang(), category->pResourceEvents[i].ResourceEventNameId);
        }
    }
    return kNoText;
}

int getEventCategoryLevel(uint16_t unitId, uint8_t errorTyp) {
    const ResourceEventcategory* category = findCategory(unitId, errorTyp);
    // -1 stands for an unknown device type, an unknown category or the empty type.
    return category == nullptr ? -1 : category->ResourceEventCategoryLevel;
}

// The result is an index for the two lookups below, which accept its -1 and pass it on as their
// own.
int getResourceEventsDefinitionIndex(uint8_t DeviceType) {
    for (uint16_t i = 0; i < ResourceEventsDefinitionEntries; ++i) {
        if (ResourceEventsDefinitionArray[i].DeviceType == DeviceType) {
            return i;
        }
    }
    return -1;
}

int getResourceEventCategoryIndexById(int definitionIndex, uint8_t categoryId) {
    if (definitionIndex < 0 || definitionIndex >= ResourceEventsDefinitionEntries) {
        return -1;
    }
    const ResourceEventsDefinition& d = ResourceEventsDefinitionArray[definitionIndex];
    for (uint8_t i = 0; i < d.nrOfEventCategories; ++i) {
        if (d.pResourceEventCategories[i].ResourceEventCategoryId == categoryId) {
            return i;
        }
    }
    return -1;
}

int getResourceEventIndexById(int definitionIndex, int categoryIndex, uint16_t eventId) {
    // The definition index is checked before it is used to read the category count, so the order
    // of these tests must stay.
    if (definitionIndex < 0 || definitionIndex >= ResourceEventsDefinitionEntries ||
        categoryIndex < 0 ||
        categoryIndex >= ResourceEventsDefinitionArray[definitionIndex].nrOfEventCategories) {
        return -1;
    }
    const ResourceEventcategory& c =
        ResourceEventsDefinitionArray[definitionIndex].pResourceEventCategories[categoryIndex];
    for (uint16_t i = 0; i < c.nrOfEvents; ++i) {
        if (c.pResourceEvents[i].ResourceEventId == eventId) {
            return i;
        }
    }
    return -1;
}

void RegisterAlarmMsgCB(AlarmCbF cb) {
    const int n = g_numAlarmCbs.load();
    if (n < kMaxAlarmCbs) {
        // Filled before the count is raised, so alarmUpdated on another thread never reaches a
        // place not yet set. Reading and raising the count are separate steps, so registrations
        // have to come one after another.
        g_alarmCbs[n] = cb;
        g_numAlarmCbs.store(n + 1);
    }
}

void alarmUpdated(uint16_t unitId, uint8_t varOffset, uint8_t typ, uint32_t time, uint8_t fg,
                  uint8_t func) {
    // Read once, so a callback registered during this run is first called at the next alarm.
    const int n = g_numAlarmCbs.load();
    for (int i = 0; i < n; ++i) {
        // A null callback can be registered; it takes up a place but is skipped here.
        if (g_alarmCbs[i] != nullptr) {
            g_alarmCbs[i](unitId, varOffset, typ, time, fg, func);
        }
    }
}

void vmEvents_alarmWritten(const tDAP* dap, const void* value, uint8_t changed, uint8_t useCB,
                           void* sender) {
    if (dap == nullptr || value == nullptr) {
        return;
    }
    // Alarm and summary values are both read as one byte.
    const uint8_t v = *static_cast<const uint8_t*>(value);
    // Unit 0 means the local device, so its real unit number is put into the event.
    const uint16_t source = dap->UnitId == 0 ? getMyUnitId() : dap->UnitId;
    if (dap->VariableId != kSummaryVariable) {
        // Raised on a change to an active value only, so a repeated poll of an
        // active alarm does not flood the history.
        if (changed != 0 && v != kAlarmOff && v != kAlarmNeutral) {
            raiseAlarm(*dap, source, sender);
        }
        return;
    }
    // A summary holding class bits is at least 8 and so is never taken for this command; other
    // values need no action.
    if (v == kAcknowledgeAll) {
        acknowledgeAll(*dap, source, useCB, sender);
    }
}

// Has to run before alarm writes can reach this code through the hook.
void vmEvents_installHooks() { g_vmHooks.alarmWritten = vmEvents_alarmWritten; }

#ifdef QOR_TEST_BUILD
void vmEvents_testReset() {
    for (AlarmCbF& cb : g_alarmCbs) {
        cb = nullptr;
    }
    // Places and count are cleared together, so the next registration starts at place 0 again.
    g_numAlarmCbs.store(0);
}
#endif
