#pragma once
// Screen saver of the UI: a standby timer from the last touch darkens the
// display or shows saver screens and popups when it expires, the display can
// stay dark at night, and the next touch wakes everything.

#include "posixOs.h"
#include "vmInterface.h"

#include <atomic>
#include <cstdint>

// The last screen-saver status: 0 awake, 1 in standby. Written by the UI
// task, read by the touch task, which swallows presses while it is set.
extern std::atomic<uint8_t> stdbyStatus;

// The standby timer's operations, so that tests can fire it by hand.
typedef struct {
    xTimerHandle (*create)(const char* name, portTickType period, unsigned long autoReload,
                           tmrTIMER_CALLBACK callback);
    int (*start)(xTimerHandle timer);
    int (*remove)(xTimerHandle timer);
} ssTimerOps;
// Timer operations of the screen saver (null: the OS layer's).
void screenSaver_setTimerOps(const ssTimerOps* ops);
// Where standby and night sleep send DISP_ON and DISP_OFF (null: the board's
// DISP_Ioctl), so that tests can record them.
void screenSaver_setDisplaySwitch(int (*displayIoctl)(uint8_t cmd, void* args));

// Checks the five settings variables (a missing one stops the program with
// an assertion naming it), starts the standby timer and registers isDayCb.
void initScreenSaver(void);
// 0 wake (a touch was released), 1 the standby timer expired, 2 standby with
// an immediate restart of the timer.
void setScreenSaverStatus(int status);
// Shows the saver screen and popup that a standby during a modal loop held,
// unless a wake cancelled them (UI task, outside modal loops).
void screenSaver_showHeld(void);
// Where the three functions above go: screenSaver_defaultEntries() holds the
// saver's own; tests of the UI task record here.
typedef struct {
    void (*init)(void);
    void (*setStatus)(int status);
    void (*showHeld)(void);
} sScreenSaverEntries;
extern sScreenSaverEntries screenSaverEntries;
const sScreenSaverEntries& screenSaver_defaultEntries(void);
// Deletes the running standby timer; unless the standby time is 0, starts a
// new one-shot timer "stdby" of that many minutes.
void resetStandbyTimer(void);
// UI value callback: day and night switch the display while night sleep
// applies.
void isDayCb(tDAP* dap, int status, void* argument);

#ifdef QOR_TEST_BUILD
// Deletes the timer and unbinds the settings (as before initScreenSaver).
void screenSaver_testReset(void);
#endif
