// FRAMEWIN widget with its client window and title buttons.

#include "FRAMEWIN.h"
#include "WINDOW.h"

#include <algorithm>

namespace {

// Builds a framed window from a widget that paints border and title bar, a client child that fills
// the rest, and title buttons as further children. The function layout places those children; it
// runs at the end of creation, on WM_SIZE and when setField changes a value, so they follow
// border, font and title. Callers hold window handles, which frame turns into the object, and its
// null result is how a wrong handle is noticed. Public functions take the kit lock and call one
// another, so that lock has to nest.
struct FRAMEWIN_Obj {
    WIDGET Widget;
    GUI_HMEM hText;
    const GUI_FONT* pFont;
    GUI_COLOR aBarColor[2];
    GUI_COLOR aTextColor[2];
    int BorderSize;
    int TitleVisible;
    int Align;
    int Moveable;
    int Minimized;
    int RestoreYSize; // the height before minimising
    WM_HWIN hClient;
    int Dragging;
    int DragX, DragY; // press position in the frame
};

// Copied into a frame at creation, so a later change leaves existing frames alone. ClientColor
// goes to the client window instead of the frame object.
struct Defaults {
    GUI_COLOR aBarColor[2] = {FRAMEWIN_DEFAULT_BARCOLOR_INACTIVE, FRAMEWIN_DEFAULT_BARCOLOR_ACTIVE};
    GUI_COLOR aTextColor[2] = {FRAMEWIN_DEFAULT_TEXTCOLOR, FRAMEWIN_DEFAULT_TEXTCOLOR};
    const GUI_FONT* pFont = nullptr; // the kit's default font
    GUI_COLOR ClientColor = FRAMEWIN_DEFAULT_CLIENTCOLOR;
    int BorderSize = FRAMEWIN_DEFAULT_BORDER;
};

Defaults s_defaults;

// A title button: its kind and placement.
struct TitleButton {
    int IsClose;
    int Flags;
    // Distance in pixels from the title's left or right edge, whichever Flags selects.
    int Off;
};

FRAMEWIN_Obj* frame(WM_HWIN h) {
    return reinterpret_cast<FRAMEWIN_Obj*>(WIDGET__GetObj(h, FRAMEWIN_Callback));
}

// A null pFont is resolved at each use, so a frame without its own font follows the kit's current
// default.
const GUI_FONT* fontOf(const FRAMEWIN_Obj* f) {
    return f->pFont != nullptr ? f->pFont : GUI_GetDefaultFont();
}

int titleHeight(const FRAMEWIN_Obj* f) {
    return f->TitleVisible ? GUI_GetYSizeOfFont(fontOf(f)) : 0;
}

// Title area in frame coordinates, both ends inclusive. Border 3, frame width 100 and font height
// 8 give x 3..96, y 3..10. With the title hidden y1 becomes 2, an empty rectangle that placeButton
// and inTitle rely on.
GUI_RECT titleRect(WM_HWIN h) {
    const FRAMEWIN_Obj* f = frame(h);
    int b = f->BorderSize;
    return GUI_RECT{static_cast<I16>(b), static_cast<I16>(b),
                    static_cast<I16>(WM_GetWindowSizeX(h) - 1 - b),
                    static_cast<I16>(b + titleHeight(f) - 1)};
}

void titleButtonCallback(WM_MESSAGE* pMsg);

WM_HWIN hFrameOfButton(WM_HWIN hButton) { return WM_GetParent(hButton); }

void placeButton(WM_HWIN hButton) {
    TitleButton tb{};
    WM_GetUserData(hButton, &tb, sizeof(tb));
    WM_HWIN h = hFrameOfButton(hButton);
    GUI_RECT t = titleRect(h);
    int size = t.y1 - t.y0 + 1;
    // A right-hand button is measured from the pixel after the title: x1 96, Off 2 and size 8 give
    // 87, so it covers 87..94 and leaves 95 and 96 free.
    int x = (tb.Flags & FRAMEWIN_BUTTON_RIGHT) ? t.x1 + 1 - tb.Off - size : t.x0 + tb.Off;
    WM_MoveChildTo(hButton, x, t.y0);
    WM_SetSize(hButton, size, size);
    // A hidden title gives size 0, so its buttons vanish with it and return at the layout that
    // follows showing it.
    if (size > 0) {
        WM_ShowWindow(hButton);
    } else {
        WM_HideWindow(hButton);
    }
}

// Client and title buttons follow the frame's size, border and title.
void layout(WM_HWIN h) {
    const FRAMEWIN_Obj* f = frame(h);
    int b = f->BorderSize;
    int top = b + titleHeight(f);
    // A 100 by 60 frame with border 3 and title height 8 puts the client at (3, 11) with 94 by 46
    // pixels. The height stops at 0 when title and borders use up the frame.
    WM_MoveChildTo(f->hClient, b, top);
    WM_SetSize(f->hClient, WM_GetWindowSizeX(h) - 2 * b,
               std::max(0, WM_GetWindowSizeY(h) - top - b));
    for (WM_HWIN c = WM_GetFirstChild(h); c != 0; c = WM_GetNextSibling(c)) {
        // Title buttons are recognised by their callback; other children are skipped here.
        if (WM_GetCallback(c) == titleButtonCallback) {
            placeButton(c);
        }
    }
    WM_InvalidateWindow(h);
}

bool hasFocus(WM_HWIN h) {
    WM_HWIN hFocus = WM_GetFocussedWindow();
    return hFocus != 0 && WM__IsAncestorOrSelf(hFocus, h);
}

// Fills the whole area first; what the title bar and the client leave uncovered remains visible as
// the border.
void paint(WM_HWIN h) {
    const FRAMEWIN_Obj* f = frame(h);
    GUI_RECT r;
    WM_GetClientRectEx(h, &r);
    GUI_SetColor(FRAMEWIN_FRAMECOLOR);
    GUI_FillRect(r.x0, r.y0, r.x1, r.y1);
    if (!f->TitleVisible) {
        return;
    }
    int active = hasFocus(h) ? 1 : 0;
    GUI_RECT t = titleRect(h);
    GUI_SetColor(f->aBarColor[active]);
    GUI_FillRect(t.x0, t.y0, t.x1, t.y1);
    GUI_SetFont(fontOf(f));
    GUI_SetColor(f->aTextColor[active]);
    GUI_SetTextMode(GUI_TM_TRANS);
    // Only the horizontal bits of Align count; vertically the title is centred whatever was set.
    GUI_DispStringInRect(static_cast<const char*>(GUI_ALLOC_LockH(f->hText)), &t,
                         (f->Align & GUI_TA_HORIZONTAL) | GUI_TA_VCENTER);
}

bool inTitle(WM_HWIN h, int x, int y) {
    GUI_RECT t = titleRect(h);
    return x >= t.x0 && x <= t.x1 && y >= t.y0 && y <= t.y1;
}

void onPointer(WM_HWIN h, const WM_MESSAGE* pMsg) {
    FRAMEWIN_Obj* f = frame(h);
    int x = 0, y = 0;
    switch (WIDGET__GetPointer(pMsg, &x, &y)) {
    case WIDGET_POINTER_PRESS:
        if (f->Moveable && inTitle(h, x, y)) {
            f->Dragging = 1;
            f->DragX = x;
            f->DragY = y;
            // Capture keeps the moves coming when the pointer outruns the frame. The argument 1
            // lets the window manager end it on release, so the cases below only clear Dragging.
            WM_SetCapture(h, 1);
        }
        break;
    case WIDGET_POINTER_MOVE:
        if (f->Dragging) {
            // Positions are relative to the frame, so the difference is the distance still to go:
            // pressed at (20, 5) and now at (26, 4), it moves by (6, -1) and the pointer is at
            // (20, 5) again. DragX and DragY therefore stay unchanged.
            WM_MoveWindow(h, x - f->DragX, y - f->DragY);
        }
        break;
    case WIDGET_POINTER_RELEASE:
    case WIDGET_POINTER_LEFT:
        f->Dragging = 0;
        break;
    default:
        break;
    }
}

void titleButtonCallback(WM_MESSAGE* pMsg) {
    WM_HWIN hButton = pMsg->hWin;
    TitleButton tb{};
    WM_GetUserData(hButton, &tb, sizeof(tb));
    switch (pMsg->MsgId) {
    case WM_PAINT: {
        GUI_RECT r;
        WM_GetClientRectEx(hButton, &r);
        GUI_SetColor(FRAMEWIN_FRAMECOLOR);
        GUI_FillRect(r.x0, r.y0, r.x1, r.y1);
        GUI_SetColor(GUI_BLACK);
        if (tb.IsClose) {
            GUI_DrawLine(r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2);
            GUI_DrawLine(r.x1 - 2, r.y0 + 2, r.x0 + 2, r.y1 - 2);
        } else {
            GUI_DrawHLine(r.y1 - 2, r.x0 + 2, r.x1 - 2);
        }
        break;
    }
    case WM_PID_STATE_CHANGED: {
        int x = 0, y = 0;
        // Acts on release alone; a press, or a pointer leaving the button, triggers nothing.
        if (WIDGET__GetPointer(pMsg, &x, &y) != WIDGET_POINTER_RELEASE) {
            break;
        }
        WM_HWIN hFrame = hFrameOfButton(hButton);
        if (tb.IsClose) {
            // This deletes the button too, as a child of the frame, so hButton must not be used
            // afterwards.
            WM_DeleteWindow(hFrame);
        } else if (FRAMEWIN_IsMinimized(hFrame)) {
            FRAMEWIN_Restore(hFrame);
        } else {
            FRAMEWIN_Minimize(hFrame);
        }
        break;
    }
    default:
        WM_DefaultProc(pMsg);
        break;
    }
}

WM_HWIN addButton(WM_HWIN hObj, int IsClose, int Flags, int Off) {
    GUI_LockGuard lock;
    if (frame(hObj) == nullptr) {
        return 0;
    }
    WM_HWIN h = WM_CreateWindowAsChild(0, 0, 1, 1, hObj, WM_CF_SHOW, titleButtonCallback,
                                       static_cast<int>(sizeof(TitleButton)));
    TitleButton tb{IsClose, Flags, Off};
    // Has to precede placeButton, which reads Flags and Off back from the window's user data.
    WM_SetUserData(h, &tb, sizeof(tb));
    WM__GetObj(h)->Id = IsClose ? GUI_ID_CLOSE : GUI_ID_MINIMIZE;
    placeButton(h);
    return h;
}

// Common path of the setters: an unchanged value costs nothing, a new one is stored and followed
// by layout, which also repaints.
template <typename T> void setField(WM_HWIN hObj, T FRAMEWIN_Obj::*field, T value) {
    GUI_LockGuard lock;
    FRAMEWIN_Obj* f = frame(hObj);
    if (f != nullptr && f->*field != value) {
        f->*field = value;
        layout(hObj);
    }
}

// Frees the title text; client and buttons are child windows and go with the frame.
void onDelete(WM_HWIN h) { GUI_ALLOC_FreePtr(&frame(h)->hText); }

} // namespace

