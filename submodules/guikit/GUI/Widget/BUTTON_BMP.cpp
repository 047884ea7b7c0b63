// BUTTON widget: BMP files as the draw objects of an index.

#include "BUTTON_Private.h"

void BUTTON_SetBMPEx(BUTTON_Handle hObj, unsigned Index, const void* pBitmap, int x, int y) {
    BUTTON__SetDrawObj(hObj, Index, GUI_DRAW_BMP_Create(pBitmap, x, y));
}

void BUTTON_SetBMP(BUTTON_Handle hObj, unsigned Index, const void* pBitmap) {
    BUTTON_SetBMPEx(hObj, Index, pBitmap, 0, 0);
}
