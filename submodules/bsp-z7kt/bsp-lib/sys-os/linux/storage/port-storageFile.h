#pragma once
// Storage port over a file: the EEPROM's sysfs file or a plain file.

#include "storage.h"

extern const strStorageFunctions storageFunctionsFile;
