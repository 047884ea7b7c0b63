#pragma once
// Window manager of the GUI kit: a tree of windows with z-order, messages,
// invalidation and clipped painting, pointer and key input, one-shot timers,
// the kit lock and the execution loop.
//
// Contract in short:
// - Windows and timers are handles of the kit heap's generation-tagged table:
//   0, negative and stale handles do nothing and getters return 0.
// - Parent 0 at creation means the desktop; any other invalid parent makes
//   creation fail (0).
// - A window deleted while a callback runs is invalid at once; its memory is
//   released when the outermost dispatch returns, and no further message
//   reaches it.
// - Every public function takes the kit lock (recursive per task), except the
//   touch entry points. Callbacks run with it held.
// Values marked "ours" are this kit's choice; all others are fixed.

#include "GUI.h"
#include "GUI_ALLOC.h"
#include "GUI_TOUCH.h"

typedef I32 GUI_HWIN;
typedef I32 WM_HWIN;
typedef I32 WM_HTIMER;

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
typedef struct {
    int MsgId;
    WM_HWIN hWin;
    WM_HWIN hWinSrc;
    union {
        const void* p;
        int v;
        GUI_COLOR Color;
    } Data;
} WM_MESSAGE;

typedef void WM_CALLBACK(WM_MESSAGE* pMsg);

inline constexpr int WM_CREATE = 1; // after creation (ours)
inline constexpr int WM_PAINT = 2;  // Data.p = invalid rectangle, window coordinates (ours)
inline constexpr int WM_SIZE = 3;   // size changed (ours)
inline constexpr int WM_TOUCH =
    5; // Data.p = GUI_PID_STATE*, window-relative; null = pointer left (ours)
inline constexpr int WM_PID_STATE_CHANGED = 6; // Data.p = WM_PID_STATE_CHANGED_INFO* (ours)
inline constexpr int WM_KEY = 7;               // Data.p = WM_KEY_INFO* (ours)
inline constexpr int WM_SET_FOCUS = 8;         // Data.v 1 gained, 0 lost (ours)
inline constexpr int WM_NOTIFY_ENABLE = 9;     // Data.v 1 enabled, 0 disabled (ours)
inline constexpr int WM_DELETE = 11;
inline constexpr int WM_PRE_PAINT = 12;         // before the paint of a window (ours)
inline constexpr int WM_POST_PAINT = 13;        // after it (ours)
inline constexpr int WM_GET_ID = 14;            // answer in Data.v (ours)
inline constexpr int WM_NOTIFY_OWNER_KEY = 16;  // ours
inline constexpr int WM_GET_CLIENT_WINDOW = 17; // answer in Data.v (ours)
inline constexpr int WM_INIT_DIALOG = 29;
inline constexpr int WM_NOTIFY_PARENT = 38; // hWinSrc = the child, Data.v = notification code
inline constexpr int WM_TIMER = 275;        // Data.v = timer handle
inline constexpr int WM_USER = 0x400;       // first application message (ours)

// Notification codes
inline constexpr int WM_NOTIFICATION_CLICKED = 1;
inline constexpr int WM_NOTIFICATION_RELEASED = 2;
inline constexpr int WM_NOTIFICATION_MOVED_OUT = 3;
inline constexpr int WM_NOTIFICATION_SEL_CHANGED = 4;
inline constexpr int WM_NOTIFICATION_VALUE_CHANGED = 5;
inline constexpr int WM_NOTIFICATION_SCROLLBAR_ADDED = 6; // ours
inline constexpr int WM_NOTIFICATION_SCROLL_CHANGED = 10;
inline constexpr int WM_NOTIFICATION_LOST_FOCUS = 11;
inline constexpr int WM_NOTIFICATION_USER = 16; // ours; never sent by kit widgets

typedef struct {
    int x, y;
    U8 State;
    U8 StatePrev;
} WM_PID_STATE_CHANGED_INFO;

typedef struct {
    int Key;
    int PressedCnt;
} WM_KEY_INFO;

