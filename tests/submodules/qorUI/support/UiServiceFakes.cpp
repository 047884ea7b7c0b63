/*
 * Stands in for the services around the UI, so a test can see what was asked of them and choose
 * some of the answers. Part of the fakes are plain definitions that the linker uses directly; the
 * others are functions that uiFakesInstall writes into the entry tables during static
 * initialization. Both kinds share one UiServiceFakes object, which holds the recorded calls, the
 * preset answers and the hooks. Tests reach it through uiFakes and should call uiFakesReset
 * between cases, because the records otherwise pile up.
 */
#include "UiServiceFakes.h"

#include "AlarmStatSync.h"
#include "DevelScreen.h"
#include "ScreenSaver.h"
#include "UIaction.h"
#include "calibration.h"
#include "helpDLG.h"
#include "hotlinkHelper.h"
#include "uiutils.h"
#include "vmEvent.h"
#include "vmHelper.h"
#include "vmSettings.h"

#include <algorithm>

// A local static is built on first use, so it is ready even for calls made during static
// initialization.
UiServiceFakes& uiFakes() {
    static UiServiceFakes fakes;
    return fakes;
}

// Assigns a fresh object over the old one: records, answers and hooks return to their defaults,
// while the installed entry tables stay as they are.
void uiFakesReset() { uiFakes() = UiServiceFakes{}; }

