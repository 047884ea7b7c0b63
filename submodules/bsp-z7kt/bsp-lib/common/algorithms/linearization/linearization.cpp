/*
 * Maps raw analogue readings to values, by straight lines between given points or by the ratio of
 * a resistor divider.
 */
#include "linearization.h"

namespace {

constexpr uint64_t kTenths = 10;

// Index of the first point of the segment that serves xval.
uint8_t segmentFor(const sPoint* points, uint8_t numPoints, int64_t xval) {
    uint8_t first = 0;
    // Stopping at numPoints - 2 leaves a following point for the segment's end, even when xval
    // lies beyond the last point.
    while (first + 2 < numPoints && xval > points[first + 1].x) {
        ++first;
    }
    return first;
}

} // namespace

int64_t getLinearizedYVal(const sPoint* points, uint8_t numPoints, int64_t xval) {
    if (points == nullptr || numPoints < 2) {
        return xval;
    }
    const sPoint& a = points[segmentFor(points, numPoints, xval)];
    const sPoint& b = (&a)[1];
    const int64_t dx = b.x - a.x;
    if (dx == 0) {
        return a.y;
    }
    // Multiplying before dividing keeps the slope's fraction.
    return a.y + (b.y - a.y) * (xval - a.x) / dx;
}

uint32_t adcTicksToResistance(uint32_t ticks, uint32_t maxTicks, uint32_t divisorResistance) {
    // Full scale would divide by zero. Otherwise, 1024 of 4096 ticks with 1000 gives 10 * 1000 *
    // 1024 / 3072 = 3333 tenths.
    const uint64_t t = ticks == maxTicks ? ticks - 1u : ticks;
    const uint64_t divisor = ticks == maxTicks ? 1u : maxTicks - t;
    return static_cast<uint32_t>(kTenths * divisorResistance * t / divisor);
}
