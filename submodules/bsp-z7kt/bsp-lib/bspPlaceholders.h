#pragma once
// Board modules that this board does not bring up yet. Each reports failure
// and leaves its HARDWARE_STATUS bit clear; each is replaced by its module.

#include "bspInterface.h"
#include "bsp_common.h"

#include <cstdint>

struct strSensorDefinition;

// BSP_ERR_INIT: the module is not available.
bsp_err_t SENSOR_Init(const strSensorDefinition* def, int defSize);
