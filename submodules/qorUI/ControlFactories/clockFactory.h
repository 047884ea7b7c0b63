#pragma once
// Clock (OBJ_CLOCK): a button that shows the local date and time through a
// language template, refreshed whenever a clock variable changes.

#include "WM.h"
#include "buttonFactory.h"
#include "uiDefTypes.h"

#include <cstdint>

typedef struct {
    uint16_t templateStrId; // language text: the date/time template
    const sButtonInfo* button;
} sClockOptions;

// The button's user data.
typedef struct {
    uint8_t cbID; // UI VM callback
    const sQorWidget* widget;
    const sClockOptions* data;
} sClockPrivate;

// 0 without options or when the button cannot be created, else the button.
GUI_HWIN createClockWidget(const sQorWidget* widget, GUI_HWIN parent);
// Unregisters the clock's VM callback; the button goes with its parent. 0.
GUI_HWIN deleteClockWidget(const sQorWidget* widget, GUI_HWIN parent);
