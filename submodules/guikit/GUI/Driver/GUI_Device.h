#pragma once
// Internal functions of the display device list.

#include "GUI_Type.h"

// The display device without taking the kit lock: for the drawing paths,
// which run with it held.
GUI_DEVICE* GUI__DEVICE_GetDisplay(void);
// Forgets the display device (GUI_Exit).
void GUI__DEVICE_Reset(void);
// Screen area a device can draw, in screen coordinates; returns 0 when the
// device draws nothing (no buffer or empty).
int GUI__DEVICE_GetDrawArea(const GUI_DEVICE* pDevice, GUI_RECT* pArea);
