// Alarm status of the UI: lists of the active alarms, the LEDs, the alarm
// sound and the published alarm.

#include "AlarmStatSync.h"

#include "uiQueue.h"
#include "screenVariable.h"
#include "timeconversion.h"
#include "uiutils.h"
#include "vmDefTypes.h"
#include "vmHelper.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Levels 0 (unknown) to 4.
constexpr uint8_t NUM_LEVELS = 5;
constexpr uint8_t LEVEL_RED_AND_SOUND = 4;
constexpr uint8_t LEVEL_RED = 3;
// An alarm update is dropped once the UI queue holds this many items, so
// that alarms cannot crowd out the rest of the UI's updates.
constexpr unsigned long MAX_QUEUED_ALARMS = 101;
constexpr uint32_t FUNC_NONE = 0xFFFFFFFF;
constexpr uint16_t UNIT_NONE = 0xFFFF;
// Lies outside the range of a uint8_t slot, so it never equals the slot of a stored alarm in
// publishAlarm.
constexpr int16_t SLOT_NONE = -1;
// The list variables of function (0, 89, 0): mode at list id + 2, function
// selector at list id + 300.
constexpr uint8_t FG_LISTS = 89;
// For list id 1000, the mode is variable 1002 and the function selector is variable 1300.
constexpr uint16_t LIST_MODE_OFFSET = 2;
constexpr uint16_t LIST_FUNC_OFFSET = 300;
constexpr uint8_t LIST_MODE_FUNCTION = 2;

// One active alarm, linked into two lists at once: the list of all alarms and the list of its
// level. It must leave both before it is freed, so entries are deleted through removeEntry.
struct alarmStatEntry {
    alarmStatEntry* nextInList;
    alarmStatEntry* prevInList;
    alarmStatEntry* nextInLevel;
    alarmStatEntry* prevInLevel;
    AlarmData data;
    // The level the entry was inserted with: removal unlinks it from this
    // list even when the type's level has changed since.
    uint8_t level;
};

alarmStatEntry* alarmEntries = nullptr;
// List heads by level. Index 0 holds alarms whose level is 0 or out of range: LEDs, sound and
// published alarm behave as if these were absent, but they still count towards the class.
alarmStatEntry* alarmLevelStart[NUM_LEVELS] = {};
// Unit and slot last written to the screen variables, so that publishAlarm can skip a repeated
// write.
uint16_t highestEntryUnit = UNIT_NONE;
int16_t highestEntryVarIndex = SLOT_NONE;
int publishedClass = -1; // none published yet
std::vector<alarmFilterCfg> filterCfg;
int failAllocations = 0;

// The two lists share their code through these member pointers.
struct Links {
    alarmStatEntry* alarmStatEntry::*next;
    alarmStatEntry* alarmStatEntry::*prev;
};
constexpr Links kAll = {&alarmStatEntry::nextInList, &alarmStatEntry::prevInList};
constexpr Links kLevel = {&alarmStatEntry::nextInLevel, &alarmStatEntry::prevInLevel};

// Newest first: before the first entry whose time is not later, so among
// equal times the newest insertion comes first.
void insertSorted(alarmStatEntry*& head, alarmStatEntry* entry, const Links& l) {
    alarmStatEntry* prev = nullptr;
    alarmStatEntry* at = head;
    // With times 50, 30, 10 and a new 30, the walk passes 50 and stops at the old 30, so the new
    // entry lands between 50 and the old 30.
    while (at != nullptr && at->data.time > entry->data.time) {
        prev = at;
        at = at->*l.next;
    }
    entry->*l.prev = prev;
    entry->*l.next = at;
    if (at != nullptr) {
        at->*l.prev = entry;
    }
    // Without a predecessor the entry becomes the head, which also covers the empty list.
    if (prev != nullptr) {
        prev->*l.next = entry;
    } else {
        head = entry;
    }
}

// Takes the entry out of one list without freeing it. The head must belong to the list that the
// links select; it moves only when the entry was first.
void unlink(alarmStatEntry*& head, alarmStatEntry* entry, const Links& l) {
    if (entry->*l.prev != nullptr) {
        entry->*l.prev->*l.next = entry->*l.next;
    }
    if (entry->*l.next != nullptr) {
        entry->*l.next->*l.prev = entry->*l.prev;
    }
    if (head == entry) {
        head = entry->*l.next;
    }
}

