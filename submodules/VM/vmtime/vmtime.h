#pragma once
// Clock keeping: the clock variables of unit 0, function group 80, function 6
// mirror the board clock. A one-second tick advances the date-time variable
// and rewrites every clock variable from the clock at the first tick and every
// 31st tick after it; a change of a clock variable by anybody but the clock
// logic sets the clock. The panel clock is UTC.

#include <cstdint>

#include "timeconversion.h"
#include "vmInterface.h"

// The clock variables (function group 80, function 6).
constexpr uint8_t VM_TIME_GROUP = 80;
constexpr uint8_t VM_TIME_FUNCTION = 6;
constexpr uint16_t VM_TIME_VALID = 1;   // 1 when the year lies in 2010..2037
constexpr uint16_t VM_TIME_WEEKDAY = 2; // 1 Monday .. 7 Sunday
constexpr uint16_t VM_TIME_WORD = 4;    // second, minute, hour, weekday in bytes 0..3
constexpr uint16_t VM_TIME_MINUTE = 5;
constexpr uint16_t VM_TIME_HOUR = 6;
constexpr uint16_t VM_TIME_DAY = 7;
constexpr uint16_t VM_TIME_MONTH = 8;
constexpr uint16_t VM_TIME_YEAR = 9;     // year minus 2000
constexpr uint16_t VM_TIME_SECONDS = 10; // seconds since 1970

// The clock converter: the tick, the clock set and the change callback reach
// the clock variables only through these four operations.
struct sVMTime {
    uint8_t (*match)(const tDAP* dap);
    int8_t (*handleCb)(const tDAP* dap, uint8_t status, void* sender, uint32_t* result);
    int8_t (*setTime)(uint32_t utime, uint8_t timeFromBus);
    void (*updateManually)();
};
extern const sVMTime vmtimeconverter;

typedef void (*SendTimeMsgCb)(int force);
typedef void (*NewDayCb)();

// The sender of every write of the clock logic itself.
void* vmTimeSenderTag();

// The one-second tick (the start task calls it).
void updateDt();
// Sets the clock and every clock variable; timeFromBus 1: the clock logic's
// own tag as sender, 0: a user's change (null sender). 0 set; -1 the clock
// could not be set (the variables then show the clock's time again).
int setMyDt(uint32_t utime, uint8_t timeFromBus);
// The clock's seconds; 0 when it cannot be read.
uint32_t getMyDt();
uint32_t getCurrentTime();
// Fills pClock from the clock (from 0 when unreadable) and returns a second
// reading (0 when unreadable).
uint32_t getCurrentTime_Clock(ST_CLOCK* pClock);

// The value callback that sets the clock from a changed clock variable.
void timeSetCallback(const tDAP* dap, uint8_t addInfo, void* sender);

// Up to five time-message callbacks; a sixth is ignored.
void registerSendTimeMessageCb(SendTimeMsgCb cb);
void callTimeMsgCb(int force);
// Sets (replaces) the callback of a new day.
void registerNewDayCb(NewDayCb cb);

// 1 for unit 0, group 80, function 6, variables 1, 2, 4..10; else 0.
uint8_t isTimeDap(const tDAP* dap);
// The seconds the clock variables stand for: variable 10 itself, or for any
// other clock variable its date and time with second 0. 0 done (variable 10:
// the read's code); -1 a read failed or a field is out of range.
int8_t handleMMITimeCallback(const tDAP* dap, uint8_t status, void* sender, uint32_t* result);
// Writes every clock variable from utime: 1 the date changed, 0 not, -1 the
// previous date could not be read (nothing written).
int8_t setQORTime(uint32_t utime, uint8_t timeFromBus);
// Advances variable 10 by one second.
void incDT();

// Points the variable manager's clock entries at this module. Runs before initVM.
void vmTime_installHooks();

#ifdef QOR_TEST_BUILD
// Tick counter back to 0, every callback forgotten.
void vmTime_testReset();
#endif
