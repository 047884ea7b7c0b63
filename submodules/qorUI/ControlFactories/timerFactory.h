#pragma once
// Timer control (OBJ_TIMER): a kit timer of the row's window that runs the
// row's click actions when it expires. It has no window of its own.

#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

// Modes of sTimerInfo.mode: repeating, started at creation; any other value
// a single shot that an action starts.
inline constexpr uint8_t TIMER_MODE_REPEAT = 0;

typedef struct {
    GUI_HWIN* timer;  // the running kit timer, 0 = stopped (a writable cell)
    GUI_HWIN* parent; // the window that owns the timer (a writable cell)
    int32_t delay;    // milliseconds
    uint8_t mode;
} sTimerInfo;

// Keeps parent in the row's parent cell; a repeating timer starts at once.
// -1 without options or handle cells, else 0.
GUI_HWIN createTimer(const sQorWidget* widget, GUI_HWIN parent);
// Deletes the timer and clears both cells; returns 0.
GUI_HWIN deleteTimer(const sQorWidget* widget, GUI_HWIN parent);
// For every WM_TIMER of the window: the row's own running timer runs its
// click actions with code -3 and, when repeating, starts again.
void cbTimer(const sQorWidget* widget, const WM_MESSAGE* pMsg);
