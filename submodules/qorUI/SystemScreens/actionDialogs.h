#pragma once
// The system dialogs the click actions open, reached through one table:
// actionDialogs_systemDialogs() holds the dialogs themselves; tests of the
// actions put recorders here. Each entry answers as its dialog does.

#include "systemDialogs.h"
#include "vmInterface.h"
#include "vmTypes.h"

#include <cstdint>

typedef struct {
    // CreateDapHelpDialog (helpDLG.h).
    int (*dapHelp)(const tDAP* dap);
    // openListDapSelectionDialog (selectionDLG.h).
    int (*listSelection)(const tDAP* tdap, int* selectedItem, int currentSelected,
                         const char* title);
    // The entries of systemDialogs.h.
    int (*dsSelection)(int numItems, const tDAP* daps, int* selectedItem, int currentSelected,
                       const char* title, uint8_t mode, uint8_t* toggleVal, const char* addText);
    int (*time)(const char* title, VariableType varType, const void* minVal, const void* maxVal,
                char* result, dialogHelpCb helpCb);
    int (*geo)(const char* title, const tDAP* latitudeDap, const tDAP* longitudeDap,
               const tDAP* timezoneDap, uint8_t numAreas, const sGeoArea* areas,
               dialogHelpCb helpCb);
    int (*eventOverview)(const tDAP* dap);
    // CreateEventDialog (eventDLG.h).
    int (*event)(tREPORT_ENTRY entry);
} sActionDialogs;

extern sActionDialogs actionDialogs;
const sActionDialogs& actionDialogs_systemDialogs(void);
