#pragma once
// Button control (OBJ_BUTTON) and the common button set-up that the value
// display and the other button-based controls share.

#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

typedef struct {
    uint16_t stringID;       // language text shown on the button, 0 = none
    ButtonTypeId buttonType; // skin button type (flex faces), 0 = none
    int16_t textOffsetX;     // offset of the text and of the lower text
    int16_t textOffsetY;
    int16_t imagePosX; // offset of the bitmap from its aligned place
    int16_t imagePosY;
} sButtonInfo;

// The button of the row in parent with NumExtraBytes of user data: aligned
// by cFlags & 15 (its other bits are the kit's extra create flags), word
// wrapped, not focussable, in the row's skin font and colours. With info its
// bitmap, text, offsets and button type, painted by the flex painter;
// without, the skin bitmap is the whole face. 0 when it cannot be created.
GUI_HWIN createButtonCustom(const sQorWidget* widget, const sButtonInfo* info, GUI_HWIN parent,
                            int NumExtraBytes);
// The factory of OBJ_BUTTON: the row's sButtonInfo (or none), no user data.
GUI_HWIN createButton(const sQorWidget* widget, GUI_HWIN parent);
// Nothing to release: the window goes with its parent. Returns 0.
GUI_HWIN deleteButton(const sQorWidget* widget, GUI_HWIN parent);
