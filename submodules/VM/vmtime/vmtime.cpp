/*
 * Keeps a set of clock variables in step with the board clock. Time flows from the clock to the
 * variables through setQORTime, and back when somebody edits a variable: timeSetCallback works out
 * the seconds, sets the clock with setMyDt and so rewrites all the variables. Those writes and the
 * tick's own carry a private sender tag, by which the callback knows and ignores them, so a
 * rewrite cannot set the clock again. Between resyncs the tick advances only the seconds variable,
 * so the new-day callback runs from a resync or a clock set.
 */
#include "vmtime.h"

#include <atomic>
#include <ctime>

#include "VMLock.h"
#include "rtc.h"
#include "vmHooks.h"

namespace {

// Ticks between two resynchronisations from the clock.
constexpr int kTicksBetweenResyncs = 30;
constexpr int kMaxTimeMsgCbs = 5;
// Years of the clock that count as a valid time (years since 1900).
constexpr int kValidYearFirst = 110; // 2010
constexpr int kValidYearLast = 137;  // 2037
constexpr int kCenturyOffset = 100;  // years since 1900 to years since 2000
// The year variable counts from 2000; 70 and up would read as 1970-1999.
constexpr uint8_t kMaxYearVariable = 69;
constexpr uint8_t kSunday = 7;
// Calendar fields a clock edit may carry.
constexpr uint8_t kLastDay = 31;
constexpr uint8_t kLastMonth = 12;
constexpr uint8_t kLastHour = 23;
constexpr uint8_t kLastMinute = 59;

// Any fixed address no client passes as its sender.
const char kClockSender = 0;

int g_counter = 0;
SendTimeMsgCb g_timeMsgCb[kMaxTimeMsgCbs] = {};
std::atomic<int> g_numTimeMsgCb{0};
std::atomic<NewDayCb> g_newDayCb{nullptr};

int8_t readClockByte(uint16_t variableId, uint8_t* value) {
    return getVMValueSized(0, VM_TIME_GROUP, VM_TIME_FUNCTION, variableId, value, sizeof *value);
}

// The size of T decides how many bytes are written, so callers cast each value to the width of its
// variable first.
template <typename T> void writeClock(uint16_t variableId, T value, void* sender) {
    (void)setVMValueSized(0, VM_TIME_GROUP, VM_TIME_FUNCTION, variableId, &value, sizeof value,
                          sender);
}

void newDay() {
    NewDayCb cb = g_newDayCb.load();
    if (cb != nullptr) {
        cb();
    }
}

// Rewrites every clock variable from the clock, so they never show a time
// that the clock does not have.
void resyncFromClock() {
    uint32_t now = 0;
    if (RTC_Read(RTC_TYPE_UNIX, &now) == 0 && vmtimeconverter.setTime(now, 1) != 0) {
        newDay();
    }
}

bool fieldsInRange(const ST_CLOCK& c) {
    return c.day >= 1 && c.day <= kLastDay && c.mon >= 1 && c.mon <= kLastMonth &&
           c.yea <= kMaxYearVariable && c.hou <= kLastHour && c.min <= kLastMinute;
}

} // namespace

const sVMTime vmtimeconverter = {isTimeDap, handleMMITimeCallback, setQORTime, incDT};

// Only the address counts: timeSetCallback compares it, and the const char behind it must not be
// written through this pointer.
void* vmTimeSenderTag() { return const_cast<char*>(&kClockSender); }

void updateDt() {
    // Starting from 0, the first tick resyncs and loads 30; the next 30 ticks count down to 0, and
    // tick 32 resyncs again.
    if (g_counter > 0) {
        --g_counter;
        vmtimeconverter.updateManually();
        return;
    }
    g_counter = kTicksBetweenResyncs;
    uint32_t now = 0;
    if (RTC_Read(RTC_TYPE_UNIX, &now) == 0 && vmtimeconverter.setTime(now, 1) != 0) {
        newDay();
    }
}

int setMyDt(uint32_t utime, uint8_t timeFromBus) {
    // The clock is written first: if it refuses, the variables are restored from it instead of
    // showing a time it never took.
    if (RTC_Write(RTC_TYPE_UNIX, &utime) != 0) {
        resyncFromClock();
        return -1;
    }
    if (vmtimeconverter.setTime(utime, timeFromBus) != 0) {
        newDay();
    }
    return 0;
}

uint32_t getMyDt() {
    uint32_t now = 0;
    return RTC_Read(RTC_TYPE_UNIX, &now) == 0 ? now : 0;
}

uint32_t getCurrentTime() { return getMyDt(); }

uint32_t getCurrentTime_Clock(ST_CLOCK* pClock) {
    if (pClock != nullptr) {
        toClock(getMyDt(), pClock);
    }
    return getMyDt();
}

void timeSetCallback(const tDAP* dap, uint8_t addInfo, void* sender) {
    if (dap == nullptr || sender == vmTimeSenderTag() || addInfo == 0 || dap->UnitId != 0 ||
        vmtimeconverter.match(dap) == 0) {
        return;
    }
    uint32_t value = 0;
    if (vmtimeconverter.handleCb(dap, addInfo, sender, &value) != 0) {
        resyncFromClock(); // the refused edit becomes visible at once
        return;
    }
    (void)setMyDt(value, 1);
    callTimeMsgCb(1);
}

void registerSendTimeMessageCb(SendTimeMsgCb cb) {
    VMLockGuard lock(vmTimeMsgSem);
    const int n = g_numTimeMsgCb.load();
    if (n < kMaxTimeMsgCbs) {
        // The slot is filled before the count grows, because callTimeMsgCb reads the count without
        // the lock. The lock keeps two registrations from taking the same slot.
        g_timeMsgCb[n] = cb;
        g_numTimeMsgCb.store(n + 1);
    }
}