// Keys
inline constexpr int GUI_KEY_BACKSPACE = 8; // ours
inline constexpr int GUI_KEY_TAB = 9;       // ours
inline constexpr int GUI_KEY_ENTER = 13;
inline constexpr int GUI_KEY_LEFT = 16;
inline constexpr int GUI_KEY_UP = 17;
inline constexpr int GUI_KEY_RIGHT = 18;
inline constexpr int GUI_KEY_DOWN = 19;
inline constexpr int GUI_KEY_ESCAPE = 27;
inline constexpr int GUI_KEY_SPACE = 32;

// Ids
inline constexpr int GUI_ID_VSCROLL = 254;
inline constexpr int GUI_ID_HSCROLL = 255;     // ours
inline constexpr int GUI_ID_CLOSE = 0x7FF0;    // ours
inline constexpr int GUI_ID_MINIMIZE = 0x7FF1; // ours
inline constexpr int GUI_ID_CLIENT = 0;        // id of frame client windows (ours)

// ---------------------------------------------------------------------------
// Create flags
// ---------------------------------------------------------------------------
inline constexpr U32 WM_CF_HASTRANS = 0x1; // ours
inline constexpr U32 WM_CF_SHOW = 0x2;
inline constexpr U32 WM_CF_MEMDEV = 0x4;
inline constexpr U32 WM_CF_STAYONTOP = 0x8;
inline constexpr U32 WM_CF_DISABLED = 0x10;
inline constexpr U32 WM_CF_ACCEPTED = 0x800; // accepted without effect (ours)
inline constexpr U32 WM_CF_MEMDEV_ON_REDRAW = 0x2000;

// ---------------------------------------------------------------------------
// The window record: the start of every window's heap block, followed by the
// class's extra bytes; a window's user data are the last bytes of those.
// ---------------------------------------------------------------------------
typedef struct WM_Obj {
    GUI_RECT Rect;        // absolute, inclusive
    GUI_RECT InvalidRect; // absolute, when WM_SF_INVALID is set
    WM_CALLBACK* cb;
    WM_HWIN hParent;
    WM_HWIN hFirstChild; // bottom of the children's z-order
    WM_HWIN hNext;       // the next sibling above
    U32 Status;
    I32 NumExtraBytes;
    I32 UserDataSize;
    int Id;
} WM_Obj;

// Status bits (ours)
inline constexpr U32 WM_SF_ISVIS = 0x1;
inline constexpr U32 WM_SF_HASTRANS = 0x2;
inline constexpr U32 WM_SF_STAYONTOP = 0x4;
inline constexpr U32 WM_SF_DISABLED = 0x8;
inline constexpr U32 WM_SF_INVALID = 0x10;
inline constexpr U32 WM_SF_MEMDEV = 0x20;
inline constexpr U32 WM_SF_DELETING = 0x40;

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------
// Position in the parent's client area; 0 when the parent is invalid or the
// heap is exhausted.
WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 Style,
                               WM_CALLBACK* cb, int NumExtraBytes);
WM_HWIN WM_CreateWindow(int x0, int y0, int xSize, int ySize, U32 Style, WM_CALLBACK* cb,
                        int NumExtraBytes);
// Flags ORed into every later window; returns the previous ones.
U32 WM_SetCreateFlags(U32 Flags);
void WM_DeleteWindow(WM_HWIN hWin);
int WM_IsWindow(WM_HWIN hWin);
WM_HWIN WM_GetDesktopWindow(void);
// Background of the desktop (GUI_INVALID_COLOR: none, the default); no
// invalidation. Returns the previous colour.
GUI_COLOR WM_SetDesktopColor(GUI_COLOR Color);
void WM_SetDesktopColors(GUI_COLOR Color);
WM_HWIN WM_GetParent(WM_HWIN hWin);
WM_HWIN WM_GetFirstChild(WM_HWIN hWin);  // the bottom child (ours)
WM_HWIN WM_GetNextSibling(WM_HWIN hWin); // the next one above (ours)
// A frame's client window, else the window itself.
WM_HWIN WM_GetClientWindow(WM_HWIN hWin);
int WM_GetId(WM_HWIN hWin);
WM_CALLBACK* WM_GetCallback(WM_HWIN hWin);
WM_CALLBACK* WM_SetCallback(WM_HWIN hWin, WM_CALLBACK* cb);
// Depth first over all descendants, children bottom to top; 0 when none.
WM_HWIN WM_GetDialogItem(WM_HWIN hParent, int Id);

