// Window tree: creation, deletion, messages, user data, geometry and z-order.

#include "GUI_Private.h"
#include "WM_Intern.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps windows as heap records linked by handle: a parent names its bottom child, and a child
// names the sibling above it. Public calls resolve a handle to its record, change the record or
// its links, then mark the affected screen area for repaint and refresh the direct clip. Messages
// run callbacks synchronously, and those may re-enter this code and delete windows, so handles are
// looked up again after a callback where they are still needed. Deletion therefore goes in steps:
// mark the subtree, send WM_DELETE, unlink, retire the handles, and free the memory when the
// outermost WM_DispatchScope ends. The lock, the desktop handle, the dispatch depth and the list
// of dead blocks are shared through WM__State.
constexpr int kMaxExtraBytes = 0x10000; // sanity bound of a class's extra bytes (ours)

WM_Obj* obj(WM_HWIN h) { return WM__GetObj(h); }

// With GUI_INVALID_COLOR the paint draws nothing and leaves the old pixels. Other messages go to
// WM_DefaultProc, so id and client window queries work on the desktop too.
void desktopCallback(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PAINT) {
        GUI_COLOR c = WM__State().DesktopColor;
        if (c != GUI_INVALID_COLOR) {
            GUI_SetBkColor(c);
            GUI_Clear();
        }
        return;
    }
    WM_DefaultProc(pMsg);
}

// Removes hWin from its parent's list of children.
void unlink(WM_HWIN hWin) {
    WM_Obj* w = obj(hWin);
    WM_Obj* p = obj(w->hParent);
    // A window without a parent, such as the desktop, is in no list and is left untouched.
    if (p == nullptr) {
        return;
    }
    if (p->hFirstChild == hWin) {
        p->hFirstChild = w->hNext;
    } else {
        for (WM_HWIN h = p->hFirstChild; h != 0; h = obj(h)->hNext) {
            if (obj(h)->hNext == hWin) {
                obj(h)->hNext = w->hNext;
                break;
            }
        }
    }
    // Clearing both links makes the window a root of its own, so a visibility walk from it no
    // longer reaches the old parent. Callers that need the parent or the visibility must read them
    // before this.
    w->hNext = 0;
    w->hParent = 0;
}

// Links hWin as the topmost child of hParent, below stay-on-top siblings
// unless it stays on top itself.
void linkTop(WM_HWIN hWin, WM_HWIN hParent) {
    WM_Obj* w = obj(hWin);
    WM_Obj* p = obj(hParent);
    w->hParent = hParent;
    w->hNext = 0;
    bool onTop = (w->Status & WM_SF_STAYONTOP) != 0;
    WM_HWIN hPrev = 0;
    for (WM_HWIN h = p->hFirstChild; h != 0; h = obj(h)->hNext) {
        if (!onTop && (obj(h)->Status & WM_SF_STAYONTOP)) {
            break;
        }
        hPrev = h;
    }
    // Either there are no children or the bottom one already stays on top, so the new window
    // becomes the bottom child.
    if (hPrev == 0) {
        w->hNext = p->hFirstChild;
        p->hFirstChild = hWin;
    } else {
        w->hNext = obj(hPrev)->hNext;
        obj(hPrev)->hNext = hWin;
    }
}

// Rectangles are absolute, so moving a window means shifting its whole subtree by the same
// distance. The invalid rectangle moves too, which keeps a pending repaint on the same part of the
// window.
void moveSubtree(WM_HWIN hWin, int dx, int dy) {
    WM_Obj* w = obj(hWin);
    GUI_MoveRect(&w->Rect, dx, dy);
    GUI_MoveRect(&w->InvalidRect, dx, dy);
    for (WM_HWIN h = w->hFirstChild; h != 0; h = obj(h)->hNext) {
        moveSubtree(h, dx, dy);
    }
}

// Runs over the whole subtree before the first WM_DELETE goes out. From then on
// WM_CreateWindowAsChild refuses these windows as parents and a nested WM_DeleteWindow on them
// returns at once, so the handlers cannot start the deletion twice.
void markDeleting(WM_HWIN hWin) {
    WM_Obj* w = obj(hWin);
    w->Status |= WM_SF_DELETING;
    for (WM_HWIN h = w->hFirstChild; h != 0; h = obj(h)->hNext) {
        markDeleting(h);
    }
}

