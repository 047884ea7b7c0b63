#pragma once
// The i2c-dev port: "/dev/i2c-N" with the row's device address selected.

#include "i2c.h"

// Port context of one device.
typedef struct {
    strI2CDefinition i2cDef;
    int fd;
} strPortI2CFileCtx;

extern const strI2CFunctions i2cFileFunctions;

// init: 0; 10 for the id all ones, an address beyond 7 bits, a bus that
// cannot be opened or an address that cannot be selected; 11 without memory.
bsp_err_t I2C_portInit(const strI2CConfig* def, void** ctx);
// 0, or 23 when not every byte moved.
bsp_err_t I2C_portWrite(void* ctx, const uint8_t* buffer, uint16_t length);
bsp_err_t I2C_portRead(void* ctx, uint8_t* buffer, uint16_t length);
bsp_err_t I2C_portReadRegister(void* ctx, const uint8_t* reg, uint16_t count, uint8_t* buffer,
                               uint16_t length);
// 22 for every request.
bsp_err_t I2C_portIoctl(void* ctx, eI2CIoctl ioctl, void* data);
// Closes the bus and frees a port context made by I2C_portInit.
void I2C_portRelease(void* ctx);
