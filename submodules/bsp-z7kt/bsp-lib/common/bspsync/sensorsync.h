#pragma once
// Table-driven synchronisation of the board with the variable manager: each
// row of the board's table names a variable and what to do with it (copy a
// factory value in at start, copy a sensor reading in every cycle, drive an
// LED from it, or pass it to a sensor, the backlight or the display).

#include "vmInterface.h"

#include <cstdint>

// Kinds of table row.
typedef enum eHwType {
    HW_TYPE_INVALID = 0,
    SENSOR_TEMP = 1,
    SENSOR_HUMI = 5,
    ACTOR_LED = 103,
    SENSOR_TEMP_OFFSET = 129,
    SENSOR_TEMP_COMPENSATION = 130,
    SENSOR_TEMP_FILTER = 131,
    SENSOR_TEMP_RAW = 132,
    SENSOR_HUMI_FILTER = 144,
    MISC_BACKLIGHT = 200,
    MISC_RTC = 201,
    MISC_SYSVALUE = 202,
    MISC_DISPLAY = 203,
} eHwType;

// Bits of a row's command above its request number: run the request at
// start and on every change of the variable, and also in every cycle.
constexpr uint32_t HWSYNC_START = 0x80000000u;
constexpr uint32_t HWSYNC_CYCLIC = 0x40000000u;
constexpr uint32_t HWSYNC_REQUEST_MASK = 0x3FFFFFFFu;

// hwId of a MISC_SYSVALUE row: the system-value kind and id.
constexpr int HWSYNC_SYSVALUE(int kind, int id) { return kind << 16 | id; }

// One row of the table.
typedef struct sHwSync {
    eHwType type;
    int hwId;         // sensor id, LED index, backlight device, or HWSYNC_SYSVALUE
    uint32_t command; // request number | HWSYNC_START / HWSYNC_CYCLIC; 0 a plain value row
    tDAP dap;
} sHwSync;

// Start value of bspVMSync's argument, and the value of every later cycle.
constexpr uint8_t BSP_SYNC_START = 0;
constexpr uint8_t BSP_SYNC_CYCLE = 1;

// One synchronisation step: the start (registers varChanged, copies the
// factory values, applies the settings) or a cycle (every 500 ms). A row of
// an unknown kind ends the program in the first cycle.
void bspVMSync(uint8_t cycle);

// The value-changed callback: hands a written variable to its rows.
void varChanged(const tDAP* dap, uint8_t reason, void* sender);

// Runs the request of a table row (by index).
void doHwIoctl(int row);

#ifdef QOR_TEST_BUILD
// Replaces the table (null restores the board's).
void bspSync_TestSetTable(const sHwSync* rows, uint16_t count);
#endif