// Children first, then the window itself gets WM_DELETE; its timers and
// input references go.
void sendDeletes(WM_HWIN hWin) {
    for (WM_HWIN h = obj(hWin)->hFirstChild; h != 0;) {
        // The sibling is read first, because the handlers called for h may change its links.
        WM_HWIN hNext = obj(h)->hNext;
        sendDeletes(h);
        h = hNext;
    }
    WM_MESSAGE msg = {};
    msg.MsgId = WM_DELETE;
    // The handle is still valid here, so the callback can read its user data, parent and geometry
    // for the last time.
    WM_SendMessage(hWin, &msg);
    WM__DeleteTimersOf(hWin);
    WM__ForgetInput(hWin);
    WM_State& s = WM__State();
    if (s.pfDeleteHook != nullptr) {
        s.pfDeleteHook(hWin);
    }
}

// Every handle of the subtree becomes invalid; memory waits for the dispatch end.
void retireSubtree(WM_HWIN hWin) {
    for (WM_HWIN h = obj(hWin)->hFirstChild; h != 0;) {
        // Read before the recursion, since h cannot be resolved once it is retired.
        WM_HWIN hNext = obj(h)->hNext;
        retireSubtree(h);
        h = hNext;
    }
    // Repeated after sendDeletes, because a parent's WM_DELETE handler runs after its children's
    // and can still give a child a new timer, the focus or the capture.
    WM__DeleteTimersOf(hWin);
    WM__ForgetInput(hWin);
    WM__State().Dead.push_back(GUI_ALLOC__Retire(hWin));
}

// Edges are inclusive, so x0 = 10 with xSize 100 gives x1 = 109, and size 0 gives x1 = 9, an empty
// rectangle. Negative sizes count as 0. An unchanged size returns early, without a repaint or
// WM_SIZE.
void setRectSize(WM_HWIN hWin, int xSize, int ySize) {
    WM_Obj* w = obj(hWin);
    xSize = std::max(0, xSize);
    ySize = std::max(0, ySize);
    if (w->Rect.x1 - w->Rect.x0 + 1 == xSize && w->Rect.y1 - w->Rect.y0 + 1 == ySize) {
        return;
    }
    GUI_RECT old = w->Rect;
    w->Rect.x1 = GUI__ClampI16(static_cast<long long>(w->Rect.x0) + xSize - 1);
    w->Rect.y1 = GUI__ClampI16(static_cast<long long>(w->Rect.y0) + ySize - 1);
    if (WM__IsVisibleChain(hWin)) {
        // Both areas are needed: the old one repaints what a shrinking window uncovers, the new
        // one what a growing window covers.
        WM__InvalidateArea(&old);
        WM__InvalidateArea(&w->Rect);
    }
    WM_MESSAGE msg = {};
    msg.MsgId = WM_SIZE;
    // The callback may delete the window, so w is not used after this call.
    WM_SendMessage(hWin, &msg);
    WM__UpdateDirectClip();
}

void invalidateIfShown(WM_HWIN hWin) {
    if (WM__IsVisibleChain(hWin)) {
        WM__InvalidateArea(&obj(hWin)->Rect);
    }
}

} // namespace

WM_State& WM__State(void) {
    static WM_State s;
    return s;
}

WM_DispatchScope::WM_DispatchScope() { WM__State().DispatchDepth++; }

WM_DispatchScope::~WM_DispatchScope() {
    WM_State& s = WM__State();
    // Nested scopes only count down; the outermost one frees. Until then a callback that deleted
    // its own window can return through code that still holds pointers into that record.
    if (--s.DispatchDepth == 0) {
        std::vector<void*> dead;
        // The list is emptied before the blocks are freed, so the shared state holds no pointer to
        // freed memory.
        dead.swap(s.Dead);
        for (void* p : dead) {
            GUI_ALLOC__FreeRetired(p);
        }
    }
}

