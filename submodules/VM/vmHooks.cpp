/*
 * Fills the table of replaceable services that the variable manager calls and defines the global
 * copy in use. Small local functions answer as an absent service would, while boardDefaults,
 * textDefaults and vmMirrorHooks each supply one nested group. The clock callback is the one entry
 * set to null here, so the other entries can be called without a null test.
 */
#include "vmHooks.h"

#include "VMUnit.h"
#include "VMUnitList.h"
#include "vmFunctionStatus.h"

namespace {

// Text that stands for a missing language text.
constexpr const char* kNoText = "---";
// The text services' codes for "not found" and "refused".
constexpr int8_t kNoTextFound = 1;
constexpr int8_t kTextRefused = -1;

void nothing() {}
int persistenceAbsent() { return 0; }
// The 0 means queued, so a writer does not take missing persistence for a refusal.
int persistenceStoreAbsent(uint8_t, uint8_t, uint16_t, void*) { return 0; }
void persistenceLimitsAbsent(uint8_t, uint8_t, uint16_t, void*) {}
void noAlarmBookkeeping(const tDAP*, const void*, uint8_t, uint8_t, void*) {}
uint32_t noClock() { return 0; }

int8_t textNone(const tDAP*, char*) { return kNoTextFound; }
int8_t textNoneEx(const tDAP*, char*, uint16_t) { return kNoTextFound; }
int8_t textRefused(const tDAP*, const char*) { return kTextRefused; }
int8_t textNoId(const tDAP*, uint16_t*, const char*) { return kNoTextFound; }
int8_t textNoListValue(const tDAP*, uint8_t, char*) { return kNoTextFound; }
// The literal has static lifetime: a caller may keep the pointer and must not free it.
const char* noLanguageText(uint8_t, uint16_t) { return kNoText; }
const char* noListText(uint8_t, uint16_t, uint8_t) { return kNoText; }
uint8_t firstLanguage() { return 0; }

// The storage's code for an unknown or unbound area.
constexpr int kNoArea = -2;

int noUserAreaRead(uint32_t, uint32_t, void*) { return kNoArea; }
int noUserAreaWrite(uint32_t, uint32_t, const void*) { return kNoArea; }

sVmBoardHooks boardDefaults() {
    // The braces make every entry null first. An entry added to the struct therefore needs an
    // assignment here, or its first call goes through a null pointer.
    sVmBoardHooks b{};
    b.readUserArea = noUserAreaRead;
    b.writeUserArea = noUserAreaWrite;
    b.restart = nothing;
    return b;
}

sVmTextHooks textDefaults() {
    sVmTextHooks t{};
    t.getNameByIdEx = textNoneEx;
    t.setNameById = textRefused;
    t.getIdByName = textNoId;
    t.getSetString = textNone;
    t.getSetStringByValue = textNoListValue;
    t.getLDinitText = textNone;
    t.getUnitString = textNone;
    t.setUnitString = textRefused;
    t.getLDString = noLanguageText;
    t.getLDLISTString = noListText;
    t.getActLang = firstLanguage;
    return t;
}

} // namespace

sVmHooks vmHooks_defaults() {
    sVmHooks h{};
    h.unitInSnapshot = vmul_unitInSnapshot;
    h.unitListSnapshot = vmul_snapshot;
    h.initUnitListCallbacks = initUnitListCallbacks;
    h.persistenceInit = persistenceAbsent;
    h.persistenceCreateTask = nothing;
    h.persistenceStoreValue = persistenceStoreAbsent;
    h.persistenceLimitsSet = persistenceLimitsAbsent;
    h.isFunctionBlocked = isFunctionBlocked;
    h.initBlockedFuncs = initBlockedFuncs;
    h.alarmWritten = noAlarmBookkeeping;
    h.VMTask_init = nothing;
    // Null is a valid state for this entry only: initVM tests it and then registers no clock
    // callback.
    h.timeSetCallback = nullptr;
    h.getMyDt = noClock;
    h.mirror = vmMirrorHooks();
    h.text = textDefaults();
    h.board = boardDefaults();
    return h;
}

// Filled while static objects are initialized. An initializer in another source file has no fixed
// order against this one, so entries are to be set from code that runs after that phase.
sVmHooks g_vmHooks = vmHooks_defaults();
