#pragma once
// Reads and writes of the preference variables (0, 80, function, variable)
// for UI tests; writes have no sender.

#include "vmInterface.h"

#include <gtest/gtest.h>

#include <cstdint>

template <typename T> void setPreference(uint8_t function, uint16_t variable, T value) {
    ASSERT_EQ(0, setVMValueSized(0, 80, function, variable, &value, sizeof value, nullptr));
}

// The byte's value; 0xEE when it cannot be read.
inline uint8_t getPreferenceByte(uint8_t function, uint16_t variable) {
    uint8_t value = 0xEE;
    (void)getVMValueSized(0, 80, function, variable, &value, sizeof value);
    return value;
}
