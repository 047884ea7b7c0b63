// WINDOW widget.

#include "WINDOW.h"

namespace {

// Creation reserves sizeof(WINDOW_Obj) plus the caller's extra bytes, so a field added here
// enlarges each window without using up the user data.
struct WINDOW_Obj {
    WIDGET Widget;
    GUI_COLOR BkColor;
    WM_CALLBACK* cbUser;
};

// Read only while a window is being created. Changing it leaves existing windows as they are.
GUI_COLOR s_defaultBkColor = WINDOW_DEFAULT_BKCOLOR;

// Each caller tests the result for null before using it.
WINDOW_Obj* window(WM_HWIN h) {
    return reinterpret_cast<WINDOW_Obj*>(WIDGET__GetObj(h, WINDOW_Callback));
}

} // namespace

void WINDOW_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    const WINDOW_Obj* w = window(pMsg->hWin);
    if (w == nullptr) {
        return;
    }
    // Copied out first because the user callback may delete its window: w is not touched once the
    // message has been handed on.
    WM_CALLBACK* cbUser = w->cbUser;
    // The fill comes before the user callback, so whatever that callback paints lands on top of
    // the background.
    if (pMsg->MsgId == WM_PAINT && w->BkColor != GUI_INVALID_COLOR) {
        GUI_SetBkColor(w->BkColor);
        GUI_Clear();
    }
    if (cbUser != nullptr) {
        cbUser(pMsg);
    } else {
        WM_DefaultProc(pMsg);
    }
}

WM_HWIN WINDOW_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                          int ExFlags, int Id, WM_CALLBACK* cb, int NumExtraBytes) {
    (void)ExFlags;
    GUI_LockGuard lock;
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, WINDOW_Callback,
                               static_cast<int>(sizeof(WINDOW_Obj)), NumExtraBytes, Id, 0);
    WINDOW_Obj* w = window(h);
    if (w == nullptr) {
        return 0;
    }
    w->BkColor = s_defaultBkColor;
    w->cbUser = cb;
    // Sent only after the colour and cbUser are stored, because WINDOW_Callback reads both; sent
    // earlier, WM_CREATE would not reach the user callback.
    WM_MESSAGE msg = {};
    msg.MsgId = WM_CREATE;
    WM_SendMessage(h, &msg);
    // The user callback may have deleted the window during WM_CREATE, so a dead handle is reported
    // as 0.
    return WM_IsWindow(h) ? h : 0;
}

WM_HWIN WINDOW_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                        int ExFlags, int Id, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    return WINDOW_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, cb, 0);
}

WM_HWIN WINDOW_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                              int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    if (pCreateInfo == nullptr) {
        return 0;
    }
    // Positions add up: 10 in the create info and 5 in x0 place the window at 15.
    return WINDOW_CreateUser(pCreateInfo->x0 + x0, pCreateInfo->y0 + y0, pCreateInfo->xSize,
                             pCreateInfo->ySize, hParent, 0, pCreateInfo->Flags, pCreateInfo->Id,
                             cb, static_cast<int>(pCreateInfo->NumExtraBytes));
}

void WINDOW_SetBkColor(WM_HWIN hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    WINDOW_Obj* w = window(hObj);
    // Setting the same colour again causes no repaint.
    if (w != nullptr && w->BkColor != Color) {
        w->BkColor = Color;
        WM_InvalidateWindow(hObj);
    }
}

GUI_COLOR WINDOW_SetDefaultBkColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    GUI_COLOR old = s_defaultBkColor;
    s_defaultBkColor = Color;
    return old;
}

int WINDOW_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int WINDOW_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}
