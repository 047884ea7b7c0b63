// BUTTON widget: text, font and alignment of a button.

#include "BUTTON_Private.h"

// Reads a button's text, font and alignment under the kit lock. For a bad handle BUTTON_GetText
// leaves the buffer untouched, so the caller must not count on a terminator there.
void BUTTON_GetText(BUTTON_Handle hObj, char* pBuffer, int MaxLen) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b != nullptr) {
        WIDGET__CopyText(pBuffer, MaxLen, BUTTON__Text(b->hpText));
    }
}

const GUI_FONT* BUTTON_GetFont(BUTTON_Handle hObj) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    return b != nullptr ? b->Props.pFont : nullptr;
}

int BUTTON_GetTextAlign(BUTTON_Handle hObj) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    return b != nullptr ? b->Props.Align : -1;
}
