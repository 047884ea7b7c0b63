#pragma once
// The command variable (unit 0, group 0, function 0, variable 4045): writing
// a command number to it asks the party that serves that number to act. The
// value is one byte; the numbers below are the whole set the panel knows.

#include <cstdint>

#include "vmInterface.h"

constexpr tDAP VM_COMMAND_DAP = {0, 0, 0, 4045};

constexpr uint8_t VM_CMD_NONE = 0;
// Start-up: ends the process (exit status 1; the board starts it again).
constexpr uint8_t VM_CMD_END_PROGRAM = 9;
// UI: opens the debug window.
constexpr uint8_t VM_CMD_DEBUG_WINDOW = 10;
// UI: stores the bus configuration.
constexpr uint8_t VM_CMD_SAVE_BUS_CONFIGURATION = 13;
// Persistence: the next start writes the defaults over the stored settings.
constexpr uint8_t VM_CMD_RESET_SETTINGS = 30;
// Persistence: the same, then the panel restarts.
constexpr uint8_t VM_CMD_RESET_SETTINGS_RESTART = 31;
