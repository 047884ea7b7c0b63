#pragma once
// Test helper: the kit's drawing trace recorded call by call. Install
// TraceRecorder_Record with GUI_TRACE_SetHook; TraceRecorder_Calls() holds
// what was drawn since it was last cleared.

#include "GUI.h"

#include <string>
#include <vector>

struct TraceCall {
    std::string name;
    std::vector<int> args;
    std::string text; // the string of text calls, else empty
};

inline std::vector<TraceCall>& TraceRecorder_Calls(void) {
    static std::vector<TraceCall> calls;
    return calls;
}

inline void TraceRecorder_Record(const GUI_TRACE_RECORD* r) {
    TraceRecorder_Calls().push_back(TraceCall{r->pName,
                                              std::vector<int>(r->aArg, r->aArg + r->NumArgs),
                                              r->pText != nullptr ? r->pText : ""});
}
