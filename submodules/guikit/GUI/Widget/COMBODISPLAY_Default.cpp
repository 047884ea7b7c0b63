// Defaults of the COMBODISPLAY widget.

#include "COMBODISPLAY_Private.h"

// Holds the one set of defaults that new tiles copy, and changes its colours and fonts one value
// at a time under the kit lock. The three margins have no setter here.
COMBODISPLAY_PROPS COMBODISPLAY__DefaultProps = {
    0x000000, 0xFFFFFF, 0xFFFFFF, &GUI_Font6x8, &GUI_Font6x8, 5, 5, 2,
};

void COMBODISPLAY_SetDefaultBkColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    COMBODISPLAY__DefaultProps.BkColor = Color;
}

void COMBODISPLAY_SetDefaultTextColor(GUI_COLOR Color, int x) {
    GUI_LockGuard lock;
    if (x == COMBODISPLAY_HEADER) {
        COMBODISPLAY__DefaultProps.HeaderTxtColor = Color;
    } else if (x == COMBODISPLAY_FOOTER) {
        COMBODISPLAY__DefaultProps.ValueTxtColor = Color;
    }
}

// Stores the pointer itself, so the font has to outlive its use as a default; other values of x
// change nothing.
void COMBODISPLAY_SetDefaultFont(const GUI_FONT* pFont, int x) {
    GUI_LockGuard lock;
    if (x == COMBODISPLAY_HEADER) {
        COMBODISPLAY__DefaultProps.HeaderTxtFont = pFont;
    } else if (x == COMBODISPLAY_FOOTER) {
        COMBODISPLAY__DefaultProps.ValueTxtFont = pFont;
    }
}
