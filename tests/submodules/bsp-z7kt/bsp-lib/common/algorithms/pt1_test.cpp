/*
 * Checks the PT1 low-pass filter: the first value after initPT1 passes straight through, and later
 * ones move the output by a fraction of the remaining distance.
 */
#include "pt1.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
    uint16_t tau;
    double second;
    double expected; // output after the first value 0 and then second
};
const StepCase kSteps[] = {
    {30, 300.0, 10.0}, // the HDC1080's filter moves 1/30 of the way
    {60, 300.0, 5.0},  // the LM90's 1/60
    {30, -300.0, -10.0},
};

TEST(PT1, FirstValuePassesThenMovesByIntervalOverTau) {
    for (const auto& c : kSteps) {
        SCOPED_TRACE(c.tau);
        // With tau 30 and interval 1000, a step from 0 to 300 moves the output by 300/30 = 10.
        PT1 filter{};
        initPT1(&filter, c.tau, 1000);
        PT1AddValue(&filter, 0.0);
        EXPECT_DOUBLE_EQ(0.0, filter.filteredValue);
        PT1AddValue(&filter, c.second);
        EXPECT_DOUBLE_EQ(c.expected, filter.filteredValue);
        EXPECT_DOUBLE_EQ(c.second, filter.unfilteredValue);
    }
}

TEST(PT1, RestartTakesTheNextValueUnfiltered) {
    PT1 filter{};
    initPT1(&filter, 30, 1000);
    PT1AddValue(&filter, 2346.0);
    PT1AddValue(&filter, 2646.0);
    // Without this second init, 1000 would only pull the old output slightly.
    initPT1(&filter, 30, 1000);
    PT1AddValue(&filter, 1000.0);
    EXPECT_DOUBLE_EQ(1000.0, filter.filteredValue);
}

} // namespace
