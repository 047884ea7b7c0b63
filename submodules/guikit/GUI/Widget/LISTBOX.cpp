// LISTBOX widget: items, cached layout, selection, scroll bars, painting and input.

#include "LISTBOX.h"

#include "SCROLLBAR.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

struct LISTBOX_Obj {
    WIDGET Widget;
    GUI_ARRAY ItemArray;
    WIDGET_DRAW_ITEM_FUNC* pfDrawItem;
    WM_SCROLL_STATE ScrollStateV; // items
    WM_SCROLL_STATE ScrollStateH; // pixels
    LISTBOX_PROPS Props;
    GUI_HWIN hOwner;
    I16 Sel;
    U8 Flags;
    U8 ScrollbarWidth;
    U16 ItemSpacing;
    U16 ContentSizeX; // 0: not measured
};

constexpr int kTextOffset = static_cast<int>(offsetof(LISTBOX_ITEM, acText));
constexpr int kMaxSpacing = 0xFFFF;
constexpr unsigned kMaxIndex = 0x7FFF; // Sel is 16 bits wide
constexpr GUI_COLOR kWhite = 0xFFFFFF; // the multi-selection focus colour is its complement

LISTBOX_Obj* box(WM_HWIN h) {
    return reinterpret_cast<LISTBOX_Obj*>(WIDGET__GetObj(h, LISTBOX_Callback));
}

int numItems(const LISTBOX_Obj* o) { return static_cast<int>(GUI_ARRAY_GetNumItems(o->ItemArray)); }

LISTBOX_ITEM* itemOf(const LISTBOX_Obj* o, int Index) {
    if (Index < 0) {
        return nullptr;
    }
    return static_cast<LISTBOX_ITEM*>(
        GUI_ARRAY_GetpItemLocked(o->ItemArray, static_cast<unsigned>(Index)));
}

// The item of a caller's index, null for none.
LISTBOX_ITEM* itemOfIndex(const LISTBOX_Obj* o, unsigned Index) {
    return o != nullptr && Index <= kMaxIndex ? itemOf(o, static_cast<int>(Index)) : nullptr;
}

const char* textOf(const LISTBOX_ITEM* pItem) {
    return reinterpret_cast<const char*>(pItem) + kTextOffset;
}

bool isDisabled(const LISTBOX_Obj* o, int Index) {
    const LISTBOX_ITEM* p = itemOf(o, Index);
    return p != nullptr && (p->Status & LISTBOX_ITEM_DISABLED) != 0;
}

// An item record with the text behind it, sizes to be measured.
std::vector<char> recordOf(const char* s, U8 Status) {
    size_t len = std::strlen(s);
    std::vector<char> rec(std::max(sizeof(LISTBOX_ITEM), kTextOffset + len + 1), 0);
    LISTBOX_ITEM head{};
    head.ItemPosY = -1;
    head.Status = Status;
    std::memcpy(rec.data(), &head, static_cast<size_t>(kTextOffset));
    std::memcpy(rec.data() + kTextOffset, s, len + 1);
    return rec;
}

// ---------------------------------------------------------------------------
// Layout: cached sizes and positions
// ---------------------------------------------------------------------------
int askPainter(WM_HWIN h, int Cmd, int Index) {
    WIDGET_ITEM_DRAW_INFO info{h, Cmd, Index, 0, 0, 0, 0, nullptr};
    return box(h)->pfDrawItem(&info);
}

// A cached size of the item, measured by the painter when still 0.
int cachedSize(WM_HWIN h, int Index, int Cmd, U16 LISTBOX_ITEM::*pSize) {
    LISTBOX_ITEM* p = itemOf(box(h), Index);
    if (p != nullptr && p->*pSize == 0) {
        int size = askPainter(h, Cmd, Index);
        p = itemOf(box(h), Index);
        if (p != nullptr) {
            p->*pSize = static_cast<U16>(std::clamp(size, 0, kMaxSpacing));
        }
    }
    return p != nullptr ? p->*pSize : 0;
}

int itemHeight(WM_HWIN h, int Index) {
    return cachedSize(h, Index, WIDGET_ITEM_GET_YSIZE, &LISTBOX_ITEM::ySize);
}

int itemWidth(WM_HWIN h, int Index) {
    return cachedSize(h, Index, WIDGET_ITEM_GET_XSIZE, &LISTBOX_ITEM::xSize);
}

// Top of the item; a missing position is computed with all later ones.
int itemPos(WM_HWIN h, int Index) {
    const LISTBOX_Obj* o = box(h);
    const LISTBOX_ITEM* p = itemOf(o, Index);
    if (p == nullptr) {
        return 0;
    }
    if (p->ItemPosY >= 0) {
        return p->ItemPosY;
    }
    int known = Index - 1;
    while (known >= 0 && itemOf(o, known)->ItemPosY < 0) {
        known--;
    }
    int y = known >= 0 ? itemOf(o, known)->ItemPosY + itemHeight(h, known) : 0;
    for (int i = known + 1; i < numItems(o); i++) {
        itemOf(o, i)->ItemPosY = y;
        y += itemHeight(h, i);
    }
    return itemOf(o, Index)->ItemPosY;
}

void dropPositions(const LISTBOX_Obj* o, int From) {
    for (int i = std::max(0, From); i < numItems(o); i++) {
        itemOf(o, i)->ItemPosY = -1;
    }
}

void dropSizes(LISTBOX_Obj* o) {
    for (int i = 0; i < numItems(o); i++) {
        LISTBOX_ITEM* p = itemOf(o, i);
        p->xSize = 0;
        p->ySize = 0;
        p->ItemPosY = -1;
    }
    o->ContentSizeX = 0;
}

