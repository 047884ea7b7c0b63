// LISTWHEEL widget.

#include "LISTWHEEL.h"

#include <algorithm>
#include <cstring>

namespace {

// Shows a column of texts that the pointer drags past a fixed middle line, snapping to an item
// when let go. LISTWHEEL_Callback hands messages to the shared dispatcher with a table of the
// paint, pointer and delete handlers. A press records where the drag began, moves turn into a
// pixel offset that paint adds to each line, and release converts that offset into whole items.
// The texts live in a GUI array owned by the wheel: created with the window and deleted in
// onDelete.
struct LISTWHEEL_Obj {
    WIDGET Widget;
    GUI_ARRAY hItems;
    // Index of the item at the middle line when the offset is 0. It moves apart from Sel when set
    // by LISTWHEEL_SetPos; a release sets both.
    int Pos;
    int Sel;
    int Offset; // pixels the wheel is dragged by
    int Dragging;
    // Pointer row at the press. It stays fixed during the drag, so Offset is the whole distance
    // and not a step.
    int DragY;
};

LISTWHEEL_Obj* wheel(WM_HWIN h) {
    return reinterpret_cast<LISTWHEEL_Obj*>(WIDGET__GetObj(h, LISTWHEEL_Callback));
}

// At least 1, because release divides by it.
int lineHeight() { return std::max(1, GUI_GetYDistOfFont(GUI_GetDefaultFont())); }

int numItems(const LISTWHEEL_Obj* w) { return static_cast<int>(GUI_ARRAY_GetNumItems(w->hItems)); }

void paint(WM_HWIN h) {
    const LISTWHEEL_Obj* w = wheel(h);
    GUI_RECT r;
    WM_GetClientRectEx(h, &r);
    int lh = lineHeight();
    // Top of the centred line: a client with y1 = 99 and lines of 20 gives 40, so the band covers
    // rows 40 to 59.
    int yMid = (r.y1 + 1 - lh) / 2;
    GUI_SetBkColor(LISTWHEEL_BKCOLOR);
    GUI_Clear();
    GUI_SetColor(LISTWHEEL_SELCOLOR);
    GUI_FillRect(r.x0, yMid, r.x1, yMid + lh - 1);
    GUI_SetColor(LISTWHEEL_TEXTCOLOR);
    GUI_SetTextMode(GUI_TM_TRANS);
    for (int i = 0; i < numItems(w); i++) {
        // With yMid 40, lines of 20, Pos 3 and Offset 5, item 4 is drawn at 40 + 20 + 5 = 65.
        int y = yMid + (i - w->Pos) * lh + w->Offset;
        // Skips lines wholly outside the client; one that is partly visible is still drawn.
        if (y + lh <= r.y0 || y > r.y1) {
            continue;
        }
        GUI_RECT line{r.x0, static_cast<I16>(y), r.x1, static_cast<I16>(y + lh - 1)};
        GUI_DispStringInRect(static_cast<const char*>(GUI_ARRAY_GetpItemLocked(w->hItems, i)),
                             &line, GUI_TA_HCENTER | GUI_TA_VCENTER);
    }
}

void release(WM_HWIN h) {
    LISTWHEEL_Obj* w = wheel(h);
    int lh = lineHeight();
    // Rounds to the nearest whole line. With lines of 20, an offset of 29 gives 1 and 30 gives 2.
    // Integer division cuts toward zero, so a negative offset is rounded as a positive one and
    // negated: -30 gives -2.
    int steps = w->Offset >= 0 ? (w->Offset + lh / 2) / lh : -((-w->Offset + lh / 2) / lh);
    // Dragging down brings earlier items to the middle, hence the minus: Pos 5 with 2 steps
    // becomes 3. The clamp stops at the first and last item and gives 0 for an empty wheel.
    w->Pos = std::clamp(w->Pos - steps, 0, std::max(0, numItems(w) - 1));
    w->Offset = 0;
    w->Dragging = 0;
    w->Sel = numItems(w) > 0 ? w->Pos : -1;
    WM_InvalidateWindow(h);
    // Sent after each drag, even when the wheel snaps back to the item it started from.
    WM_NotifyParent(h, WM_NOTIFICATION_SEL_CHANGED);
}

void onPointer(WM_HWIN h, const WM_MESSAGE* pMsg) {
    LISTWHEEL_Obj* w = wheel(h);
    int x = 0, y = 0;
    switch (WIDGET__GetPointer(pMsg, &x, &y)) {
    case WIDGET_POINTER_PRESS:
        w->Dragging = 1;
        w->DragY = y;
        WM_NotifyParent(h, WM_NOTIFICATION_CLICKED);
        break;
    case WIDGET_POINTER_MOVE:
        // Repaints only when the offset really changed.
        if (w->Dragging && y - w->DragY != w->Offset) {
            w->Offset = y - w->DragY;
            WM_InvalidateWindow(h);
        }
        break;
    case WIDGET_POINTER_RELEASE:
    // A pointer that leaves the wheel ends the drag like a release, so the wheel does not stay
    // between two items.
    case WIDGET_POINTER_LEFT:
        if (w->Dragging) {
            release(h);
        }
        break;
    default:
        break;
    }
}

void onDelete(WM_HWIN h) {
    GUI_ARRAY_Delete(wheel(h)->hItems);
    wheel(h)->hItems = 0;
}

} // namespace

