#pragma once
// Click actions on the timers of timer controls (args: the row's
// sTimerInfo): start, restart and stop. UI task only.

#include "actionSlots.h"
#include "timerFactory.h"

// Start: prepare -1 without handle variables, with a running timer or
// without parent; exec 1, -1 when the kit cannot create the timer.
QOR_CLICK_ACTION(ca_starttimer_exec);
QOR_CLICK_ACTION(ca_starttimer_prepare);
// Restart with the delay: prepare -1 unless running with a parent; exec 1.
QOR_CLICK_ACTION(ca_resettimer_exec);
QOR_CLICK_ACTION(ca_resettimer_prepare);
// Stop (a stopped timer too): prepare -1 without handle variables; exec 1.
QOR_CLICK_ACTION(ca_stoptimer_exec);
QOR_CLICK_ACTION(ca_stoptimer_prepare);