int totalHeight(WM_HWIN h) {
    int n = numItems(box(h));
    return n > 0 ? itemPos(h, n - 1) + itemHeight(h, n - 1) : 0;
}

int contentWidth(WM_HWIN h) {
    LISTBOX_Obj* o = box(h);
    if (o->ContentSizeX == 0) {
        int widest = 0;
        for (int i = 0; i < numItems(o); i++) {
            widest = std::max(widest, itemWidth(h, i));
        }
        o->ContentSizeX = static_cast<U16>(widest);
    }
    return o->ContentSizeX + o->Props.TextSpacing;
}

// The client area without the attached scroll bars and the effect frame.
GUI_RECT insideRect(WM_HWIN h) {
    GUI_RECT r;
    WM_GetInsideRectExScrollbar(h, &r);
    int e = WIDGET_GetEffectSize(h);
    WM_HWIN hV = WM_GetScrollbarV(h);
    WM_HWIN hH = WM_GetScrollbarH(h);
    r.x0 = static_cast<I16>(r.x0 + e);
    r.y0 = static_cast<I16>(r.y0 + e);
    if (hV == 0 || !WM_IsVisible(hV)) {
        r.x1 = static_cast<I16>(r.x1 - e);
    }
    if (hH == 0 || !WM_IsVisible(hH)) {
        r.y1 = static_cast<I16>(r.y1 - e);
    }
    return r;
}

int insideHeight(WM_HWIN h) {
    GUI_RECT r = insideRect(h);
    return r.y1 - r.y0 + 1;
}

int insideWidth(WM_HWIN h) {
    GUI_RECT r = insideRect(h);
    return r.x1 - r.x0 + 1;
}

// Whole items that fit the inside height, counted from the end; at least 1.
int numVisible(WM_HWIN h) {
    int room = insideHeight(h);
    int count = 0;
    for (int i = numItems(box(h)) - 1, used = 0; i >= 0; i--) {
        used += itemHeight(h, i);
        if (used > room) {
            break;
        }
        count++;
    }
    return std::max(1, count);
}

// ---------------------------------------------------------------------------
// Scroll bars
// ---------------------------------------------------------------------------
void dressBar(const LISTBOX_Obj* o, WM_HWIN hBar) {
    for (int i = 0; i < LISTBOX_NUM_SCROLLBAR_COLORS; i++) {
        if (o->Props.aScrollbarColor[i] != GUI_INVALID_COLOR) {
            SCROLLBAR_SetColor(hBar, i, o->Props.aScrollbarColor[i]);
        }
    }
    if (o->ScrollbarWidth != 0) {
        SCROLLBAR_SetWidth(hBar, o->ScrollbarWidth);
    }
}

bool needsBarH(WM_HWIN h) {
    const LISTBOX_Obj* o = box(h);
    return (o->Flags & LISTBOX_SF_AUTOSCROLLBAR_H) || WM_GetScrollbarH(h) != 0;
}

void addOrRemoveBars(WM_HWIN h) {
    const LISTBOX_Obj* o = box(h);
    if (o->Flags & LISTBOX_SF_AUTOSCROLLBAR_V) {
        WM_SetScrollbarV(h, totalHeight(h) > insideHeight(h));
    }
    if (box(h) != nullptr && (box(h)->Flags & LISTBOX_SF_AUTOSCROLLBAR_H)) {
        WM_SetScrollbarH(h, contentWidth(h) > insideWidth(h));
        // The horizontal bar takes height from the items.
        if (box(h) != nullptr && (box(h)->Flags & LISTBOX_SF_AUTOSCROLLBAR_V)) {
            WM_SetScrollbarV(h, totalHeight(h) > insideHeight(h));
        }
    }
}

void updateScrollers(WM_HWIN h) {
    addOrRemoveBars(h);
    LISTBOX_Obj* o = box(h);
    if (o == nullptr) {
        return;
    }
    int n = numItems(o);
    int visible = numVisible(h);
    o->ScrollStateV =
        WM_SCROLL_STATE{n, std::clamp(o->ScrollStateV.v, 0, std::max(0, n - visible)), visible};
    if (needsBarH(h)) {
        int content = contentWidth(h);
        int width = insideWidth(h);
        o->ScrollStateH = WM_SCROLL_STATE{
            content, std::clamp(o->ScrollStateH.v, 0, std::max(0, content - width)), width};
    } else {
        o->ScrollStateH.v = 0;
    }
    if (WM_HWIN hV = WM_GetScrollbarV(h); hV != 0) {
        dressBar(o, hV);
        SCROLLBAR_SetState(hV, &o->ScrollStateV);
    }
    if (WM_HWIN hH = WM_GetScrollbarH(h); hH != 0) {
        dressBar(o, hH);
        SCROLLBAR_SetState(hH, &o->ScrollStateH);
    }
}

// Re-lays out after items changed and repaints.
void relayout(WM_HWIN h) {
    updateScrollers(h);
    WM_InvalidateWindow(h);
}

// ---------------------------------------------------------------------------
// Selection and notifications
// ---------------------------------------------------------------------------
void notifyOwner(WM_HWIN h, int Notification) {
    const LISTBOX_Obj* o = box(h);
    if (o != nullptr && WM_IsWindow(o->hOwner)) {
        WM_MESSAGE msg = {};
        msg.MsgId = WM_NOTIFY_PARENT;
        msg.hWinSrc = h;
        msg.Data.v = Notification;
        WM_SendMessage(o->hOwner, &msg);
    } else {
        WM_NotifyParent(h, Notification);
    }
}

