// Stand-ins for services that are not built yet; each answers safely.

#include "port_placeholders.h"

#include "calibration.h"
#include "systemDialogs.h"
#include "qorUIMain.h"

// ---------------------------------------------------------------------------
// System screens and help dialogs: none open.
// ---------------------------------------------------------------------------
QOR_PLACEHOLDER int CreateEventOverviewDialog(const tDAP*) { return -1; }

// ---------------------------------------------------------------------------
// Touch calibration
// ---------------------------------------------------------------------------
// No calibration took place; the calibration screen cannot be opened.
QOR_PLACEHOLDER int calibrateOnBoot(portTickType) { return 0; }
QOR_PLACEHOLDER GUI_HWIN openCalibrateScreen(void) { return -1; }
