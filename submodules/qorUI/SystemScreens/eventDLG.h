#pragma once
// The event dialog: one event of the history or of the active alarms with
// its details, and an acknowledge key where the event's category allows it
// (UI task, one at a time).

#include "vmTypes.h"

#include <cstdint>

// Per event category: the variable of the event's unit, group and function
// written on acknowledge (65535: none) and the value written, an 8-byte
// little-endian cell (null: no acknowledge).
typedef struct {
    uint16_t quitEventVarId;
    const void* quitEventVal;
} sEventDlgConfig;

// No acknowledge variable.
inline constexpr uint16_t EVENTDLG_NO_VARIABLE = 65535;
// Bytes of an acknowledge value cell.
inline constexpr int EVENTDLG_VALUE_SIZE = 8;

// Shows _entry in the layout of its category. 0 closed or the window
// deleted; 1 acknowledged; -1 no layout, an empty entry (ErrorTyp 255), a
// category without configuration row or layout, or no window.
int CreateEventDialog(tREPORT_ENTRY _entry);

#ifdef QOR_TEST_BUILD
// Forgets the dialog's state.
void eventDlg_testReset(void);
#endif
