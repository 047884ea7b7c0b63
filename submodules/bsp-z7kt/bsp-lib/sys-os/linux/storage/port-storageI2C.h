#pragma once
// Storage port over an I2C EEPROM (24Cxx family) through the board's I2C
// transport. Results: 0; 1 when the bus device cannot be opened; 2 when a
// transfer fails.

#include "storage.h"

extern const strStorageFunctions storageFunctionsI2C;
