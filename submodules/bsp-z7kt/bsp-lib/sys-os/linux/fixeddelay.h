#pragma once
// Fixed-period delays on the OS layer's tick, so a loop keeps its grid.

#include "posixOsTypes.h"

// The last wake-up of a fixed-period loop, in ticks (milliseconds).
typedef portTickType fixeddelay_t;

// status = the current tick.
void fixedTimeInit(fixeddelay_t* status);
// Sleeps until status + msecs and advances status by msecs.
void fixedTimeDelay(fixeddelay_t* status, portTickType msecs);
// Milliseconds since status.
unsigned fixedTimeMillisecondsSince(const fixeddelay_t* status);
// Sleeps delay_ms from now.
void simpleDelay(portTickType delay_ms);
