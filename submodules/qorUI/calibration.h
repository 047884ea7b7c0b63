#pragma once
// Touch calibration of the UI.

#include "WM.h"
#include "posixOsTypes.h"

// The boot-time calibration check (startTime: OS tick at the UI task's
// start). 1 when a calibration screen was shown, else 0.
int calibrateOnBoot(portTickType startTime);
// Opens the touch calibration screen; its window, or -1 when it could not be opened.
GUI_HWIN openCalibrateScreen(void);