void invalidateItem(WM_HWIN h, int Index) {
    const LISTBOX_Obj* o = box(h);
    if (Index < o->ScrollStateV.v || Index >= numItems(o)) {
        return;
    }
    GUI_RECT in = insideRect(h);
    int y0 = in.y0 + itemPos(h, Index) - itemPos(h, o->ScrollStateV.v);
    if (y0 > in.y1) {
        return;
    }
    GUI_RECT r{in.x0, static_cast<I16>(y0), in.x1,
               static_cast<I16>(std::min<int>(in.y1, y0 + itemHeight(h, Index) - 1))};
    WM_InvalidateRect(h, &r);
}

void setFirstVisible(WM_HWIN h, int First) {
    LISTBOX_Obj* o = box(h);
    int old = o->ScrollStateV.v;
    o->ScrollStateV.v = First;
    updateScrollers(h);
    if (box(h) != nullptr && box(h)->ScrollStateV.v != old) {
        WM_InvalidateWindow(h);
    }
}

void scrollSelectionIntoView(WM_HWIN h) {
    const LISTBOX_Obj* o = box(h);
    int sel = o->Sel;
    int first = o->ScrollStateV.v;
    if (sel >= 0 && sel < first) {
        first = sel;
    } else if (sel >= 0 &&
               itemPos(h, sel) + itemHeight(h, sel) - itemPos(h, first) > insideHeight(h)) {
        first = sel - (numVisible(h) - 1);
    }
    setFirstVisible(h, first);
}

void setSel(WM_HWIN h, int NewSel) {
    LISTBOX_Obj* o = box(h);
    if (o == nullptr || NewSel >= numItems(o)) {
        return;
    }
    if (NewSel < 0 || isDisabled(o, NewSel)) {
        NewSel = -1;
    }
    if (NewSel == o->Sel) {
        return;
    }
    int old = o->Sel;
    o->Sel = static_cast<I16>(NewSel);
    scrollSelectionIntoView(h);
    invalidateItem(h, old);
    invalidateItem(h, NewSel);
    notifyOwner(h, WM_NOTIFICATION_SEL_CHANGED);
}

// The first enabled item from Start in direction Step, -1 when none.
int nextEnabled(const LISTBOX_Obj* o, int Start, int Step) {
    for (int i = Start; i >= 0 && i < numItems(o); i += Step) {
        if (!isDisabled(o, i)) {
            return i;
        }
    }
    return -1;
}

void moveSel(WM_HWIN h, int Step) {
    const LISTBOX_Obj* o = box(h);
    if (o == nullptr) {
        return;
    }
    int start = o->Sel >= 0 ? o->Sel + Step : (Step > 0 ? 0 : -1);
    int next = nextEnabled(o, start, Step);
    if (next >= 0) {
        setSel(h, next);
    } else {
        setFirstVisible(h, o->ScrollStateV.v + Step);
    }
}

void scrollH(WM_HWIN h, int Delta) {
    LISTBOX_Obj* o = box(h);
    int old = o->ScrollStateH.v;
    o->ScrollStateH.v += Delta;
    updateScrollers(h);
    if (box(h) != nullptr && box(h)->ScrollStateH.v != old) {
        WM_InvalidateWindow(h);
    }
}

bool sameFirstChar(const char* text, int Key) {
    int c = static_cast<unsigned char>(text[0]);
    return std::isalpha(Key) ? std::tolower(c) == std::tolower(Key) : c == Key;
}

int selectByFirstChar(WM_HWIN h, int Key) {
    const LISTBOX_Obj* o = box(h);
    for (int i = 0; i < numItems(o); i++) {
        if (sameFirstChar(textOf(itemOf(o, i)), Key)) {
            setSel(h, i);
            return 1;
        }
    }
    return 0;
}

void setItemStatus(WM_HWIN h, unsigned Index, U8 Bit, int OnOff) {
    LISTBOX_ITEM* p = itemOfIndex(box(h), Index);
    if (p != nullptr) {
        p->Status = static_cast<U8>(OnOff ? (p->Status | Bit) : (p->Status & ~Bit));
        invalidateItem(h, static_cast<int>(Index));
    }
}

bool hasItemStatus(WM_HWIN h, unsigned Index, U8 Bit) {
    const LISTBOX_ITEM* p = itemOfIndex(box(h), Index);
    return p != nullptr && (p->Status & Bit) != 0;
}