WM_Obj* WM__GetObj(WM_HWIN hWin) {
    // Other objects such as timers have handles in the same table, so the type check keeps one of
    // those from being read as a window record.
    if (GUI_ALLOC__GetType(hWin) != GUI_ALLOC_TYPE_WINDOW) {
        return nullptr;
    }
    return static_cast<WM_Obj*>(GUI_ALLOC_LockH(hWin));
}

// The handle is compared before it is looked up, so equal non-zero handles give 1 without a
// validity check. An ancestor of 0 gives 0, because the walk ends before comparing it.
int WM__IsAncestorOrSelf(WM_HWIN hWin, WM_HWIN hAncestor) {
    for (WM_HWIN h = hWin; h != 0; h = obj(h) != nullptr ? obj(h)->hParent : 0) {
        if (h == hAncestor) {
            return 1;
        }
    }
    return 0;
}

// One hidden ancestor is enough for 0, even when the window's own flag is set. The walk includes
// the desktop and ends at its parent 0.
int WM__IsVisibleChain(WM_HWIN hWin) {
    if (obj(hWin) == nullptr) {
        return 0;
    }
    for (WM_HWIN h = hWin; h != 0; h = obj(h)->hParent) {
        if (!(obj(h)->Status & WM_SF_ISVIS)) {
            return 0;
        }
    }
    return 1;
}

// Unlike WM_IsEnabled, which reads just the window's own flag, this also gives 0 when an ancestor
// is disabled.
int WM__IsEnabledChain(WM_HWIN hWin) {
    if (obj(hWin) == nullptr) {
        return 0;
    }
    for (WM_HWIN h = hWin; h != 0; h = obj(h)->hParent) {
        if (obj(h)->Status & WM_SF_DISABLED) {
            return 0;
        }
    }
    return 1;
}

// Gives 1 from the marking in WM_DeleteWindow until the handle is retired; after that the lookup
// fails and the result is 0.
int WM__IsInDelete(WM_HWIN hWin) {
    const WM_Obj* w = obj(hWin);
    return w != nullptr && (w->Status & WM_SF_DELETING) != 0;
}

void WM__SetDeleteHook(WM_DELETE_HOOK* pfHook) { WM__State().pfDeleteHook = pfHook; }

void WM__Init(void) {
    WM_State& s = WM__State();
    GUI_ALLOC__Ensure();
    int xs = LCD_GetXSize();
    int ys = LCD_GetYSize();
    s.hDesktop = GUI_ALLOC__AllocTyped(static_cast<I32>(sizeof(WM_Obj)), GUI_ALLOC_TYPE_WINDOW);
    WM_Obj* d = obj(s.hDesktop);
    if (d != nullptr) {
        // The links are not set here, so the block has to arrive zero-filled: parent 0 is what
        // ends the upward walks. A display 320 wide gives x from 0 to 319.
        d->Rect = GUI_RECT{0, 0, GUI__ClampI16(xs - 1), GUI__ClampI16(ys - 1)};
        d->cb = desktopCallback;
        d->Status = WM_SF_ISVIS;
    }
    GUI_TOUCH__SetScreenSize(xs, ys);
    WM__UpdateDirectClip();
}

// Drops the windows without sending WM_DELETE. The state that holds their handles is replaced
// before the heap is reset beneath it.
void WM__Exit(void) {
    WM_State& s = WM__State();
    WM__ResetTimers();
    s = WM_State{};
    GUI_TOUCH__Reset();
    GUI_TOUCH__SetScreenSize(0, 0);
    GUI_ALLOC__Reset();
}

WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 Style,
                               WM_CALLBACK* cb, int NumExtraBytes) {
    WM_LOCK();
    WM_DispatchScope scope;
    WM_State& s = WM__State();
    if (hParent == 0) {
        hParent = s.hDesktop;
    }
    WM_Obj* p = obj(hParent);
    if (p == nullptr || (p->Status & WM_SF_DELETING) || NumExtraBytes < 0 ||
        NumExtraBytes > kMaxExtraBytes) {
        return 0;
    }
    WM_HWIN h = GUI_ALLOC__AllocTyped(static_cast<I32>(sizeof(WM_Obj)) + NumExtraBytes,
                                      GUI_ALLOC_TYPE_WINDOW);
    WM_Obj* w = obj(h);
    if (w == nullptr) {
        return 0;
    }
    // Looked up again so that nothing depends on the parent's address surviving the allocation.
    p = obj(hParent);
    Style |= s.CreateFlags;
    // The sums are made in 64 bits and then clamped, so extreme coordinates cannot overflow before
    // they are narrowed to 16 bits. A parent at 20 with x0 = 5 and xSize = 50 gives 25 to 74.
    long long ax = static_cast<long long>(p->Rect.x0) + x0;
    long long ay = static_cast<long long>(p->Rect.y0) + y0;
    w->Rect =
        GUI_RECT{GUI__ClampI16(ax), GUI__ClampI16(ay), GUI__ClampI16(ax + std::max(0, xSize) - 1),
                 GUI__ClampI16(ay + std::max(0, ySize) - 1)};
    w->cb = cb;
    w->NumExtraBytes = NumExtraBytes;
    // Until the class calls WM__SetUserDataSize, all extra bytes count as user data.
    w->UserDataSize = NumExtraBytes;
    w->Status = ((Style & WM_CF_SHOW) ? WM_SF_ISVIS : 0) |
                ((Style & WM_CF_HASTRANS) ? WM_SF_HASTRANS : 0) |
                ((Style & WM_CF_STAYONTOP) ? WM_SF_STAYONTOP : 0) |
                ((Style & WM_CF_DISABLED) ? WM_SF_DISABLED : 0) |
                ((Style & (WM_CF_MEMDEV | WM_CF_MEMDEV_ON_REDRAW)) ? WM_SF_MEMDEV : 0);
    // Linked and invalidated before WM_CREATE is sent, so the callback already finds the window in
    // the tree and can add children to it.
    linkTop(h, hParent);
    if (w->Status & WM_SF_ISVIS) {
        WM_InvalidateWindow(h);
    }
    WM_MESSAGE msg = {};
    msg.MsgId = WM_CREATE;
    WM_SendMessage(h, &msg);
    WM__UpdateDirectClip();
    // The WM_CREATE callback may have deleted the window, in which case the caller gets 0 and not
    // a stale handle.
    return obj(h) != nullptr ? h : 0;
}

WM_HWIN WM_CreateWindow(int x0, int y0, int xSize, int ySize, U32 Style, WM_CALLBACK* cb,
                        int NumExtraBytes) {
    return WM_CreateWindowAsChild(x0, y0, xSize, ySize, 0, Style, cb, NumExtraBytes);
}

U32 WM_SetCreateFlags(U32 Flags) {
    WM_LOCK();
    U32 old = WM__State().CreateFlags;
    // Flags are added and none can be cleared by this call: after 0x2 and then 0x4 the default is
    // 0x6, and passing 0 just reads it.
    WM__State().CreateFlags |= Flags;
    return old;
}

void WM_DeleteWindow(WM_HWIN hWin) {
    WM_LOCK();
    WM_State& s = WM__State();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || hWin == s.hDesktop || (w->Status & WM_SF_DELETING)) {
        return;
    }
    // Declared after the lock, so it ends first and the memory is freed while the lock is still
    // held.
    WM_DispatchScope scope;
    // Visibility has to be read before unlinking, because it depends on the chain of parents.
    bool shown = WM__IsVisibleChain(hWin) != 0;
    markDeleting(hWin);
    sendDeletes(hWin);
    w = obj(hWin);
    if (w == nullptr) {
        return;
    }
    // A copy is needed, since the record is retired before the area is invalidated. Invalidating
    // after the unlink leaves the area to the windows that remain.
    GUI_RECT area = w->Rect;
    unlink(hWin);
    retireSubtree(hWin);
    if (shown) {
        WM__InvalidateArea(&area);
    }
    WM__UpdateDirectClip();
}

int WM_IsWindow(WM_HWIN hWin) {
    WM_LOCK();
    return obj(hWin) != nullptr;
}

