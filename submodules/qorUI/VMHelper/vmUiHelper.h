#pragma once
// Value texts and language texts of the UI.

#include <cstdint>

// The language text stringId of language copied into data (at most
// bufferLength - 1 characters and a terminator) as UTF-8. 0 success; -1 for a
// null buffer, a negative length or a missing text.
int ui_getLDString(uint8_t language, uint16_t stringId, char* data, int bufferLength);

#include "vmInterface.h"

// The UI's write of a variable, sender the writing task's handle. 0 done; -1
// for null arguments or a refused write.
int ui_setVMValue(uint16_t unitID, uint16_t fgID, uint16_t fnID, uint16_t varID, void* data,
                  DataInfo* info);
