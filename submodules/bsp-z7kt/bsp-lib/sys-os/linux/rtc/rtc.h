#pragma once
// The board clock: Unix seconds read from and set into the clock the panel
// keeps its time in. On a simulated board (QOR_BOARD_ROOT set) it is a
// virtual clock: the host's time plus an offset kept in <root>/sim/rtc_offset,
// so setting it never touches the host and a restart keeps the set time.
// The offset is read from the file at most once a second; a change made by
// another program shows within a second, one made by RTC_Write at once.
// An optional <root>/sim/clock ("start=<Unix seconds>", "rate=<0..3600>"),
// read once, replaces the host's time there: start + monotonic seconds since
// the first read x rate (rate 0 freezes it), so a run can begin at a chosen
// moment and let days pass quickly. Only the calendar clock runs faster.
// The clock chip "/dev/rtc0" is only written by rtcSync, which nothing in
// the panel calls: the panel keeps its time in the operating system's clock.

#include <cstdint>
#include <ctime>

// The only clock type: Unix seconds.
constexpr int RTC_TYPE_UNIX = 0;

// 0 with the clock's seconds; -1 for another type, a null pointer or an
// unreadable clock.
int RTC_Read(int type, uint32_t* seconds);
// 0 the clock now runs from the given seconds; -1 for another type, a null
// pointer or a clock that could not be set.
int RTC_Write(int type, const uint32_t* seconds);

// The last time given to RTC_Write, waiting for rtcSync; 0 when none.
extern time_t rtcValue;

// Looks for the clock chip: HW_STATUS_RTC set when "/dev/rtc0" opens. 0.
int RTC_Init(void);
// Writes a waiting rtcValue (as UTC) to the clock chip and forgets it: the
// set-time request's result, -1 when the chip cannot be opened or the value
// converted; 0 when nothing was waiting.
int rtcSync(void);
// The once-a-minute sync: nothing to do on this board. 0.
int rtcSyncMin(void);

#ifdef QOR_TEST_BUILD
// Replaces the host's time source (null restores it). The source returns
// false for a failed read.
typedef bool (*tRtcHostTime)(uint32_t* now);
void RTC_testSetHostTime(tRtcHostTime source);
// Replaces the monotonic milliseconds that time the offset file's re-reads
// (null restores the real clock).
typedef int64_t (*tRtcMonotonicMs)(void);
void RTC_testSetMonotonicMs(tRtcMonotonicMs source);
// Reads the board's virtual clock file (sim/clock) again at the next use.
void RTC_testReloadClock(void);
#endif
