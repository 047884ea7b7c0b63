#include "timeconversion.h"

namespace {

// Days of the year before the first of each month, common and leap year.
const uint16_t day_month[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kDaysPerYear = 365;
constexpr uint32_t kDaysPerFourYears = 1461;
// 4 x 1461: the divisor that counts the leap days of a four-year cycle.
constexpr uint32_t kLeapCycleDivisor = 5844;
constexpr uint32_t kMonthsPerYear = 12;
constexpr uint32_t kMinutesPerDay = 1440;
// Last 1970 day number whose seconds still fit the event-time range (2036-02-05).
constexpr uint32_t kLastEventDay = 24141;
// 1900 day number of 1969-12-31: the day before day 0 of the 1970 counting.
constexpr uint32_t kDayBefore1970 = 25567;
constexpr uint8_t kBase1900 = 0;
constexpr uint8_t kBase1970 = 70;
constexpr uint8_t kCenturySplit = 70;
constexpr uint32_t kYearsAfter2000 = 30;

bool monthValid(uint8_t mon) { return mon >= 1 && mon <= kMonthsPerYear; }

// Years since 1970 of the clock's two-digit year.
uint32_t yearsSince1970(const ST_CLOCK* pclock) {
    return pclock->yea < kCenturySplit ? pclock->yea + kYearsAfter2000
                                       : pclock->yea - kCenturySplit;
}

// Days from 1970-01-01 to the clock's date (16 bits, as the day counter wraps).
uint16_t daysSince1970(const ST_CLOCK* pclock) {
    uint32_t y = yearsSince1970(pclock);
    int leap = (y + kCenturySplit) % 4 == 0 ? 1 : 0;
    uint32_t days =
        pclock->day - 1u + kDaysPerYear * y + (y + 1) / 4 + day_month[leap][pclock->mon - 1];
    return static_cast<uint16_t>(days);
}

} // namespace

void toDate(uint16_t days, ST_CLOCK* pclock, uint8_t baseyear) {
    if (baseyear == kBase1900 && days < TIMECONV_DAY_2000) {
        *pclock = ST_CLOCK{0, 0, 0, 0, 1, 1, kCenturySplit};
        return;
    }
    // Move back to the start of a four-year cycle whose fourth year is a leap year.
    uint32_t k = (baseyear + 3u) % 4;
    uint32_t d = (days + kDaysPerYear * k) % 65536;
    uint32_t c = 4 * d + 3;
    uint32_t years = c / kDaysPerFourYears;
    uint32_t doy = d - kDaysPerYear * years - c / kLeapCycleDivisor;
    pclock->yea = static_cast<uint8_t>(((years + baseyear - k) % 256) % 100);
    if (baseyear == kBase1900) {
        pclock->wdy = static_cast<uint8_t>((days - 1u) % 7 + 1);
    } else if (baseyear == kBase1970) {
        pclock->wdy = static_cast<uint8_t>((days + kDayBefore1970) % 7 + 1);
    } else {
        pclock->wdy = 0;
    }
    const uint16_t* row = day_month[(years + 1) % 4 == 0 ? 1 : 0];
    uint32_t mon = 0;
    while (mon < kMonthsPerYear && row[mon] <= doy) {
        ++mon;
    }
    pclock->mon = static_cast<uint8_t>(mon);
    pclock->day = static_cast<uint8_t>(doy + 1 - row[mon - 1]);
}

void toClock(uint32_t datetime, ST_CLOCK* pclock) {
    pclock->sec = static_cast<uint8_t>(datetime % 60);
    pclock->min = static_cast<uint8_t>((datetime / 60) % 60);
    pclock->hou = static_cast<uint8_t>((datetime / 3600) % 24);
    toDate(static_cast<uint16_t>(datetime / kSecondsPerDay), pclock, kBase1970);
}

uint16_t toDays(const ST_CLOCK* pclock) {
    if (!monthValid(pclock->mon)) {
        return 0;
    }
    return static_cast<uint16_t>(daysSince1970(pclock) + 1u + kDayBefore1970);
}

uint32_t toUnixTimeStamp(const ST_CLOCK* pclock) {
    if (!monthValid(pclock->mon)) {
        return 0;
    }
    return pclock->sec + 60u * (60u * pclock->hou + pclock->min) +
           kSecondsPerDay * daysSince1970(pclock);
}

uint32_t TemTimeToUnixTimeStamp(uint16_t days, uint16_t time) {
    uint32_t d = static_cast<uint16_t>(days - TIMECONV_DAY_1970);
    if (d > kLastEventDay || time >= kMinutesPerDay) {
        return 0;
    }
    return kSecondsPerDay * d + 60u * time;
}
