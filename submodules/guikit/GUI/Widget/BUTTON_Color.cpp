// BUTTON widget: text, background and frame colours.

#include "BUTTON_Private.h"

namespace {

// Reads and writes button colours through two helpers that take a pointer to the colour array, so
// text and background share the same checks. A setter repaints only when the stored value differs.
// The frame colour is a single value and goes through BUTTON__SetProp instead.
void setColor(BUTTON_Handle hObj, GUI_COLOR (BUTTON_PROPS::*Colors)[BUTTON_CI_NUM], unsigned Index,
              GUI_COLOR Color) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    // The handle and the index are tested before the array is read. Index is unsigned, so a
    // caller's -1 becomes a huge value and is ignored.
    if (b != nullptr && Index < BUTTON_CI_NUM && (b->Props.*Colors)[Index] != Color) {
        (b->Props.*Colors)[Index] = Color;
        WM_InvalidateWindow(hObj);
    }
}

// A bad handle or index gives 0, which a caller cannot tell from a stored colour of 0.
GUI_COLOR getColor(BUTTON_Handle hObj, GUI_COLOR (BUTTON_PROPS::*Colors)[BUTTON_CI_NUM],
                   unsigned Index) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    return (b != nullptr && Index < BUTTON_CI_NUM) ? (b->Props.*Colors)[Index] : 0;
}

} // namespace

void BUTTON_SetTextColor(BUTTON_Handle hObj, unsigned Index, GUI_COLOR Color) {
    setColor(hObj, &BUTTON_PROPS::aTextColor, Index, Color);
}

void BUTTON_SetBkColor(BUTTON_Handle hObj, unsigned Index, GUI_COLOR Color) {
    setColor(hObj, &BUTTON_PROPS::aBkColor, Index, Color);
}

GUI_COLOR BUTTON_GetTextColor(BUTTON_Handle hObj, unsigned Index) {
    return getColor(hObj, &BUTTON_PROPS::aTextColor, Index);
}

GUI_COLOR BUTTON_GetBkColor(BUTTON_Handle hObj, unsigned Index) {
    return getColor(hObj, &BUTTON_PROPS::aBkColor, Index);
}

void BUTTON_SetFrameColor(BUTTON_Handle hObj, GUI_COLOR Color) {
    BUTTON__SetProp(hObj, &BUTTON_PROPS::FrameColor, Color);
}

GUI_COLOR BUTTON_GetFrameColor(BUTTON_Handle hObj) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    return b != nullptr ? b->Props.FrameColor : 0;
}
