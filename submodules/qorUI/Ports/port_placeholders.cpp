// Stand-ins for services that are not built yet; each answers safely.

#include "port_placeholders.h"

#include "calibration.h"
#include "helpDLG.h"
#include "systemDialogs.h"
#include "qorUIMain.h"

// ---------------------------------------------------------------------------
// System screens and help dialogs: none open.
// ---------------------------------------------------------------------------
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
// Touch calibration
// ---------------------------------------------------------------------------
// No calibration took place; the calibration screen cannot be opened.
QOR_PLACEHOLDER int calibrateOnBoot(portTickType) { return 0; }
QOR_PLACEHOLDER GUI_HWIN openCalibrateScreen(void) { return -1; }
