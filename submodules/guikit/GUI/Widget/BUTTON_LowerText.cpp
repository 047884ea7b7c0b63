// BUTTON widget: the lower text line's font, colours, alignment, offset and
// height.

#include "BUTTON_Private.h"

#include <cstdio>

namespace {

// Sets the look of the lower text line, mostly through BUTTON__SetProp, which takes the lock,
// compares and repaints only on a change. The text itself is stored by BUTTON_SetLowerText.
void notImplemented() { std::puts("not implemented"); }

} // namespace

void BUTTON_SetLowerFont(BUTTON_Handle hObj, const GUI_FONT* pFont) {
    BUTTON__SetProp(hObj, &BUTTON_PROPS::pLowerFont, pFont);
}

void BUTTON_SetLowerTextAlign(BUTTON_Handle hObj, int Align) {
    // The cast is needed because the template deduces one type from both the field and the value.
    BUTTON__SetProp(hObj, &BUTTON_PROPS::LowerAlign, static_cast<I16>(Align));
}

void BUTTON_SetLowerTextOffset(BUTTON_Handle hObj, int xPos, int yPos) {
    // The two offsets are separate updates, each with its own lock and its own repaint request.
    BUTTON__SetProp(hObj, &BUTTON_PROPS::xPosLowerText, static_cast<I16>(xPos));
    BUTTON__SetProp(hObj, &BUTTON_PROPS::yPosLowerText, static_cast<I16>(yPos));
}

void BUTTON_SetLowerTextHeight(BUTTON_Handle hObj, int Height) {
    BUTTON__SetProp(hObj, &BUTTON_PROPS::lowerTextHeight, static_cast<I32>(Height));
}

void BUTTON_SetLowerTextColor(BUTTON_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    // Unlike BUTTON_SetTextColor, this does not compare first, so setting the same colour again
    // still repaints.
    if (b != nullptr && Index < BUTTON_CI_NUM) {
        b->Props.aLowerTextColor[Index] = Color;
        WM_InvalidateWindow(hObj);
    }
}

int BUTTON_GetLowerText(BUTTON_Handle hObj, char* pBuffer, int MaxLen) {
    (void)hObj, (void)pBuffer, (void)MaxLen;
    notImplemented();
    return 0;
}

GUI_COLOR BUTTON_GetLowerTextColor(BUTTON_Handle hObj, unsigned Index) {
    (void)hObj, (void)Index;
    notImplemented();
    return 0;
}

int BUTTON_GetLowerTextAlign(BUTTON_Handle hObj) {
    (void)hObj;
    notImplemented();
    return 0;
}