// Answers the client window query and WM_SIZE itself, without passing them on; other messages go
// to the shared dispatcher with this class's paint, pointer and delete handlers.
void FRAMEWIN_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    static const WIDGET_CLASS kClass = {FRAMEWIN_Callback, paint, onPointer, onDelete};
    FRAMEWIN_Obj* f = frame(pMsg->hWin);
    if (f != nullptr && pMsg->MsgId == WM_GET_CLIENT_WINDOW) {
        pMsg->Data.v = f->hClient;
    } else if (f != nullptr && pMsg->MsgId == WM_SIZE) {
        layout(pMsg->hWin);
    } else {
        WIDGET__Dispatch(pMsg, &kClass);
    }
}

// Fields not assigned here, such as Align, Minimized and Dragging, are relied on to start at zero.
WM_HWIN FRAMEWIN_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                            int ExFlags, int Id, const char* pTitle, WM_CALLBACK* cbClient,
                            int NumExtraBytes) {
    GUI_LockGuard lock;
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, FRAMEWIN_Callback,
                               static_cast<int>(sizeof(FRAMEWIN_Obj)), NumExtraBytes, Id, 0);
    FRAMEWIN_Obj* f = frame(h);
    if (f == nullptr) {
        return 0;
    }
    f->pFont = s_defaults.pFont;
    for (int i = 0; i < 2; i++) {
        f->aBarColor[i] = s_defaults.aBarColor[i];
        f->aTextColor[i] = s_defaults.aTextColor[i];
    }
    f->BorderSize = s_defaults.BorderSize;
    f->TitleVisible = 1;
    f->Moveable = (ExFlags & FRAMEWIN_CF_MOVEABLE) != 0;
    WM_HWIN hClient = WINDOW_CreateEx(0, 0, 1, 1, h, WM_CF_SHOW, 0, GUI_ID_CLIENT, cbClient);
    // Creating the client allocates, so the object is looked up again instead of keeping the
    // earlier pointer.
    f = frame(h);
    // If the client or the title text fails, the frame is deleted, taking along a client already
    // made.
    if (hClient == 0 || GUI__SetText(&f->hText, pTitle != nullptr ? pTitle : "") < 0) {
        WM_DeleteWindow(h);
        return 0;
    }
    f->hClient = hClient;
    WINDOW_SetBkColor(hClient, s_defaults.ClientColor);
    // Needs hClient to be set; gives the client, created 1 by 1, its real place and size.
    layout(h);
    return h;
}

