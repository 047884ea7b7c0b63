#pragma once
// The panel's factory data (production date and data, unique id, serial
// number, hardware version, device name, sensor offsets, touch calibration)
// in the system-value storage area, plus a few values derived elsewhere.

#include <cstdint>

// Kinds of system value; a value is addressed by (kind, id).
typedef enum eSysValue {
    SYSVAL_NONE = 0,
    SYSVAL_SERIAL = 1,
    SYSVAL_SERIAL_STR = 2,
    SYSVAL_UNIQUEID = 3,
    SYSVAL_TEMP_OFFSET = 4,
    SYSVAL_HUMI_OFFSET = 5,
    SYSVAL_CO2_OFFSET = 6,
    SYSVAL_TOUCH_OFFSET = 7,
    SYSVAL_PRODUCTION_DATE = 8,
    SYSVAL_PRODUCTION_DATA = 9,
    SYSVAL_HW_VERSION = 10,
    SYSVAL_SW_VERSION = 11,
    SYSVAL_BL_VERSION = 12,
    SYSVAL_DEVICE_NAME = 13,
    SYSVAL_DEVICE_INFO = 14,
    SYSVAL_BUILD_INFO = 15,
    SYSVAL_ADDRESS = 16,
    SYSVAL_KEY_VALUE = 17,
    SYSVAL_SW_COMMIT_HASH = 18,
} eSysValue;

// Layout version of the system-value area.
typedef uint16_t tSysvalVersion;

// One stored value of the board table.
typedef struct strSysValue {
    tSysvalVersion firstVersion; // the layout version that introduced the row
    unsigned pos;                // position after the header
    unsigned len;                // bytes reserved
    eSysValue type;
    int id;
    unsigned crc : 1;         // kept as two CRC-guarded copies
    const void* defaultValue; // len bytes, or null: no default
} strSysValue;

typedef struct strSysValueDefinition {
    tSysvalVersion actualVersion; // the layout version of this build
    const strSysValue* sysvalues;
    int numberOfSysvalues;
    unsigned headerStart;
    unsigned headerSize; // at least 4
} strSysValueDefinition;

typedef struct strSysvalHeader {
    char magic[2];
    uint16_t version;
} strSysvalHeader;

// Argument of SYSVAL_KEY_VALUE: the device-tree key and the caller's buffer.
typedef struct strSysValueKeyValue {
    const char* key;
    char* value;
    int valueSize;
} strSysValueKeyValue;

// Size of the text SYSVAL_SERIAL_STR stores, terminator included.
constexpr unsigned SYSVAL_SERIAL_STR_SIZE = 17;
// Most bytes SYSVAL_SW_COMMIT_HASH stores, terminator included.
constexpr unsigned SYSVAL_COMMIT_HASH_SIZE = 50;

// Checks (and if need be writes) the area's header and the defaults of new
// rows, then sets HW_STATUS_SYSVAL. 0 success; -1 when the header cannot be
// written or a default cannot be stored.
int SYSVAL_Init(const strSysValueDefinition* definition);

// Reads one value into out. 0 success; -1 for an unknown (kind, id), a
// failed read or system values that did not come up; -2 when both stored
// copies are damaged or a repair could not be written; other negative codes
// from the storage area.
int BSP_GetSysValue(eSysValue type, int id, void* out);

// Writes one stored value: only SYSVAL_TOUCH_OFFSET and SYSVAL_ADDRESS are
// writable. The storage area's result; -1 for another kind, no such row, or
// before the system values are usable (as BSP_GetSysValue).
int BSP_SetSysValue(eSysValue type, int id, const void* value);
