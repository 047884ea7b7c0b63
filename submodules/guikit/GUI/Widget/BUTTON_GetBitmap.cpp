// BUTTON widget: the bitmap of an index.

#include "BUTTON_Private.h"

const GUI_BITMAP* BUTTON_GetBitmap(BUTTON_Handle hObj, unsigned Index) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr || Index >= BUTTON_NUM_DRAW_OBJ) {
        return nullptr;
    }
    return static_cast<const GUI_BITMAP*>(GUI_DRAW__GetpData(b->ahDrawObj[Index]));
}
