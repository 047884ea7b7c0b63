#pragma once
// The sensor framework: one context per row of the board's sensor table,
// reads and control requests routed by sensor id to the row's driver. Rows
// of the same id are fall-backs: a later row is brought up only while no
// earlier row of its id runs, and calls by id go to the running row (or,
// when none runs, to the first row of the id).

#include "bspInterface.h"
#include "bsp_common.h"
#include "numberconversion.h"
#include "posixOsMutex.h"

#include <cstdint>
#include <cstring>

typedef enum eSensorId {
    SENSOR_CPUA20 = 0,
    SENSOR_HDC1080 = 1,
    SENSOR_AXP20X = 4,
    SENSOR_BME680 = 5,
    SENSOR_VL53L1X = 6,
    SENSOR_SA56004 = 7,
    SENSOR_LM90_EXT = 8,
    SENSOR_LM90_INT = 9,
    SENSOR_A111 = 10,
    SENSOR_SC1232AR3 = 11,
    SENSOR_LRADCA20 = 12,
    SENSOR_CDM7160 = 13,
    SENSOR_SCD41 = 14,
    SENSOR_SGP40 = 15,
    SENSOR_LRT303 = 16,
    SENSOR_DUMMY = 65535, // the framework itself
} eSensorId;

// Driver types of a row.
typedef enum eSensorType {
    eSensorTypeNone = 0,
    eSensorTypeHDC1080 = 2,
    eSensorTypeLM90External = 8,
    eSensorTypeLM90Internal = 9,
    eSensorTypeLRT303 = 15, // the last type
} eSensorType;

// Kinds of value a sensor delivers.
typedef enum eSensorTypeDefinition {
    BSP_SENSOR_TYPE_TEMP = 1,
    BSP_SENSOR_TYPE_HUMD = 5,
} eSensorTypeDefinition;

typedef enum eSensorIoctl {
    eSensorIoctlGetSupportedTypes = 0,
    eSensorIoctlGetRawTemperature = 1,
    eSensorIoctlGetRawTemperatureWithProductionOffset = 2,
    eSensorIoctlGetRawTemperatureWithProductionOffsetCelsiusFixed = 3,
    eSensorIoctlGetRawHumidity = 4,
    eSensorIoctlSetCompensationOffset = 5,
    eSensorIoctlGetCompensationOffset = 6,
    eSensorIoctlGetUserOffset = 7,
    eSensorIoctlSetUserOffset = 8,
    eSensorIoctlGetUserOffsetHumi = 9,
    eSensorIoctlSetUserOffsetHumi = 10,
    eSensorIoctlGetProductionOffset = 11,
    eSensorIoctlEnablePT1Filter = 12,
    eSensorIoctlSetMultiConfig = 13,
    eSensorIoctlGetMultiConfig = 14,
    eSensorIoctlEnablePT1FilterTemp = 15,
    eSensorIoctlEnablePT1FilterHumi = 16,
    eSensorIoctlGetStatusPT1FilterTemp = 17,
    eSensorIoctlGetStatusPT1FilterHumi = 18,
    eSensorIoctlGetRawCO2 = 19,
    eSensorIoctlGetRawVOC = 20,
    eSensorIoctlGetSensorsName = 21,
    eSensorIoctlGetSensorsStatus = 22,
    eSensorIoctlGetInitializedSensorIds = 23,
    eSensorIoctlSetOutput = 24,
    eSensorIoctlGetOutput = 25,
    eSensorIoctlInitSingle = 26,
    eSensorIoctlGetSensorUnit = 27,
    eSensorIoctlSetSensorUnit = 28,
    eSensorIoctlSetSensorCompensation = 29,
    eSensorIoctlGetRawIlluminance = 30,
} eSensorIoctl;

// Options of conversions and port reads.
typedef uint32_t tSensorOptions;
constexpr tSensorOptions SENSOR_OPTION_FAHRENHEIT = 0x1; // output in Fahrenheit
constexpr tSensorOptions SENSOR_OPTION_PRECISE = 0x2;    // hundredths (tTEMP_PRECISE)

// Room for a sensor name, terminator included.
constexpr unsigned SENSOR_NAME_SIZE = 50;
// Room of an id list.
constexpr unsigned SENSOR_ID_LIST_SIZE = 100;

// Hook of a row that may veto its bring-up (non-zero skips the row).
typedef bsp_err_t (*tSensorShouldInit)(eSensorId id);

// One row of the board's sensor table.
typedef struct strSensorDefinition {
    eSensorId id;
    const char* name;
    eSensorType type;
    eInterfaceType interface;
    const void* interfaceDefinition;          // a path, or a strI2CDefinition
    const char* interfaceDefinitionAlternate; // a second path, or null
    tSensorShouldInit shouldInit;             // optional
} strSensorDefinition;

