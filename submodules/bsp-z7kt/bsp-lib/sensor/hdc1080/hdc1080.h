#pragma once
// The HDC1080 temperature and humidity sensor: sampled once a second by its
// own task, with production, compensation and user offsets, PT1 filters and
// the humidity carried over to the output temperature.

#include "fixeddelay.h"
#include "port_hdc1080.h"
#include "posixOs.h"
#include "pt1.h"
#include "sensor.h"

typedef struct strHDC1080ctx {
    tTEMP_PRECISE temperaturePreciseRaw;
    tTEMP temperatureRaw;
    tHUMI humidityRaw;
    tTEMP_PRECISE temperaturePrecise; // compensated
    tTEMP productionOffsetTemperature;
    tTEMP compensationOffset;    // tenths of a degree Celsius
    tTEMP userOffsetTemperature; // tenths of the output unit
    tHUMI humidity;              // compensated
    tHUMI productionOffsetHumidity;
    int8_t userOffsetHumidity;
    strPortHDC1080ctx* ctx;
    const eSensorTypeDefinition* supportedTypes;
    uint8_t typeArrySize;
    fixeddelay_t fixedDelay; // time of the last sample
    uint16_t timeoutMS;      // sampling period
    uint8_t usePT1FilterTemp;
    uint8_t usePT1FilterHumi;
    PT1 temperaturePT1;
    PT1 humidityPT1;
    xTaskHandle taskHandle;
    xSemaphoreHandle semphr; // guards every field against the sampling task
    tSensorOptions options;
} strHDC1080ctx;

// The port read the sampling uses (replaceable in tests).
typedef bsp_err_t (*tHDC1080PortRead)(strPortHDC1080ctx* ctx, eSensorTypeDefinition kind,
                                      void* data, tSensorOptions options);

// The driver table of the sensor framework.
extern const strSensorFunctions hdc1080Functions;

// Opens the port, sets up the context and starts "HDC1080Task"; sets
// HW_STATUS_TEMPSENSOR. 0; 10 the port or the task failed; 11 no memory.
bsp_err_t HDC1080_Init(const strSensorDefinition* def, void** ctx);
// Temperature (tTEMP in the output unit) or humidity (one byte, 0..100).
// 0; 30 another kind; 40 no valid value yet.
bsp_err_t HDC1080_Read(void* ctx, eSensorTypeDefinition kind, void* data);
// The driver's control requests. 0; 22 unknown request or bad argument;
// 40 (requests 1 and 2) no valid sample yet, 0x8000 stored.
bsp_err_t HDC1080_Ioctl(void* ctx, eSensorIoctl request, void* data);

// The output temperature in hundredths of a degree Celsius with the user
// offset (the filter's output when the filter is on). 0, or 40 while no
// valid sample exists (out untouched).
bsp_err_t HDC1080_Read_Loc(const strHDC1080ctx* ctx, tTEMP_PRECISE* out);

// One sample: reads the port and updates every value (under the context's lock).
void HDC1080_Sample(strHDC1080ctx* ctx);
// One pass of the task: samples when the sampling period has passed.
// Returns the milliseconds until the next sample is due.
portTickType HDC1080_Step(strHDC1080ctx* ctx);
// Body of "HDC1080Task" (argument: the context); returns only for a null argument.
void HDC1080_Task(void* arg);

#ifdef QOR_TEST_BUILD
// Test switch, set before the initialisation: set up the context without
// starting "HDC1080Task" (the test then calls the steps itself).
void HDC1080_TestSetTaskless(bool taskless);
// Test seam: replaces the port read the sampling uses (null restores it).
void HDC1080_TestSetPortRead(tHDC1080PortRead read);
// Frees a context made by HDC1080_Init (its task must not run).
void HDC1080_TestRelease(void* ctx);
#endif
