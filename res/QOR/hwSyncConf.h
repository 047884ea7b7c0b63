#pragma once
// The board's table of hardware items mirrored into variables.

#include "sensorsync.h"

#include <cstdint>

extern const sHwSync hwSyncInfo[];
extern const uint16_t numHwSyncInfos;
