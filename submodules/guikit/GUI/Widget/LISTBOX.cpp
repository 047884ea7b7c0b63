// LISTBOX widget: items, selection, notifications, input and the interface.

#include "LISTBOX_Private.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

namespace listbox {

// An item record with the text behind it, sizes to be measured.
std::vector<char> recordOf(const char* s, U8 Status) {
    size_t len = std::strlen(s);
    // A very short text could end before the struct does, so the buffer is at least one whole
    // LISTBOX_ITEM and can be read through that type.
    std::vector<char> rec(std::max(sizeof(LISTBOX_ITEM), kTextOffset + len + 1), 0);
    LISTBOX_ITEM head{};
    // The zeroed sizes already mean "not measured", but the position needs its own marker because
    // 0 can be a real top.
    head.ItemPosY = -1;
    head.Status = Status;
    std::memcpy(rec.data(), &head, static_cast<size_t>(kTextOffset));
    // The len + 1 bytes include the terminator, which readers of the text depend on.
    std::memcpy(rec.data() + kTextOffset, s, len + 1);
    return rec;
}

} // namespace listbox

using namespace listbox;

namespace {

// ---------------------------------------------------------------------------
// Selection and notifications
// ---------------------------------------------------------------------------
void notifyOwner(WM_HWIN h, int Notification) {
    const LISTBOX_Obj* o = box(h);
    // The owner is tested at each send, so an unset one falls back to the parent. The receiver may
    // delete the list box, so callers must look up box(h) again before using it afterwards.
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

// Repaints one row instead of the whole box. The handle must be valid, since the object is used
// unchecked.
void invalidateItem(WM_HWIN h, int Index) {
    const LISTBOX_Obj* o = box(h);
    // Rows scrolled off the top need no repaint; an index of -1, meaning no selection, also ends
    // here.
    if (Index < o->ScrollStateV.v || Index >= numItems(o)) {
        return;
    }
    GUI_RECT in = insideRect(h);
    // Positions count from the first item, so the first visible item's top is subtracted. With an
    // inside top of 2 and item tops of 60 and 40, the row starts at 22.
    int y0 = in.y0 + itemPos(h, Index) - itemPos(h, o->ScrollStateV.v);
    if (y0 > in.y1) {
        return;
    }
    // Rectangle edges are inclusive, hence the - 1: a row 20 high starting at 22 ends at 41, or
    // earlier at the inside bottom.
    GUI_RECT r{in.x0, static_cast<I16>(y0), in.x1,
               static_cast<I16>(std::min<int>(in.y1, y0 + itemHeight(h, Index) - 1))};
    WM_InvalidateRect(h, &r);
}

// First may be out of range: it is stored as given and updateScrollers then recomputes the scroll
// state. Comparing with the old value only afterwards means a request that ends where it began
// causes no repaint.
void setFirstVisible(WM_HWIN h, int First) {
    LISTBOX_Obj* o = box(h);
    int old = o->ScrollStateV.v;
    o->ScrollStateV.v = First;
    updateScrollers(h);
    if (box(h) != nullptr && box(h)->ScrollStateV.v != old) {
        WM_InvalidateWindow(h);
    }
}

// Moves the view just far enough to show the selection. Without a selection the first item is
// kept, but the scrollers are still updated.
void scrollSelectionIntoView(WM_HWIN h) {
    const LISTBOX_Obj* o = box(h);
    int sel = o->Sel;
    int first = o->ScrollStateV.v;
    if (sel >= 0 && sel < first) {
        first = sel;
    } else if (sel >= 0 &&
               itemPos(h, sel) + itemHeight(h, sel) - itemPos(h, first) > insideHeight(h)) {
        // Puts the selection on the last visible row. With selection 9 and 5 visible rows the
        // first item becomes 9 - 4 = 5, showing 5 to 9.
        first = sel - (numVisible(h) - 1);
    }
    setFirstVisible(h, first);
}

void setSel(WM_HWIN h, int NewSel) {
    LISTBOX_Obj* o = box(h);
    // An index past the end leaves the selection alone, whereas a negative or disabled one clears
    // it below.
    if (o == nullptr || NewSel >= numItems(o)) {
        return;
    }
    if (NewSel < 0 || isDisabled(o, NewSel)) {
        NewSel = -1;
    }
    // Selecting the current item again neither repaints nor notifies.
    if (NewSel == o->Sel) {
        return;
    }
    int old = o->Sel;
    // Sel is stored before scrolling because scrollSelectionIntoView reads it. The notification
    // comes last, as its receiver may change or delete the list box.
    o->Sel = static_cast<I16>(NewSel);
    scrollSelectionIntoView(h);
    invalidateItem(h, old);
    invalidateItem(h, NewSel);
    notifyOwner(h, WM_NOTIFICATION_SEL_CHANGED);
}

// The first enabled item from Start in direction Step, -1 when none.
int nextEnabled(const LISTBOX_Obj* o, int Start, int Step) {
    // A Start outside the list ends the loop at once and gives -1, which moveSel relies on at both
    // ends of the list.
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
    // Without a selection, moving down starts at item 0, while moving up starts at -1 and so finds
    // nothing. From item 3 with item 4 disabled, a step down lands on 5.
    int start = o->Sel >= 0 ? o->Sel + Step : (Step > 0 ? 0 : -1);
    int next = nextEnabled(o, start, Step);
    if (next >= 0) {
        setSel(h, next);
    } else {
        // With no enabled item left in that direction the view moves by one item, so disabled rows
        // at the ends can still be reached.
        setFirstVisible(h, o->ScrollStateV.v + Step);
    }
}

// Works like setFirstVisible, but the state counts pixels instead of items. The object is looked
// up again after updateScrollers before it is compared.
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
    // The cast keeps bytes above 0x7F from turning negative, which std::tolower does not accept.
    // An empty text gives 0 and matches no key.
    int c = static_cast<unsigned char>(text[0]);
    return std::isalpha(Key) ? std::tolower(c) == std::tolower(Key) : c == Key;
}

int selectByFirstChar(WM_HWIN h, int Key) {
    const LISTBOX_Obj* o = box(h);
    // The search starts at the top each time, so pressing the same letter again finds the same
    // item and does not step to the next match.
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
        // Changes just the given bit: status 0x3 with bit 0x1 switched off becomes 0x2. Unlike
        // toggleItemSel, this path sends no notification.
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
    // Also covers the space key with no selection, where Index is -1. Disabled items keep their
    // mark.
    if (p != nullptr && !(p->Status & LISTBOX_ITEM_DISABLED)) {
        p->Status ^= LISTBOX_ITEM_SELECTED;
        invalidateItem(h, Index);
        notifyOwner(h, WM_NOTIFICATION_SEL_CHANGED);
    }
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
    // Adds up row heights from the first visible item. With the inside top at 0 and rows of 20 and
    // 30, y = 25 fails the first test (20) and passes the second (50). Space below the last item
    // gives -1.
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
        // In multi-selection a press flips the item's mark and also makes it the current
        // selection, so the owner can get two selection notifications. setSel checks the handle
        // itself, in case the first receiver deleted the box.
        if (box(h)->Flags & LISTBOX_SF_MULTISEL) {
            toggleItemSel(h, index);
        }
        setSel(h, index);
    }
    // The click is reported even when no item was hit, but not if an earlier notification removed
    // the list box.
    if (box(h) != nullptr) {
        notifyOwner(h, WM_NOTIFICATION_CLICKED);
    }
}

