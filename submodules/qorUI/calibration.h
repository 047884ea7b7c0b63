#pragma once
// Touch calibration of the UI.

#include "posixOsTypes.h"

// The boot-time calibration check (startTime: OS tick at the UI task's
// start). 1 when a calibration screen was shown, else 0.
int calibrateOnBoot(portTickType startTime);