WM_HWIN FRAMEWIN_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                          int ExFlags, int Id, const char* pTitle, WM_CALLBACK* cbClient) {
    GUI_LockGuard lock;
    return FRAMEWIN_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, pTitle,
                               cbClient, 0);
}

WM_HWIN FRAMEWIN_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                                int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    if (pCreateInfo == nullptr) {
        return 0;
    }
    // The arguments x0 and y0 are an offset: (10, 5) in the info and (100, 50) here give (110,
    // 55).
    return FRAMEWIN_CreateUser(pCreateInfo->x0 + x0, pCreateInfo->y0 + y0, pCreateInfo->xSize,
                               pCreateInfo->ySize, hParent, 0, pCreateInfo->Flags, pCreateInfo->Id,
                               pCreateInfo->pName, cb,
                               static_cast<int>(pCreateInfo->NumExtraBytes));
}

void FRAMEWIN_SetText(WM_HWIN hObj, const char* s) {
    GUI_LockGuard lock;
    FRAMEWIN_Obj* f = frame(hObj);
    // Null becomes an empty title. Only a positive result, meaning changed text, needs a repaint.
    if (f != nullptr && GUI__SetText(&f->hText, s != nullptr ? s : "") > 0) {
        WM_InvalidateWindow(hObj);
    }
}

