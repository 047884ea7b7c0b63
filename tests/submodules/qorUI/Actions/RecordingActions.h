#pragma once
// A recording action table for the engine's tests: every cell of the codes
// below kRecordedCodes logs "<step><code>/<call>" (steps P, E, N, F, I) with
// the slot and handle it got, and answers what answer[code][step] says. The
// sounds log "click" and "scream" into the same log.

#include "UIaction.h"

#include <string>
#include <vector>

inline constexpr int kRecordedCodes = 8;

struct CellCall {
    std::string text; // "E0/-1"
    void** slot;
    void* slotValue; // *slot when called (null for the init column)
    GUI_HWIN handle;
};

struct ActionRecorder {
    std::vector<CellCall> calls;
    int answer[kRecordedCodes][CA_NUM_STEPS] = {};
    clickActionFp table[CA_NUM_ACTIONS][CA_NUM_STEPS] = {};

    ActionRecorder();
    ~ActionRecorder();
    // The texts of every call in order.
    std::vector<std::string> texts() const;
    // The calls whose text starts with prefix.
    std::vector<CellCall> callsOf(const std::string& prefix) const;
};

// The recorder in use (one at a time).
ActionRecorder* currentRecorder();