void onPointer(WM_HWIN h, const WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PID_STATE_CHANGED) {
        const auto* info = static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p);
        // Only the change from released to pressed counts as a press; holding or releasing does
        // not select.
        if (info != nullptr && info->State && !info->StatePrev) {
            onPress(h, info->x, info->y);
        }
        return;
    }
    // For touch messages, null data means the pointer left the window. A state that is still
    // pressed is ignored, as the press was handled through WM_PID_STATE_CHANGED.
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
    // Releases have a PressedCnt of 0 and skip the list box's own handling, so they go on to the
    // owner like unused keys.
    if (key->PressedCnt > 0 && LISTBOX_AddKey(h, key->Key)) {
        return;
    }
    const LISTBOX_Obj* o = box(h);
    // The copy keeps the key data but changes the id, leaving *pMsg intact as the WM_KEY that
    // WM_DefaultProc gets below.
    WM_MESSAGE msg = *pMsg;
    msg.MsgId = WM_NOTIFY_OWNER_KEY;
    msg.hWinSrc = h;
    WM_SendMessage(WM_IsWindow(o->hOwner) ? o->hOwner : WM_GetParent(h), &msg);
    // The owner may have deleted the list box while handling the key.
    if (box(h) != nullptr) {
        WM_DefaultProc(pMsg);
    }
}

