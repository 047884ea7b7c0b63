#pragma once
// Helpers the list controls and the list sources share.

#include "WM.h"
#include "listSources.h"

#include <cstdint>

// The label of a list entry in target (UTF-8, at most targetSize - 1 bytes,
// cut on a character boundary; nothing written for a targetSize of 0): name,
// else the language text nameID, else the language text unnamedStringID,
// else "---", followed by " (numID)".
void getLabelText(char* target, int targetSize, uint16_t nameID, const char* name, int numID,
                  uint16_t unnamedStringID);
// Options 0..4 set addedCb, removedCb, setSelCb, rebuildCb, extArg from
// argument: 1; any other option: 0.
int checkAndSetCallback(sCallbacks* listCb, int option, void* argument);

// The list box of the row in parent with NumExtraBytes of user data: rows of
// the row's height / shownEntries, skin font and colours, automatic vertical
// scroll bar, single selection, selection frame from separator. 0 when it
// cannot be created (also for shownEntries 0).
GUI_HWIN createListBox(const sQorWidget* widget, int NumExtraBytes, GUI_HWIN parent,
                       uint8_t shownEntries, uint8_t separator);
// Enables or disables the next (incPosID) and previous (decPosID) buttons of
// the shown screen for a list of numEntries showing shownEntries (1 with
// singleSelection) from position pos; ids 0 name no button.
void setScrollerVisibilityEx(int incPosID, int decPosID, int shownEntries, int numEntries, int pos,
                             int singleSelection);
// setScrollerVisibilityEx for a list box: its items and selection, single selection.
void setScrollerVisibility(int incPosID, int decPosID, int shownEntries, GUI_HWIN listbox);
