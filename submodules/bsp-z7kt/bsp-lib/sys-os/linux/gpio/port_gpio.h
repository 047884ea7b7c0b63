#pragma once
// The sysfs GPIO port: "/sys/class/gpio/export", "unexport" and the
// "gpioN/{direction,edge,value}" files of a pin, N = (port - 'A') x 32 + pin.

#include "gpio.h"
#include "posixOsTypes.h"

#include <cstdint>

// Port context of one pin.
typedef struct {
    uint32_t gpioId; // kernel GPIO number
    int gpioValueFd; // the open value file
    xSemaphoreHandle mutex;
    struct {
        uint32_t events; // epoll event mask of a wait
        int fd;          // epoll instance during a wait, else -1
        int timeout_ms;
    } int_param;
    bool exported;
} strPortGpioFileCtx;

// The port's functions (all but callback).
extern const strGpioFunctions gpioFileFunctions;

// The port functions, callable on their own.
// init: 0; 10 for a wrong interface, port or pin or a file that cannot be
// written or opened; 11 without memory.
bsp_err_t GPIO_portInit(const strGpioDefinition* def, void** ctx);
// 0, or 21 when the direction or value cannot be read.
bsp_err_t GPIO_portRead(void* ctx, uint8_t* value);
// 0; 41 unless the direction reads "out"; 23 when the value cannot be written.
bsp_err_t GPIO_portWrite(void* ctx, uint8_t value);
// 0; 23 for a direction other than in or out, or a failed write.
bsp_err_t GPIO_portSetDirection(void* ctx, eGPIODirection direction);
// 0; 21 direction unreadable; -1 edge not written; 20 unsupported request;
// 22 without data; 11 without a context.
bsp_err_t GPIO_portIoctl(void* ctx, eGpioIoctl ioctl, void* data);
bsp_err_t GPIO_portGetDefinitionId(void* ctx, uint32_t* gpioNumber);
// 0, or -1 when the wait could not be set up or failed.
bsp_err_t GPIO_portWaitForInterrupt(void* ctx, int* events);
// Unexports the pin when exported and closes its value file. 0, or -1.
bsp_err_t GPIO_portClose(void* ctx);
// Frees a port context made by GPIO_portInit (after GPIO_portClose).
void GPIO_portRelease(void* ctx);