void toggleItemSel(WM_HWIN h, int Index) {
    LISTBOX_ITEM* p = itemOf(box(h), Index);
    if (p != nullptr && !(p->Status & LISTBOX_ITEM_DISABLED)) {
        p->Status ^= LISTBOX_ITEM_SELECTED;
        invalidateItem(h, Index);
        notifyOwner(h, WM_NOTIFICATION_SEL_CHANGED);
    }
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------
bool intersect(GUI_RECT* pDest, const GUI_RECT& a, const GUI_RECT& b) {
    *pDest = GUI_RECT{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                      std::min(a.y1, b.y1)};
    return pDest->x0 <= pDest->x1 && pDest->y0 <= pDest->y1;
}

void drawItem(WM_HWIN h, int Index, const GUI_RECT& itemRect, const GUI_RECT& clip) {
    const GUI_RECT* pOld = WM_SetUserClipRect(&clip);
    GUI_RECT saved = pOld != nullptr ? *pOld : GUI_RECT{};
    WIDGET_ITEM_DRAW_INFO info{h,           WIDGET_ITEM_DRAW, Index,       itemRect.x0,
                               itemRect.y0, itemRect.x1,      itemRect.y1, nullptr};
    box(h)->pfDrawItem(&info);
    WM_SetUserClipRect(pOld != nullptr ? &saved : nullptr);
}

void paint(WM_HWIN h, const GUI_RECT* pInvalid) {
    const LISTBOX_Obj* o = box(h);
    GUI_SetFont(o->Props.pFont);
    GUI_RECT inside = insideRect(h);
    GUI_RECT area = inside;
    if (pInvalid == nullptr || intersect(&area, inside, *pInvalid)) {
        GUI_SetBkColor(o->Props.aBackColor[LISTBOX_CI_UNSEL]);
        int n = numItems(o);
        if (n == 0 || totalHeight(h) <= insideHeight(h)) {
            GUI_ClearRectEx(&area);
        }
        int y = inside.y0;
        for (int i = o->ScrollStateV.v; i < n && y <= area.y1; i++) {
            int ySize = itemHeight(h, i);
            GUI_RECT itemRect{static_cast<I16>(inside.x0 - o->ScrollStateH.v), static_cast<I16>(y),
                              inside.x1, static_cast<I16>(y + ySize - 1)};
            GUI_RECT rows{inside.x0, itemRect.y0, inside.x1, itemRect.y1};
            GUI_RECT clip;
            if (intersect(&clip, rows, area)) {
                drawItem(h, i, itemRect, clip);
                o = box(h);
            }
            y += ySize;
        }
        if (!(WM__GetObj(h)->Status & WM_SF_HASTRANS) && y <= area.y1) {
            GUI_SetBkColor(o->Props.aBackColor[LISTBOX_CI_UNSEL]);
            GUI_ClearRect(area.x0, std::max<int>(y, area.y0), area.x1, area.y1);
        }
    }
    WIDGET__DrawEffect(h, 1);
}

int colorIndexOf(const LISTBOX_Obj* o, int Index, const LISTBOX_ITEM* p) {
    if (p->Status & LISTBOX_ITEM_DISABLED) {
        return LISTBOX_CI_DISABLED;
    }
    if (o->Flags & LISTBOX_SF_MULTISEL) {
        return (p->Status & LISTBOX_ITEM_SELECTED) ? LISTBOX_CI_SELFOCUS : LISTBOX_CI_UNSEL;
    }
    if (Index != o->Sel) {
        return LISTBOX_CI_UNSEL;
    }
    return (o->Widget.State & WIDGET_STATE_FOCUS) ? LISTBOX_CI_SELFOCUS : LISTBOX_CI_SEL;
}

// One text line of the item, placed by the vertical alignment.
GUI_RECT focusLine(const LISTBOX_Obj* o, const WIDGET_ITEM_DRAW_INFO* d) {
    int line = GUI_GetYDistOfFont(o->Props.pFont);
    int v = o->Props.Align & GUI_TA_VERTICAL;
    int y0 = d->y0;
    if (v == GUI_TA_BOTTOM) {
        y0 = d->y1 - line + 1;
    } else if (v == GUI_TA_VCENTER) {
        y0 = d->y0 + (d->y1 - d->y0 + 1 - line) / 2;
    }
    return GUI_RECT{static_cast<I16>(d->x0), static_cast<I16>(y0), static_cast<I16>(d->x1),
                    static_cast<I16>(y0 + line - 1)};
}

void ownerDrawItem(const WIDGET_ITEM_DRAW_INFO* d) {
    WM_HWIN h = d->hWin;
    const LISTBOX_Obj* o = box(h);
    const LISTBOX_ITEM* p = itemOf(o, d->ItemIndex);
    if (p == nullptr) {
        return;
    }
    int c = colorIndexOf(o, d->ItemIndex, p);
    GUI_SetFont(o->Props.pFont);
    GUI_SetBkColor(o->Props.aBackColor[LISTBOX_CI_UNSEL]);
    GUI_ClearRect(d->x0, d->y0, d->x1, d->y1);
    GUI_SetColor(o->Props.aTextColor[c]);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_RECT inside = insideRect(h);
    // Wider texts wrap at the right edge whatever the alignment.
    GUI_RECT text{static_cast<I16>(d->x0 + o->Props.TextSpacing), static_cast<I16>(d->y0),
                  static_cast<I16>(inside.x1 - WIDGET_GetEffectSize(h)), static_cast<I16>(d->y1)};
    GUI_DispStringInRectWrap(textOf(p), &text, o->Props.Align, GUI_WRAPMODE_WORD);
    if (d->ItemIndex == o->Sel && (o->Flags & LISTBOX_SF_SELFRAME)) {
        GUI_SetColor(o->Props.aBackColor[LISTBOX_CI_SEL]);
        GUI_DrawRect(inside.x0 + o->Props.ScrollSpacing, d->y0, inside.x1 - 1, d->y1);
    }
    if (d->ItemIndex == o->Sel && (o->Flags & LISTBOX_SF_MULTISEL)) {
        GUI_RECT r = focusLine(o, d);
        GUI_SetColor(kWhite - o->Props.aBackColor[c]);
        GUI_DrawFocusRect(&r, 0);
    }
}

int textWidth(const WIDGET_ITEM_DRAW_INFO* d) {
    const LISTBOX_Obj* o = box(d->hWin);
    const LISTBOX_ITEM* p = itemOf(o, d->ItemIndex);
    if (p == nullptr) {
        return 0;
    }
    const GUI_FONT* old = GUI_SetFont(o->Props.pFont);
    int width = GUI_GetStringDistX(textOf(p));
    GUI_SetFont(old);
    return width;
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------
// The item under the point (window coordinates), -1 when none.
int itemAt(WM_HWIN h, int x, int y) {
    const LISTBOX_Obj* o = box(h);
    GUI_RECT in = insideRect(h);
    if (x < in.x0 || x > in.x1 || y < in.y0 || y > in.y1) {
        return -1;
    }
    int top = in.y0;
    for (int i = o->ScrollStateV.v; i < numItems(o) && top <= in.y1; i++) {
        top += itemHeight(h, i);
        if (y < top) {
            return i;
        }
    }
    return -1;
}

void onPress(WM_HWIN h, int x, int y) {
    int index = itemAt(h, x, y);
    if (index >= 0) {
        if (box(h)->Flags & LISTBOX_SF_MULTISEL) {
            toggleItemSel(h, index);
        }
        setSel(h, index);
    }
    if (box(h) != nullptr) {
        notifyOwner(h, WM_NOTIFICATION_CLICKED);
    }
}

void onPointer(WM_HWIN h, const WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PID_STATE_CHANGED) {
        const auto* info = static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p);
        if (info != nullptr && info->State && !info->StatePrev) {
            onPress(h, info->x, info->y);
        }
        return;
    }
    const auto* state = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
    if (state == nullptr) {
        notifyOwner(h, WM_NOTIFICATION_MOVED_OUT);
    } else if (!state->Pressed) {
        notifyOwner(h, WM_NOTIFICATION_RELEASED);
    }
}

