#pragma once
// Floating average (and median) over the last N samples of a ring buffer.

#include <cstdint>

typedef uint32_t tFloatAvgType;

// Room for the longest window.
constexpr unsigned FLOAT_AVG_MAX_VALUES = 180;

typedef struct tFloatAvgFilter {
    tFloatAvgType aData[FLOAT_AVG_MAX_VALUES];
    uint8_t IndexNextValue;
} tFloatAvgFilter;

// Window lengths by length code (maxLen): 0 = 60 values, 2 = 120, 3 = 180,
// any other code = 12.
unsigned floatAvgLength(uint8_t maxLen);

// Fills the window with defaultValue and starts at slot 0.
void InitFloatAvg(tFloatAvgFilter* filter, tFloatAvgType defaultValue, uint8_t maxLen);
// Stores value in the next slot of the window.
void AddToFloatAvg(tFloatAvgFilter* filter, tFloatAvgType value, uint8_t maxLen);
// The value stored last.
tFloatAvgType getRecentAvgArrayEntry(const tFloatAvgFilter* filter, uint8_t maxLen);
// The mean of the window, truncated.
tFloatAvgType GetOutputValue(const tFloatAvgFilter* filter, uint8_t maxLen);
// The median of the window (the upper middle for an even length).
tFloatAvgType GetOutputValueMedian(const tFloatAvgFilter* filter, uint8_t maxLen);
