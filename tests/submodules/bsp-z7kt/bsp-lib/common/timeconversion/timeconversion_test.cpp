/*
 * Checks the conversions between ST_CLOCK, day numbers and Unix time, using fixed edge cases and a
 * sweep compared with the C library's calendar. Day numbers count from 1900 or, with base 70, from
 * 1970. A result of zero can mean invalid input as well as the start of the epoch.
 */
#include "timeconversion.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Fills in the date only and leaves the other four fields at zero.
ST_CLOCK clockOf(uint8_t day, uint8_t mon, uint8_t yea) {
    return ST_CLOCK{0, 0, 0, 0, day, mon, yea};
}

// Years have two digits, with 70 for 1970 and 0 for 2000. Weekdays run from 1 for Monday to 7 for
// Sunday; 0 marks an invalid date.
void expectDate(const ST_CLOCK& c, uint8_t day, uint8_t mon, uint8_t yea, uint8_t wdy) {
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(mon, c.mon);
    EXPECT_EQ(yea, c.yea);
    EXPECT_EQ(wdy, c.wdy);
}

TEST(TimeConversion, EpochStart) {
    ST_CLOCK c{};
    toClock(0, &c);
    EXPECT_EQ(0, c.sec + c.min + c.hou);
    expectDate(c, 1, 1, 70, 4);
    EXPECT_EQ(25568, toDays(&c));
    EXPECT_EQ(0u, toUnixTimeStamp(&c));
}

struct DateCase {
    uint16_t days;
    uint8_t base;
    uint8_t day, mon, yea, wdy;
};
// With base 70, day 730 is 1972-01-01; adding 31 + 28 gives 789, the leap day.
const DateCase kDateCases[] = {
    {36525, 0, 1, 1, 0, 6},    // 2000-01-01, a Saturday
    {36524, 0, 1, 1, 70, 0},   // before 2000 in the 1900 counting: invalid result
    {789, 70, 29, 2, 72, 2},   // 1972-02-29
    {790, 70, 1, 3, 72, 3},    // 1972-03-01
    {45656, 0, 31, 12, 24, 2}, // 2024-12-31
};

TEST(TimeConversion, ToDate) {
    for (const auto& c : kDateCases) {
        SCOPED_TRACE(c.days);
        // The fields start with values that are not expected back in the date, so a field left
        // unwritten shows up.
        ST_CLOCK clk{11, 12, 13, 9, 9, 9, 9};
        toDate(c.days, &clk, c.base);
        expectDate(clk, c.day, c.mon, c.yea, c.wdy);
        bool invalid = c.base == 0 && c.days < TIMECONV_DAY_2000;
        EXPECT_EQ(invalid ? 0 : 11, clk.sec); // the time stays unless invalid
        EXPECT_EQ(invalid ? 0 : 13, clk.hou);
    }
}

TEST(TimeConversion, RoundTripsEveryDayOf2000To2069) {
    struct tm start = {};
    start.tm_year = 100;
    start.tm_mday = 1;
    time_t first = timegm(&start);
    // The loop ends at the break below, when the year reaches 2070. From there on the two-digit
    // year would mean 1970 and the round trip could not hold.
    for (long day = 0;; ++day) {
        // Every day, each at another time of day.
        time_t t = first + day * 86400 + (day * 3661) % 86400;
        struct tm tmv = {};
        gmtime_r(&t, &tmv);
        if (tmv.tm_year >= 170) {
            break;
        }
        ST_CLOCK c{};
        toClock(static_cast<uint32_t>(t), &c);
        ASSERT_EQ(static_cast<uint32_t>(t), toUnixTimeStamp(&c)) << t;
        ASSERT_EQ(tmv.tm_mday, c.day) << t;
        ASSERT_EQ(tmv.tm_mon + 1, c.mon) << t;
        // The C library counts Sunday as 0, ST_CLOCK as 7.
        ASSERT_EQ(tmv.tm_wday == 0 ? 7 : tmv.tm_wday, c.wdy) << t;
        ASSERT_EQ(25568 + t / 86400, toDays(&c)) << t;
    }
}

TEST(TimeConversion, MonthOutOfRangeGivesZero) {
    for (uint8_t mon : {0, 13, 255}) {
        SCOPED_TRACE(mon);
        ST_CLOCK c = clockOf(1, mon, 23);
        EXPECT_EQ(0, toDays(&c));
        EXPECT_EQ(0u, toUnixTimeStamp(&c));
    }
}

struct TemTimeCase {
    uint16_t days;
    uint16_t minute;
    uint32_t expected;
};
// 24141 x 86400 + 1439 x 60 = 2085868740 is the last minute accepted, and the following day gives
// 0. Minute 1440 and days before 25568 give 0 too.
const TemTimeCase kTemTimeCases[] = {
    {25568, 0, 0},         {25568 + 24141, 1439, 2085868740},
    {25568 + 24142, 0, 0}, {36525, 1440, 0},
    {25567, 600, 0},       {36525, 1, 946684860},
};

TEST(TimeConversion, TemTimeToUnixTimeStamp) {
    for (const auto& c : kTemTimeCases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(c.expected, TemTimeToUnixTimeStamp(c.days, c.minute));
    }
}

} // namespace