// What request 0 (eSensorIoctlGetSupportedTypes) answers.
typedef struct strSensorSupportedTypes {
    const eSensorTypeDefinition* types;
    uint8_t count;
} strSensorSupportedTypes;

// The driver table of a row; any entry may be null.
typedef struct strSensorFunctions {
    bsp_err_t (*init)(const strSensorDefinition* def, void** ctx);
    bsp_err_t (*close)(void* ctx);
    bsp_err_t (*read)(void* ctx, eSensorTypeDefinition kind, void* data);
    bsp_err_t (*ioctl)(void* ctx, eSensorIoctl request, void* data);
    bsp_err_t (*loop)(void* ctx);
    bsp_err_t (*callback)(void* ctx, void* cb);
} strSensorFunctions;

// Status of a row: not initialised, running, or its driver failed.
constexpr bsp_err_t SENSOR_STATUS_NOT_INITIALISED = -1;

typedef struct strSensorContextPublic {
    const strSensorDefinition* sensor_definition;
    bsp_err_t status; // -1, 0 running, 10 the driver's initialisation failed
} strSensorContextPublic;

typedef struct strSensorContextPrivate {
    const strSensorFunctions* functions;
    void* ctx; // the driver's context
    xSemaphoreHandle mutex;
} strSensorContextPrivate;

// Argument of eSensorIoctlGetInitializedSensorIds.
typedef struct strSensorIdList {
    eSensorId ids[SENSOR_ID_LIST_SIZE];
    uint8_t numberOfIds;
} strSensorIdList;

// The contexts of the rows, built by SENSOR_Init.
extern strSensorContextPublic* _strSensorCtxPublic;
extern strSensorContextPrivate* _strSensorCtxPrivate;
extern uint8_t _strSensorCtxSize;

// Brings up the rows of def in order. 0; 11 when the contexts cannot be allocated.
bsp_err_t SENSOR_Init(const strSensorDefinition* def, int defSize);

// Reads a value of the id's running row. -1 no such running row; 21 the
// driver context is missing; 20 the driver cannot read; else the driver's
// result (30 unsupported kind, 40 no valid value yet).
bsp_err_t SENSOR_Read(eSensorId id, eSensorTypeDefinition kind, void* data);

// A control request of the framework (ids, status, names, bring-up of one
// row) or of the row's driver. -1 no running row; 20 no driver request
// function; 22 bad argument or request; else the request's result.
bsp_err_t SENSOR_Ioctl(eSensorId id, eSensorIoctl request, void* data);

// The periodic step of every running row that has one. Always 0.
bsp_err_t SENSOR_Loop(void);

// Neither driver can be closed: -1 for a row that does not run, else 20.
bsp_err_t SENSOR_Close(eSensorId id);
// Callbacks are not provided: 20.
bsp_err_t SENSOR_registerCallback(eSensorId id, void* cb);

// Helpers of the drivers: request data of any alignment, and the requests
// both drivers answer alike from their fields compensationOffset,
// userOffsetTemperature and usePT1FilterTemp.
template <typename T> T sensorDataAs(const void* data) {
    T value{};
    std::memcpy(&value, data, sizeof(T));
    return value;
}

template <typename T> void sensorStoreData(void* data, T value) {
    std::memcpy(data, &value, sizeof(T));
}

// true when the request is one of the shared ones (it then succeeded).
template <typename tDriverContext>
bool sensorSharedTemperatureIoctl(tDriverContext* c, eSensorIoctl request, void* data) {
    switch (request) {
    case eSensorIoctlSetCompensationOffset:
        c->compensationOffset = sensorDataAs<tTEMP>(data);
        return true;
    case eSensorIoctlGetUserOffset:
        sensorStoreData(data, c->userOffsetTemperature);
        return true;
    case eSensorIoctlSetUserOffset:
        c->userOffsetTemperature = sensorDataAs<tTEMP>(data);
        return true;
    case eSensorIoctlEnablePT1FilterTemp:
        c->usePT1FilterTemp = sensorDataAs<uint8_t>(data);
        return true;
    case eSensorIoctlGetStatusPT1FilterTemp:
        sensorStoreData(data, c->usePT1FilterTemp);
        return true;
    default:
        return false;
    }
}

#ifdef QOR_TEST_BUILD
// The driver context of the id's running row (null when none), so tests can
// drive a driver's steps.
void* SENSOR_TestDriverContext(eSensorId id);
// Frees every context of the last initialisation (no driver task may run).
void SENSOR_TestReset(void);
#endif
