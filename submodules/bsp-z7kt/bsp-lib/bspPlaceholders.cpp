#include "bspPlaceholders.h"

int SYSVAL_Init(const strSysValueDefinition*) { return -1; }

bsp_err_t GPIO_Init(const strGPIODefinition*, int) { return BSP_ERR_INIT; }

bsp_err_t SPI_Init(const strSPIDefinition*, int) { return BSP_ERR_INIT; }

bsp_err_t I2C_Init(const strI2CDefinition*, int) { return BSP_ERR_INIT; }

bsp_err_t SENSOR_Init(const strSensorDefinition*, int) { return BSP_ERR_INIT; }

bsp_err_t TOUCH_Init(const strTouchDefinition*, int) { return BSP_ERR_INIT; }

int BACKLIGHT_Init(const char*, int) { return -1; }

int LED_Init(int, const strLEDDefinition*) { return -1; }
