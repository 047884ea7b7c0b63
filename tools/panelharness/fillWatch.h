#pragma once
// Decides, from what follows a tap, whether it opened another screen and
// when that screen was filled: the last change of the picture after which
// the UI probe shows the new screen with two quiet passes (an empty update
// queue and an idle kit, or a system loop that stands still) and the
// picture stays unchanged for the quiet span. The quiet span outlasts the
// timers after which controls fill (ribbons, lists of the VM helper), so a
// control that fills late counts. Times are milliseconds since the tap.

#include "uiProbe.h"

#include <cstdint>

enum eFillState : uint8_t {
    FILL_WATCHING = 0,
    FILL_SAME_SCREEN = 1, // the tap was handled and the screen stayed
    FILL_FILLED = 2,      // another screen was shown and filled
};

// One look at the panel after the tap.
struct sFillLook {
    int64_t ms;          // since the tap
    int32_t screen;      // the probe's shown screen
    bool newPass;        // the probe counted a pass since the last look
    bool quietPass;      // that pass found an empty queue and an idle kit
    bool loopStands;     // a system loop that stops the UI's passes is open
    bool pictureChanged; // dev/fb0 differs from the last look
};

struct sFillWatch {
    int32_t screenBefore;
    int64_t quietMs;                // the picture's still span that ends a fill
    int64_t sameScreenMs;           // the still span after which a staying screen is decided
    int64_t firstDecisionMs;        // no decision before this (the touch's way to the kit)
    int32_t screen = UIPROBE_NO_ID; // the new screen, once shown
    int64_t lastChangeMs = 0;       // the latest picture change (0: none yet, the tap)
    int64_t shownMs = -1;           // when the probe first showed the new screen
    int quietPasses = 0;            // quiet passes since the last picture change
    bool lastQuiet = false;
};

sFillWatch fillWatch_start(int32_t screenBefore, int64_t quietMs);
eFillState fillWatch_look(sFillWatch* watch, const sFillLook& look);
// The tap's fill time once FILL_FILLED: the latest picture change, at least
// the moment the probe showed the screen.
int64_t fillWatch_filledMs(const sFillWatch& watch);
