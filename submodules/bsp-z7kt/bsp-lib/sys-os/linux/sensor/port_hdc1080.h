#pragma once
// The HDC1080's industrial-I/O channels: temperature and relative humidity.

#include "bsp_utils.h"
#include "sensor.h"

typedef struct strPortHDC1080ctx {
    sIIODeviceFDs humidityFd;
    sIIODeviceFDs temperatureFd;
} strPortHDC1080ctx;

// Opens the channels below the row's folder. 0; 10 the row is no file row
// or a channel does not open; 11 no memory.
bsp_err_t HDC1080_portInit(const strSensorDefinition* def, strPortHDC1080ctx** ctx);

// Reads one value: temperature as tTEMP tenths, or as tTEMP_PRECISE
// hundredths with SENSOR_OPTION_PRECISE; humidity as one byte of percent.
// 0; 21 the channel cannot be read; 30 another kind.
bsp_err_t HDC1080_portRead(strPortHDC1080ctx* ctx, eSensorTypeDefinition kind, void* data,
                           tSensorOptions options);

// Closes the channels and frees the context (null does nothing).
void HDC1080_portRelease(strPortHDC1080ctx* ctx);
