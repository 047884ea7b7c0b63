#pragma once
// Digital pins of the board, addressed by the id of their board row. Rows of
// the file interface reach the pin through the sysfs GPIO port.

#include "bspInterface.h"
#include "bsp_common.h"

#include <cstdint>

typedef enum {
    DIR_GPIO_IN = 0,
    DIR_GPIO_OUT = 1,
    DIR_GPIO_IN_OUT = 2,
} eGPIODirection;

// Level an output starts with; UNDEF leaves it to the kernel.
typedef enum {
    LOW = 0,
    HIGH = 1,
    UNDEF = 2,
} eGPIOState;

typedef enum {
    INT_GPIO_EDGE_NONE = 0,
    INT_GPIO_EDGE_FALLING = 1,
    INT_GPIO_EDGE_RISING = 2,
    INT_GPIO_EDGE_BOTH = 3,
} eGPIOInterruptType;

typedef struct {
    char port;   // 'A'-'Z'
    uint8_t pin; // 0-31
    eGPIODirection direction;
    eGPIOState init_level;
    uint8_t isInterrupt;
    eGPIOInterruptType interrupt_type;
} strGpioDetailDefinition;

// One board row.
typedef struct {
    uint32_t id;
    const char* name;
    eInterfaceType interface;
    strGpioDetailDefinition gpioDef;
} strGpioDefinition;

typedef enum {
    eGpioCtlGetSupportedTypes = 0,
    eGpioCtlGetDirection = 1,          // data: eGPIODirection
    eGpioCtlGetActiveState = 2,        // data: uint8_t, 1 while exported
    eGpioSetInterruptType = 3,         // data: eGPIOInterruptType
    eGpioCtlSetInterruptParameter = 4, // data: strGpioInterruptParameter
    ePullUp = 5,
    ePullDown = 6,
} eGpioIoctl;

// What GPIO_WaitForInterrupt waits for.
typedef struct {
    uint32_t events; // epoll event mask
    int timeout_ms;  // -1 waits for ever
} strGpioInterruptParameter;

typedef void (*tGpioCallback)(uint32_t id, uint8_t value);

// A port's functions; every one takes the port context made by init.
typedef struct {
    bsp_err_t (*init)(const strGpioDefinition* def, void** ctx);
    bsp_err_t (*read)(void* ctx, uint8_t* value);
    bsp_err_t (*write)(void* ctx, uint8_t value);
    bsp_err_t (*setDirection)(void* ctx, eGPIODirection direction);
    bsp_err_t (*ioctl)(void* ctx, eGpioIoctl ioctl, void* data);
    bsp_err_t (*callback)(void* ctx, tGpioCallback callback);
    bsp_err_t (*getDefinitionId)(void* ctx, uint32_t* gpioNumber);
    bsp_err_t (*waitForInterrupt)(void* ctx, int* events);
    bsp_err_t (*closeGPIO)(void* ctx);
} strGpioFunctions;

// Run-time state of one board row.
typedef struct {
    const strGpioDefinition* gpio_definition;
    const strGpioFunctions* functions;
    void* ctx;
    bsp_err_t status;  // BSP_ERR_INIT until the port came up, then BSP_OK
    uint8_t gpioValue; // last value read
} strGpioContext;

extern strGpioContext* _strGpioCtx;
extern uint8_t _strGpioCtxSize;

// Brings up every row of the file interface; the others stay at status 10.
// Registers, once, a clean-up at process exit that closes (unexports) every
// running pin. 0, or 11 when the contexts cannot be allocated.
bsp_err_t GPIO_Init(const strGpioDefinition* def, uint8_t defSize);

// Calls by id act on the first running row with that id. Besides the port's
// own result: 21 (read) / 23 (write, direction, wait) / 22 (ioctl) when there
// is no such row, 20 when the port lacks the function.
bsp_err_t GPIO_Read(uint32_t id, uint8_t* value);
bsp_err_t GPIO_Write(uint32_t id, uint8_t value);
bsp_err_t GPIO_SetDirection(uint32_t id, eGPIODirection direction);
// Waits once for the row's interrupt; the number of events goes to events.
// 0, or -1 when the wait failed.
bsp_err_t GPIO_WaitForInterrupt(uint32_t id, int* events);
bsp_err_t GPIO_Ioctl(uint32_t id, eGpioIoctl ioctl, void* data);
// The id of the running row of kernel GPIO number gpioNumber. 0, or 21.
bsp_err_t GPIO_GetDefinitionId(uint32_t gpioNumber, uint32_t* id);
