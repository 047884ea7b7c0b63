#pragma once
// How a board row reaches its device, shared by the board modules.

#include <cstdint>

// Interface of a board row.
typedef enum {
    eInterfaceNone = 0,
    eInterfaceFile = 1, // files of the kernel: sysfs, device nodes
    eInterfaceI2C = 2,  // the module's own I2C access
} eInterfaceType;

// A device on an I2C bus: bus number (/dev/i2c-N) and 7-bit address.
typedef struct strI2CDefinition {
    uint16_t i2c_bus;
    uint16_t i2c_addr;
} strI2CDefinition;
