#pragma once
// The event overview: the entries of an event history, or the active
// alarms, four to a page with a level filter; each opens the event dialog
// (UI task, one at a time). CreateEventOverviewDialog (systemDialogs.h)
// opens it.

#include "systemDialogs.h"

#include <cstdint>

// Names of the filters: index 0 every entry, 1..4 the levels.
inline constexpr int EVTOVERVIEW_NUM_FILTERS = 5;
typedef struct {
    uint16_t filterStrIds[EVTOVERVIEW_NUM_FILTERS];
} sEventOverviewDlgConfig;

// Entries shown per page.
inline constexpr int EVTOVERVIEW_PAGE = 4;
// The reload waits this long after the history's last change.
inline constexpr int EVTOVERVIEW_RELOAD_MS = 250;

// The first entry of the page after moving by direction (-1 back, +1
// forward, 0 stay) from index among count entries: a multiple of 4, never
// past the last page's start, 0 without entries.
int16_t eventOverviewPageIndex(int16_t index, int count, int direction);

#ifdef QOR_TEST_BUILD
// The position and count of the open overview.
struct sEventOverviewView {
    int numEntries;
    int currentIndex;
    int currentFilter;
    bool timerRunning;
};
sEventOverviewView eventOverview_testView(void);
// Forgets the overview's state.
void eventOverview_testReset(void);
#endif