WM_HWIN WM_GetDesktopWindow(void) {
    WM_LOCK();
    return WM__State().hDesktop;
}

GUI_COLOR WM_SetDesktopColor(GUI_COLOR Color) {
    WM_LOCK();
    GUI_COLOR old = WM__State().DesktopColor;
    WM__State().DesktopColor = Color;
    return old;
}

void WM_SetDesktopColors(GUI_COLOR Color) { WM_SetDesktopColor(Color); }

WM_HWIN WM_GetParent(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr ? w->hParent : 0;
}

WM_HWIN WM_GetFirstChild(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr ? w->hFirstChild : 0;
}

WM_HWIN WM_GetNextSibling(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr ? w->hNext : 0;
}

WM_HWIN WM_GetClientWindow(WM_HWIN hWin) {
    WM_LOCK();
    if (obj(hWin) == nullptr) {
        return 0;
    }
    WM_MESSAGE msg = {};
    msg.MsgId = WM_GET_CLIENT_WINDOW;
    WM_SendMessage(hWin, &msg);
    // A callback that leaves the answer at 0, or answers with an invalid handle, yields the window
    // itself.
    return obj(msg.Data.v) != nullptr ? msg.Data.v : hWin;
}

int WM_GetId(WM_HWIN hWin) {
    WM_LOCK();
    if (obj(hWin) == nullptr) {
        return 0;
    }
    // The id comes by message, so a callback can answer for itself; if it passes the message to
    // WM_DefaultProc, the Id field of the record is used.
    WM_MESSAGE msg = {};
    msg.MsgId = WM_GET_ID;
    WM_SendMessage(hWin, &msg);
    return msg.Data.v;
}

WM_CALLBACK* WM_GetCallback(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr ? w->cb : nullptr;
}

WM_CALLBACK* WM_SetCallback(WM_HWIN hWin, WM_CALLBACK* cb) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr) {
        return nullptr;
    }
    WM_CALLBACK* old = w->cb;
    w->cb = cb;
    WM_InvalidateWindow(hWin);
    return old;
}

namespace {

// Checks a child's own id before its descendants and its descendants before the next sibling, so
// with duplicate ids the first one in that order wins.
WM_HWIN findItem(WM_HWIN hParent, int Id) {
    for (WM_HWIN h = obj(hParent)->hFirstChild; h != 0; h = obj(h)->hNext) {
        if (WM_GetId(h) == Id && obj(h) != nullptr) {
            return h;
        }
        WM_HWIN found = findItem(h, Id);
        if (found != 0) {
            return found;
        }
    }
    return 0;
}

} // namespace

WM_HWIN WM_GetDialogItem(WM_HWIN hParent, int Id) {
    WM_LOCK();
    WM_DispatchScope scope;
    return obj(hParent) != nullptr ? findItem(hParent, Id) : 0;
}

void WM_SendMessage(WM_HWIN hWin, WM_MESSAGE* pMsg) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || pMsg == nullptr) {
        return;
    }
    // Keeps the record's memory until the callback returns, even if the callback deletes its own
    // window. Answers come back in the caller's message.
    WM_DispatchScope scope;
    pMsg->hWin = hWin;
    if (w->cb != nullptr) {
        w->cb(pMsg);
    } else {
        WM_DefaultProc(pMsg);
    }
}

void WM_DefaultProc(WM_MESSAGE* pMsg) {
    if (pMsg == nullptr) {
        return;
    }
    WM_LOCK();
    const WM_Obj* w = obj(pMsg->hWin);
    if (w == nullptr) {
        return;
    }
    switch (pMsg->MsgId) {
    case WM_GET_ID:
        pMsg->Data.v = w->Id;
        break;
    case WM_GET_CLIENT_WINDOW:
        pMsg->Data.v = pMsg->hWin;
        break;
    case WM_KEY: {
        // A key that a callback passes on here climbs to the parent, and so on until a callback
        // keeps it or the desktop's parent 0 ends the climb. It is sent as a copy because
        // WM_SendMessage overwrites hWin, which the caller's message must keep.
        WM_MESSAGE msg = *pMsg;
        WM_SendMessage(w->hParent, &msg);
        break;
    }
    default:
        break;
    }
}

