#pragma once
// Runs one action of the click-action table as the engine runs a list of
// one entry: prepare, exec when prepare succeeded, then end.

#include "UIaction.h"

#include <gtest/gtest.h>

// The result of the first step that failed, or exec's.
inline int runValueAction(int code, const void* args, const sQorWidget* widget) {
    const clickActionFp* row = clickActions[code];
    void* stat = nullptr;
    int result = row[CA_STEP_PREPARE](args, CA_CALL_RELEASED, widget, nullptr, &stat, 0);
    if (result >= 0) {
        result = row[CA_STEP_EXEC](args, CA_CALL_RELEASED, widget, nullptr, &stat, 0);
    }
    if (row[CA_STEP_END] != nullptr) {
        row[CA_STEP_END](args, CA_CALL_RELEASED, widget, nullptr, &stat, 0);
        EXPECT_EQ(nullptr, stat) << "end frees the private record";
    }
    return result;
}
