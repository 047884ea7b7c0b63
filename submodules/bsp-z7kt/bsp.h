#pragma once
// The board: bring-up, the control call and the board's configuration tables.

#include "bsp_common.h"
#include "SysValues.h"
#include "fixeddelay.h"
#include "led.h"
#include "sensor.h"
#include "storage.h"
#include "touch.h"

#include <cstddef>
#include <cstdint>

// Requests of BSP_Ioctl.
enum _eBSP_IOCtl {
    BSP_RESET = 0,
    BSP_CONF_CAN_PINS = 1,
    BSP_GET_CAN_ID = 2,
    BSP_SET_CAN_ID = 3,
    BSP_GETCPUID = 4,
    BSP_GETDEVICETYPE = 5,
    BSP_GETBOOTLOADERVERSION = 6,
    BSP_GETSOFTWAREVERSION = 7,
    BSP_GETCPUTYPE = 8,
    BSP_GETCPUNAME = 9,
    BSP_GETBUILDTAG = 10,
    BSP_GET_REV = 11,
    BSP_TOGGLEGPIO = 12,
    BSP_WDHEARTBEAT = 13,
    BSP_WDENABLE = 14,
    BSP_WDDISABLE = 15,
    BSP_SETHOSTNAME = 16,
    BSP_GETHOSTNAME = 17,
    BSP_CONF_UART_PINS = 18,
    BSP_CONF_UART_DIR_PINS = 19,
    BSP_DISABLETIMESTAMPFORCOMPENSATION = 20,
    BSP_GET_STARTUP_REASON = 21,
    BSP_WDRESET = 22,
};

// Start-up reasons of BSP_GET_STARTUP_REASON.
enum {
    STARTUP_POWER_ON = 0,
    STARTUP_SW_RESET = 1,
    STARTUP_WATCHDOG_RESET = 2,
    STARTUP_OTHER = 3,
};

// Requests of PIEZO_Ioctl.
enum {
    PIEZO_MODE_CLICK = 0,
    PIEZO_SETONTIME = 1,
    PIEZO_MODE_TONE = 2,
    PIEZO_SETFREQ = 3,
    PIEZO_EXEC = 4,
    PIEZO_SET_MODE = 5,
};

// Room BSP_GETHOSTNAME expects at its argument, terminating NUL included.
constexpr size_t BSP_HOSTNAME_SIZE = 50;

// The board's storage configuration: the EEPROM with the system-value and user areas.
extern const strStorageConfig storageDefinition;
// The board's front LEDs and system-value layout.
extern const sLEDDescriptor leds[];
// The board's touch screens.
extern const strTouchDefinition touch[];
extern const strSysValueDefinition sysvaluesDefinition;
// The on-board sensors (rows of one id are fall-backs) and their count.
extern const strSensorDefinition sensors[];
extern const int numSensors;
// Name of this board's processor, answered by BSP_GETCPUNAME.
extern const char cpu_z7kt[];

// Brings the board up, module by module, and prints what came up. Always 0.
int BSP_Init();

// The control call. -1 for an unknown or unimplemented request; 1 when a
// request that needs args gets none; otherwise the request's result (see
// the request list in bsp.cpp). BSP_RESET does not return (but through a
// test hook).
int BSP_Ioctl(uint8_t command, void* args);

// This board has no buzzer: always 1.
int PIEZO_Ioctl(uint8_t cmd, uint32_t arg);
// No temperature conversion on request on this board: always -1.
int8_t storeTemp(uint8_t sensorId);
int8_t startTempConversion(uint8_t sensorId);

// The synchronisation function of the task "bspSync" (its argument), called
// with 0 at start and with 1 every 500 ms.
typedef void (*tBspSyncFunction)(uint8_t cycle);

// The state of the task "bspSync": its synchronisation function, the
// periodic work it clocks and the marks of its fixed 250 ms grid.
typedef struct sBspSyncState {
    tBspSyncFunction sync;
    bsp_err_t (*touchLoop)(void);
    void (*regulatorTick)(void);
    bsp_err_t (*sensorLoop)(void);
    fixeddelay_t period;
    fixeddelay_t mark250ms;
    fixeddelay_t mark500ms;
    fixeddelay_t mark1s;
    fixeddelay_t mark2s;
    fixeddelay_t mark60s;
} sBspSyncState;

// Announces the task, runs sync's start (when given) and starts every mark now.
void bspSyncStart(sBspSyncState* state, tBspSyncFunction sync);
// One pass of the task: heartbeat and touch poll, then it waits for the
// next 250 ms of the grid and runs what is due: the regulator step every
// 250 ms, sync's cycle every 500 ms, the sensor step every second.
void bspSyncStep(sBspSyncState* state);
// Entry of the task "bspSync" (param: a tBspSyncFunction or null); never returns.
void bspSyncTask(void* param);

// What BSP_RESET calls to end the process, with the reason text or null.
typedef void (*tBspResetHook)(const char* reason);
// Replaces the reset hook (tests record the call); null restores the
// default, which ends the process with status 1 at once.
void BSP_SetResetHook(tBspResetHook hook);

// What BSP_RESET runs before the process ends, on the resetting thread:
// stores what must survive the restart (the start-up gives it persistence's
// flush). Null: nothing.
typedef void (*tBspResetFlush)(void);
void BSP_SetResetFlush(tBspResetFlush flush);

#ifdef QOR_TEST_BUILD
// Test seams: the number of BSP_Ioctl calls per request since the last
// reset of the counters, and the host-name query BSP_GETHOSTNAME uses.
int BSP_TestCallCount(uint8_t request);
void BSP_TestResetCallCounts();
typedef int (*tBspGethostname)(char* name, size_t len);
void BSP_TestSetGethostname(tBspGethostname query); // null restores gethostname
// The start-up reason BSP_GET_STARTUP_REASON reports (STARTUP_SW_RESET until
// set); a negative value: the request fails.
void BSP_TestSetStartupReason(int reason);
#endif
