#include "linearization.h"

#include <gtest/gtest.h>

namespace {

const sPoint kCurve[] = {{10, 0}, {20, 5}, {40, 45}};

struct LinearCase {
    int64_t x;
    int64_t y;
};
const LinearCase kLinearCases[] = {
    {15, 2},  // inside the first segment: the slope 1/2 keeps its fraction
    {20, 5},  // on a point
    {30, 25}, // inside the second segment
    {0, -5},  // below the first point: the first segment extended
    {50, 65}, // above the last: the last segment extended
    {11, 0},  // truncated toward zero
};

TEST(Linearization, InterpolatesAndExtrapolates) {
    for (const auto& c : kLinearCases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.y, getLinearizedYVal(kCurve, 3, c.x));
    }
}

TEST(Linearization, DegenerateCharacteristics) {
    EXPECT_EQ(17, getLinearizedYVal(kCurve, 1, 17)); // too few points: x itself
    const sPoint vertical[] = {{10, 3}, {10, 9}};
    EXPECT_EQ(3, getLinearizedYVal(vertical, 2, 12));
}

struct DividerCase {
    uint32_t ticks;
    uint32_t maxTicks;
    uint32_t divisor;
    uint32_t tenths;
};
const DividerCase kDividers[] = {
    {512, 1024, 1000, 10000},     // half scale: equal resistances
    {1024, 1024, 1000, 10230000}, // full scale counts as one tick less
    {0, 1024, 1000, 0},
};

TEST(Linearization, DividerResistance) {
    for (const auto& c : kDividers) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(c.tenths, adcTicksToResistance(c.ticks, c.maxTicks, c.divisor));
    }
}

} // namespace
