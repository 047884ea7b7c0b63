#pragma once
// Touch framework of the board: one context per touch device of the board
// table, requests routed by touch id to the device's driver.

#include "bsp_common.h"
#include "posixOsTypes.h"

#include <cstddef>
#include <cstdint>

typedef enum {
    eTouchIdDevice = 0, // the framework itself
    eTouchIdLocalDisplay = 1,
} eTouchId;

typedef enum {
    eTouchNone = 0,
    eTouchTypeLibInputCapacitive = 1,
    eTouchTypeLibInputResistive = 2,
} eTouchType;

typedef enum {
    eTouchCalTypeAUTO = 0,
    eTouchCalTypeREQUIRED = 1, // raw values that the GUI kit's calibration maps to pixels
    eTouchCalTypeTSLIB = 2,    // coordinates already in pixels
} eTouchCalType;

typedef enum {
    eTouchIoctlGetName = 0,
    eTouchIoctlGetStatus = 1,
    eTouchIoctlGetInitializedIds = 2,
    eTouchIoctlGetCalibrationType = 3,
    eTouchIoctlSetUiCB = 4,
    eTouchIoctlSetXInt = 5,
    eTouchIoctlSetYInt = 6,
    eTouchIoctlGetCalibrationData = 7,
    eTouchIoctlGetInvalidVal = 8,
    eTouchIoctlTouchOn = 9,
} eTouchIoctl;

// The callback a driver hands every touch to: position and 1 pressed, or
// (-1, -1, 0) released.
typedef void (*tTouchUiCallback)(int x, int y, int pressed);

// One row of the board's touch table.
typedef struct strTouchDefinition {
    eTouchId id;
    const char* name;
    eTouchType type;
} strTouchDefinition;

// A touch driver: bring-up (context out), control call and optional loop.
typedef struct {
    bsp_err_t (*init)(const strTouchDefinition* def, void** ctx);
    bsp_err_t (*ioctl)(void* ctx, eTouchIoctl ioctl, void* data);
    bsp_err_t (*loop)(void* ctx);
} strTouchFunctions;

// One context per board row.
typedef struct {
    const strTouchFunctions* functions; // null: no driver for the row's type
    xSemaphoreHandle mutex;
    void* ctx; // the driver's context
    const strTouchDefinition* definition;
    bsp_err_t status; // -1 no driver, 0 running, 10 driver initialisation failed
} strTouchContext;

// Room of an id list.
constexpr int TOUCH_MAX_IDS = 100;
// Room eTouchIoctlGetName expects at its data, terminating NUL included.
constexpr size_t TOUCH_NAME_SIZE = 50;
// Row status: no driver for the row's type.
constexpr bsp_err_t TOUCH_STATUS_NO_DRIVER = -1;

typedef struct {
    eTouchId ids[TOUCH_MAX_IDS];
    int numberOfIds;
} strTouchIdList;

// One context per row of def, each row's driver brought up (failures only
// set the row's status). 0; 11 when the contexts cannot be allocated; 22 for
// a null table with rows.
bsp_err_t TOUCH_Init(const strTouchDefinition* def, int defLen);

// Runs the loop function of every running row that has one. 0.
bsp_err_t TOUCH_Loop(void);

// The control call by touch id:
//   (eTouchIdDevice, eTouchIoctlGetInitializedIds): the ids of every row
//     with a driver into the strTouchIdList at data; 22 for null data, 11
//     for more rows than the list holds;
//   (any, eTouchIoctlGetName): the row's name into data (TOUCH_NAME_SIZE
//     bytes, always terminated); 22 for no such row, no name or null data;
//   (any, eTouchIoctlGetStatus): the row's status (-1 for no such row) as
//     one signed byte at data; 0 (22 for null data);
//   any other: 22 for no such row, 20 without a driver ioctl, else the
//     driver's result under the row's lock.
bsp_err_t TOUCH_Ioctl(eTouchId id, eTouchIoctl ioctl, void* data);

#ifdef QOR_TEST_BUILD
// Releases the rows and their drivers' contexts and forgets the rows.
void TOUCH_TestReset(void);
#endif
