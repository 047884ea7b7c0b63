// BUTTON widget: creation from a dialog's create row.

#include "BUTTON_Private.h"

BUTTON_Handle BUTTON_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hWinParent,
                                    int x0, int y0, WM_CALLBACK* cb) {
    (void)cb;
    BUTTON_Handle h = WIDGET__CreateIndirect(pCreateInfo, hWinParent, x0, y0, BUTTON_CreateUser);
    if (h != 0) {
        BUTTON_SetText(h, pCreateInfo->pName);
    }
    return h;
}
