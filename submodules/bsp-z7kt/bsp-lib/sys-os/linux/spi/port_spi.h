#pragma once
// The spidev port: "/dev/" + the row's device name.

#include "spi.h"

// Port context of one device.
typedef struct {
    uint8_t bus;
    uint8_t device;
    char device_name[SPI_DEVICE_NAME_SIZE];
    uint8_t mode;
    uint32_t speed;
    int fd;
} strPortSpiFileCtx;

extern const strSpiFunctions spiFileFunctions;

// init: 0; 10 when the device cannot be opened or does not take the row's
// mode; 11 without memory.
bsp_err_t SPI_portInit(const strSpiDefinition* def, void** ctx);
// Transfers: 0, or -1 when the request failed.
bsp_err_t SPI_portTransfer(void* ctx, uint8_t* buffer, uint32_t length);
bsp_err_t SPI_portRead(void* ctx, const uint8_t* tx, uint32_t txLength, uint8_t* rx,
                       uint32_t rxLength);
bsp_err_t SPI_portWrite(void* ctx, const uint8_t* buffer, uint32_t length);
// 20 for every request.
bsp_err_t SPI_portIoctl(void* ctx, eSpiIoctl ioctl, void* data);
// Closes the device and frees a port context made by SPI_portInit.
void SPI_portRelease(void* ctx);
