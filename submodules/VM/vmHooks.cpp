#include "vmHooks.h"

namespace {

// Text that stands for a missing language text.
constexpr const char* kNoText = "---";
// The mirror operations' code for "not mirrored".
constexpr int8_t kNotMirrored = 1;
// The text services' codes for "not found" and "refused".
constexpr int8_t kNoTextFound = 1;
constexpr int8_t kTextRefused = -1;

uint8_t noUnitList(uint16_t) { return 0; }
int noSnapshot(uint16_t*, int) { return -1; }
void nothing() {}
int persistenceAbsent() { return 0; }
int persistenceStoreAbsent(uint8_t, uint8_t, uint16_t, void*) { return 0; }
uint8_t notBlocked(uint8_t, uint8_t, uint16_t) { return 0; }
void noAlarmBookkeeping(const tDAP*, const void*, uint8_t, uint8_t, void*) {}
uint32_t noClock() { return 0; }

int8_t mirrorGet(const tDAP*, void*) { return kNotMirrored; }
int8_t mirrorSet(const tDAP*, const void*, uint8_t) { return kNotMirrored; }
int8_t mirrorOp(const tDAP*) { return kNotMirrored; }
uint8_t mirrorNoHotlink(const tDAP*) { return 0; }
void mirrorNoHotlinks(void (*)(const tDAP*)) {}
void mirrorFlags(const tDAP*, uint8_t) {}
int8_t mirrorText(const tDAP*, char*) { return kNotMirrored; }
int8_t mirrorTextEx(const tDAP*, char*, uint16_t) { return kNotMirrored; }
int8_t mirrorSetText(const tDAP*, const char*) { return kNotMirrored; }
const void* mirrorNoLimit(const tDAP*) { return nullptr; }
int8_t mirrorGetProp(const tDAP*, int8_t*) { return kNotMirrored; }
int8_t mirrorSetLimit(const tDAP*, const void*) { return kNotMirrored; }
int8_t mirrorSetProp(const tDAP*, int8_t) { return kNotMirrored; }
void mirrorNoUnit(uint16_t, void*) {}

int8_t textNone(const tDAP*, char*) { return kNoTextFound; }
int8_t textNoneEx(const tDAP*, char*, uint16_t) { return kNoTextFound; }
int8_t textRefused(const tDAP*, const char*) { return kTextRefused; }
int8_t textNoId(const tDAP*, uint16_t*, const char*) { return kNoTextFound; }
int8_t textNoListValue(const tDAP*, uint8_t, char*) { return kNoTextFound; }
const char* noLanguageText(uint8_t, uint16_t) { return kNoText; }
const char* noListText(uint8_t, uint16_t, uint8_t) { return kNoText; }

sVmMirrorHooks mirrorDefaults() {
    sVmMirrorHooks m{};
    m.getValue = mirrorGet;
    m.setValue = mirrorSet;
    m.resetValue = mirrorOp;
    m.addHotlink = mirrorOp;
    m.removeHotlink = mirrorOp;
    m.hasHotlink = mirrorNoHotlink;
    m.removeAllHotlinks = nothing;
    m.printHotlinks = mirrorNoHotlinks;
    m.setVarFlags = mirrorFlags;
    m.clrVarFlags = mirrorFlags;
    m.createDynamicFunctionGroup = mirrorOp;
    m.deleteDynamicFunctionGroup = mirrorOp;
    m.createDynamicFunction = mirrorOp;
    m.deleteDynamicFunction = mirrorOp;
    m.getNameByIdEx = mirrorTextEx;
    m.setNameById = mirrorSetText;
    m.getUnitString = mirrorText;
    m.setUnitString = mirrorSetText;
    m.getMin = mirrorNoLimit;
    m.getMax = mirrorNoLimit;
    m.getActiveProp = mirrorGetProp;
    m.getAccessLevelReadProp = mirrorGetProp;
    m.getAccessLevelWriteProp = mirrorGetProp;
    m.getDecimalDigitProp = mirrorGetProp;
    m.setMinProp = mirrorSetLimit;
    m.setMaxProp = mirrorSetLimit;
    m.setActiveProp = mirrorSetProp;
    m.setAccessLevelReadProp = mirrorSetProp;
    m.setAccessLevelWriteProp = mirrorSetProp;
    m.setDecimalDigitProp = mirrorSetProp;
    m.addHotlinkVM = mirrorOp;
    m.removeHotlinkVM = mirrorOp;
    m.resetVariables = mirrorNoUnit;
    return m;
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
    return t;
}

} // namespace

sVmHooks vmHooks_defaults() {
    sVmHooks h{};
    h.unitInSnapshot = noUnitList;
    h.unitListSnapshot = noSnapshot;
    h.initUnitListCallbacks = nothing;
    h.persistenceInit = persistenceAbsent;
    h.persistenceCreateTask = nothing;
    h.persistenceStoreValue = persistenceStoreAbsent;
    h.isFunctionBlocked = notBlocked;
    h.initBlockedFuncs = nothing;
    h.alarmWritten = noAlarmBookkeeping;
    h.VMTask_init = nothing;
    h.timeSetCallback = nullptr;
    h.getMyDt = noClock;
    h.mirror = mirrorDefaults();
    h.text = textDefaults();
    return h;
}

sVmHooks g_vmHooks = vmHooks_defaults();
