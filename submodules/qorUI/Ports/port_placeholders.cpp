// Stand-ins for services that are not built yet; each answers safely.

#include "port_placeholders.h"

#include "calibration.h"
#include "qorUIMain.h"

// ---------------------------------------------------------------------------
// Touch calibration
// ---------------------------------------------------------------------------
// No calibration took place; the calibration screen cannot be opened.
QOR_PLACEHOLDER int calibrateOnBoot(portTickType) { return 0; }
QOR_PLACEHOLDER GUI_HWIN openCalibrateScreen(void) { return -1; }
