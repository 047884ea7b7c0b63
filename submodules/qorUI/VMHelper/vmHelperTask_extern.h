#pragma once
// Requests to the VM helper task from any task.

#include <cstdint>

// Follows / stops following a variable (a remote one is then mirrored).
void vmh_addHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void* sender);
void vmh_remHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void* sender);