// Synchronous; nothing for an invalid window.
void WM_SendMessage(WM_HWIN hWin, WM_MESSAGE* pMsg);
void WM_DefaultProc(WM_MESSAGE* pMsg);
// WM_NOTIFY_PARENT to the parent with hWinSrc hWin and Data.v Notification.
void WM_NotifyParent(WM_HWIN hWin, int Notification);

// User data: the bytes a window reserved. Copies min(requested, reserved)
// and returns the count (0 for an invalid handle).
int WM_SetUserData(WM_HWIN hWin, const void* pSrc, int SizeOfBuffer);
int WM_GetUserData(WM_HWIN hWin, void* pDest, int SizeOfBuffer);
int WM__SetUserDataEx(WM_HWIN hWin, const void* pSrc, int SizeOfBuffer, int SpecialFlag);
int WM__GetUserDataEx(WM_HWIN hWin, void* pDest, int SizeOfBuffer, int SpecialFlag);
// The class declares how many of the last extra bytes are user data (ours).
void WM__SetUserDataSize(WM_HWIN hWin, int NumBytes);

// Visibility: 1 only when the window and all its ancestors are shown.
void WM_ShowWindow(WM_HWIN hWin);
void WM_HideWindow(WM_HWIN hWin);
int WM_IsVisible(WM_HWIN hWin);
// A change invalidates and sends WM_NOTIFY_ENABLE; a repeat does nothing.
void WM_EnableWindow(WM_HWIN hWin);
void WM_DisableWindow(WM_HWIN hWin);
int WM_IsEnabled(WM_HWIN hWin);

// Geometry
void WM_GetWindowRectEx(WM_HWIN hWin, GUI_RECT* pRect); // absolute, inclusive
// Of the window being painted (else the desktop): 0, 0, w - 1, h - 1.
void WM_GetClientRect(GUI_RECT* pRect);
void WM_GetClientRectEx(WM_HWIN hWin, GUI_RECT* pRect); // ours
int WM_GetWindowSizeX(WM_HWIN hWin);
int WM_GetWindowSizeY(WM_HWIN hWin);
int WM_GetWindowOrgX(WM_HWIN hWin);
int WM_GetWindowOrgY(WM_HWIN hWin);
void WM_MoveWindow(WM_HWIN hWin, int dx, int dy); // children move along
void WM_MoveTo(WM_HWIN hWin, int x, int y);       // absolute
void WM_MoveChildTo(WM_HWIN hWin, int x, int y);  // parent coordinates
void WM_SetSize(WM_HWIN hWin, int xSize, int ySize);
void WM_SetXSize(WM_HWIN hWin, int xSize);
void WM_SetYSize(WM_HWIN hWin, int ySize);
void WM_AttachWindowAt(WM_HWIN hWin, WM_HWIN hParent, int x, int y);
void WM_AttachWindow(WM_HWIN hWin, WM_HWIN hParent);

