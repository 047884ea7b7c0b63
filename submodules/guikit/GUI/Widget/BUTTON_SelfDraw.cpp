// BUTTON widget: self-draw callbacks as the draw objects of an index.

#include "BUTTON_Private.h"

void BUTTON_SetSelfDrawEx(BUTTON_Handle hObj, unsigned Index, BUTTON_DRAW_SELF_CB* pDraw, int x,
                          int y) {
    BUTTON__SetDrawObj(hObj, Index, GUI_DRAW_SELF_Create(pDraw, x, y));
}

void BUTTON_SetSelfDraw(BUTTON_Handle hObj, unsigned Index, BUTTON_DRAW_SELF_CB* pDraw) {
    BUTTON_SetSelfDrawEx(hObj, Index, pDraw, 0, 0);
}
