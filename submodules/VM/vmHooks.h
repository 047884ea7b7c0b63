// Services that the variable manager's store reaches through replaceable
// entries, so that it needs nothing built on top of it. Tests may replace an
// entry and must restore it.
#pragma once

#include <cstdint>

struct sVmHooks {
    // 1 when the unit is in a snapshot of the unit list; 0 when it is not or
    // when no snapshot can be taken.
    uint8_t (*unitInSnapshot)(uint16_t unitId);
};

// The entries in use; by default no unit list exists, so every answer is 0.
extern sVmHooks g_vmHooks;

// The default entries.
sVmHooks vmHooks_defaults();
