/*
 * Thin wrappers over the OS layer's tick calls; the caller keeps the status and initialises it
 * before the first periodic delay.
 */
#include "fixeddelay.h"

#include "posixOs.h"

void fixedTimeInit(fixeddelay_t* status) { *status = xTaskGetTickCount(); }

void fixedTimeDelay(fixeddelay_t* status, portTickType msecs) { vTaskDelayUntil(status, msecs); }

unsigned fixedTimeMillisecondsSince(const fixeddelay_t* status) {
    return xTaskGetTickCount() - *status;
}

void simpleDelay(portTickType delay_ms) { vTaskDelay(delay_ms); }
