// BUTTON widget: storing the draw object of a bitmap index.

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