void WM_NotifyParent(WM_HWIN hWin, int Notification) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    if (w == nullptr) {
        return;
    }
    WM_MESSAGE msg = {};
    msg.MsgId = WM_NOTIFY_PARENT;
    msg.hWinSrc = hWin;
    msg.Data.v = Notification;
    WM_SendMessage(w->hParent, &msg);
}

// ---------------------------------------------------------------------------
// User data
// ---------------------------------------------------------------------------
void* WM__GetUserDataPtr(WM_HWIN hWin, int* pNumBytes) {
    WM_Obj* w = obj(hWin);
    if (w == nullptr) {
        *pNumBytes = 0;
        return nullptr;
    }
    *pNumBytes = w->UserDataSize;
    // User data sit at the end of the extra bytes: with 24 extra bytes and 8 of user data they
    // start 16 bytes after the record. The 16 bytes before them remain for the class.
    return reinterpret_cast<U8*>(w) + sizeof(WM_Obj) + w->NumExtraBytes - w->UserDataSize;
}

void WM__SetUserDataSize(WM_HWIN hWin, int NumBytes) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w != nullptr) {
        // Clamping to the extra bytes keeps the user data pointer from falling inside the window
        // record.
        w->UserDataSize = std::clamp(NumBytes, 0, w->NumExtraBytes);
    }
}

int WM__SetUserDataEx(WM_HWIN hWin, const void* pSrc, int SizeOfBuffer, int SpecialFlag) {
    (void)SpecialFlag;
    WM_LOCK();
    int reserved = 0;
    void* p = WM__GetUserDataPtr(hWin, &reserved);
    // With 8 bytes reserved and 20 requested, 8 are copied. The comparison is signed, so a
    // negative size ends in the return below and does not turn into a huge size_t.
    int n = std::min(reserved, SizeOfBuffer);
    if (p == nullptr || pSrc == nullptr || n <= 0) {
        return 0;
    }
    std::memcpy(p, pSrc, static_cast<size_t>(n));
    return n;
}

int WM__GetUserDataEx(WM_HWIN hWin, void* pDest, int SizeOfBuffer, int SpecialFlag) {
    (void)SpecialFlag;
    WM_LOCK();
    int reserved = 0;
    const void* p = WM__GetUserDataPtr(hWin, &reserved);
    int n = std::min(reserved, SizeOfBuffer);
    if (p == nullptr || pDest == nullptr || n <= 0) {
        return 0;
    }
    std::memcpy(pDest, p, static_cast<size_t>(n));
    return n;
}

int WM_SetUserData(WM_HWIN hWin, const void* pSrc, int SizeOfBuffer) {
    return WM__SetUserDataEx(hWin, pSrc, SizeOfBuffer, 0);
}

int WM_GetUserData(WM_HWIN hWin, void* pDest, int SizeOfBuffer) {
    return WM__GetUserDataEx(hWin, pDest, SizeOfBuffer, 0);
}

// ---------------------------------------------------------------------------
// Visibility and enabling
// ---------------------------------------------------------------------------
void WM_ShowWindow(WM_HWIN hWin) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || (w->Status & WM_SF_ISVIS)) {
        return;
    }
    // Set before invalidating, because invalidateIfShown tests this very flag. Under a hidden
    // ancestor nothing is invalidated yet.
    w->Status |= WM_SF_ISVIS;
    invalidateIfShown(hWin);
    WM__UpdateDirectClip();
}

void WM_HideWindow(WM_HWIN hWin) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || hWin == WM__State().hDesktop || !(w->Status & WM_SF_ISVIS)) {
        return;
    }
    // Sampled while the flag is still set; afterwards the chain would report hidden and the
    // uncovered area would not be repainted. Children keep their own flags and reappear with the
    // window.
    bool shown = WM__IsVisibleChain(hWin) != 0;
    w->Status &= ~WM_SF_ISVIS;
    if (shown) {
        WM__InvalidateArea(&w->Rect);
    }
    WM__UpdateDirectClip();
}

