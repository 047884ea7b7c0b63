#pragma once
// The geographic location dialog: latitude, longitude and time zone, taken
// from a preset place of an area or set by hand (UI task, one at a time).
// CreateGeoDialog (systemDialogs.h) opens it.

#include "systemDialogs.h"

#include <cstdint>

// Direct-entry titles of the three values (the dialog's configuration row).
typedef struct {
    uint16_t inputLatitudeTitleStrId;
    uint16_t inputLongitudeTitleStrId;
    uint16_t inputTimezoneTitleStrId;
} sGeoDlgConfig;

// Limits of the values in hundredths of a degree or an hour.
inline constexpr int16_t GEODLG_LATITUDE_LIMIT = 9000;
inline constexpr int16_t GEODLG_LONGITUDE_LIMIT = 18000;
inline constexpr int16_t GEODLG_TIMEZONE_LIMIT = 1400;

// Typed-in decimal text ("," or "." as mark, at most two decimals) in exact
// hundredths, clamped to +-limit. 0 read; -1 no number (value untouched).
int geoDlgParseHundredths(const char* text, int16_t limit, int16_t* value);

// The place the dialog opens on for the stored latitude, longitude and time
// zone: the area and location whose preset holds exactly these values; else
// the first area without locations (values set by hand, no place named);
// else area 0, location 0. A null or empty area table gives area 0.
void geoDlgFindPlace(uint8_t numAreas, const sGeoArea* areas, int16_t latitude, int16_t longitude,
                     int16_t zone, int* area, int* location);

#ifdef QOR_TEST_BUILD
// Forgets the dialog's state.
void geoDlg_testReset(void);
#endif
