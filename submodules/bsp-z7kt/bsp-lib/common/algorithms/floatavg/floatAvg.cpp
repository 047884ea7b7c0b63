/*
 * Smooths samples over a ring buffer whose window length is chosen by a code. The filter does not
 * store that code, so every call on one filter must pass the same maxLen as InitFloatAvg, which
 * has to run first.
 */
#include "floatAvg.h"

#include <algorithm>
#include <array>

namespace {

constexpr unsigned kLengthCode0 = 60;
constexpr unsigned kLengthCode2 = 120;
constexpr unsigned kLengthCode3 = 180;
constexpr unsigned kLengthOther = 12;

} // namespace

unsigned floatAvgLength(uint8_t maxLen) {
    switch (maxLen) {
    case 0:
        return kLengthCode0;
    case 2:
        return kLengthCode2;
    case 3:
        return kLengthCode3;
    default:
        return kLengthOther;
    }
}

void InitFloatAvg(tFloatAvgFilter* filter, tFloatAvgType defaultValue, uint8_t maxLen) {
    // Filling the whole window means the mean and median need no sample count; defaultValue weighs
    // in until it is overwritten.
    std::fill_n(filter->aData, floatAvgLength(maxLen), defaultValue);
    filter->IndexNextValue = 0;
}

void AddToFloatAvg(tFloatAvgFilter* filter, tFloatAvgType value, uint8_t maxLen) {
    filter->aData[filter->IndexNextValue] = value;
    filter->IndexNextValue =
        static_cast<uint8_t>((filter->IndexNextValue + 1) % floatAvgLength(maxLen));
}

tFloatAvgType getRecentAvgArrayEntry(const tFloatAvgFilter* filter, uint8_t maxLen) {
    // At index 0 the newest value sits in the window's last slot, for example slot 59 for code 0.
    const unsigned last =
        filter->IndexNextValue == 0 ? floatAvgLength(maxLen) - 1 : filter->IndexNextValue - 1u;
    return filter->aData[last];
}

tFloatAvgType GetOutputValue(const tFloatAvgFilter* filter, uint8_t maxLen) {
    const unsigned length = floatAvgLength(maxLen);
    // The sum of 180 full-range 32-bit samples needs more than 32 bits.
    uint64_t sum = 0;
    for (unsigned i = 0; i < length; ++i) {
        sum += filter->aData[i];
    }
    return static_cast<tFloatAvgType>(sum / length);
}

tFloatAvgType GetOutputValueMedian(const tFloatAvgFilter* filter, uint8_t maxLen) {
    const unsigned length = floatAvgLength(maxLen);
    std::array<tFloatAvgType, FLOAT_AVG_MAX_VALUES> sorted{};
    std::copy_n(filter->aData, length, sorted.begin());
    // std::sort compares with <, which cannot overflow as a difference would.
    std::sort(sorted.begin(), sorted.begin() + length);
    // With 12 values this is sorted[6], the seventh smallest.
    return sorted[length / 2];
}