void onKey(WM_MESSAGE* pMsg) {
    WM_HWIN h = pMsg->hWin;
    const auto* key = static_cast<const WM_KEY_INFO*>(pMsg->Data.p);
    if (key == nullptr) {
        return;
    }
    if (key->PressedCnt > 0 && LISTBOX_AddKey(h, key->Key)) {
        return;
    }
    const LISTBOX_Obj* o = box(h);
    WM_MESSAGE msg = *pMsg;
    msg.MsgId = WM_NOTIFY_OWNER_KEY;
    msg.hWinSrc = h;
    WM_SendMessage(WM_IsWindow(o->hOwner) ? o->hOwner : WM_GetParent(h), &msg);
    if (box(h) != nullptr) {
        WM_DefaultProc(pMsg);
    }
}

void onChildNotification(WM_HWIN h, const WM_MESSAGE* pMsg) {
    LISTBOX_Obj* o = box(h);
    WM_HWIN hSrc = pMsg->hWinSrc;
    switch (pMsg->Data.v) {
    case WM_NOTIFICATION_VALUE_CHANGED:
        if (hSrc == WM_GetScrollbarV(h)) {
            o->ScrollStateV.v = SCROLLBAR_GetValue(hSrc);
        } else if (hSrc == WM_GetScrollbarH(h)) {
            o->ScrollStateH.v = SCROLLBAR_GetValue(hSrc);
        } else {
            break;
        }
        WM_InvalidateWindow(h);
        notifyOwner(h, WM_NOTIFICATION_SCROLL_CHANGED);
        break;
    case WM_NOTIFICATION_SCROLLBAR_ADDED:
        updateScrollers(h);
        break;
    case WM_NOTIFICATION_USER:
        notifyOwner(h, WM_NOTIFICATION_USER);
        break;
    default:
        break;
    }
}

// The focus goes: the owner, when one is set, hears of it instead of the parent.
bool lostFocusToOwner(WM_HWIN h, const WM_MESSAGE* pMsg) {
    const LISTBOX_Obj* o = box(h);
    if (pMsg->MsgId != WM_SET_FOCUS || pMsg->Data.v != 0 || !WM_IsWindow(o->hOwner)) {
        return false;
    }
    WIDGET_AndState(h, WIDGET_STATE_FOCUS);
    notifyOwner(h, WM_NOTIFICATION_LOST_FOCUS);
    return true;
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------
void insertItem(WM_HWIN h, const char* s, unsigned Index) {
    LISTBOX_Obj* o = box(h);
    if (o == nullptr || s == nullptr) {
        return;
    }
    int n = numItems(o);
    std::vector<char> rec = recordOf(s, 0);
    int size = static_cast<int>(rec.size());
    void* p = GUI_ARRAY_InsertItem(o->ItemArray, Index, size);
    if (p == nullptr) {
        return;
    }
    std::memcpy(p, rec.data(), rec.size());
    int at = Index >= static_cast<unsigned>(n) ? n : static_cast<int>(Index);
    dropPositions(o, at);
    if (o->ContentSizeX != 0) {
        o->ContentSizeX = static_cast<U16>(std::max<int>(o->ContentSizeX, itemWidth(h, at)));
    }
    relayout(h);
}

void setFlag(WM_HWIN h, U8 Flag, bool on) {
    LISTBOX_Obj* o = box(h);
    o->Flags = static_cast<U8>(on ? (o->Flags | Flag) : (o->Flags & ~Flag));
}

// Turns the automatic scroll bar of Flag on or off; off also removes the
// bar that pfSetScrollbar shows.
void setAutoScroll(WM_HWIN h, U8 Flag, int State, int (*pfSetScrollbar)(WM_HWIN, int)) {
    if (box(h) == nullptr) {
        return;
    }
    setFlag(h, Flag, State != 0);
    if (!State) {
        pfSetScrollbar(h, 0);
    }
    relayout(h);
}

U16 toSpacing(int v) { return static_cast<U16>(std::clamp(v, 0, kMaxSpacing)); }

} // namespace

LISTBOX_PROPS LISTBOX_DefaultProps = {
    &GUI_Font6x8,
    10,
    {0xFFFFFF, 0x808080, 0xFF0000, 0xC0C0C0},
    {0x000000, 0xFFFFFF, 0xFFFFFF, 0x808080},
    {GUI_INVALID_COLOR, GUI_INVALID_COLOR, GUI_INVALID_COLOR},
    0,
    10,
    20,
};

