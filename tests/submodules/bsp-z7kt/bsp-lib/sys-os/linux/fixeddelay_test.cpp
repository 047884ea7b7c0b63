#include "fixeddelay.h"

#include "FakeTicks.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedDelay, KeepsALoopOnItsGrid) {
    FakeTicks ticks(1000);
    fixeddelay_t mark = 0;
    fixedTimeInit(&mark);
    EXPECT_EQ(1000u, mark);
    ticks.advance(40); // the loop's work
    EXPECT_EQ(40u, fixedTimeMillisecondsSince(&mark));
    fixedTimeDelay(&mark, 250);
    EXPECT_EQ(1250u, ticks.now());
    EXPECT_EQ(1250u, mark);
    ticks.advance(600); // fell behind by more than a period: no sleep, one period per call
    fixedTimeDelay(&mark, 250);
    EXPECT_EQ(1850u, ticks.now());
    EXPECT_EQ(1500u, mark);
    simpleDelay(30);
    EXPECT_EQ(1880u, ticks.now());
}

} // namespace