void callTimeMsgCb(int force) {
    const int n = g_numTimeMsgCb.load();
    for (int i = 0; i < n; ++i) {
        if (g_timeMsgCb[i] != nullptr) {
            g_timeMsgCb[i](force);
        }
    }
}

void registerNewDayCb(NewDayCb cb) { g_newDayCb.store(cb); }

uint8_t isTimeDap(const tDAP* dap) {
    if (dap == nullptr || dap->UnitId != 0 || dap->FunctionGroup != VM_TIME_GROUP ||
        dap->FunctionNr != VM_TIME_FUNCTION) {
        return 0;
    }
    const uint16_t v = dap->VariableId;
    return (v == VM_TIME_VALID || v == VM_TIME_WEEKDAY ||
            (v >= VM_TIME_WORD && v <= VM_TIME_SECONDS))
               ? 1
               : 0;
}

// Takes only the variable number from dap and reads the values back from the variables, so an edit
// of one field is combined with the others as they stand. If the hour becomes 14 while the rest
// reads 5 March 2024, 09:30, the result stands for 14:30:00 on that day.
int8_t handleMMITimeCallback(const tDAP* dap, uint8_t /*status*/, void* /*sender*/,
                             uint32_t* result) {
    if (dap == nullptr || result == nullptr) {
        return -1;
    }
    if (dap->VariableId == VM_TIME_SECONDS) {
        return getVMValueSized(0, VM_TIME_GROUP, VM_TIME_FUNCTION, VM_TIME_SECONDS, result,
                               sizeof *result);
    }
    ST_CLOCK c{};
    if (readClockByte(VM_TIME_DAY, &c.day) != 0 || readClockByte(VM_TIME_MONTH, &c.mon) != 0 ||
        readClockByte(VM_TIME_YEAR, &c.yea) != 0 || readClockByte(VM_TIME_MINUTE, &c.min) != 0 ||
        readClockByte(VM_TIME_HOUR, &c.hou) != 0 || !fieldsInRange(c)) {
        return -1;
    }
    *result = toUnixTimeStamp(&c);
    return 0;
}

int8_t setQORTime(uint32_t utime, uint8_t timeFromBus) {
    const time_t seconds = static_cast<time_t>(utime);
    tm f{};
    if (gmtime_r(&seconds, &f) == nullptr) {
        return -1;
    }
    // The old date has to be read before the writes below replace it; the return value compares it
    // with the new one.
    uint8_t prevDay = 0;
    uint8_t prevMonth = 0;
    uint8_t prevYear = 0;
    if (readClockByte(VM_TIME_DAY, &prevDay) != 0 ||
        readClockByte(VM_TIME_MONTH, &prevMonth) != 0 ||
        readClockByte(VM_TIME_YEAR, &prevYear) != 0) {
        return -1;
    }
    const auto day = static_cast<uint8_t>(f.tm_mday);
    const auto month = static_cast<uint8_t>(f.tm_mon + 1);
    // Years before 2000 wrap in the byte: 1970 gives 70 - 100, stored as 226. fieldsInRange
    // refuses that, so an edit of another date or time field fails while this year stands.
    const auto year = static_cast<uint8_t>(f.tm_year - kCenturyOffset);
    const auto weekday = static_cast<uint8_t>(f.tm_wday == 0 ? kSunday : f.tm_wday);
    // Wednesday 12:34:56 packs as 56, 34, 12 and 3 from the low byte up, giving 0x030C2238.
    const uint32_t word = static_cast<uint32_t>(f.tm_sec) | static_cast<uint32_t>(f.tm_min) << 8 |
                          static_cast<uint32_t>(f.tm_hour) << 16 |
                          static_cast<uint32_t>(weekday) << 24;
    const uint8_t valid = (f.tm_year >= kValidYearFirst && f.tm_year <= kValidYearLast) ? 1 : 0;
    void* sender = timeFromBus == 1 ? vmTimeSenderTag() : nullptr;
    writeClock(VM_TIME_SECONDS, utime, sender);
    writeClock(VM_TIME_DAY, day, sender);
    writeClock(VM_TIME_MONTH, month, sender);
    writeClock(VM_TIME_YEAR, year, sender);
    writeClock(VM_TIME_MINUTE, static_cast<uint8_t>(f.tm_min), sender);
    writeClock(VM_TIME_HOUR, static_cast<uint8_t>(f.tm_hour), sender);
    writeClock(VM_TIME_WEEKDAY, weekday, sender);
    writeClock(VM_TIME_WORD, word, sender);
    writeClock(VM_TIME_VALID, valid, sender);
    return (day != prevDay || month != prevMonth || year != prevYear) ? 1 : 0;
}

// A failed read skips the write, since seconds would still be 0 and the variable would jump to
// 1970.
void incDT() {
    uint32_t seconds = 0;
    if (getVMValueSized(0, VM_TIME_GROUP, VM_TIME_FUNCTION, VM_TIME_SECONDS, &seconds,
                        sizeof seconds) == 0) {
        writeClock(VM_TIME_SECONDS, seconds + 1, vmTimeSenderTag());
    }
}

void vmTime_installHooks() {
    g_vmHooks.timeSetCallback = timeSetCallback;
    g_vmHooks.getMyDt = getMyDt;
}

#ifdef QOR_TEST_BUILD
void vmTime_testReset() {
    g_counter = 0;
    for (SendTimeMsgCb& cb : g_timeMsgCb) {
        cb = nullptr;
    }
    g_numTimeMsgCb.store(0);
    g_newDayCb.store(nullptr);
}
#endif
