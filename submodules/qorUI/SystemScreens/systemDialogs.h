#pragma once
// Entries of the system dialogs that the actions open: time, geo location,
// selection of a data source's variables and the event overview. Each
// answers 0 for OK, 1 for back or a deleted window, -1 for failure.

#include "vmInterface.h"
#include "vmTypes.h"

#include <cstdint>

// One place of the geo dialog's lists.
typedef struct {
    uint16_t strId;
    int16_t latitude;
    int16_t longitude;
    int16_t timezone;
} sGeoLocation;

// One area of places.
typedef struct {
    uint16_t strId;
    uint8_t numLocations;
    const sGeoLocation* locations;
} sGeoArea;

// The text a dialog's help key shows in a message box (null: no help).
typedef const char* (*dialogHelpCb)(void);

// Entry of a date or time of varType, starting with result (at least 11
// bytes, rewritten on OK); minVal and maxVal may be null. An empty result
// opens unset ("--:--") and stays empty on OK unless a time was chosen.
int CreateTimeDialog(const char* title, VariableType varType, const void* minVal,
                     const void* maxVal, char* result, dialogHelpCb helpCb);
// Latitude, longitude and time zone (each DAP may be null) from a list of places.
int CreateGeoDialog(const char* title, const tDAP* latitudeDap, const tDAP* longitudeDap,
                    const tDAP* timezoneDap, uint8_t numAreas, const sGeoArea* areas,
                    dialogHelpCb helpCb);
// Choice among numItems variables; selectedItem receives the index, toggleVal
// (may be null) the check box.
int openDSSelectionDialogEx(int numItems, const tDAP* daps, int* selectedItem, int currentSelected,
                            const char* title, uint8_t mode, uint8_t* toggleVal,
                            const char* addText);
// The history of a VMT_REPORT variable, or the active alarms for null.
int CreateEventOverviewDialog(const tDAP* dap);
