#pragma once
// Screen saver of the UI.

#include <atomic>
#include <cstdint>

// The last screen-saver status: 0 awake, 1 in standby. Written by the UI
// task, read by the touch task, which swallows presses while it is set.
extern std::atomic<uint8_t> stdbyStatus;

// Starts the standby timer and the screen saver's callbacks.
void initScreenSaver(void);
// 0 wake (a touch was released), 1 the standby timer expired, 2 standby with
// an immediate restart of the timer.
void setScreenSaverStatus(int status);
