#pragma once

#include <cstdint>

// Broken-down date and time of the clock, the event history and the Modbus
// date and time encodings.
typedef struct {
    uint8_t sec; // 0-59
    uint8_t min; // 0-59
    uint8_t hou; // 0-23
    uint8_t wdy; // 1 = Monday .. 7 = Sunday; 0 when unknown
    uint8_t day; // 1-31
    uint8_t mon; // 1-12
    uint8_t yea; // year modulo 100: 0-69 mean 2000-2069, 70-99 mean 1970-1999
} ST_CLOCK;

// Day numbers of the 1900 counting (1900-01-01 is day 1).
constexpr uint16_t TIMECONV_DAY_1970 = 25568;
constexpr uint16_t TIMECONV_DAY_2000 = 36525;

// Fills day, mon, yea and wdy from a day number: baseyear 70 takes days since
// 1970-01-01, baseyear 0 a 1900 day number (from 2000-01-01 on; earlier ones
// give midnight of 1970-01-01 with weekday 0).
void toDate(uint16_t days, ST_CLOCK* pclock, uint8_t baseyear);
// Unix seconds to a complete clock.
void toClock(uint32_t datetime, ST_CLOCK* pclock);
// 1900 day number of the date; 0 for a month outside 1..12.
uint16_t toDays(const ST_CLOCK* pclock);
// Unix seconds of the date and time; 0 for a month outside 1..12.
uint32_t toUnixTimeStamp(const ST_CLOCK* pclock);
// Event time (1900 day number, minute of the day) to Unix seconds; 0 when out
// of range.
uint32_t TemTimeToUnixTimeStamp(uint16_t days, uint16_t time);
