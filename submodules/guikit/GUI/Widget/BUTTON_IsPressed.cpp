// BUTTON widget: the pressed state.

#include "BUTTON_Private.h"

int BUTTON_IsPressed(BUTTON_Handle hObj) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    return (b != nullptr && (b->Widget.State & BUTTON_STATE_PRESSED)) ? 1 : 0;
}
