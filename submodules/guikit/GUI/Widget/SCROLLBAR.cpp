// SCROLLBAR widget and window scroll bars.

#include "SCROLLBAR.h"

#include <algorithm>
#include <iterator>

namespace {

// Draws a scroll bar from an item count, a page size and a position, and turns presses and drags
// into position changes reported to the parent window. Painting and pointer handling both derive
// their geometry from layout(), so a touch hits exactly what was drawn. Pointer input ends in
// changeValue, which notifies the parent, while SCROLLBAR_SetState stores and repaints silently.
// The WM_ functions attach bars to a window as children found by id, and placeBars fits them to
// its edges. Public functions take the GUI lock and call each other while holding it, so it must
// nest; the helpers rely on their caller's lock.
struct SCROLLBAR_Obj {
    WIDGET Widget;
    // v stays within 0 to max(0, NumItems - PageSize), because both writers, changeValue and
    // SCROLLBAR_SetState, clamp it first.
    WM_SCROLL_STATE State;
    GUI_COLOR aColor[SCROLLBAR_NUM_COLORS];
    // Nonzero from a press on the thumb until the pointer is released or leaves the bar.
    int Dragging;
    int DragOffset; // pointer position minus thumb start
};

// Indexed by the SCROLLBAR_CI_ constants. Each bar copies these at creation, so a later change
// reaches new bars only.
GUI_COLOR s_aDefaultColor[SCROLLBAR_NUM_COLORS] = {0xC0C0C0, 0x808080, 0x000000};
int s_defaultWidth = SCROLLBAR_DEFAULT_WIDTH;

// The callback address serves as the class key. Callers treat null as "not a scroll bar".
SCROLLBAR_Obj* bar(WM_HWIN h) {
    return reinterpret_cast<SCROLLBAR_Obj*>(WIDGET__GetObj(h, SCROLLBAR_Callback));
}

bool vertical(const SCROLLBAR_Obj* s) { return (s->Widget.State & WIDGET_STATE_VERTICAL) != 0; }

// Geometry along the bar's axis.
struct Layout {
    // All in pixels except Range, which is the highest value v can take.
    int Length, Arrow, ShaftLen, Thumb, ThumbPos, Range;
};

// Example: a vertical bar 20 wide and 200 long has Arrow 20 and ShaftLen 160. With 100 items, page
// 25 and v 30, Range is 75, Thumb 40 (if the minimum allows it), travel 120, and ThumbPos 20 +
// (120 * 30 + 37) / 75 = 68.
Layout layout(WM_HWIN h) {
    const SCROLLBAR_Obj* s = bar(h);
    Layout l{};
    int xs = WM_GetWindowSizeX(h);
    int ys = WM_GetWindowSizeY(h);
    l.Length = vertical(s) ? ys : xs;
    // Arrows are square until the bar gets shorter than two of them; then they share its length
    // and the shaft shrinks to nothing.
    l.Arrow = std::min(vertical(s) ? xs : ys, l.Length / 2);
    l.ShaftLen = std::max(0, l.Length - 2 * l.Arrow);
    l.Range = std::max(0, s->State.NumItems - s->State.PageSize);
    // Everything fits on one page, so the thumb fills the shaft. This also keeps a zero item count
    // out of the division below.
    if (l.Range == 0 || s->State.NumItems <= 0) {
        l.Thumb = l.ShaftLen;
    } else {
        // The lower bound is itself capped at the shaft length, since std::clamp needs its low
        // limit not to exceed the high one.
        l.Thumb = std::clamp(l.ShaftLen * s->State.PageSize / s->State.NumItems,
                             std::min(SCROLLBAR_MIN_THUMB, l.ShaftLen), l.ShaftLen);
    }
    int travel = l.ShaftLen - l.Thumb;
    // Adding half of Range rounds to the nearest pixel instead of down.
    l.ThumbPos = l.Arrow + (l.Range > 0 ? (travel * s->State.v + l.Range / 2) / l.Range : 0);
    return l;
}

int clampValue(const WM_SCROLL_STATE& st, int v) {
    return std::clamp(v, 0, std::max(0, st.NumItems - st.PageSize));
}

// Sets v; notifies 5 when it changed.
void changeValue(WM_HWIN h, int v) {
    SCROLLBAR_Obj* s = bar(h);
    v = clampValue(s->State, v);
    if (v != s->State.v) {
        s->State.v = v;
        WM_InvalidateWindow(h);
        // Sent last, so a parent that reads the value in its handler already gets the new one.
        WM_NotifyParent(h, WM_NOTIFICATION_VALUE_CHANGED);
    }
}

// A rectangle along the axis from a to b (inclusive) across the whole bar.
void fillAlong(const SCROLLBAR_Obj* s, int a, int b, int across) {
    if (vertical(s)) {
        GUI_FillRect(0, a, across - 1, b);
    } else {
        GUI_FillRect(a, 0, b, across - 1);
    }
}

void paint(WM_HWIN h) {
    const SCROLLBAR_Obj* s = bar(h);
    Layout l = layout(h);
    int across = vertical(s) ? WM_GetWindowSizeX(h) : WM_GetWindowSizeY(h);
    GUI_SetColor(s->aColor[SCROLLBAR_CI_SHAFT]);
    fillAlong(s, l.Arrow, l.Arrow + l.ShaftLen - 1, across);
    // The thumb lies inside the shaft area, so it has to be painted after it.
    GUI_SetColor(s->aColor[SCROLLBAR_CI_THUMB]);
    fillAlong(s, l.ThumbPos, l.ThumbPos + l.Thumb - 1, across);
    GUI_SetColor(s->aColor[SCROLLBAR_CI_ARROW]);
    fillAlong(s, 0, l.Arrow - 1, across);
    fillAlong(s, l.Length - l.Arrow, l.Length - 1, across);
}

int along(const SCROLLBAR_Obj* s, int x, int y) { return vertical(s) ? y : x; }

void onPress(WM_HWIN h, int p) {
    SCROLLBAR_Obj* s = bar(h);
    Layout l = layout(h);
    WM_NotifyParent(h, WM_NOTIFICATION_CLICKED);
    // The parent's handler may have deleted the bar, so it is looked up again before its object is
    // used.
    if (bar(h) == nullptr) {
        return;
    }
    int v = s->State.v;
    if (p < l.Arrow) {
        changeValue(h, v - 1);
    } else if (p >= l.Length - l.Arrow) {
        changeValue(h, v + 1);
    } else if (p < l.ThumbPos) {
        changeValue(h, v - s->State.PageSize);
    } else if (p >= l.ThumbPos + l.Thumb) {
        changeValue(h, v + s->State.PageSize);
    } else {
        s->Dragging = 1;
        // Remembering where the thumb was gripped keeps it from jumping to the pointer on the
        // first move.
        s->DragOffset = p - l.ThumbPos;
    }
}

void onDrag(WM_HWIN h, int p) {
    const SCROLLBAR_Obj* s = bar(h);
    Layout l = layout(h);
    int travel = l.ShaftLen - l.Thumb;
    // A thumb that fills the shaft cannot move, and travel is the divisor below.
    if (travel <= 0) {
        return;
    }
    int pos = p - s->DragOffset - l.Arrow;
    // Inverse of the ThumbPos formula: with travel 120 and Range 75, pos 48 gives (48 * 75 + 60) /
    // 120 = 30. Positions beyond the shaft ends are clamped by changeValue.
    changeValue(h, (pos * l.Range + travel / 2) / travel);
}

void onPointer(WM_HWIN h, const WM_MESSAGE* pMsg) {
    SCROLLBAR_Obj* s = bar(h);
    int x = 0, y = 0;
    switch (WIDGET__GetPointer(pMsg, &x, &y)) {
    case WIDGET_POINTER_PRESS:
        onPress(h, along(s, x, y));
        break;
    case WIDGET_POINTER_RELEASE:
        // Cleared before notifying, so the object is not touched after the parent's handler has
        // run.
        s->Dragging = 0;
        WM_NotifyParent(h, WM_NOTIFICATION_RELEASED);
        break;
    case WIDGET_POINTER_MOVE:
        if (s->Dragging) {
            onDrag(h, along(s, x, y));
        }
        break;
    case WIDGET_POINTER_LEFT:
        s->Dragging = 0;
        break;
    default:
        break;
    }
}

WM_HWIN findBar(WM_HWIN hWin, int Id) {
    for (WM_HWIN h = WM_GetFirstChild(hWin); h != 0; h = WM_GetNextSibling(h)) {
        // Checking the class as well skips another kind of child that happens to carry the same
        // id.
        if (bar(h) != nullptr && WM_GetId(h) == Id) {
            return h;
        }
    }
    return 0;
}

// Places the bars of a window at its inside right and bottom edges.
void placeBars(WM_HWIN hWin) {
    WM_HWIN hV = findBar(hWin, GUI_ID_VSCROLL);
    WM_HWIN hH = findBar(hWin, GUI_ID_HSCROLL);
    int xs = WM_GetWindowSizeX(hWin);
    int ys = WM_GetWindowSizeY(hWin);
    int wV = hV != 0 ? WM_GetWindowSizeX(hV) : 0;
    int wH = hH != 0 ? WM_GetWindowSizeY(hH) : 0;
    if (hV != 0) {
        WM_MoveChildTo(hV, xs - wV, 0);
        WM_SetSize(hV, wV, ys - wH);
    }
    if (hH != 0) {
        WM_MoveChildTo(hH, 0, ys - wH);
        WM_SetSize(hH, xs - wV, wH);
    }
}

// Does nothing when the bar is already in the requested state.
void setBar(WM_HWIN hWin, int OnOff, int Id) {
    if (!WM_IsWindow(hWin)) {
        return;
    }
    WM_HWIN hBar = findBar(hWin, Id);
    if (OnOff && hBar == 0) {
        bool v = Id == GUI_ID_VSCROLL;
        // The square size is provisional: placeBars sets the real length before the parent hears
        // of the bar.
        hBar = SCROLLBAR_CreateEx(0, 0, s_defaultWidth, s_defaultWidth, hWin, WM_CF_SHOW,
                                  v ? SCROLLBAR_CF_VERTICAL : 0, Id);
        placeBars(hWin);
        WM_NotifyParent(hBar, WM_NOTIFICATION_SCROLLBAR_ADDED);
    } else if (!OnOff && hBar != 0) {
        WM_DeleteWindow(hBar);
        // Runs after the deletion so that the remaining bar grows into the freed corner.
        placeBars(hWin);
    }
}

} // namespace

