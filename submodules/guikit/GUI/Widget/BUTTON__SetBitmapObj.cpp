// BUTTON widget: the draw objects of the three bitmap indexes.

#include "BUTTON_Private.h"

void BUTTON__SetDrawObj(BUTTON_Handle hObj, unsigned Index, GUI_DRAW_HANDLE hDrawObj) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr || Index >= BUTTON_NUM_DRAW_OBJ) {
        GUI_ALLOC_FreePtr(&hDrawObj);
        return;
    }
    GUI_ALLOC_FreePtr(&b->ahDrawObj[Index]);
    b->ahDrawObj[Index] = hDrawObj;
    WM_InvalidateWindow(hObj);
}

const GUI_BITMAP* BUTTON_GetBitmap(BUTTON_Handle hObj, unsigned Index) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr || Index >= BUTTON_NUM_DRAW_OBJ) {
        return nullptr;
    }
    return static_cast<const GUI_BITMAP*>(GUI_DRAW__GetpData(b->ahDrawObj[Index]));
}
