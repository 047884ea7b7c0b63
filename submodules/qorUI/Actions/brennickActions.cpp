#include "brennickActions.h"

#include "VMUnitList.h"
#include "actionDialogs.h"
#include "checkedWrite.h"
#include "hotlinkHelper.h"
#include "listhelper.h"
#include "screenVariable.h"
#include "vmActionHelper.h"
#include "vmDefTypes.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmLocalStore.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "vmlang.h"
#include "vmtime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// The time dialog's text: decimal Unix seconds (at least 11 bytes).
constexpr int kTimeTextSize = 16;
constexpr int kTitleSize = 50;
// End of a unit-list snapshot.
constexpr uint16_t kNoUnit = 0xFFFF;
// Flag of a ResourceConfig row: the device type belongs to the bus configuration.
constexpr uint8_t kBusConfigFlag = 0x01;
// The panel clock's date and time: an operator sets it at its write level.
constexpr tDAP kClockDap = {0, VM_TIME_GROUP, VM_TIME_FUNCTION, VM_TIME_SECONDS};
const sDataSourceInfo kClockSource = {0, 1, SV_NONE, &kClockDap};

// Whether seconds may become the panel's time: the clock variable's level
// (for an operator's touch) and its limits. The time is set through the RTC,
// not written to the variable, so only the judgement of the checked write.
bool mayBeClockTime(uint32_t seconds, bool checkLevel) {
    DataInfo info{};
    return getVMInfo(kClockDap.UnitId, kClockDap.FunctionGroup, kClockDap.FunctionNr,
                     kClockDap.VariableId, AllProperties, &info) == 0 &&
           ui_judgeWrite(info, &seconds, checkLevel) == eWriteVerdict::Allowed;
}

// Parses the time dialog's decimal seconds; false for anything else.
bool parseSeconds(const char* text, uint32_t* seconds) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value > UINT32_MAX) {
        return false;
    }
    *seconds = static_cast<uint32_t>(value);
    return true;
}

bool flaggedForBus(uint16_t unitId) {
    const uint16_t deviceType = getDeviceType(unitId);
    for (uint16_t i = 0; i < ResourceConfigEntries; i++) {
        if (ResourceConfig[i].DeviceType == deviceType &&
            (ResourceConfig[i].flags & kBusConfigFlag) != 0) {
            return true;
        }
    }
    return false;
}

void collectBusUnits(sUnitList* snapshot, tRESINFO* resInfo) {
    int collected = 0;
    for (int index = 0; index < BUSCFG_MAX_UNITS && collected < BUSCFG_MAX_UNITS; index++) {
        const uint16_t unitId = vmul_getUnit(snapshot, index);
        if (unitId == kNoUnit) {
            break;
        }
        if (isUnitConnected(unitId) && flaggedForBus(unitId)) {
            resInfo->unitId[collected++] = unitId;
        }
    }
    for (int i = collected; i < BUSCFG_MAX_UNITS; i++) {
        resInfo->unitId[i] = kNoUnit;
    }
}

void applyLook(GUI_HWIN handle, bool enabled) {
    if (enabled) {
        WM_EnableWindow(handle);
    } else {
        WM_DisableWindow(handle);
    }
}

// A key (save, "Set time") is enabled exactly while its variable is known
// and writable.
void checkPerm(uint8_t commandType, tDAP*, DataInfo* info, GUI_HWIN handle, const void*, void*,
               const sDataSourceInfo*) {
    if (commandType == 0 && info != nullptr) {
        return;
    }
    applyLook(handle,
              info != nullptr && vmh_hasPermission(info->Active, info->AccessLevelWrite) != 0);
}

// Whether the source's variable is known and the user may write it.
bool writableSource(const sDataSourceInfo* source) {
    tDAP dap{};
    DataInfo info{};
    return caResolveSource(source, &dap) == 0 &&
           getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                     &info) == 0 &&
           vmh_hasPermission(info.Active, info.AccessLevelWrite) != 0;
}

// The location key is enabled while every location variable it is given is
// writable: its OK writes all of them or none.
void checkGeoPerm(uint8_t commandType, tDAP*, DataInfo* info, GUI_HWIN handle, const void*,
                  void* args, const sDataSourceInfo*) {
    const auto* geo = static_cast<const sGeoPosInfo*>(args);
    if (handle == 0 || geo == nullptr || (commandType == 0 && info != nullptr)) {
        return;
    }
    bool enabled = true;
    for (const sDataSourceInfo* source : {geo->latitudeSrc, geo->longitudeSrc, geo->timezoneSrc}) {
        enabled = enabled && (source == nullptr || writableSource(source));
    }
    applyLook(handle, enabled);
}