void onChildNotification(WM_HWIN h, const WM_MESSAGE* pMsg) {
    LISTBOX_Obj* o = box(h);
    WM_HWIN hSrc = pMsg->hWinSrc;
    switch (pMsg->Data.v) {
    case WM_NOTIFICATION_VALUE_CHANGED:
        // The vertical bar's value is an item index, the horizontal one's a pixel offset. Value
        // changes from other children leave the switch without a repaint or notification.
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
    // A value of 0 means the focus is being lost. Without a live owner this returns false and the
    // normal widget handling takes over.
    if (pMsg->MsgId != WM_SET_FOCUS || pMsg->Data.v != 0 || !WM_IsWindow(o->hOwner)) {
        return false;
    }
    // Returning true stops further handling of the message, so the focus bit has to be cleared
    // here.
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
    // The count is taken before the insertion, since it is needed below to tell where the item
    // landed.
    int n = numItems(o);
    std::vector<char> rec = recordOf(s, 0);
    int size = static_cast<int>(rec.size());
    void* p = GUI_ARRAY_InsertItem(o->ItemArray, Index, size);
    if (p == nullptr) {
        return;
    }
    std::memcpy(p, rec.data(), rec.size());
    // Any index past the end appends: with 3 items, index 7 becomes 3 while index 1 stays 1.
    int at = Index >= static_cast<unsigned>(n) ? n : static_cast<int>(Index);
    // The new item pushes down those after it, so cached tops from here on no longer hold.
    dropPositions(o, at);
    // 0 means the widest width is unknown and stays so. A known width can only grow by an
    // insertion: 80 with a new item of 95 gives 95, with one of 60 it stays 80.
    if (o->ContentSizeX != 0) {
        o->ContentSizeX = static_cast<U16>(std::max<int>(o->ContentSizeX, itemWidth(h, at)));
    }
    relayout(h);
}

void setFlag(WM_HWIN h, U8 Flag, bool on) {
    // There is no null check, so callers must have tested the handle.
    LISTBOX_Obj* o = box(h);
    o->Flags = static_cast<U8>(on ? (o->Flags | Flag) : (o->Flags & ~Flag));
}

// Turns the automatic scroll bar of Flag on or off; off also removes the
// bar that pfSetScrollbar shows.
void setAutoScroll(WM_HWIN h, U8 Flag, int State, int (*pfSetScrollbar)(WM_HWIN, int)) {
    if (box(h) == nullptr) {
        return;
    }
    // The flag changes before the bar is removed, so a layout update set off by the removal
    // already finds automatic mode off.
    setFlag(h, Flag, State != 0);
    if (!State) {
        pfSetScrollbar(h, 0);
    }
    relayout(h);
}

} // namespace

void LISTBOX_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    WM_HWIN h = pMsg->hWin;
    // The order matters: lostFocusToOwner has to see the message before WIDGET_HandleActive does,
    // or the owner would not be told in place of the parent. A result of 0 means the message is
    // finished.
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
    // Resizing and deletion break out to WM_DefaultProc after the list box has done its part; the
    // cases above return instead.
    case WM_SIZE:
        relayout(h);
        break;
    case WM_DELETE:
        GUI_ARRAY_Delete(box(h)->ItemArray);
        // Clearing the handle keeps the freed array from being used during the rest of the
        // deletion.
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
    // A list box without its array is unusable, so the window is deleted again and the caller sees
    // plain failure.
    if (o->ItemArray == 0) {
        WM_DeleteWindow(h);
        return 0;
    }
    // Properties and painter must be set before the first LISTBOX_AddString, because adding an
    // item already lays out the box.
    o->Props = LISTBOX_DefaultProps;
    o->pfDrawItem = LISTBOX_OwnerDraw;
    o->ScrollStateV.PageSize = 1;
    for (; ppText != nullptr && *ppText != nullptr; ppText++) {
        LISTBOX_AddString(h, *ppText);
    }
    // Needed for an empty list too, where no item has triggered a layout.
    LISTBOX_UpdateScrollers(h);
    return h;
}

