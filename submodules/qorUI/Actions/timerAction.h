#pragma once
// Click actions on the timers of timer controls: start, restart and stop.
// UI task only.

#include "actionSlots.h"

#include <cstdint>

// A timer control's row options; the two handle variables are globals of the
// UI definition, one pair per timer.
typedef struct {
    GUI_HWIN* timer;  // the running kit timer, 0 = stopped
    GUI_HWIN* parent; // the window that owns the timer, 0 = not created
    int delay;        // milliseconds
    uint8_t mode;     // 0 repeating, started at creation; else single shot
} sTimerInfo;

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
