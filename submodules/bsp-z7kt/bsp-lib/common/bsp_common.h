#pragma once
// Types and globals shared by every module of the board layer.

#include <cstdint>

// Result of a board module call: 0 success, otherwise one of the codes below.
typedef int32_t bsp_err_t;

enum {
    BSP_OK = 0,
    BSP_ERR_INIT = 10,      // initialisation failed
    BSP_ERR_NOMEM = 11,     // no memory, or an id list is full
    BSP_ERR_NOFUNC = 20,    // the port has no such function
    BSP_ERR_ID = 21,        // unknown id, or the port read failed
    BSP_ERR_ARG = 22,       // invalid argument or request
    BSP_ERR_WRITE = 23,     // write failed
    BSP_ERR_KIND = 30,      // value kind not supported by the device
    BSP_ERR_NOVALUE = 40,   // no valid value yet
    BSP_ERR_DIRECTION = 41, // wrong GPIO direction
};

// Bits of HARDWARE_STATUS: what came up during BSP_Init.
constexpr uint32_t HW_STATUS_STORAGE = 0x4;
constexpr uint32_t HW_STATUS_TEMPSENSOR = 0x10;
constexpr uint32_t HW_STATUS_SYSVAL = 0x20;
constexpr uint32_t HW_STATUS_RTC = 0x80;
constexpr uint32_t HW_STATUS_BACKLIGHT = 0x4000;
constexpr uint32_t HW_STATUS_LED = 0x8000;

// Mask of the HW_STATUS_ bits; written during start-up, read afterwards.
extern uint32_t HARDWARE_STATUS;

// Ends the program after naming the failed board-table invariant.
[[noreturn]] void bspAssertFailed(const char* file, const char* function, const char* expr);

#define BSP_ASSERT(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            bspAssertFailed(__FILE__, __func__, #cond);                                            \
        }                                                                                          \
    } while (0)
