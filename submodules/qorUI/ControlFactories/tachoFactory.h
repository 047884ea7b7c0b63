#pragma once
// Gauge control (OBJ_TACHO): up to four variables as the pointers of one
// gauge, each in percent of its limits.

#include "WM.h"
#include "progressBarHelper.h"
#include "uiDefTypes.h"

// -1 without options, 0 when the gauge cannot be created, else the gauge.
GUI_HWIN createTacho(const sQorWidget* widget, GUI_HWIN parent);
// Releases the gauge's callbacks and sources: 0, or -1 when it is not found.
GUI_HWIN deleteTacho(const sQorWidget* widget, GUI_HWIN parent);
