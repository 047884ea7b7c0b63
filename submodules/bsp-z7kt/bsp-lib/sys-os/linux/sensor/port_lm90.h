#pragma once
// The LM90's temperature channels: the kernel's hwmon files, or the chip's
// registers on the I2C bus with one-shot conversions.

#include "sensor.h"

#include <cstdint>

// tempValue before the first I2C reading.
constexpr long LM90_TEMP_VALUE_INVALID = -32768;

typedef struct strPortLM90ctx {
    eSensorType type; // external or internal channel
    eInterfaceType interface;
    strI2CDefinition i2cparams;
    long tempValue;             // last I2C reading in thousandths of a degree
    uint8_t tempState;          // 0 start a conversion, 1 collect it
    uint8_t errorCounterSensor; // failed collections in a row
    int temperatureFd;          // hwmon file, -1 when unused
    int i2cFd;                  // this context's bus device, -1 when unused
} strPortLM90ctx;

// Opens the row's hwmon file (or its alternate) or its I2C device and stops
// the chip's conversions. 0; 10 nothing could be opened or configured; 11 no memory.
bsp_err_t LM90_portInit(const strSensorDefinition* def, strPortLM90ctx** ctx);

// The temperature in tTEMP tenths (the invalid marker while the I2C path has
// no reading yet). 0; 21 the hwmon file cannot be read; 30 another kind.
bsp_err_t LM90_portRead(strPortLM90ctx* ctx, eSensorTypeDefinition kind, void* data);

// One step of the I2C path: start a one-shot conversion, or collect it.
// Nothing for hwmon files. Always 0.
bsp_err_t LM90_portLoop(strPortLM90ctx* ctx);

// Closes the files and frees the context (null does nothing).
void LM90_portRelease(strPortLM90ctx* ctx);
