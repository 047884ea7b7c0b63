#pragma once
// SPI devices of the board, addressed by the id of their board row. Rows of
// the file interface reach the device through the spidev port.

#include "bspInterface.h"
#include "bsp_common.h"
#include "posixOsTypes.h"

#include <cstddef>
#include <cstdint>

// Room for the spidev device name ("spidev1.0"), terminator included.
constexpr size_t SPI_DEVICE_NAME_SIZE = 512;

typedef struct {
    uint8_t bus;
    uint8_t device;
    char device_name[SPI_DEVICE_NAME_SIZE]; // below /dev
    uint8_t mode;                           // SPI mode 0-3
    uint32_t speed;                         // Hz
} strSpiDetailDefinition;

// One board row.
typedef struct {
    uint32_t id;
    const char* name;
    eInterfaceType interface;
    const void* interfaceDefinition;
    strSpiDetailDefinition spiDef;
} strSpiDefinition;

typedef enum {
    eSpiSetMode = 0,
    eSpiSetFreq = 1,
    eSpiGetFreq = 2,
} eSpiIoctl;

// A port's functions; every one but init takes the port context made by init.
typedef struct {
    bsp_err_t (*init)(const strSpiDefinition* def, void** ctx);
    bsp_err_t (*transfer)(void* ctx, uint8_t* buffer, uint32_t length);
    bsp_err_t (*read)(void* ctx, const uint8_t* tx, uint32_t txLength, uint8_t* rx,
                      uint32_t rxLength);
    bsp_err_t (*write)(void* ctx, const uint8_t* buffer, uint32_t length);
    bsp_err_t (*ioctl)(void* ctx, eSpiIoctl ioctl, void* data);
} strSpiFunctions;

// Run-time state of one board row.
typedef struct {
    const strSpiDefinition* spi_definition;
    const strSpiFunctions* functions;
    void* ctx;
    bsp_err_t status; // BSP_ERR_INIT until the port came up, then BSP_OK
    xSemaphoreHandle mutex;
} strSpiContext;

extern strSpiContext* _strSpiCtx;
extern uint8_t _strSpiCtxSize;

// Brings up every row of the file interface; the others stay at status 10.
// 0, or 11 when the contexts cannot be allocated.
bsp_err_t SPI_Init(const strSpiDefinition* def, uint8_t defSize);

// Calls by id act on the first running row with that id, under its lock.
// Besides the port's result (0, or -1 when the transfer failed): 21 (22 for
// the ioctl) when there is no such row, 20 when the port lacks the function.
// Sends buffer and reads the answer into it in one full-duplex transfer.
bsp_err_t SPI_Transfer(uint32_t id, uint8_t* buffer, uint32_t length);
bsp_err_t SPI_Write(uint32_t id, const uint8_t* buffer, uint32_t length);
// Sends tx, then receives rxLength bytes into rx.
bsp_err_t SPI_Read(uint32_t id, const uint8_t* tx, uint32_t txLength, uint8_t* rx,
                   uint32_t rxLength);
bsp_err_t SPI_Ioctl(uint32_t id, eSpiIoctl ioctl, void* data);
// Status of the first running row with the id; 10 when there is none.
bsp_err_t SPI_GetStatus(uint32_t id);