// Binds a key to source with its enable rule; a new key takes its look at
// once (a variable shown already sends it no first report).
void bindKey(int call, const sDataSourceInfo* source, GUI_HWIN window, void* args, managedCb cb) {
    (void)isHotlinkMgmtCallEx(call, source, window, args, cb);
    tDAP dap{};
    DataInfo info{};
    if (call == CA_CALL_CREATE && window != 0 && caResolveSource(source, &dap) == 0 &&
        getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                  &info) == 0) {
        cb(VMH_CB_PROPERTY, &dap, &info, window, nullptr, args, source);
    }
}

} // namespace

// "Set time" looks enabled exactly while the clock variable is writable.
QOR_CLICK_ACTION(ca_inputtime_init) {
    if (widget != nullptr) {
        bindKey(call, &kClockSource, caWidgetWindow(widget, handle), nullptr, checkPerm);
    }
    return 0;
}

QOR_CLICK_ACTION(ca_inputtime_exec) {
    // Refused before the picker opens, and again for the time chosen: the
    // level may have fallen while the picker was open.
    const bool checkLevel = ui_isOperatorCall(widget, call);
    const uint32_t now = getMyDt();
    if (!mayBeClockTime(now, checkLevel)) {
        return -1;
    }
    char text[kTimeTextSize];
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(now));
    if (actionDialogs.time(nullptr, VMT_DT, nullptr, nullptr, text, nullptr) != 0) {
        return -1;
    }
    uint32_t seconds = 0;
    if (!parseSeconds(text, &seconds) || !mayBeClockTime(seconds, checkLevel)) {
        return -1;
    }
    return setMyDt(seconds, 0) == 0 ? 1 : -1;
}

QOR_CLICK_ACTION(ca_inputgeolocation_init) {
    const auto* info = static_cast<const sGeoPosInfo*>(arg);
    if (info == nullptr) {
        return 0;
    }
    const GUI_HWIN window = widget != nullptr ? caWidgetWindow(widget, handle) : 0;
    for (const sDataSourceInfo* source :
         {info->latitudeSrc, info->longitudeSrc, info->timezoneSrc}) {
        if (source != nullptr) {
            bindKey(call, source, window, const_cast<sGeoPosInfo*>(info), checkGeoPerm);
        }
    }
    return 0;
}

QOR_CLICK_ACTION(ca_inputgeolocation_prepare) { return arg != nullptr ? 0 : -1; }

QOR_CLICK_ACTION(ca_inputgeolocation_exec) {
    const auto* info = static_cast<const sGeoPosInfo*>(arg);
    tDAP latitude{}, longitude{}, zone{};
    const bool hasLatitude = caResolveSource(info->latitudeSrc, &latitude) == 0;
    const bool hasLongitude = caResolveSource(info->longitudeSrc, &longitude) == 0;
    const bool hasZone = caResolveSource(info->timezoneSrc, &zone) == 0;
    char title[kTitleSize] = {}; // 8-bit: the dialog converts it
    if (ui_getLDText(getActLang(), info->titleStrId, title, kTitleSize) != 0) {
        title[0] = '\0';
    }
    return actionDialogs.geo(title, hasLatitude ? &latitude : nullptr,
                             hasLongitude ? &longitude : nullptr, hasZone ? &zone : nullptr,
                             info->numAreas, info->areas, nullptr);
}

QOR_CLICK_ACTION(ca_showalarms_exec) { return actionDialogs.eventOverview(nullptr) == -1 ? -1 : 1; }

QOR_CLICK_ACTION(ca_savebusconfig_init) {
    const auto* target = static_cast<const sDataSourceInfo*>(arg);
    if (target == nullptr) {
        return 0;
    }
    (void)isHotlinkMgmtCallEx(call, target, caWidgetWindow(widget, handle), nullptr, checkPerm);
    return 0;
}

QOR_CLICK_ACTION(ca_savebusconfig_prepare) {
    const auto* target = static_cast<const sDataSourceInfo*>(arg);
    if (target == nullptr || stat == nullptr) {
        return -1;
    }
    auto* record = static_cast<sBusCfgPrivate*>(std::calloc(1, sizeof(sBusCfgPrivate)));
    *stat = record;
    if (record == nullptr || caResolveSource(target, &record->dap) != 0) {
        return -1;
    }
    sUnitList snapshot = nullptr;
    if (vmul_alloc(&snapshot) != 0) {
        return -1;
    }
    collectBusUnits(&snapshot, &record->resInfo);
    (void)vmul_free(&snapshot);
    return 0;
}

// The save button writes at the variable's write level; the UI task's own
// run on the command variable (no control) is not an operator's write.
QOR_CLICK_ACTION(ca_savebusconfig_exec) {
    const auto* record = static_cast<const sBusCfgPrivate*>(*stat);
    return ui_checkedWrite(record->dap, &record->resInfo, ui_isOperatorCall(widget, call),
                           nullptr) == 0
               ? 1
               : -1;
}

QOR_CLICK_ACTION(ca_savebusconfig_end) {
    caFreeSlot(stat);
    return 0;
}
