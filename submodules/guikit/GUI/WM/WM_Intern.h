#pragma once
// State and helpers shared by the window manager's files.

#include "WM.h"

#include <vector>

inline constexpr int WM_MAX_MODAL = 16; // nested modal windows (ours)

struct WM_State {
    WM_HWIN hDesktop = 0;
    U32 CreateFlags = 0;
    GUI_COLOR DesktopColor = GUI_INVALID_COLOR;
    WM_HWIN hCapture = 0;
    int CaptureAutoRelease = 0;
    WM_HWIN hTouchOwner = 0;
    int PointerDown = 0;
    WM_HWIN aModal[WM_MAX_MODAL] = {};
    int NumModal = 0;
    WM_HWIN hFocus = 0;
    int Key = 0;
    int Active = 1;
    int DispatchDepth = 0;
    std::vector<void*> Dead; // memory of deleted windows, freed when dispatch ends
    WM_HWIN hPaintWin = 0;
    int Motion = 0;
    int MultiBuf = 0;
    WM_HTIMER hFirstTimer = 0;
    WM_DELETE_HOOK* pfDeleteHook = nullptr;
};

WM_State& WM__State(void);

// Keeps retired window memory alive until the outermost scope ends.
class WM_DispatchScope {
  public:
    WM_DispatchScope();
    ~WM_DispatchScope();
    WM_DispatchScope(const WM_DispatchScope&) = delete;
    WM_DispatchScope& operator=(const WM_DispatchScope&) = delete;
};

#define WM_LOCK() GUI_LockGuard wmLockGuard_

// Whether the window and all ancestors are shown / enabled.
int WM__IsVisibleChain(WM_HWIN hWin);
int WM__IsEnabledChain(WM_HWIN hWin);
// Marks every visible window overlapping the absolute area invalid there.
void WM__InvalidateArea(const GUI_RECT* pRect);
// Marks the window invalid over the absolute area (transparency handled).
void WM__InvalidateAbs(WM_HWIN hWin, const GUI_RECT* pRect);
// Paints the next invalid window; returns 0 when none.
int WM__PaintNext(void);
// Sets the clip of direct drawing to the desktop's visible area.
void WM__UpdateDirectClip(void);
// Pointer events.
int WM__HandlePointer(void);
// Timers.
int WM__FireNextTimer(void);
void WM__DeleteTimersOf(WM_HWIN hWin);
void WM__ResetTimers(void);
// Input references to a deleted window are dropped.
void WM__ForgetInput(WM_HWIN hWin);
