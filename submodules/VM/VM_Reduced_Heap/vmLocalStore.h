// The value store of the panel's own unit: static cells from the definition
// tables, their start-up defaults and the raw compare-and-copy step of every
// local read and write. No function here takes a lock; the caller holds the
// store's mutex.
#pragma once

#include <cstdint>

// Fills every value cell and RAM limit of unit 0 from the tables' defaults.
void initLocalDaps();

// Copies a value (isValue non-zero) or property (0) of the type from
// origValue to returnValue: 0 done, -1 null pointer or a type of size 0.
int8_t getValue(void* returnValue, const void* origValue, uint8_t type, uint8_t isValue);

// Stores newValue into the cell oldValue: 1 the cell changed, 0 it already
// held the value, -1 null pointer or a type of size 0. A text is stored as at
// most 49 characters and a terminator, read no further than its terminator.
int8_t setValue(const void* newValue, void* oldValue, uint8_t type, uint8_t isValue);

// 1 for unit 0 and for units in the unit list, else 0.
uint8_t isUnitConnected(uint16_t unitId);