void SCROLLBAR_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    static const WIDGET_CLASS kClass = {SCROLLBAR_Callback, paint, onPointer, nullptr};
    WIDGET__Dispatch(pMsg, &kClass);
}

WM_HWIN SCROLLBAR_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                             int ExFlags, int Id, int NumExtraBytes) {
    GUI_LockGuard lock;
    U16 state = (ExFlags & SCROLLBAR_CF_VERTICAL) ? WIDGET_STATE_VERTICAL : 0;
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, SCROLLBAR_Callback,
                               static_cast<int>(sizeof(SCROLLBAR_Obj)), NumExtraBytes, Id, state);
    SCROLLBAR_Obj* s = bar(h);
    if (s != nullptr) {
        // No items and a page of 1: the thumb fills the shaft until a state is set.
        s->State = WM_SCROLL_STATE{0, 0, 1};
        std::copy(std::begin(s_aDefaultColor), std::end(s_aDefaultColor), s->aColor);
    }
    return h;
}

WM_HWIN SCROLLBAR_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                           int ExFlags, int Id) {
    GUI_LockGuard lock;
    return SCROLLBAR_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, 0);
}

WM_HWIN SCROLLBAR_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                                 int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    (void)cb;
    return WIDGET__CreateIndirect(pCreateInfo, hParent, x0, y0, SCROLLBAR_CreateUser);
}

