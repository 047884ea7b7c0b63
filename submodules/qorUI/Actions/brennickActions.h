#pragma once
// The actions written for the air-handling application: set the clock, set
// the location, show the active alarms, save the bus configuration. UI task
// only.

#include "actionSlots.h"
#include "systemDialogs.h"
#include "uiDefTypes.h"

#include <cstdint>

// Argument of CA_INPUTGEOLOCATION.
typedef struct {
    const sDataSourceInfo* latitudeSrc;
    const sDataSourceInfo* longitudeSrc;
    const sDataSourceInfo* timezoneSrc;
    uint16_t titleStrId;
    uint8_t numAreas;
    const sGeoArea* areas;
} sGeoPosInfo;

// Ids of the units CA_SAVEBUSCONFIG writes; entries beyond the last 0xFFFF.
inline constexpr int BUSCFG_MAX_UNITS = 64;
typedef struct {
    uint16_t unitId[BUSCFG_MAX_UNITS];
} tRESINFO;

// CA_SAVEBUSCONFIG's record from prepare to exec: the target and the ids.
typedef struct {
    tDAP dap;
    tRESINFO resInfo;
} sBusCfgPrivate;

// Exec 1 after OK and a set clock; -1 without OK or when the clock cannot be set.
QOR_CLICK_ACTION(ca_inputtime_exec);
// Init: binds the key to the clock variable; enabled while it is writable.
QOR_CLICK_ACTION(ca_inputtime_init);
// Exec: the geo dialog's result (0 OK, 1 back, -1 failure).
QOR_CLICK_ACTION(ca_inputgeolocation_exec);
QOR_CLICK_ACTION(ca_inputgeolocation_prepare);
QOR_CLICK_ACTION(ca_inputgeolocation_init);
// Exec 1; -1 when the overview cannot open.
QOR_CLICK_ACTION(ca_showalarms_exec);
// args: the sDataSourceInfo of the 128-byte variable. Prepare collects the
// connected units whose device type is flagged for the bus (-1 unresolved
// variable or no snapshot); exec writes them (-1 refused).
QOR_CLICK_ACTION(ca_savebusconfig_exec);
QOR_CLICK_ACTION(ca_savebusconfig_prepare);
QOR_CLICK_ACTION(ca_savebusconfig_end);
QOR_CLICK_ACTION(ca_savebusconfig_init);
