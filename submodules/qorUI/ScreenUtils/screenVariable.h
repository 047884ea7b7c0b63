#pragma once
// Screen variables: local variables (0, 'P', 5, id) that hold the UI's
// selections. A VMT_INT screen variable holds an index (written 0..255), a
// VMT_DWORD ("full") one unit << 16 | group << 8 | function.
//
// Reads come from the hotlink manager's cache, which follows a screen
// variable only when its update reaches the UI task: getScreenVar right after
// setScreenVar in the same action list still returns the old value.

#include "vmInterface.h"

#include <cstdint>

inline constexpr uint16_t SV_UNIT = 0;
inline constexpr uint8_t SV_FUNCTION_GROUP = 'P';
inline constexpr uint8_t SV_FUNCTION = 5;
inline constexpr uint8_t SV_TIME_FUNCTION = 6;
// Screen-variable id of a source without screen variable (reads as 0).
inline constexpr uint16_t SV_NONE = 65535;
// The values of a full screen variable that select nothing.
inline constexpr uint32_t SV_FULL_NONE = 0xFFFFFFFF;
inline constexpr uint32_t SV_FULL_NONE_ALT = 0x7FFFFFFF;
// The highest index a screen variable can select.
inline constexpr int SV_MAX_INDEX = 255;

// 0 for SV_NONE; -1 unless the variable is VMT_INT; else the cached value.
int getScreenVar(uint16_t varID);
// -1 unless VMT_DWORD; 1 when it selects nothing; else 0 with its three parts.
int getFullScreenVar(uint16_t varID, uint16_t* unitID, uint8_t* fgID, uint8_t* funcID);
// As getFullScreenVar reading the variable manager instead of the cache.
int getFullScreenVarVM(uint16_t varID, uint16_t* unitID, uint8_t* fgID, uint8_t* funcID);
// -1 (nothing written) for a value outside 0..255 or a variable that is not
// VMT_INT; else the result of the write (ui_setVMValue).
int setScreenVar(int value, uint16_t varID);
// -1 (nothing written) unless VMT_DWORD; else the result of the write.
int setFullScreenVar(uint16_t varID, uint16_t unit, uint8_t fg, uint8_t func);
// Whether the DAP is a screen variable / a time variable of the UI.
bool isScreenVarCb(const tDAP* variable);
bool isTimeCb(const tDAP* variable);