void FRAMEWIN_SetBorderSize(WM_HWIN hObj, unsigned Size) {
    GUI_LockGuard lock;
    setField(hObj, &FRAMEWIN_Obj::BorderSize, static_cast<int>(Size));
}

int FRAMEWIN_GetBorderSizeEx(WM_HWIN hObj, unsigned Edge) {
    GUI_LockGuard lock;
    const FRAMEWIN_Obj* f = frame(hObj);
    // One width serves all four edges, so Edge is only range-checked; a negative argument turns
    // into a large unsigned value and gives 0.
    if (f == nullptr || Edge > FRAMEWIN_EDGE_RIGHT) {
        return 0;
    }
    return f->BorderSize;
}

void FRAMEWIN_SetTitleVisibility(WM_HWIN hObj, int Show) {
    GUI_LockGuard lock;
    // Reduced to 0 or 1 so that setField treats different nonzero values as equal.
    setField(hObj, &FRAMEWIN_Obj::TitleVisible, Show != 0 ? 1 : 0);
}

void FRAMEWIN_SetMoveable(WM_HWIN hObj, int State) {
    GUI_LockGuard lock;
    setField(hObj, &FRAMEWIN_Obj::Moveable, State != 0 ? 1 : 0);
}

void FRAMEWIN_SetResizeable(WM_HWIN hObj, int State) {
    GUI_LockGuard lock;
    (void)hObj;
    (void)State;
}