void LISTWHEEL_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    static const WIDGET_CLASS kClass = {LISTWHEEL_Callback, paint, onPointer, onDelete};
    WIDGET__Dispatch(pMsg, &kClass);
}

WM_HWIN LISTWHEEL_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                             int ExFlags, int Id, const char* const* ppText, int NumExtraBytes) {
    (void)ExFlags;
    GUI_LockGuard lock;
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, LISTWHEEL_Callback,
                               static_cast<int>(sizeof(LISTWHEEL_Obj)), NumExtraBytes, Id, 0);
    LISTWHEEL_Obj* w = wheel(h);
    if (w == nullptr) {
        return 0;
    }
    // None selected yet; 0 would mean the first item.
    w->Sel = -1;
    w->hItems = GUI_ARRAY_Create();
    // The window already exists at this point, so it is deleted before 0 is returned.
    if (w->hItems == 0) {
        WM_DeleteWindow(h);
        return 0;
    }
    for (; ppText != nullptr && *ppText != nullptr; ppText++) {
        LISTWHEEL_AddString(h, *ppText);
    }
    return h;
}

WM_HWIN LISTWHEEL_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                           int ExFlags, int Id, const char* const* ppText) {
    GUI_LockGuard lock;
    return LISTWHEEL_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, ppText, 0);
}

WM_HWIN LISTWHEEL_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                                 int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    (void)cb;
    // Adapts the creation function to the form the dialog code calls. It passes no text list, so a
    // wheel from a dialog resource starts empty.
    auto create = [](int x, int y, int xs, int ys, WM_HWIN hP, U32 WinFlags, int ExFlags, int Id,
                     int NumExtraBytes) {
        return LISTWHEEL_CreateUser(x, y, xs, ys, hP, WinFlags, ExFlags, Id, nullptr,
                                    NumExtraBytes);
    };
    return WIDGET__CreateIndirect(pCreateInfo, hParent, x0, y0, create);
}

void LISTWHEEL_AddString(WM_HWIN hObj, const char* s) {
    GUI_LockGuard lock;
    const LISTWHEEL_Obj* w = wheel(hObj);
    // The stored length includes the terminating zero, because paint hands the stored bytes on as
    // a C string. The repaint happens only when the item was added.
    if (w != nullptr && s != nullptr &&
        GUI_ARRAY_AddItem(w->hItems, s, static_cast<int>(std::strlen(s)) + 1) == 0) {
        WM_InvalidateWindow(hObj);
    }
}

int LISTWHEEL_GetNumItems(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const LISTWHEEL_Obj* w = wheel(hObj);
    return w != nullptr ? numItems(w) : 0;
}

int LISTWHEEL_GetPos(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const LISTWHEEL_Obj* w = wheel(hObj);
    return w != nullptr ? w->Pos : 0;
}

void LISTWHEEL_SetPos(WM_HWIN hObj, unsigned Index) {
    GUI_LockGuard lock;
    LISTWHEEL_Obj* w = wheel(hObj);
    if (w == nullptr) {
        return;
    }
    // The index is capped before the conversion to int, so a huge unsigned value cannot turn
    // negative. With 5 items an index of 12 becomes 4; an empty wheel gives 0. Sel stays as it is
    // and the parent is not notified.
    int pos = std::min(static_cast<int>(std::min(Index, 0x7FFFu)), std::max(0, numItems(w) - 1));
    if (pos != w->Pos) {
        w->Pos = pos;
        WM_InvalidateWindow(hObj);
    }
}

int LISTWHEEL_GetSel(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const LISTWHEEL_Obj* w = wheel(hObj);
    return w != nullptr ? w->Sel : -1;
}

void LISTWHEEL_SetSel(WM_HWIN hObj, int Sel) {
    GUI_LockGuard lock;
    LISTWHEEL_Obj* w = wheel(hObj);
    if (w == nullptr) {
        return;
    }
    // Any index outside the list clears the selection. The wheel does not turn to the selected
    // item: Pos is left alone.
    Sel = (Sel < 0 || Sel >= numItems(w)) ? -1 : Sel;
    if (Sel != w->Sel) {
        w->Sel = Sel;
        WM_InvalidateWindow(hObj);
    }
}

int LISTWHEEL_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int LISTWHEEL_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}