int WM_IsVisible(WM_HWIN hWin) {
    WM_LOCK();
    return WM__IsVisibleChain(hWin);
}

namespace {

void setEnabled(WM_HWIN hWin, bool enable) {
    WM_Obj* w = obj(hWin);
    // True when the flag already matches the request: for an enabled window and enable = true both
    // sides are true, so there is neither a repaint nor a message.
    if (w == nullptr || ((w->Status & WM_SF_DISABLED) == 0) == enable) {
        return;
    }
    if (enable) {
        w->Status &= ~WM_SF_DISABLED;
    } else {
        w->Status |= WM_SF_DISABLED;
    }
    WM_InvalidateWindow(hWin);
    WM_MESSAGE msg = {};
    msg.MsgId = WM_NOTIFY_ENABLE;
    msg.Data.v = enable ? 1 : 0;
    WM_SendMessage(hWin, &msg);
}

} // namespace

void WM_EnableWindow(WM_HWIN hWin) {
    WM_LOCK();
    setEnabled(hWin, true);
}

void WM_DisableWindow(WM_HWIN hWin) {
    WM_LOCK();
    setEnabled(hWin, false);
}

int WM_IsEnabled(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr && !(w->Status & WM_SF_DISABLED);
}

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
void WM_GetWindowRectEx(WM_HWIN hWin, GUI_RECT* pRect) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    if (pRect != nullptr) {
        *pRect = w != nullptr ? w->Rect : GUI_RECT{0, 0, -1, -1};
    }
}

void WM_GetClientRectEx(WM_HWIN hWin, GUI_RECT* pRect) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    if (pRect != nullptr) {
        *pRect = w != nullptr ? GUI_RECT{0, 0, static_cast<I16>(w->Rect.x1 - w->Rect.x0),
                                         static_cast<I16>(w->Rect.y1 - w->Rect.y0)}
                              : GUI_RECT{0, 0, -1, -1};
    }
}

void WM_GetClientRect(GUI_RECT* pRect) {
    WM_LOCK();
    WM_HWIN h = WM__State().hPaintWin;
    // Outside a paint hPaintWin is 0 and the desktop's size is returned.
    WM_GetClientRectEx(h != 0 ? h : WM__State().hDesktop, pRect);
}

int WM_GetWindowSizeX(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr ? w->Rect.x1 - w->Rect.x0 + 1 : 0;
}

int WM_GetWindowSizeY(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr ? w->Rect.y1 - w->Rect.y0 + 1 : 0;
}

int WM_GetWindowOrgX(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr ? w->Rect.x0 : 0;
}

int WM_GetWindowOrgY(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr ? w->Rect.y0 : 0;
}

void WM_MoveWindow(WM_HWIN hWin, int dx, int dy) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || hWin == WM__State().hDesktop || (dx == 0 && dy == 0)) {
        return;
    }
    // Invalidated once at the old place and once at the new one, so what the window uncovers is
    // repainted as well. The desktop is refused because its rectangle is the origin for windows
    // created with parent 0.
    invalidateIfShown(hWin);
    moveSubtree(hWin, dx, dy);
    invalidateIfShown(hWin);
    WM__UpdateDirectClip();
}

void WM_MoveTo(WM_HWIN hWin, int x, int y) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    if (w != nullptr) {
        // Turns the absolute target into a distance: a window at 30 sent to 50 moves by 20, and
        // its children move with it.
        WM_MoveWindow(hWin, x - w->Rect.x0, y - w->Rect.y0);
    }
}

void WM_MoveChildTo(WM_HWIN hWin, int x, int y) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    const WM_Obj* p = w != nullptr ? obj(w->hParent) : nullptr;
    if (p != nullptr) {
        WM_MoveTo(hWin, p->Rect.x0 + x, p->Rect.y0 + y);
    }
}

void WM_SetSize(WM_HWIN hWin, int xSize, int ySize) {
    WM_LOCK();
    if (obj(hWin) != nullptr) {
        setRectSize(hWin, xSize, ySize);
    }
}