void FRAMEWIN_SetClientColor(WM_HWIN hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    const FRAMEWIN_Obj* f = frame(hObj);
    if (f != nullptr) {
        WINDOW_SetBkColor(f->hClient, Color);
    }
}

void FRAMEWIN_SetFont(WM_HWIN hObj, const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    setField(hObj, &FRAMEWIN_Obj::pFont, pFont);
}

void FRAMEWIN_SetTextAlign(WM_HWIN hObj, int Align) {
    GUI_LockGuard lock;
    setField(hObj, &FRAMEWIN_Obj::Align, Align);
}

WM_HWIN FRAMEWIN_AddCloseButton(WM_HWIN hObj, int Flags, int Off) {
    GUI_LockGuard lock;
    return addButton(hObj, 1, Flags, Off);
}

WM_HWIN FRAMEWIN_AddMinButton(WM_HWIN hObj, int Flags, int Off) {
    GUI_LockGuard lock;
    return addButton(hObj, 0, Flags, Off);
}

void FRAMEWIN_Minimize(WM_HWIN hObj) {
    GUI_LockGuard lock;
    FRAMEWIN_Obj* f = frame(hObj);
    if (f != nullptr && !f->Minimized) {
        // Only the title bar stays, so that the windows below show and take
        // touches again.
        f->Minimized = 1;
        // Read before the resize below. The Minimized test protects it as well: a second call
        // would otherwise save the title bar's height as the one to restore.
        f->RestoreYSize = WM_GetWindowSizeY(hObj);
        WM_HideWindow(f->hClient);
        // Border 3 and title height 8 give 14, which leaves a client height of 0 in layout.
        WM_SetYSize(hObj, 2 * f->BorderSize + titleHeight(f));
    }
}

void FRAMEWIN_Restore(WM_HWIN hObj) {
    GUI_LockGuard lock;
    FRAMEWIN_Obj* f = frame(hObj);
    if (f != nullptr && f->Minimized) {
        f->Minimized = 0;
        WM_SetYSize(hObj, f->RestoreYSize);
        // Shown after the frame has its old height back, through a fresh lookup because resizing
        // can run the WM_SIZE handling.
        WM_ShowWindow(frame(hObj)->hClient);
    }
}

int FRAMEWIN_IsMinimized(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const FRAMEWIN_Obj* f = frame(hObj);
    return f != nullptr && f->Minimized;
}

void FRAMEWIN_SetDefaultBarColor(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    // Index is unsigned, so this one test keeps it inside the colour pair; other values are
    // ignored.
    if (Index < 2) {
        s_defaults.aBarColor[Index] = Color;
    }
}

void FRAMEWIN_SetDefaultTextColor(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    if (Index < 2) {
        s_defaults.aTextColor[Index] = Color;
    }
}

const GUI_FONT* FRAMEWIN_SetDefaultFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    // Taken before the assignment. With no frame default set it is the kit's default font, not
    // null, so handing it back later pins that font.
    const GUI_FONT* old = FRAMEWIN_GetDefaultFont();
    s_defaults.pFont = pFont;
    return old;
}

const GUI_FONT* FRAMEWIN_GetDefaultFont(void) {
    GUI_LockGuard lock;
    return s_defaults.pFont != nullptr ? s_defaults.pFont : GUI_GetDefaultFont();
}

void FRAMEWIN_SetDefaultClientColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    s_defaults.ClientColor = Color;
}

void FRAMEWIN_SetDefaultBorderSize(int Size) {
    GUI_LockGuard lock;
    // A negative size leaves the old default in place.
    if (Size >= 0) {
        s_defaults.BorderSize = Size;
    }
}

int FRAMEWIN_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int FRAMEWIN_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}
