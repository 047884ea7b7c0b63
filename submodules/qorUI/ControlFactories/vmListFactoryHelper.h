#pragma once
// Helpers the list controls and the list sources share.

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
