#pragma once
// Plays walk commands against the running panel of this process: touches
// through <root>/sim/touch, waits on the UI probe and dev/fb0, reads and
// writes variables directly, saves and compares screenshots.

#include "walkScript.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct sWalkRun {
    std::string root;   // the board tree
    std::string source; // the source tree
    std::string build;  // the build tree (appgen-settings.txt)
    std::string lang;
    std::string outDir;    // shots of this language
    std::string goldenDir; // goldens of this language
    // The controller's values keep moving (the soak, which takes no shots):
    // settle then takes a pass that left the queue empty as quiet even when
    // it handled updates, and does not wait for dev/fb0 to stand still.
    bool movingValues = false;
    // Above 0: every tap is followed until the screen it opened is filled
    // (fillWatch.h, with this quiet span in ms) and shots are only settled
    // for, neither saved nor compared (the benchmark's walk).
    int64_t fillQuietMs = 0;
    struct sFill {
        int32_t from, to; // the screens before and after the tap
        int64_t ms;       // tap -> filled
    };
    std::vector<sFill> fills;
    std::set<std::string> seen; // "screen N", "popup N", "dialog NAME V", "system NAME"
    // Texts wider or taller than their window at a shot: "screen N id ID: why".
    std::set<std::string> textOverflows;
};

// 0 when every command held, 1 at the first that did not (reported on stderr).
int walkRunner_play(sWalkRun* run, const std::vector<sWalkCommand>& commands);