void removeEntry(alarmStatEntry* entry) {
    unlink(alarmEntries, entry, kAll);
    unlink(alarmLevelStart[entry->level], entry, kLevel);
    delete entry;
}

// Unit and slot together identify an alarm. At most one entry matches, because processAlarm
// removes the old entry before it inserts the replacement.
alarmStatEntry* findEntry(uint16_t unitId, uint8_t varOffset) {
    for (alarmStatEntry* e = alarmEntries; e != nullptr; e = e->nextInList) {
        if (e->data.unitId == unitId && e->data.varOffset == varOffset) {
            return e;
        }
    }
    return nullptr;
}

// Unit and slot are left out of the comparison because findEntry has already matched them.
bool sameAlarm(const AlarmData& a, const AlarmData& b) {
    return a.typ == b.typ && a.time == b.time && a.fg == b.fg && a.func == b.func;
}

alarmStatEntry* newEntry(const AlarmData& data, uint8_t level) {
    if (failAllocations > 0) {
        --failAllocations;
        return nullptr;
    }
    // The nothrow form turns lack of memory into a null that processAlarm can handle. The entry is
    // not linked into either list yet.
    alarmStatEntry* entry = new (std::nothrow) alarmStatEntry{};
    if (entry != nullptr) {
        entry->data = data;
        entry->level = level;
    }
    return entry;
}

uint8_t highestLevel() {
    // The loop ends before 0, so a result of 0 means either no alarm or only alarms of level 0.
    for (uint8_t level = NUM_LEVELS - 1; level > 0; --level) {
        if (alarmLevelStart[level] != nullptr) {
            return level;
        }
    }
    return 0;
}

void writeLed(const tDAP& led, uint8_t on) {
    (void)setVMValueSized(led.UnitId, led.FunctionGroup, led.FunctionNr, led.VariableId, &on,
                          sizeof on, nullptr);
}

void updateLedsAndSound(uint8_t level) {
    // Levels 0 to 2 give green alone, level 3 gives green and red together, and level 4 gives red
    // alone with the sound.
    const uint8_t green = level == LEVEL_RED_AND_SOUND ? 0 : 1;
    const uint8_t red = level >= LEVEL_RED ? 1 : 0;
    writeLed(DAP_LED_GREEN, green);
    writeLed(DAP_LED_RED, red);
    if (level == LEVEL_RED_AND_SOUND) {
        piezoAlarm();
    } else {
        piezoAlarmStop();
    }
}

// The level must come from highestLevel: above 0 the head of its list is dereferenced without a
// check.
void publishAlarm(uint8_t level) {
    if (level == 0) {
        // Forgetting the last alarm lets the same unit and slot be published again when it comes
        // back.
        highestEntryUnit = UNIT_NONE;
        highestEntryVarIndex = SLOT_NONE;
        (void)setFullScreenVar(ALARM_UNIT_SCREEN_VAR, UNIT_NONE, 0xFF, 0xFF);
        (void)setScreenVar(0, ALARM_SLOT_SCREEN_VAR);
        return;
    }
    const AlarmData& newest = alarmLevelStart[level]->data;
    // Only unit and slot are published, so a new type or time in the same slot needs no write
    // here.
    if (newest.unitId == highestEntryUnit && newest.varOffset == highestEntryVarIndex) {
        return;
    }
    highestEntryUnit = newest.unitId;
    highestEntryVarIndex = newest.varOffset;
    (void)setFullScreenVar(ALARM_UNIT_SCREEN_VAR, newest.unitId, 0, 0);
    (void)setScreenVar(newest.varOffset, ALARM_SLOT_SCREEN_VAR);
}

// The class is the error type without its going bit (bit 7).
constexpr uint8_t CLASS_MASK = 0x7F;

