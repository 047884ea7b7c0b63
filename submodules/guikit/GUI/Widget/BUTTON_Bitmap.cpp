// BUTTON widget: bitmaps, BMP files, streamed bitmaps and self-draw
// callbacks as the draw objects of an index.

#include "BUTTON_Private.h"

void BUTTON_SetBitmapEx(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP* pBitmap, int x,
                        int y) {
    BUTTON__SetDrawObj(hObj, Index, GUI_DRAW_BITMAP_Create(pBitmap, x, y));
}

void BUTTON_SetBitmap(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP* pBitmap) {
    BUTTON_SetBitmapEx(hObj, Index, pBitmap, 0, 0);
}

void BUTTON_SetBMPEx(BUTTON_Handle hObj, unsigned Index, const void* pBitmap, int x, int y) {
    BUTTON__SetDrawObj(hObj, Index, GUI_DRAW_BMP_Create(pBitmap, x, y));
}

void BUTTON_SetBMP(BUTTON_Handle hObj, unsigned Index, const void* pBitmap) {
    BUTTON_SetBMPEx(hObj, Index, pBitmap, 0, 0);
}

void BUTTON_SetStreamedBitmapEx(BUTTON_Handle hObj, unsigned Index, const void* pBitmap, int x,
                                int y) {
    BUTTON__SetDrawObj(hObj, Index, GUI_DRAW_STREAMED_Create(pBitmap, x, y));
}

void BUTTON_SetStreamedBitmap(BUTTON_Handle hObj, unsigned Index, const void* pBitmap) {
    BUTTON_SetStreamedBitmapEx(hObj, Index, pBitmap, 0, 0);
}

void BUTTON_SetSelfDrawEx(BUTTON_Handle hObj, unsigned Index, BUTTON_DRAW_SELF_CB* pDraw, int x,
                          int y) {
    BUTTON__SetDrawObj(hObj, Index, GUI_DRAW_SELF_Create(pDraw, x, y));
}

void BUTTON_SetSelfDraw(BUTTON_Handle hObj, unsigned Index, BUTTON_DRAW_SELF_CB* pDraw) {
    BUTTON_SetSelfDrawEx(hObj, Index, pDraw, 0, 0);
}
