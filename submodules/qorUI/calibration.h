#pragma once
// Touch calibration of the UI: a two-point calibration of the resistive
// touch screen, stored in the variables (0, 80, 2, 0..4).

#include "WM.h"
#include "posixOsTypes.h"

#include <cstdint>

// Set in production: the touch calibration skips its screens. Nothing sets it.
extern uint8_t ProductionMode;

// The boot-time calibration check (startTime: OS tick at the UI task's
// start). 1 when a calibration screen was shown, else 0.
int calibrateOnBoot(portTickType startTime);
// The calibration screen with an empty message (screen 250); always -1, so
// that the screen change falls back to another screen.
GUI_HWIN openCalibrateScreen(void);
// Where openCalibrateScreen goes: calibration_defaultEntries() holds the
// calibration's own; tests of the UI task record here.
typedef struct {
    GUI_HWIN (*openScreen)(void);
} sCalibrationEntries;
extern sCalibrationEntries calibrationEntries;
const sCalibrationEntries& calibration_defaultEntries(void);
// The calibration screen with a message. An unusable calibration (equal raw
// values on an axis, or one outside 0..65535) is neither applied nor stored.
void calibrateScreen(const char* text);
// The mapping in force until a calibration applies: x pixels 0..480 from raw
// 4000..100, y pixels 0..272 from raw 100..4000.
void resetCalibration(void);