void publishHighestClass() {
    int highest = 0;
    for (const alarmStatEntry* e = alarmEntries; e != nullptr; e = e->nextInList) {
        if (e->data.typ != ALARM_TYPE_EMPTY) {
            // Types 0x82 and 0x01 give the classes 2 and 1, so 2 is published: the going bit does
            // not raise the class.
            highest = std::max(highest, static_cast<int>(e->data.typ & CLASS_MASK));
        }
    }
    if (highest != publishedClass) {
        publishedClass = highest;
        (void)setScreenVar(highest, ALARM_CLASS_SCREEN_VAR);
    }
}

// Derives the outputs from the lists, so it must run after a change to both lists is complete, not
// between the steps.
void updateOutputs() {
    const uint8_t level = highestLevel();
    updateLedsAndSound(level);
    publishAlarm(level);
    publishHighestClass();
}

// Removes every entry of the unit (every entry when all is set); true when
// one was removed.
bool removeEntriesOf(uint16_t unitId, bool all) {
    bool removed = false;
    alarmStatEntry* e = alarmEntries;
    while (e != nullptr) {
        // Fetched before the removal, because removeEntry frees e and its links with it.
        alarmStatEntry* next = e->nextInList;
        if (all || e->data.unitId == unitId) {
            removeEntry(e);
            removed = true;
        }
        e = next;
    }
    return removed;
}

void clearSlots() {
    tREPORT_ENTRY empty{};
    // This error type is ALARM_TYPE_EMPTY, which processAlarm takes as a slot without an alarm.
    empty.ErrorTyp = 0xFF;
    empty.ErrorCode = 0xFFFF;
    empty.Source = 0xFFFF;
    empty.FctGroup = 0xFF;
    empty.FctNumber = 0xFF;
    for (uint8_t slot = 0; slot < ALARM_SLOTS; ++slot) {
        (void)setVMValueSized(0, 0, 0, ALARM_SLOT_FIRST_VAR + slot, &empty, sizeof empty, nullptr);
    }
}

// A mode that cannot be read counts as 0, for which applyMode sets no function selector.
uint8_t readMode(uint16_t listId) {
    uint8_t mode = 0;
    if (getVMValueSized(0, FG_LISTS, 0, listId + LIST_MODE_OFFSET, &mode, sizeof mode) != 0) {
        return 0;
    }
    return mode;
}

uint32_t readFunc(uint16_t listId) {
    uint32_t func = FUNC_NONE;
    if (getVMValueSized(0, FG_LISTS, 0, listId + LIST_FUNC_OFFSET, &func, sizeof func) != 0) {
        return FUNC_NONE;
    }
    return func;
}

// The function selector that goes with a mode (others keep theirs).
void applyMode(alarmFilterCfg& cfg, uint16_t listId) {
    if (cfg.mode == LIST_MODE_FUNCTION) {
        cfg.func = readFunc(listId);
    } else if (cfg.mode < LIST_MODE_FUNCTION) {
        cfg.func = FUNC_NONE;
    }
}

void buildFilters() {
    filterCfg.clear();
    for (uint16_t row = 0; row < numLists; ++row) {
        const ListTemplate& lt = systemListTemplates[row];
        if ((lt.flags & LIST_FLAG_ALARM_STATUS) == 0) {
            continue;
        }
        // The record stores the template row, not the list id; vmCbAlarmPermissions looks the id
        // up again through that row.
        alarmFilterCfg cfg = {static_cast<uint8_t>(row), readMode(lt.listID), FUNC_NONE};
        applyMode(cfg, lt.listID);
        filterCfg.push_back(cfg);
    }
}

// Null is refused first, so a caller may dereference dap once this has returned true.
bool isOwnFunction(const tDAP* dap, uint8_t group) {
    return dap != nullptr && vmIsOwnUnit(dap->UnitId) && dap->FunctionGroup == group &&
           dap->FunctionNr == 0;
}

