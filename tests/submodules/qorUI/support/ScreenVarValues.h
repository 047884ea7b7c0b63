#pragma once
// Reads and writes of screen variables and of the unit-list snapshot for
// UI tests; failed reads and writes fail the test.

#include "screenVariable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The value of a screen variable of type T (int16_t for VMT_INT, uint32_t
// for a full one).
template <class T> T readScreenVar(uint16_t sv) {
    T value = 0;
    EXPECT_EQ(0,
              getVMValueSized(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, sv, &value, sizeof(value)));
    return value;
}

template <class T> void writeScreenVar(uint16_t sv, T value) {
    EXPECT_EQ(0, setVMValueSized(SV_UNIT, SV_FUNCTION_GROUP, SV_FUNCTION, sv, &value, sizeof(value),
                                 nullptr));
}

// The ids a test's unit-list provider answers.
inline std::vector<uint16_t>& testUnitSnapshot() {
    static std::vector<uint16_t> ids;
    return ids;
}

// A provider for registerUnitListCallback over testUnitSnapshot().
inline int testUnitSnapshotProvider(uint16_t* ids, int start, int capacity) {
    const std::vector<uint16_t>& snapshot = testUnitSnapshot();
    int n = 0;
    for (size_t i = static_cast<size_t>(start); i < snapshot.size() && n < capacity; i++) {
        ids[n++] = snapshot[i];
    }
    return n;
}
