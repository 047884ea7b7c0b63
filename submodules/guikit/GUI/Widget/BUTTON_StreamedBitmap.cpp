// BUTTON widget: streamed bitmaps as the draw objects of an index.

#include "BUTTON_Private.h"

void BUTTON_SetStreamedBitmapEx(BUTTON_Handle hObj, unsigned Index, const void* pBitmap, int x,
                                int y) {
    BUTTON__SetDrawObj(hObj, Index, GUI_DRAW_STREAMED_Create(pBitmap, x, y));
}

void BUTTON_SetStreamedBitmap(BUTTON_Handle hObj, unsigned Index, const void* pBitmap) {
    BUTTON_SetStreamedBitmapEx(hObj, Index, pBitmap, 0, 0);
}
