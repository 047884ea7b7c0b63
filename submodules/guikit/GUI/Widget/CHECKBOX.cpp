// CHECKBOX widget.

#include "CHECKBOX.h"

namespace {

// Keeps a check state and a text for each window and hooks painting, pointer input and deletion
// into the common widget dispatcher through a class table. A press only arms the box, and the
// release that follows toggles it unless the pointer has left in between. Painting derives the box
// from the default font's height and gives the remaining width to the text. The public functions
// take the kit lock, find the object through its callback and repaint only on a real change.
struct CHECKBOX_Obj {
    WIDGET Widget;
    GUI_HMEM hText;
    int Checked;
    int Pressed;
};

CHECKBOX_Obj* box(WM_HWIN h) {
    return reinterpret_cast<CHECKBOX_Obj*>(WIDGET__GetObj(h, CHECKBOX_Callback));
}

void paint(WM_HWIN h) {
    const CHECKBOX_Obj* c = box(h);
    GUI_RECT r;
    WM_GetClientRectEx(h, &r);
    // The default font, not whatever font the last painted window left set.
    GUI_SetFont(GUI_GetDefaultFont());
    // The box is two pixels taller than the font and centred: font height 16 gives size 18, and in
    // rows 0 to 29 it fills rows 6 to 23.
    int size = GUI_GetYSizeOfFont(GUI_GetFont()) + 2;
    int y0 = (r.y1 - size + 1) / 2;
    GUI_SetColor(CHECKBOX_BOXCOLOR);
    GUI_FillRect(0, y0, size - 1, y0 + size - 1);
    GUI_SetColor(CHECKBOX_MARKCOLOR);
    GUI_DrawRect(0, y0, size - 1, y0 + size - 1);
    if (c->Checked) {
        // Two strokes meet at the bottom of the mark: with size 18 and y0 6 they run from (2,15)
        // to (8,21) and on to (15,8).
        GUI_DrawLine(2, y0 + size / 2, size / 2 - 1, y0 + size - 3);
        GUI_DrawLine(size / 2 - 1, y0 + size - 3, size - 3, y0 + 2);
    }
    const char* s = static_cast<const char*>(GUI_ALLOC_LockH(c->hText));
    GUI_RECT textRect{static_cast<I16>(size + CHECKBOX_SPACING), r.y0, r.x1, r.y1};
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringInRect(s, &textRect, GUI_TA_LEFT | GUI_TA_VCENTER);
    if (c->Widget.State & WIDGET_STATE_FOCUS) {
        GUI_DrawFocusRect(&textRect, 0);
    }
}

void onPointer(WM_HWIN h, const WM_MESSAGE* pMsg) {
    CHECKBOX_Obj* c = box(h);
    int x = 0, y = 0;
    switch (WIDGET__GetPointer(pMsg, &x, &y)) {
    case WIDGET_POINTER_PRESS:
        c->Pressed = 1;
        WM_NotifyParent(h, WM_NOTIFICATION_CLICKED);
        break;
    case WIDGET_POINTER_RELEASE:
        // A release counts only after a press on this box that was not cancelled by leaving.
        if (c->Pressed) {
            c->Pressed = 0;
            // Toggled before the parent is told, so a handler that calls CHECKBOX_GetState already
            // reads the new state.
            c->Checked = !c->Checked;
            WM_InvalidateWindow(h);
            WM_NotifyParent(h, WM_NOTIFICATION_RELEASED);
            WM_NotifyParent(h, WM_NOTIFICATION_VALUE_CHANGED);
        }
        break;
    case WIDGET_POINTER_LEFT:
        if (c->Pressed) {
            // Disarms the box, so a release after coming back does not toggle it.
            c->Pressed = 0;
            WM_NotifyParent(h, WM_NOTIFICATION_MOVED_OUT);
        }
        break;
    default:
        break;
    }
}

// The text block belongs to the checkbox and goes with it.
void onDelete(WM_HWIN h) { GUI_ALLOC_FreePtr(&box(h)->hText); }

} // namespace

void CHECKBOX_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    static const WIDGET_CLASS kClass = {CHECKBOX_Callback, paint, onPointer, onDelete};
    WIDGET__Dispatch(pMsg, &kClass);
}

WM_HWIN CHECKBOX_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                            int ExFlags, int Id, int NumExtraBytes) {
    GUI_LockGuard lock;
    (void)ExFlags;
    // It draws its box and text only: the parent paints the rest beneath it.
    return WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags | WM_CF_HASTRANS,
                          CHECKBOX_Callback, static_cast<int>(sizeof(CHECKBOX_Obj)), NumExtraBytes,
                          Id, WIDGET_STATE_FOCUSSABLE);
}

WM_HWIN CHECKBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                          int ExFlags, int Id) {
    GUI_LockGuard lock;
    return CHECKBOX_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, 0);
}

WM_HWIN CHECKBOX_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                                int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    (void)cb;
    WM_HWIN h = WIDGET__CreateIndirect(pCreateInfo, hParent, x0, y0, CHECKBOX_CreateUser);
    CHECKBOX_SetText(h, pCreateInfo != nullptr ? pCreateInfo->pName : nullptr);
    return h;
}

void CHECKBOX_SetText(WM_HWIN hObj, const char* s) {
    GUI_LockGuard lock;
    CHECKBOX_Obj* c = box(hObj);
    // Only a positive result means that the stored text changed.
    if (c != nullptr && GUI__SetText(&c->hText, s) > 0) {
        WM_InvalidateWindow(hObj);
    }
}

void CHECKBOX_SetState(WM_HWIN hObj, unsigned State) {
    GUI_LockGuard lock;
    CHECKBOX_Obj* c = box(hObj);
    // Any nonzero State counts as 1: State 2 on a checked box compares equal and does nothing.
    // Unlike a pointer release, a change made here sends the parent no notification.
    if (c != nullptr && c->Checked != (State != 0)) {
        c->Checked = State != 0;
        WM_InvalidateWindow(hObj);
    }
}

int CHECKBOX_GetState(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const CHECKBOX_Obj* c = box(hObj);
    return c != nullptr ? c->Checked : 0;
}

int CHECKBOX_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int CHECKBOX_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}
