// BUTTON widget: bitmaps as the draw objects of an index.

#include "BUTTON_Private.h"

void BUTTON_SetBitmapEx(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP* pBitmap, int x,
                        int y) {
    BUTTON__SetDrawObj(hObj, Index, GUI_DRAW_BITMAP_Create(pBitmap, x, y));
}

void BUTTON_SetBitmap(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP* pBitmap) {
    BUTTON_SetBitmapEx(hObj, Index, pBitmap, 0, 0);
}