// Z-order: stay-on-top windows stay above their other siblings.
void WM_BringToTop(WM_HWIN hWin);
void WM_SetStayOnTop(WM_HWIN hWin, int OnOff);
int WM_GetStayOnTop(WM_HWIN hWin);
void WM_SetHasTrans(WM_HWIN hWin);
void WM_ClrHasTrans(WM_HWIN hWin);
int WM_MOTION_Enable(int OnOff);   // accepted; returns the previous setting
int WM_MULTIBUF_Enable(int OnOff); // remembered, no effect; returns the previous

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------
void WM_InvalidateWindow(WM_HWIN hWin);
void WM_InvalidateRect(WM_HWIN hWin, const GUI_RECT* pRect); // window coordinates
void WM_ValidateWindow(WM_HWIN hWin);
// 1 while a visible window waits to be painted (the kit's next step would
// paint), else 0; paints nothing (ours).
int WM_IsPaintPending(void);
// Paints at once.
void WM_Paint(WM_HWIN hWin);
void WM_PaintWindowAndDescs(WM_HWIN hWin);
// Narrows the clipping of the window being painted (window coordinates);
// null resets. Returns the previous one (a static copy) or null.
const GUI_RECT* WM_SetUserClipRect(const GUI_RECT* pRect);
// The window whose WM_PAINT runs, 0 outside a paint (ours).
WM_HWIN WM_GetPaintWindow(void);

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------
WM_HWIN WM_SetCapture(WM_HWIN hWin, int AutoRelease);
void WM_ReleaseCapture(void);
WM_HWIN WM_GetCapture(void); // ours
// Input only to hWin's subtree; modal windows stack; 0 ends modality.
void WM_MakeModal(WM_HWIN hWin);
WM_HWIN WM_GetModal(void); // ours
WM_HWIN WM_SetFocus(WM_HWIN hWin);
int WM_HasFocus(WM_HWIN hWin);
WM_HWIN WM_GetFocussedWindow(void);
// WM_KEY to the focussed window (ours).
void GUI_SendKeyMsg(int Key, int PressedCnt);
// One-slot key buffer (ours).
void GUI_StoreKey(int Key);
int GUI_GetKey(void);
// While deactivated nothing is painted, pointer events only update the touch
// state and timers wait (ours).
void WM_Deactivate(void);
void WM_Activate(void);
int WM_IsActive(void); // ours

// ---------------------------------------------------------------------------
// Timers: one-shot; on expiry WM_TIMER with Data.v = the handle. A timer stays
// valid, unarmed, until WM_DeleteTimer or its window's deletion.
// ---------------------------------------------------------------------------
WM_HTIMER WM_CreateTimer(WM_HWIN hWin, int UserId, int Period, int Mode);
void WM_DeleteTimer(WM_HTIMER hTimer);
// Re-arms; Period 0 keeps the period.
void WM_RestartTimer(WM_HTIMER hTimer, int Period);
int WM_GetTimerId(WM_HTIMER hTimer); // ours
// Milliseconds until the earliest armed timer is due (0: due now); -1 when
// no timer is armed. An idle task sleeps until then (ours).
int WM_GetTimeToNextTimer(void);

// ---------------------------------------------------------------------------
// Execution and locking
// ---------------------------------------------------------------------------
inline constexpr int GUI_EXEC_MAX_UNITS = 1000; // bound of GUI_Exec (ours)
inline constexpr int GUI_DELAY_STEP_MS = 10;    // longest GUI_X_Delay of GUI_Delay (ours)
// One unit: a pointer or key event, else the earliest expired timer, else one
// window's paint. Returns 1, or 0 when idle.
int GUI_Exec1(void);
// Units until idle, at most GUI_EXEC_MAX_UNITS; returns the number run.
int GUI_Exec(void);
void GUI_Delay(int ms);

// Kit-internal set-up and tear-down (GUI_Init and GUI_Exit call them).
void WM__Init(void);
void WM__Exit(void);
void GUI__EnableLock(int OnOff);

// Kit-internal helpers for widgets and dialogs.
WM_Obj* WM__GetObj(WM_HWIN hWin); // null when invalid
void* WM__GetUserDataPtr(WM_HWIN hWin, int* pNumBytes);
int WM__IsInDelete(WM_HWIN hWin);
// 1 when hWin is hAncestor or lies below it.
int WM__IsAncestorOrSelf(WM_HWIN hWin, WM_HWIN hAncestor);
// Called for every window deleted (dialogs track their windows).
typedef void WM_DELETE_HOOK(WM_HWIN hWin);
void WM__SetDeleteHook(WM_DELETE_HOOK* pfHook);