void SCROLLBAR_SetState(WM_HWIN hObj, const WM_SCROLL_STATE* pState) {
    GUI_LockGuard lock;
    SCROLLBAR_Obj* s = bar(hObj);
    if (s == nullptr || pState == nullptr) {
        return;
    }
    // The counts are made non-negative first because clampValue works from them. With 10 items and
    // page 4, a requested v of 9 becomes 6.
    WM_SCROLL_STATE st{std::max(0, pState->NumItems), 0, std::max(0, pState->PageSize)};
    st.v = clampValue(st, pState->v);
    if (st.NumItems != s->State.NumItems || st.v != s->State.v ||
        st.PageSize != s->State.PageSize) {
        s->State = st;
        WM_InvalidateWindow(hObj);
    }
}

int SCROLLBAR_GetValue(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const SCROLLBAR_Obj* s = bar(hObj);
    return s != nullptr ? s->State.v : 0;
}

void SCROLLBAR_SetValue(WM_HWIN hObj, int v) {
    GUI_LockGuard lock;
    SCROLLBAR_Obj* s = bar(hObj);
    if (s != nullptr) {
        WM_SCROLL_STATE st = s->State;
        st.v = v;
        SCROLLBAR_SetState(hObj, &st);
    }
}

void SCROLLBAR_SetColor(WM_HWIN hObj, int Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    SCROLLBAR_Obj* s = bar(hObj);
    if (s != nullptr && Index >= 0 && Index < SCROLLBAR_NUM_COLORS && s->aColor[Index] != Color) {
        s->aColor[Index] = Color;
        WM_InvalidateWindow(hObj);
    }
}