// Matches the whole text. With "managed 3/7" recorded, asking for "managed 3/7" gives 1 and asking
// for "managed" gives 0.
int uiFakesCount(const std::string& call) {
    const auto& calls = uiFakes().calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

namespace {

void record(const std::string& call) { uiFakes().calls.push_back(call); }

// Condenses an action call into one record. Only the first entry of the click list is kept; a
// missing widget or message shows as -1, a missing list as action 0 with null args.
ActionRun run(const sQorWidget* widget, int call, const WM_MESSAGE* msg, const sClickInfo* list) {
    return {widget != nullptr ? widget->ID : -1, call, msg != nullptr ? msg->Data.v : -1,
            list != nullptr ? list->action : 0, list != nullptr ? list->args : nullptr};
}

} // namespace

// The click-action engine, the settings helpers, the developer screens and
// the help dialogs: no other code of the test binaries pulls their modules
// into the link, so these definitions stand in for them.
int execCAs(int, const sClickInfo*, int, const sQorWidget*, GUI_HWIN, WM_MESSAGE*, int) {
    // Leaves no record, unlike the two processAllCARecursive fakes below.
    return 0;
}

void uiaction_setTable(ClickActionTable) {}

void uiaction_useShippedActions(void) {}

int processAllCARecursive(const sQorWidget* widget, WM_MESSAGE* pMsg, const sClickInfo* caArray,
                          int, int repeatCount) {
    // The repeat count takes the record's call slot, where the coded variant puts its code.
    uiFakes().notified.push_back(run(widget, repeatCount, pMsg, caArray));
    return 0;
}

int processAllCARecursiveCode(const sQorWidget* widget, GUI_HWIN, const sClickInfo* caArray, int,
                              int code) {
    uiFakes().coded.push_back(run(widget, code, nullptr, caArray));
    // Only CA_CALL_NO_TOUCH gets the answer preset by the test; other codes get 0.
    return code == CA_CALL_NO_TOUCH ? uiFakes().busConfigResult : 0;
}

namespace {

void fakeConfigVMEvents(const sVmEvent*, int, int16_t call) {
    record("configVMEvents " + std::to_string(call));
}

void fakeReplayVMEvents(const sVmEvent*, int) { record("replayVMEvents"); }

void fakeProcessVMEvents(const sVmEvent*, int, const tDAP* eventdap) {
    record(eventdap != nullptr ? "processVMEvents dap" : "processVMEvents all");
    // Runs after the record is made, so the hook already finds this call in the list.
    if (uiFakes().onVmEvents) {
        uiFakes().onVmEvents(eventdap);
    }
}

void fakeUpdateHotlinks(void) { record("vmh_updateHotlinks"); }
sCallback* fakeRegisterManagedCallback(const sDataSourceInfo* ds, managedCb, const void*, GUI_HWIN,
                                       void*) {
    // The source's arg must point to a tDAP. Function 3 with variable 7 is recorded as "managed
    // 3/7".
    const tDAP* dap = static_cast<const tDAP*>(ds->arg);
    record("managed " + std::to_string(dap->FunctionNr) + "/" + std::to_string(dap->VariableId));
    return nullptr;
}
void fakeUnregisterAllWidgetCallbacks(GUI_HWIN) { record("unregisterAllWidgetCallbacks"); }
void fakeUnregisterManagedDS(const sDataSourceInfo* ds) {
    const tDAP* dap = static_cast<const tDAP*>(ds->arg);
    // Same number format as the managed record, so a test can pair each registration with its
    // release.
    record("release " + std::to_string(dap->FunctionNr) + "/" + std::to_string(dap->VariableId));
}

int fakeGetCurrentPermission(void) { return uiFakes().permission; }
void fakeUpdatePermissions(const tDAP* dap) {
    // Names the function group, not the function number used by the managed and release records.
    record("updatePermissions " + std::to_string(dap->FunctionGroup) + "/" +
           std::to_string(dap->VariableId));
}
void fakeProcessVMUpdate(updateCommand* cmd) {
    record("vmh_processVMUpdate " + std::to_string(cmd->commandType));
    // The dap argument is read for value updates only; other commands leave just their type number
    // in calls.
    if (cmd->commandType == UPDATE_VALUE) {
        uiFakes().valueUpdates.push_back(cmd->arguments.dap);
    }
}
uint8_t fakeRegisterVMCbEx(uint8_t, cbUnion, void*) {
    record("registerVMCb");
    // Every registration gets the same index, so giving it back is recorded as "unregisterVMCb 7".
    return 7;
}
void fakeUnregisterVMCb(uint8_t index) { record("unregisterVMCb " + std::to_string(index)); }
void fakeUserAction(void) { record("userAction"); }

void fakeInitPiezoEnable(void) { record("initPiezoEnable"); }
void fakeInitScreenSaver(void) { record("initScreenSaver"); }
// Kept in a list of its own, in order; uiFakesCount does not see these.
void fakeSetScreenSaverStatus(int status) { uiFakes().screenSaver.push_back(status); }
void fakeShowHeld(void) {}
void fakeInitAlarmStat(void) { record("initAlarmStat"); }
void fakeProcessAlarmInfo(const AlarmData*) { record("processAlarmInfo"); }
GUI_HWIN fakeOpenCalibrateScreen(void) {
    record("openCalibrateScreen");
    return uiFakes().calibrateAnswer;
}

} // namespace

// The fakes above go into the entries of their modules, before any test runs.
void uiFakesInstall() {
    // The entries are filled by position, so their order must follow the fields of each table.
    // Swapping two fakes of the same signature, such as fakeInitScreenSaver and fakeShowHeld,
    // would still compile.
    vmEventEntries = {fakeConfigVMEvents, fakeReplayVMEvents, fakeProcessVMEvents};
    hotlinkEntries = {fakeRegisterManagedCallback, fakeUnregisterManagedDS,
                      fakeUnregisterAllWidgetCallbacks, fakeUpdateHotlinks};
    vmHelperEntries = {fakeGetCurrentPermission, fakeUpdatePermissions, fakeUserAction,
                       fakeRegisterVMCbEx,       fakeUnregisterVMCb,    fakeProcessVMUpdate};
    uiutils_bindSoundSettings = fakeInitPiezoEnable;
    screenSaverEntries = {fakeInitScreenSaver, fakeSetScreenSaverStatus, fakeShowHeld};
    alarmStatEntries = {fakeInitAlarmStat, fakeProcessAlarmInfo};
    calibrationEntries = {fakeOpenCalibrateScreen};
}

namespace {
// The comma expression runs the install for its effect and yields true as the constant's value.
[[maybe_unused]] const bool g_installed = (uiFakesInstall(), true);
} // namespace

// Further stand-ins for modules left out of the link (see execCAs).
void vmSettingsUpdateCb(const tDAP*, uint8_t, void*) {}
void vmSkinVarHelper(void) {
    record("vmSkinVarHelper");
    // An unset hook is skipped; the call is recorded either way.
    if (uiFakes().onSkin) {
        uiFakes().onSkin();
    }
}
void vmLangVarHelper(void) { record("vmLangVarHelper"); }
void setUIDefaultVars(void) { record("setUIDefaultVars"); }
GUI_HWIN openDevelScreen(void) {
    // Counted in a separate field, not in calls; the 0 returned means no window was opened.
    uiFakes().develScreens++;
    return 0;
}
int CreateScreenHelpDialog(uint8_t) { return -1; }
int CreatePopupHelpDialog(uint8_t) { return -1; }