// Applies the report of one slot: an empty type removes the entry, an unchanged alarm does
// nothing, and anything else replaces the entry. Outputs are updated only after the lists have
// changed, so repeated reports cause no writes.
void processAlarm(const AlarmData* alarm) {
    if (alarm == nullptr || alarm->varOffset >= ALARM_SLOTS) {
        return;
    }
    alarmStatEntry* old = findEntry(alarm->unitId, alarm->varOffset);
    if (alarm->typ == ALARM_TYPE_EMPTY) {
        if (old != nullptr) {
            removeEntry(old);
            updateOutputs();
        }
        return;
    }
    if (old != nullptr && sameAlarm(old->data, *alarm)) {
        return;
    }
    const uint8_t level = getErrorLevel(alarm->unitId, alarm->typ);
    // Allocated before the old entry is removed, so that a failure keeps the old alarm listed. A
    // level of 5 or more is stored as 0, which keeps the index into alarmLevelStart in range.
    alarmStatEntry* entry = newEntry(*alarm, level < NUM_LEVELS ? level : 0);
    if (entry == nullptr) {
        return; // dropped; the lists and outputs stay as they were
    }
    if (old != nullptr) {
        // Replacing the entry instead of editing it puts it at the place of its new time and, if
        // the level differs, into the other level list.
        removeEntry(old);
    }
    insertSorted(alarmLevelStart[entry->level], entry, kLevel);
    insertSorted(alarmEntries, entry, kAll);
    updateOutputs();
}

} // namespace

void vmCbAlarmData(tDAP* dap, int /*status*/, void* /*argument*/) {
    if (!isOwnFunction(dap, 0) || dap->VariableId < ALARM_SLOT_FIRST_VAR ||
        dap->VariableId >= ALARM_SLOT_FIRST_VAR + ALARM_SLOTS ||
        getVMVariableType(0, 0, 0, dap->VariableId) != VMT_REPORT_ENTRY) {
        return;
    }
    tREPORT_ENTRY slot{};
    if (getVMValueSized(0, 0, 0, dap->VariableId, &slot, sizeof slot) != 0) {
        return;
    }
    // The unit is stored as 0 whichever own-unit number the callback carried, so later reports of
    // the slot find the same entry. The slot comes from the variable id: 29044 gives slot 2.
    const AlarmData alarm = {0,
                             static_cast<uint8_t>(dap->VariableId - ALARM_SLOT_FIRST_VAR),
                             slot.FctGroup,
                             slot.FctNumber,
                             slot.ErrorTyp,
                             TemTimeToUnixTimeStamp(slot.Appearance.Date, slot.Appearance.Time)};
    // Goes through the alarmStatEntries table, so a replaced process function receives these
    // alarms too.
    processAlarmInfo(&alarm);
}

void vmCbAlarmPermissions(tDAP* dap, int /*status*/, void* /*argument*/) {
    if (!isOwnFunction(dap, FG_LISTS)) {
        return;
    }
    for (alarmFilterCfg& cfg : filterCfg) {
        const uint16_t listId = systemListTemplates[cfg.listIndex].listID;
        if (dap->VariableId == listId + LIST_MODE_OFFSET) {
            const uint8_t mode = readMode(listId);
            // The selector is read again only when the mode really changed; a change of the
            // selector variable itself is handled by the branch below.
            if (mode != cfg.mode) {
                cfg.mode = mode;
                applyMode(cfg, listId);
            }
        } else if (dap->VariableId == listId + LIST_FUNC_OFFSET) {
            cfg.func = readFunc(listId);
        }
    }
}

// Acts on status 0 only. For another unit just its own alarms go; for the own unit the alarms of
// all units go and the slot variables are emptied.
void updateAlarmStatus(uint16_t unitId, uint8_t status, void* /*argument*/) {
    if (status != 0) {
        return;
    }
    if (!vmIsOwnUnit(unitId)) {
        if (removeEntriesOf(unitId, false)) {
            updateOutputs();
        }
        return;
    }
    (void)removeEntriesOf(unitId, true);
    updateOutputs();
    // The lists are already empty here, so an empty slot reported back through vmCbAlarmData finds
    // no entry and changes nothing.
    clearSlots();
}

void alarmStat_resync(void) {
    for (uint8_t slot = 0; slot < ALARM_SLOTS; ++slot) {
        tDAP dap = {0, 0, 0, static_cast<tVarId>(ALARM_SLOT_FIRST_VAR + slot)};
        vmCbAlarmData(&dap, 1, nullptr);
    }
}

