#include "floatAvg.h"

#include <gtest/gtest.h>

namespace {

struct LengthCase {
    uint8_t code;
    unsigned length;
};
const LengthCase kLengths[] = {{0, 60}, {1, 12}, {2, 120}, {3, 180}, {7, 12}};

TEST(FloatAvg, LengthCodesSelectTheWindow) {
    for (const auto& c : kLengths) {
        SCOPED_TRACE(static_cast<int>(c.code));
        tFloatAvgFilter filter{};
        InitFloatAvg(&filter, 0, c.code);
        for (unsigned i = 0; i < c.length; ++i) {
            AddToFloatAvg(&filter, 10, c.code);
        }
        EXPECT_EQ(0, filter.IndexNextValue); // wrapped after exactly the window
        EXPECT_EQ(10u, GetOutputValue(&filter, c.code));
    }
}

TEST(FloatAvg, MeanOfLargeValuesDoesNotOverflow) {
    tFloatAvgFilter filter{};
    InitFloatAvg(&filter, 0xFFFFFFF0u, 1);
    EXPECT_EQ(0xFFFFFFF0u, GetOutputValue(&filter, 1));
}

TEST(FloatAvg, RecentEntryIsTheLastStored) {
    tFloatAvgFilter filter{};
    InitFloatAvg(&filter, 5, 1);
    EXPECT_EQ(5u, getRecentAvgArrayEntry(&filter, 1)); // index 0: the last slot
    AddToFloatAvg(&filter, 7, 1);
    EXPECT_EQ(7u, getRecentAvgArrayEntry(&filter, 1));
}

TEST(FloatAvg, MedianIsTheMiddleOfTheSortedWindow) {
    tFloatAvgFilter filter{};
    InitFloatAvg(&filter, 0, 1);
    // Six values near the top of the range and six small ones: a comparator
    // built on a - b would order them wrongly.
    for (uint32_t i = 0; i < 6; ++i) {
        AddToFloatAvg(&filter, 0xFFFFFF00u + i, 1);
        AddToFloatAvg(&filter, i, 1);
    }
    EXPECT_EQ(0xFFFFFF00u, GetOutputValueMedian(&filter, 1)); // index 6 of 0..5, 0xFFFFFF00..
}

} // namespace