void LISTBOX_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    WM_HWIN h = pMsg->hWin;
    if (box(h) == nullptr || lostFocusToOwner(h, pMsg) || WIDGET_HandleActive(h, pMsg) == 0) {
        return;
    }
    switch (pMsg->MsgId) {
    case WM_PAINT:
        paint(h, static_cast<const GUI_RECT*>(pMsg->Data.p));
        return;
    case WM_PID_STATE_CHANGED:
    case WM_TOUCH:
        onPointer(h, pMsg);
        return;
    case WM_KEY:
        onKey(pMsg);
        return;
    case WM_NOTIFY_PARENT:
        onChildNotification(h, pMsg);
        return;
    case WM_SIZE:
        relayout(h);
        break;
    case WM_DELETE:
        GUI_ARRAY_Delete(box(h)->ItemArray);
        box(h)->ItemArray = 0;
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

LISTBOX_Handle LISTBOX_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                  U32 WinFlags, int ExFlags, int Id, const char* const* ppText,
                                  int NumExtraBytes) {
    GUI_LockGuard lock;
    (void)ExFlags;
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, LISTBOX_Callback,
                               static_cast<int>(sizeof(LISTBOX_Obj)), NumExtraBytes, Id,
                               WIDGET_STATE_FOCUSSABLE);
    LISTBOX_Obj* o = box(h);
    if (o == nullptr) {
        return 0;
    }
    o->ItemArray = GUI_ARRAY_Create();
    if (o->ItemArray == 0) {
        WM_DeleteWindow(h);
        return 0;
    }
    o->Props = LISTBOX_DefaultProps;
    o->pfDrawItem = LISTBOX_OwnerDraw;
    o->ScrollStateV.PageSize = 1;
    for (; ppText != nullptr && *ppText != nullptr; ppText++) {
        LISTBOX_AddString(h, *ppText);
    }
    LISTBOX_UpdateScrollers(h);
    return h;
}

LISTBOX_Handle LISTBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, const char* const* ppText) {
    GUI_LockGuard lock;
    return LISTBOX_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, ppText, 0);
}

LISTBOX_Handle LISTBOX_Create(const char* const* ppText, int x0, int y0, int xSize, int ySize,
                              int Flags) {
    GUI_LockGuard lock;
    return LISTBOX_CreateEx(x0, y0, xSize, ySize, 0, static_cast<U32>(Flags), 0, 0, ppText);
}

LISTBOX_Handle LISTBOX_CreateAsChild(const char* const* ppText, WM_HWIN hWinParent, int x0, int y0,
                                     int xSize, int ySize, int Flags) {
    GUI_LockGuard lock;
    return LISTBOX_CreateEx(x0, y0, xSize, ySize, hWinParent, static_cast<U32>(Flags), 0, 0,
                            ppText);
}

LISTBOX_Handle LISTBOX_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hWinParent,
                                      int x0, int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    (void)cb;
    auto create = [](int x, int y, int xs, int ys, WM_HWIN hP, U32 WinFlags, int ExFlags, int Id,
                     int NumExtraBytes) {
        return LISTBOX_CreateUser(x, y, xs, ys, hP, WinFlags, ExFlags, Id, nullptr, NumExtraBytes);
    };
    return WIDGET__CreateIndirect(pCreateInfo, hWinParent, x0, y0, create);
}

void LISTBOX_AddString(LISTBOX_Handle hObj, const char* s) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        insertItem(hObj, s, static_cast<unsigned>(numItems(o)));
    }
}

void LISTBOX_AddStringH(LISTBOX_Handle hObj, GUI_HMEM hString) {
    GUI_LockGuard lock;
    LISTBOX_AddString(hObj, static_cast<const char*>(GUI_ALLOC_LockH(hString)));
}

void LISTBOX_InsertString(LISTBOX_Handle hObj, const char* s, unsigned Index) {
    GUI_LockGuard lock;
    insertItem(hObj, s, Index);
}

void LISTBOX_SetString(LISTBOX_Handle hObj, const char* s, unsigned Index) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    const LISTBOX_ITEM* p = itemOfIndex(o, Index);
    if (p == nullptr || s == nullptr) {
        return;
    }
    std::vector<char> rec = recordOf(s, p->Status);
    if (GUI_ARRAY_SetItem(o->ItemArray, Index, rec.data(), static_cast<int>(rec.size())) == 0) {
        dropPositions(o, static_cast<int>(Index));
        o->ContentSizeX = 0;
        relayout(hObj);
    }
}

void LISTBOX_DeleteItem(LISTBOX_Handle hObj, unsigned Index) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o == nullptr || Index >= static_cast<unsigned>(numItems(o))) {
        return;
    }
    int at = static_cast<int>(Index);
    GUI_ARRAY_DeleteItem(o->ItemArray, Index);
    if (o->Sel == at) {
        o->Sel = -1;
    } else if (o->Sel > at) {
        o->Sel--;
    }
    dropPositions(o, at);
    o->ContentSizeX = 0;
    relayout(hObj);
}

void LISTBOX_SetText(LISTBOX_Handle hObj, const char* const* ppText) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o == nullptr) {
        return;
    }
    dropSizes(o);
    for (; ppText != nullptr && *ppText != nullptr; ppText++) {
        LISTBOX_AddString(hObj, *ppText);
    }
    relayout(hObj);
}

unsigned LISTBOX_GetNumItems(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    return o != nullptr ? static_cast<unsigned>(numItems(o)) : 0;
}

int LISTBOX_GetItemText(LISTBOX_Handle hObj, unsigned Index, char* pBuffer, int MaxSize) {
    GUI_LockGuard lock;
    const LISTBOX_ITEM* p = itemOfIndex(box(hObj), Index);
    return p != nullptr ? WIDGET__CopyText(pBuffer, MaxSize, textOf(p)) : 0;
}

