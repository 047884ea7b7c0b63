#pragma once
// Bar control (OBJ_PROGBAR): up to four variables as bars of one progress
// bar, each in percent of its limits, with a percentage or value text.

#include "WM.h"
#include "progressBarHelper.h"
#include "uiDefTypes.h"

// -1 without options, 0 when the bar cannot be created, else the bar.
GUI_HWIN createProgressBar(const sQorWidget* widget, GUI_HWIN parent);
// Releases the bar's callbacks and sources: 0, or -1 when it is not found.
GUI_HWIN deleteProgressBar(const sQorWidget* widget, GUI_HWIN parent);
