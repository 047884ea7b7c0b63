#pragma once
// Support of the graph control: the DAPs of its data sources, and the
// conversion of variable values into the trend graph's thousandths and Unix
// seconds. The conversions are pure (today's midnight is passed in), so the
// tests check them without a clock.

#include "uiDefTypes.h"
#include "vmInterface.h"
#include "vmTypes.h"

#include <cstdint>

// The graph value that draws nothing (an error value or an unsupported type).
inline constexpr int32_t QG_NO_VALUE = 0x7FFFFFFF;
// The time of no datapoint.
inline constexpr uint32_t QG_NO_TIME = 0xFFFFFFFF;

// The value as thousandths of its unit: v / 10^decimals x 1000 (VMT_WPTEMP
// counts half units), truncated toward zero and held within
// -2147483647..2147483646, so no real value becomes QG_NO_VALUE. The type's
// error value, VMT_LINT, VMT_ULINT and non-numeric types give QG_NO_VALUE.
int32_t _convertToValue(const void* value, uint8_t decimals, VariableType type);
// The value as Unix seconds: itself for VMT_DWORD, VMT_UDINT, VMT_DATE and
// VMT_DT, midnight plus the time of day for VMT_TOD, VMT_WPTIME and
// VMT_TEMTIME. With checkValid an error value gives QG_NO_TIME; so do other
// types, a null value and results beyond 0xFFFFFFFD.
uint32_t _convertToTime(const void* value, VariableType type, uint32_t midnight, bool checkValid);
// Midnight (UTC) of the day of a Unix time.
uint32_t _midnightOf(uint32_t time);

// Every DAP of a source in a new heap array the caller frees: a copy of a
// DAP array, or for a VM list its current DAP once per variable id of the
// list record. 0, or -1 (nothing allocated).
int _getAllDAPs(const sDataSourceInfo* ds, tDAP** daps, int* count);
// Position of the DAP in the source, -1 when absent or unreadable.
int _getDapIndex(const sDataSourceInfo* ds, const tDAP* dap);
// The variable's current value as a graph value (QG_NO_VALUE on any failure).
int32_t _getValue(const tDAP* dap);
// The variable's current value as a time, checked (QG_NO_TIME on any failure).
uint32_t _getTime(const tDAP* dap);