void LISTBOX_SetSel(LISTBOX_Handle hObj, int NewSel) {
    GUI_LockGuard lock;
    setSel(hObj, NewSel);
}

int LISTBOX_GetSel(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    return o != nullptr ? o->Sel : -1;
}

void LISTBOX_IncSel(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    moveSel(hObj, 1);
}

void LISTBOX_DecSel(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    moveSel(hObj, -1);
}

int LISTBOX_AddKey(LISTBOX_Handle hObj, int Key) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    if (o == nullptr) {
        return 0;
    }
    switch (Key) {
    case GUI_KEY_LEFT:
        scrollH(hObj, -o->Props.ScrollStepH);
        return 1;
    case GUI_KEY_RIGHT:
        scrollH(hObj, o->Props.ScrollStepH);
        return 1;
    case GUI_KEY_UP:
        moveSel(hObj, -1);
        return 1;
    case GUI_KEY_DOWN:
        moveSel(hObj, 1);
        return 1;
    case GUI_KEY_SPACE:
        if (o->Flags & LISTBOX_SF_MULTISEL) {
            toggleItemSel(hObj, o->Sel);
            return 1;
        }
        return 0;
    default:
        break;
    }
    if (Key > 0 && Key < 0x80 && std::isalnum(Key)) {
        return selectByFirstChar(hObj, Key);
    }
    return 0;
}

void LISTBOX_SetMulti(LISTBOX_Handle hObj, int Mode) {
    GUI_LockGuard lock;
    if (box(hObj) != nullptr) {
        setFlag(hObj, LISTBOX_SF_MULTISEL, Mode != 0);
        WM_InvalidateWindow(hObj);
    }
}

int LISTBOX_GetMulti(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    return o != nullptr && (o->Flags & LISTBOX_SF_MULTISEL) ? 1 : 0;
}

void LISTBOX_SetItemSel(LISTBOX_Handle hObj, unsigned Index, int OnOff) {
    GUI_LockGuard lock;
    setItemStatus(hObj, Index, LISTBOX_ITEM_SELECTED, OnOff);
}

int LISTBOX_GetItemSel(LISTBOX_Handle hObj, unsigned Index) {
    GUI_LockGuard lock;
    return LISTBOX_GetMulti(hObj) && hasItemStatus(hObj, Index, LISTBOX_ITEM_SELECTED) ? 1 : 0;
}

void LISTBOX_SetItemDisabled(LISTBOX_Handle hObj, unsigned Index, int OnOff) {
    GUI_LockGuard lock;
    setItemStatus(hObj, Index, LISTBOX_ITEM_DISABLED, OnOff);
}

int LISTBOX_GetItemDisabled(LISTBOX_Handle hObj, unsigned Index) {
    GUI_LockGuard lock;
    return hasItemStatus(hObj, Index, LISTBOX_ITEM_DISABLED) ? 1 : 0;
}

void LISTBOX_SetFont(LISTBOX_Handle hObj, const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr && pFont != nullptr) {
        o->Props.pFont = pFont;
        dropSizes(o);
        relayout(hObj);
    }
}

const GUI_FONT* LISTBOX_GetFont(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    return o != nullptr ? o->Props.pFont : nullptr;
}

void LISTBOX_SetTextAlign(LISTBOX_Handle hObj, int Align) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        o->Props.Align = static_cast<I16>(Align);
        WM_InvalidateWindow(hObj);
    }
}

int LISTBOX_GetTextAlign(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    return o != nullptr ? o->Props.Align : 0;
}

void LISTBOX_SetBkColor(LISTBOX_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr && Index < LISTBOX_NUM_COLORS) {
        o->Props.aBackColor[Index] = Color;
        WM_InvalidateWindow(hObj);
    }
}

GUI_COLOR LISTBOX_SetTextColor(LISTBOX_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o == nullptr || Index >= LISTBOX_NUM_COLORS) {
        return GUI_INVALID_COLOR;
    }
    o->Props.aTextColor[Index] = Color;
    WM_InvalidateWindow(hObj);
    return Color;
}

void LISTBOX_SetScrollbarColor(LISTBOX_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr && Index < LISTBOX_NUM_SCROLLBAR_COLORS) {
        o->Props.aScrollbarColor[Index] = Color;
        updateScrollers(hObj);
    }
}

void LISTBOX_SetScrollbarWidth(LISTBOX_Handle hObj, unsigned Width) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        o->ScrollbarWidth = static_cast<U8>(std::min(Width, 0xFFu));
        relayout(hObj);
    }
}

void LISTBOX_SetItemSpacing(LISTBOX_Handle hObj, unsigned Value) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        o->ItemSpacing = static_cast<U16>(std::min(Value, static_cast<unsigned>(kMaxSpacing)));
        dropSizes(o);
        relayout(hObj);
    }
}

unsigned LISTBOX_GetItemSpacing(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    return o != nullptr ? o->ItemSpacing : 0;
}

void LISTBOX_SetScrollStepH(LISTBOX_Handle hObj, int Value) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        o->Props.ScrollStepH = toSpacing(Value);
    }
}

int LISTBOX_GetScrollStepH(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    return o != nullptr ? o->Props.ScrollStepH : 0;
}

void LISTBOX_SetAutoScrollH(LISTBOX_Handle hObj, int State) {
    GUI_LockGuard lock;
    setAutoScroll(hObj, LISTBOX_SF_AUTOSCROLLBAR_H, State, WM_SetScrollbarH);
}

void LISTBOX_SetAutoScrollV(LISTBOX_Handle hObj, int State) {
    GUI_LockGuard lock;
    setAutoScroll(hObj, LISTBOX_SF_AUTOSCROLLBAR_V, State, WM_SetScrollbarV);
}

