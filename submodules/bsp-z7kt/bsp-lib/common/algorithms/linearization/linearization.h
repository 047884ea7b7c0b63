#pragma once
// Piece-wise linear characteristics and divider conversions of analogue inputs.

#include <cstdint>

// One point of a characteristic.
typedef struct sPoint {
    int64_t x;
    int64_t y;
} sPoint;

// The y of xval on the characteristic through points (sorted by x):
// interpolated on the segment holding xval, extrapolated with the first or
// last segment outside; truncated toward zero. Fewer than 2 points give
// xval; a segment of zero width gives its first y.
int64_t getLinearizedYVal(const sPoint* points, uint8_t numPoints, int64_t xval);

// The unknown resistance of a divider, in tenths of the unit of
// divisorResistance, from an ADC reading of ticks out of maxTicks (a full
// scale reading counts as one tick less).
uint32_t adcTicksToResistance(uint32_t ticks, uint32_t maxTicks, uint32_t divisorResistance);
