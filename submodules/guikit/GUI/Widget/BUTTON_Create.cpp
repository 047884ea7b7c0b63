// BUTTON widget: creation.

#include "BUTTON_Private.h"

// Creates the window and its object, copies the current defaults into it and then lets the skin
// finish the work. The shorter create functions all end up here, with no extra bytes.
BUTTON_Handle BUTTON_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, int NumExtraBytes) {
    GUI_LockGuard lock;
    BUTTON_Handle h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, BUTTON_Callback,
                                     static_cast<int>(sizeof(BUTTON_Obj)), NumExtraBytes, Id,
                                     WIDGET_STATE_FOCUSSABLE);
    BUTTON_Obj* b = BUTTON__GetObj(h);
    if (b == nullptr) {
        return 0;
    }
    b->Props = BUTTON__DefaultProps;
    // The copied defaults are not relied on for the flex pointers; each state starts on the shared
    // set, which onDelete recognises by address.
    for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
        b->Props.flexProps[i] = BUTTON__apProps[i];
    }
    b->pWidgetSkin = BUTTON__pSkinDefault;
    b->hpText = 0;
    b->hpLowerText = 0;
    b->Type = 0;
    for (GUI_DRAW_HANDLE& hDraw : b->ahDrawObj) {
        hDraw = 0;
    }
    if (ExFlags & BUTTON_CF_TOGGLE) {
        b->Type = 1;
        // Set directly in the object, so a latching button starts pressed without a notification.
        b->Widget.State |= BUTTON_STATE_PRESSED;
    }
    // Called last, so the skin's hook finds every field set.
    if (b->pWidgetSkin->pfCreate != nullptr) {
        b->pWidgetSkin->pfCreate(h);
    }
    return h;
}

BUTTON_Handle BUTTON_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                              int ExFlags, int Id) {
    return BUTTON_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, 0);
}

BUTTON_Handle BUTTON_Create(int x0, int y0, int xSize, int ySize, int Id, int Flags) {
    return BUTTON_CreateEx(x0, y0, xSize, ySize, 0, static_cast<U32>(Flags), 0, Id);
}

BUTTON_Handle BUTTON_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                   int Flags) {
    return BUTTON_CreateEx(x0, y0, xSize, ySize, hParent, static_cast<U32>(Flags), 0, Id);
}
