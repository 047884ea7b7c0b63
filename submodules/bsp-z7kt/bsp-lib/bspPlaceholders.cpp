#include "bspPlaceholders.h"

int SYSVAL_Init(const strSysValueDefinition*) { return -1; }

bsp_err_t SENSOR_Init(const strSensorDefinition*, int) { return BSP_ERR_INIT; }

bsp_err_t TOUCH_Init(const strTouchDefinition*, int) { return BSP_ERR_INIT; }

int BACKLIGHT_Init(const char*, int) { return -1; }

int LED_Init(int, const strLEDDefinition*) { return -1; }
