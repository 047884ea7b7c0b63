#pragma once
// The developer's Log window: a list of log lines, their details, "Clear
// log" and "Enable log". Lines may come from any task.

#include "WM.h"

inline constexpr int LOG_ID_WINDOW = 2304;
inline constexpr int LOG_ID_LIST = 2305;
inline constexpr int LOG_ID_CLEAR = 2306;
inline constexpr int LOG_ID_ENABLE = 2307;
inline constexpr int LOG_ID_DETAILS = 2308;
// Lines that other tasks may leave for the Log window between two of its
// timer rounds, and the timer's period.
inline constexpr int LOG_MAX_PENDING = 64;
inline constexpr int LOG_PENDING_PERIOD_MS = 250;

// Opens the Log window, or restores and raises the open one (UI task).
void openLogWindow(void);
// Appends a line while logging is enabled and the Log window is open; the
// UI task adds it at once, other tasks leave it for the window's timer.
// Lines that cannot be placed within 100 ms, or beyond the pending limit,
// are dropped.
void ui_addLog(const char* text);

#ifdef QOR_TEST_BUILD
// Closes the Log window and enables logging again, as at start.
void logWindow_testReset(void);
#endif
