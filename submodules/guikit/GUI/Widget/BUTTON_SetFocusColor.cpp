// BUTTON widget: the focus colour.

#include "BUTTON_Private.h"

// Swaps in a new focus colour and returns the old one, or 0 without a repaint if nothing changes.
GUI_COLOR BUTTON_SetFocusColor(BUTTON_Handle hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr || b->Props.FocusColor == Color) {
        return 0;
    }
    GUI_COLOR old = b->Props.FocusColor;
    b->Props.FocusColor = Color;
    WM_InvalidateWindow(hObj);
    return old;
}
