// Stand-ins for services that are not built yet; each answers safely.

#include "port_placeholders.h"

#include "AlarmStatSync.h"
#include "DevelScreen.h"
#include "ScreenSaver.h"
#include "calibration.h"
#include "helpDLG.h"
#include "systemDialogs.h"
#include "qorUIMain.h"
#include "vmSettings.h"

// ---------------------------------------------------------------------------
// Settings of the UI: nothing to apply.
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void vmSettingsUpdateCb(const tDAP*, uint8_t, void*) {}
QOR_PLACEHOLDER void vmSkinVarHelper(void) {}
QOR_PLACEHOLDER void vmLangVarHelper(void) {}
QOR_PLACEHOLDER void setUIDefaultVars(void) {}

// ---------------------------------------------------------------------------
// Alarm status
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER void initAlarmStat(void) {}
QOR_PLACEHOLDER void processAlarmInfo(const AlarmData*) {}

// ---------------------------------------------------------------------------
// System screens and help dialogs: none open.
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER GUI_HWIN openDevelScreen(void) { return 0; }
QOR_PLACEHOLDER int CreateScreenHelpDialog(uint8_t) { return -1; }
QOR_PLACEHOLDER int CreateDapHelpDialog(const tDAP*) { return -1; }
QOR_PLACEHOLDER int CreatePopupHelpDialog(uint8_t) { return -1; }
QOR_PLACEHOLDER int CreateTimeDialog(const char*, VariableType, const void*, const void*, char*,
                                     dialogHelpCb) {
    return -1;
}
QOR_PLACEHOLDER int CreateGeoDialog(const char*, const tDAP*, const tDAP*, const tDAP*, uint8_t,
                                    const sGeoArea*, dialogHelpCb) {
    return -1;
}
QOR_PLACEHOLDER int openDSSelectionDialogEx(int, const tDAP*, int*, int, const char*, uint8_t,
                                            uint8_t*, const char*) {
    return -1;
}
QOR_PLACEHOLDER int CreateEventOverviewDialog(const tDAP*) { return -1; }

// ---------------------------------------------------------------------------
// Screen saver
// ---------------------------------------------------------------------------
// Always awake.
QOR_PLACEHOLDER std::atomic<uint8_t> stdbyStatus{0};
QOR_PLACEHOLDER void initScreenSaver(void) {}
// Keeps the status, so that the touch port sees it.
QOR_PLACEHOLDER void setScreenSaverStatus(int status) {
    stdbyStatus.store(static_cast<uint8_t>(status));
}

// ---------------------------------------------------------------------------
// Touch calibration
// ---------------------------------------------------------------------------
// No calibration took place; the calibration screen cannot be opened.
QOR_PLACEHOLDER int calibrateOnBoot(portTickType) { return 0; }
QOR_PLACEHOLDER GUI_HWIN openCalibrateScreen(void) { return -1; }
