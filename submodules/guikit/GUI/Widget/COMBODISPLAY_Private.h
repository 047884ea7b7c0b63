#pragma once
// Kit-internal part of the COMBODISPLAY widget: its object and the defaults
// new tiles copy.

#include "COMBODISPLAY.h"

typedef struct {
    WIDGET Widget;
    COMBODISPLAY_PROPS Props;
    int align;
    int maxBitmapXSize, maxBitmapYSize; // room reserved for the bitmap
    GUI_HMEM hText, vText;              // header and value text, 0 = none
    GUI_WRAPMODE hWrap, vWrap;
    const GUI_BITMAP* bm; // may be null
} COMBODISPLAY_Obj;

extern COMBODISPLAY_PROPS COMBODISPLAY__DefaultProps;
