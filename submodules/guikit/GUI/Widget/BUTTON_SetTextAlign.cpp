// BUTTON widget: setting the font, alignment, offsets, wrap mode, face inset and the
// stored separators of both text lines.

#include "BUTTON_Private.h"

// Writes single fields of a button's property block, each chosen by a member pointer so that one
// routine serves many setters. The layout values go through BUTTON__SetProp, with int arguments
// narrowed to I16 first, while the separators go through storeSeparator, which does its own
// locking and lookup.
void BUTTON_SetFont(BUTTON_Handle hObj, const GUI_FONT* pFont) {
    BUTTON__SetProp(hObj, &BUTTON_PROPS::pFont, pFont);
}

void BUTTON_SetTextAlign(BUTTON_Handle hObj, int Align) {
    BUTTON__SetProp(hObj, &BUTTON_PROPS::Align, static_cast<I16>(Align));
}

void BUTTON_SetTextOffset(BUTTON_Handle hObj, int xPos, int yPos) {
    BUTTON__SetProp(hObj, &BUTTON_PROPS::xPosText, static_cast<I16>(xPos));
    BUTTON__SetProp(hObj, &BUTTON_PROPS::yPosText, static_cast<I16>(yPos));
}

void BUTTON_SetWrapMode(BUTTON_Handle hObj, GUI_WRAPMODE WrapMode) {
    BUTTON__SetProp(hObj, &BUTTON_PROPS::WrapMode, WrapMode);
}

// Insets the face that a skin painter receives: in a window 100 wide, xDiff 5 leaves columns 5 to
// 94.
void BUTTON_SetClickArea(BUTTON_Handle hObj, int xDiff, int yDiff) {
    BUTTON__SetProp(hObj, &BUTTON_PROPS::clickDiffX, static_cast<I16>(xDiff));
    BUTTON__SetProp(hObj, &BUTTON_PROPS::clickDiffY, static_cast<I16>(yDiff));
}

namespace {

// The two member pointers must name a matching pair, upper or lower; both fields change under one
// lock.
void storeSeparator(BUTTON_Handle hObj, char BUTTON_PROPS::*Separator, U8 BUTTON_PROPS::*Number,
                    char Value, U8 NumberOfFont) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b != nullptr) {
        b->Props.*Separator = Value;
        b->Props.*Number = NumberOfFont;
    }
}

} // namespace

void BUTTON_SetSeparator(BUTTON_Handle hObj, char Separator, U8 NumberOfFont) {
    storeSeparator(hObj, &BUTTON_PROPS::separator, &BUTTON_PROPS::numberOfFont, Separator,
                   NumberOfFont);
}

void BUTTON_SetLowerSeparator(BUTTON_Handle hObj, char Separator, U8 NumberOfFont) {
    storeSeparator(hObj, &BUTTON_PROPS::lowerseperator, &BUTTON_PROPS::numberOfLowerFont, Separator,
                   NumberOfFont);
}