GUI_COLOR SCROLLBAR_SetDefaultColor(GUI_COLOR Color, unsigned Index) {
    GUI_LockGuard lock;
    // Index is unsigned, so a negative argument wraps to a large number and is rejected here too.
    if (Index >= SCROLLBAR_NUM_COLORS) {
        return 0;
    }
    GUI_COLOR old = s_aDefaultColor[Index];
    s_aDefaultColor[Index] = Color;
    return old;
}

// A width of zero or less changes nothing, so such a call just reads the current default.
int SCROLLBAR_SetDefaultWidth(int Width) {
    GUI_LockGuard lock;
    int old = s_defaultWidth;
    if (Width > 0) {
        s_defaultWidth = Width;
    }
    return old;
}

void SCROLLBAR_SetWidth(WM_HWIN hObj, int Width) {
    GUI_LockGuard lock;
    SCROLLBAR_Obj* s = bar(hObj);
    if (s == nullptr || Width <= 0) {
        return;
    }
    if (vertical(s)) {
        WM_SetXSize(hObj, Width);
    } else {
        WM_SetYSize(hObj, Width);
    }
    WM_HWIN hParent = WM_GetParent(hObj);
    int id = WM_GetId(hObj);
    // The other bar's length depends on this one's width, so attached bars are laid out again
    // together.
    if (id == GUI_ID_VSCROLL || id == GUI_ID_HSCROLL) {
        placeBars(hParent);
    }
}

int SCROLLBAR_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int SCROLLBAR_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}

// Returns whether the bar existed before the call, hence the lookup ahead of setBar.
int WM_SetScrollbarV(WM_HWIN hWin, int OnOff) {
    GUI_LockGuard lock;
    int had = findBar(hWin, GUI_ID_VSCROLL) != 0;
    setBar(hWin, OnOff, GUI_ID_VSCROLL);
    return had;
}

int WM_SetScrollbarH(WM_HWIN hWin, int OnOff) {
    GUI_LockGuard lock;
    int had = findBar(hWin, GUI_ID_HSCROLL) != 0;
    setBar(hWin, OnOff, GUI_ID_HSCROLL);
    return had;
}

WM_HWIN WM_GetScrollbarV(WM_HWIN hWin) {
    GUI_LockGuard lock;
    return findBar(hWin, GUI_ID_VSCROLL);
}

WM_HWIN WM_GetScrollbarH(WM_HWIN hWin) {
    GUI_LockGuard lock;
    return findBar(hWin, GUI_ID_HSCROLL);
}

// A handle that is not a scroll bar yields all zeros.
void WM_GetScrollState(WM_HWIN hScrollbar, WM_SCROLL_STATE* pState) {
    GUI_LockGuard lock;
    const SCROLLBAR_Obj* s = bar(hScrollbar);
    if (pState != nullptr) {
        *pState = s != nullptr ? s->State : WM_SCROLL_STATE{0, 0, 0};
    }
}

void WM_SetScrollState(WM_HWIN hScrollbar, const WM_SCROLL_STATE* pState) {
    GUI_LockGuard lock;
    SCROLLBAR_SetState(hScrollbar, pState);
}

// Only visible bars reduce the rectangle: a right edge of 199 with a 16 wide vertical bar becomes
// 183. Left and top stay as they are.
void WM_GetInsideRectExScrollbar(WM_HWIN hWin, GUI_RECT* pRect) {
    GUI_LockGuard lock;
    if (pRect == nullptr) {
        return;
    }
    WM_GetClientRectEx(hWin, pRect);
    WM_HWIN hV = findBar(hWin, GUI_ID_VSCROLL);
    WM_HWIN hH = findBar(hWin, GUI_ID_HSCROLL);
    if (hV != 0 && WM_IsVisible(hV)) {
        pRect->x1 = static_cast<I16>(pRect->x1 - WM_GetWindowSizeX(hV));
    }
    if (hH != 0 && WM_IsVisible(hH)) {
        pRect->y1 = static_cast<I16>(pRect->y1 - WM_GetWindowSizeY(hH));
    }
}
