#pragma once
// The LM90 temperature sensor (external diode and internal channel): stepped
// once a second from the sensor loop, with production, compensation and user
// offsets and a PT1 filter.

#include "fixeddelay.h"
#include "port_lm90.h"
#include "pt1.h"
#include "sensor.h"

typedef struct strLM90ctx {
    tTEMP temperature; // compensated, invalid until the first valid step
    tTEMP productionOffsetTemperature;
    tTEMP compensationOffset;
    tTEMP userOffsetTemperature;
    strPortLM90ctx* ctx;
    const eSensorTypeDefinition* supportedTypes;
    uint8_t typeArrySize;
    fixeddelay_t fixedDelay; // time of the last step
    uint16_t timeoutMS;      // step period
    uint8_t usePT1FilterTemp;
    PT1 temperaturePT1;
} strLM90ctx;

// The driver table of the sensor framework.
extern const strSensorFunctions lm90Functions;

// Reads the production offset from the system values and opens the port;
// sets HW_STATUS_TEMPSENSOR on success. 0; the port's failure; 11 no memory.
bsp_err_t LM90_Init(const strSensorDefinition* def, void** ctx);
// The temperature in tTEMP tenths with the user offset. 0; 30 another kind;
// 40 no valid value yet.
bsp_err_t LM90_Read(void* ctx, eSensorTypeDefinition kind, void* data);
// The driver's control requests. 0; 22 unknown request or bad argument; a
// failed port read's result.
bsp_err_t LM90_Ioctl(void* ctx, eSensorIoctl request, void* data);
// Once per step period: takes a reading, filters it and steps the port.
// 0, or the failed reading's result.
bsp_err_t LM90_Loop(void* ctx);

#ifdef QOR_TEST_BUILD
// Frees a context made by LM90_Init.
void LM90_TestRelease(void* ctx);
#endif
