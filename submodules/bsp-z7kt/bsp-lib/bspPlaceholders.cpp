/*
 * Answers each request to initialise the sensors with a failure code.
 */
#include "bspPlaceholders.h"

bsp_err_t SENSOR_Init(const strSensorDefinition*, int) { return BSP_ERR_INIT; }