void WM_SetXSize(WM_HWIN hWin, int xSize) {
    WM_LOCK();
    if (obj(hWin) != nullptr) {
        setRectSize(hWin, xSize, WM_GetWindowSizeY(hWin));
    }
}

void WM_SetYSize(WM_HWIN hWin, int ySize) {
    WM_LOCK();
    if (obj(hWin) != nullptr) {
        setRectSize(hWin, WM_GetWindowSizeX(hWin), ySize);
    }
}

void WM_AttachWindowAt(WM_HWIN hWin, WM_HWIN hParent, int x, int y) {
    WM_LOCK();
    WM_State& s = WM__State();
    if (hParent == 0) {
        hParent = s.hDesktop;
    }
    WM_Obj* w = obj(hWin);
    WM_Obj* p = obj(hParent);
    // Attaching a window to itself or to one of its descendants would close a loop in the tree,
    // and the walks up to the root would not end.
    if (w == nullptr || p == nullptr || hWin == s.hDesktop || WM__IsAncestorOrSelf(hParent, hWin)) {
        return;
    }
    invalidateIfShown(hWin);
    unlink(hWin);
    linkTop(hWin, hParent);
    // The position is relative to the new parent: with the parent at 100, x = 10 and the window at
    // 30, the subtree moves by 80 and lands at 110.
    moveSubtree(hWin, p->Rect.x0 + x - w->Rect.x0, p->Rect.y0 + y - w->Rect.y0);
    invalidateIfShown(hWin);
    WM__UpdateDirectClip();
}

void WM_AttachWindow(WM_HWIN hWin, WM_HWIN hParent) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    const WM_Obj* p = obj(hParent != 0 ? hParent : WM__State().hDesktop);
    if (w != nullptr && p != nullptr) {
        // The offset is the current distance to the new parent, so the window changes parents but
        // stays at the same place on the screen.
        WM_AttachWindowAt(hWin, hParent, w->Rect.x0 - p->Rect.x0, w->Rect.y0 - p->Rect.y0);
    }
}

// ---------------------------------------------------------------------------
// Z-order and flags
// ---------------------------------------------------------------------------
void WM_BringToTop(WM_HWIN hWin) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || w->hParent == 0) {
        return;
    }
    // Saved first, because unlink clears hParent.
    WM_HWIN hParent = w->hParent;
    unlink(hWin);
    linkTop(hWin, hParent);
    WM_InvalidateWindow(hWin);
    WM__UpdateDirectClip();
}

void WM_SetStayOnTop(WM_HWIN hWin, int OnOff) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || w->hParent == 0) {
        return;
    }
    if (OnOff) {
        w->Status |= WM_SF_STAYONTOP;
    } else {
        w->Status &= ~WM_SF_STAYONTOP;
    }
    // Relinking puts the window into its new group: switching off places it just below the
    // stay-on-top siblings. A repeated call with the same setting still raises it within its
    // group.
    WM_BringToTop(hWin);
}

int WM_GetStayOnTop(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    return w != nullptr && (w->Status & WM_SF_STAYONTOP) != 0;
}

void WM_SetHasTrans(WM_HWIN hWin) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w != nullptr && !(w->Status & WM_SF_HASTRANS)) {
        w->Status |= WM_SF_HASTRANS;
        // The screen area is invalidated, not just this window, because the windows below now have
        // to be painted for it to show through.
        invalidateIfShown(hWin);
        WM__UpdateDirectClip();
    }
}

void WM_ClrHasTrans(WM_HWIN hWin) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w != nullptr && (w->Status & WM_SF_HASTRANS)) {
        w->Status &= ~WM_SF_HASTRANS;
        WM_InvalidateWindow(hWin);
        WM__UpdateDirectClip();
    }
}

int WM_MOTION_Enable(int OnOff) {
    WM_LOCK();
    int old = WM__State().Motion;
    WM__State().Motion = OnOff != 0;
    return old;
}

int WM_MULTIBUF_Enable(int OnOff) {
    WM_LOCK();
    int old = WM__State().MultiBuf;
    WM__State().MultiBuf = OnOff != 0;
    return old;
}
