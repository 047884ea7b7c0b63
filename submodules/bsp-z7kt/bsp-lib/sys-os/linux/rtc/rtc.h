#pragma once
// The board clock: Unix seconds read from and set into the clock the panel
// keeps its time in. On a simulated board (QOR_BOARD_ROOT set) it is a
// virtual clock: the host's time plus an offset kept in <root>/sim/rtc_offset,
// so setting it never touches the host and a restart keeps the set time.

#include <cstdint>

// The only clock type: Unix seconds.
constexpr int RTC_TYPE_UNIX = 0;

// 0 with the clock's seconds; -1 for another type, a null pointer or an
// unreadable clock.
int RTC_Read(int type, uint32_t* seconds);
// 0 the clock now runs from the given seconds; -1 for another type, a null
// pointer or a clock that could not be set.
int RTC_Write(int type, const uint32_t* seconds);

#ifdef QOR_TEST_BUILD
// Replaces the host's time source (null restores it). The source returns
// false for a failed read.
typedef bool (*tRtcHostTime)(uint32_t* now);
void RTC_testSetHostTime(tRtcHostTime source);
#endif