namespace {

void initAlarms(void) {
    // Built before the callbacks are registered, because vmCbAlarmPermissions walks these records.
    buildFilters();
    cbUnion value{};
    value.varCb = vmCbAlarmData;
    (void)vmh_registerVMCb(VMH_CB_VALUE, value);
    value.varCb = vmCbAlarmPermissions;
    (void)vmh_registerVMCb(VMH_CB_VALUE, value);
    cbUnion unit{};
    unit.unitCb = updateAlarmStatus;
    (void)vmh_registerVMCb(VMH_CB_UNIT, unit);
    alarmStat_resync();
    // Needed even when all slots are empty: processAlarm then leaves the outputs alone, and
    // nothing else here would set their initial state.
    updateOutputs();
}

} // namespace

void send_data_to_queue(uint16_t unitId, uint8_t varOffset, uint8_t typ, uint32_t time, uint8_t fg,
                        uint8_t func) {
    xQueueHandle queue = vmQueue;
    // A missing queue is treated like a full one. With 100 items waiting the alarm is still sent;
    // with 101 it is dropped.
    if (queue == nullptr || posixOs_queue_get_num_messages(queue) >= MAX_QUEUED_ALARMS) {
        dbgLog("AlarmStat - send_data_to_queue: max Elements reached - ignore "
               "further!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        return;
    }
    updateCommand command{};
    command.commandType = UPDATE_ALARM;
    // The values follow the field order of AlarmData, not the parameter order: fg and func come
    // before typ and time.
    command.arguments.alarm = {unitId, varOffset, fg, func, typ, time};
    (void)posixOs_queue_send(queue, &command, 0, queueSEND_TO_BACK);
}

int hasLevelEvent(uint8_t level) {
    if (level >= NUM_LEVELS) {
        return 0;
    }
    return alarmLevelStart[level] != nullptr ? 1 : 0;
}

int alarmStat_getAlarm(uint8_t level, int index, AlarmData* alarm) {
    if (level >= NUM_LEVELS) {
        return 0;
    }
    // Level 0 selects all alarms here, whereas hasLevelEvent(0) looks only at the list of level 0.
    const bool all = level == 0;
    int count = 0;
    for (const alarmStatEntry* e = all ? alarmEntries : alarmLevelStart[level]; e != nullptr;
         e = all ? e->nextInList : e->nextInLevel) {
        // The walk goes on after a match because the total is returned. A negative index, or one
        // past the end, leaves alarm untouched.
        if (count == index && alarm != nullptr) {
            *alarm = e->data;
        }
        ++count;
    }
    return count;
}

#ifdef QOR_TEST_BUILD
void alarmStat_testReset(void) {
    (void)removeEntriesOf(0, true);
    highestEntryUnit = UNIT_NONE;
    highestEntryVarIndex = SLOT_NONE;
    // No class equals -1, so the next publishHighestClass writes its value even when that is 0.
    publishedClass = -1;
    filterCfg.clear();
    failAllocations = 0;
}

void alarmStat_testFailAllocations(int count) { failAllocations = count; }

// The returned pointer holds only until the records are rebuilt or cleared.
const alarmFilterCfg* alarmStat_testFilters(int* count) {
    *count = static_cast<int>(filterCfg.size());
    return filterCfg.data();
}

int alarmStat_testLevelTimes(uint8_t level, uint32_t* times, int max) {
    int n = 0;
    for (alarmStatEntry* e = level < NUM_LEVELS ? alarmLevelStart[level] : nullptr;
         e != nullptr && n < max; e = e->nextInLevel) {
        times[n++] = e->data.time;
    }
    return n;
}
#endif

namespace {

constexpr sAlarmStatEntries ALARM_ENTRIES = {initAlarms, processAlarm};

} // namespace

// Copied from a constant, so both pointers are set before any dynamic initialiser runs. The table
// stays writable so that its functions can be replaced.
sAlarmStatEntries alarmStatEntries = ALARM_ENTRIES;

const sAlarmStatEntries& alarmStat_defaultEntries(void) { return ALARM_ENTRIES; }

void initAlarmStat(void) { alarmStatEntries.init(); }

void processAlarmInfo(const AlarmData* alarm) { alarmStatEntries.process(alarm); }