LISTBOX_Handle LISTBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, const char* const* ppText) {
    // The guard is taken again in each nested public call, so the lock has to be recursive.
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
    // Resource creation supplies no item texts, so the lambda fills in null for them. It captures
    // nothing and can therefore serve as a plain function pointer.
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
        // Passing the current count as the index appends the item.
        insertItem(hObj, s, static_cast<unsigned>(numItems(o)));
    }
}

void LISTBOX_AddStringH(LISTBOX_Handle hObj, GUI_HMEM hString) {
    GUI_LockGuard lock;
    // If the lock yields null, insertItem ignores the text.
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
    // The old status is read before the record is replaced, so marked and disabled items stay so
    // under their new text.
    std::vector<char> rec = recordOf(s, p->Status);
    // A result of 0 is success; on failure the caches are left alone.
    if (GUI_ARRAY_SetItem(o->ItemArray, Index, rec.data(), static_cast<int>(rec.size())) == 0) {
        dropPositions(o, static_cast<int>(Index));
        // The replaced text may have been the widest, so the width must be measured afresh instead
        // of only raised.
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
    // Keeps the selection on the same item: with 5 selected, deleting 2 gives 4, deleting 5 gives
    // -1 and deleting 7 changes nothing. Sel is written directly, so no selection notification is
    // sent.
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
    // Each added string lays out the box already; this call covers an empty or null array, after
    // the sizes were dropped.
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
    // Arrow keys count as used even when nothing moves, so onKey does not pass their presses to
    // the owner.
    switch (Key) {
    case GUI_KEY_LEFT:
        // The U16 step is promoted to int before the minus, so 10 becomes -10 and does not wrap.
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
        // Without multi-selection the space key is left for the owner.
        return 0;
    default:
        break;
    }
    // The range test comes first because std::isalnum is undefined for values outside unsigned
    // char; it also limits the search to ASCII letters and digits.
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
    // Marks stay stored when multi-selection is switched off; they are only reported as 0 until it
    // is on again.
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
        // Another font changes the measured sizes of all items, so the cached ones must go before
        // the new layout.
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
        // Alignment moves the text within its row and leaves the sizes alone, so a repaint is
        // enough.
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
        // These colours concern the scroll bars, so they take effect through updateScrollers and
        // not by repainting the box.
        updateScrollers(hObj);
    }
}

void LISTBOX_SetScrollbarWidth(LISTBOX_Handle hObj, unsigned Width) {
    GUI_LockGuard lock;
    LISTBOX_Obj* o = box(hObj);
    if (o != nullptr) {
        // Clamped because the field has 8 bits: 300 becomes 255, where a bare cast would give 44.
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
        // The step is read at the next arrow key, so nothing needs redrawing.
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
        // Item sizes come from the painter, so those measured by the previous one are dropped.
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
    // Starts at the next item, since an item's own top does not depend on its height. For index 4,
    // positions from 5 on are recomputed.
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
    // Both sides are reduced to bool, so setting the state it already has causes no repaint.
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

int LISTBOX_SetUserData(LISTBOX_Handle hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int LISTBOX_GetUserData(LISTBOX_Handle hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}

void LISTBOX_UpdateScrollers(LISTBOX_Handle hObj) {
    GUI_LockGuard lock;
    // The internal updateScrollers is reached only with a live list box; this public entry makes
    // the check for outside callers.
    if (box(hObj) != nullptr) {
        updateScrollers(hObj);
    }
}