void LISTBOX_SetOwnerDraw(LISTBOX_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawItem) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        o->pfDrawItem = pfDrawItem != nullptr ? pfDrawItem : LISTBOX_OwnerDraw;
        dropSizes(o);
        relayout(hObj);
    }
}

void LISTBOX_SetOwner(LISTBOX_Handle hObj, WM_HWIN hOwner) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        o->hOwner = hOwner;
    }
}

void LISTBOX_InvalidateItem(LISTBOX_Handle hObj, int Index) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o == nullptr || Index < -1 || Index >= numItems(o)) {
        return;
    }
    if (Index < 0) {
        dropSizes(o);
        relayout(hObj);
        return;
    }
    LISTBOX_ITEM* p = itemOf(o, Index);
    p->xSize = 0;
    p->ySize = 0;
    dropPositions(o, Index + 1);
    o->ContentSizeX = 0;
    relayout(hObj);
}

void LISTBOX_SetSeparator(LISTBOX_Handle hObj, int status) {
    GUI_LockGuard lock;
    const LISTBOX_Obj* o = box(hObj);
    if (o == nullptr || (status != 0 && status != 1)) {
        return;
    }
    if (((o->Flags & LISTBOX_SF_SELFRAME) != 0) != (status == 1)) {
        setFlag(hObj, LISTBOX_SF_SELFRAME, status == 1);
        WM_InvalidateWindow(hObj);
    }
}

void LISTBOX_SetVSpacing(LISTBOX_Handle hObj, int scrollSpacing, int textSpacing) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        o->Props.ScrollSpacing = toSpacing(scrollSpacing);
        o->Props.TextSpacing = toSpacing(textSpacing);
        WM_InvalidateWindow(hObj);
    }
}

void LISTBOX_SetDefaultBkColor(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    if (Index < LISTBOX_NUM_COLORS) {
        LISTBOX_DefaultProps.aBackColor[Index] = Color;
    }
}

void LISTBOX_SetDefaultTextColor(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    if (Index < LISTBOX_NUM_COLORS) {
        LISTBOX_DefaultProps.aTextColor[Index] = Color;
    }
}

GUI_COLOR LISTBOX_GetDefaultBkColor(unsigned Index) {
    GUI_LockGuard lock;
    return Index < LISTBOX_NUM_COLORS ? LISTBOX_DefaultProps.aBackColor[Index] : GUI_INVALID_COLOR;
}

GUI_COLOR LISTBOX_GetDefaultTextColor(unsigned Index) {
    GUI_LockGuard lock;
    return Index < LISTBOX_NUM_COLORS ? LISTBOX_DefaultProps.aTextColor[Index] : GUI_INVALID_COLOR;
}

void LISTBOX_SetDefaultScrollbarColor(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    if (Index < LISTBOX_NUM_SCROLLBAR_COLORS) {
        LISTBOX_DefaultProps.aScrollbarColor[Index] = Color;
    }
}

void LISTBOX_SetDefaultFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    if (pFont != nullptr) {
        LISTBOX_DefaultProps.pFont = pFont;
    }
}

const GUI_FONT* LISTBOX_GetDefaultFont(void) {
    GUI_LockGuard lock;
    return LISTBOX_DefaultProps.pFont;
}

void LISTBOX_SetDefaultScrollStepH(int Value) {
    GUI_LockGuard lock;
    LISTBOX_DefaultProps.ScrollStepH = toSpacing(Value);
}

int LISTBOX_GetDefaultScrollStepH(void) {
    GUI_LockGuard lock;
    return LISTBOX_DefaultProps.ScrollStepH;
}

void LISTBOX_SetDefaultTextAlign(int Align) {
    GUI_LockGuard lock;
    LISTBOX_DefaultProps.Align = static_cast<I16>(Align);
}

int LISTBOX_GetDefaultTextAlign(void) {
    GUI_LockGuard lock;
    return LISTBOX_DefaultProps.Align;
}

void LISTBOX_SetDefaultVSpacing(int scrollSpacing, int textSpacing) {
    GUI_LockGuard lock;
    LISTBOX_DefaultProps.ScrollSpacing = toSpacing(scrollSpacing);
    LISTBOX_DefaultProps.TextSpacing = toSpacing(textSpacing);
}

void LISTBOX_GetDefaultVSpacing(int* pScrollSpacing, int* pTextSpacing) {
    GUI_LockGuard lock;
    if (pScrollSpacing != nullptr) {
        *pScrollSpacing = LISTBOX_DefaultProps.ScrollSpacing;
    }
    if (pTextSpacing != nullptr) {
        *pTextSpacing = LISTBOX_DefaultProps.TextSpacing;
    }
}

int LISTBOX_SetUserData(LISTBOX_Handle hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int LISTBOX_GetUserData(LISTBOX_Handle hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}

int LISTBOX_OwnerDraw(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo) {
    GUI_LockGuard lock;
    const WIDGET_ITEM_DRAW_INFO* d = pDrawItemInfo;
    const LISTBOX_Obj* o = d != nullptr ? box(d->hWin) : nullptr;
    if (o == nullptr) {
        return 0;
    }
    switch (d->Cmd) {
    case WIDGET_ITEM_GET_XSIZE:
        return textWidth(d);
    case WIDGET_ITEM_GET_YSIZE:
        return GUI_GetYDistOfFont(o->Props.pFont) + o->ItemSpacing;
    case WIDGET_ITEM_DRAW:
        ownerDrawItem(d);
        return 0;
    default:
        return 0;
    }
}

void LISTBOX_UpdateScrollers(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    if (box(hObj) != nullptr) {
        updateScrollers(hObj);
    }
}
