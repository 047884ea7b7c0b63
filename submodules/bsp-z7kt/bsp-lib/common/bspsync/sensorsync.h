#pragma once
// Table-driven synchronisation of the board with the variable manager.

#include <cstdint>

// Start value of bspVMSync's argument, and the value of every later cycle.
constexpr uint8_t BSP_SYNC_START = 0;
constexpr uint8_t BSP_SYNC_CYCLE = 1;

// One synchronisation step (BSP_SYNC_START or BSP_SYNC_CYCLE).
void bspVMSync(uint8_t cycle);
