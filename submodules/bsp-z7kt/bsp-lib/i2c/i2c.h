#pragma once
// I2C devices of the board, addressed by the id of their board row. Rows of
// the file interface reach the device through the i2c-dev port.

#include "bspInterface.h"
#include "bsp_common.h"
#include "posixOsTypes.h"

#include <cstdint>

// One board row.
typedef struct {
    uint32_t id; // all ones is refused
    const char* name;
    eInterfaceType interface;
    const void* interfaceDefinition;
    strI2CDefinition i2cDef;
} strI2CConfig;

typedef enum {
    eI2CIoctlNone = 0,
} eI2CIoctl;

// A port's functions; every one but init takes the port context made by init.
typedef struct {
    bsp_err_t (*init)(const strI2CConfig* def, void** ctx);
    bsp_err_t (*write)(void* ctx, const uint8_t* buffer, uint16_t length);
    bsp_err_t (*read)(void* ctx, uint8_t* buffer, uint16_t length);
    bsp_err_t (*readRegister)(void* ctx, const uint8_t* reg, uint16_t count, uint8_t* buffer,
                              uint16_t length);
    bsp_err_t (*ioctl)(void* ctx, eI2CIoctl ioctl, void* data);
} strI2CFunctions;

// Run-time state of one board row.
typedef struct {
    const strI2CConfig* i2c_config;
    const strI2CFunctions* functions;
    void* ctx;
    bsp_err_t status; // BSP_ERR_INIT until the port came up, then BSP_OK
    xSemaphoreHandle mutex;
} strI2CContext;

extern strI2CContext* _strI2CCtx;
extern uint8_t _strI2CCtxSize;

// Brings up every row of the file interface; the others stay at status 10.
// 0, or 11 when the contexts cannot be allocated.
bsp_err_t I2C_Init(const strI2CConfig* def, uint8_t defSize);

// Calls by id act on the first running row with that id, under its lock.
// Besides the port's result (0, or 23 when the device did not take or give
// every byte): 21 (read, register read) / 23 (write) / 22 (ioctl) when there
// is no such row, 20 when the port lacks the function.
bsp_err_t I2C_Read(uint32_t id, uint8_t* buffer, uint16_t length);
bsp_err_t I2C_Write(uint32_t id, const uint8_t* buffer, uint16_t length);
// Writes the count register bytes, then reads length bytes.
bsp_err_t I2C_ReadRegister(uint32_t id, const uint8_t* reg, uint16_t count, uint8_t* buffer,
                           uint16_t length);
bsp_err_t I2C_Ioctl(uint32_t id, eI2CIoctl ioctl, void* data);
// Status of the first running row with the id; 10 when there is none.
bsp_err_t I2C_GetStatus(uint32_t id);
