#pragma once
// SCROLLBAR widget and the window scroll bars (id GUI_ID_VSCROLL at the inside
// right edge, GUI_ID_HSCROLL at the inside bottom edge). The value v stays in
// 0..max(NumItems - PageSize, 0); arrows step 1, the shaft a page, the thumb
// drags. A press notifies 1, a release 2, a change of v 5.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN SCROLLBAR_Handle;

typedef struct {
    int NumItems;
    int v;
    int PageSize;
} WM_SCROLL_STATE;

inline constexpr int SCROLLBAR_CI_THUMB = 0; // colour indexes (ours)
inline constexpr int SCROLLBAR_CI_SHAFT = 1;
inline constexpr int SCROLLBAR_CI_ARROW = 2;
inline constexpr int SCROLLBAR_NUM_COLORS = 3;
inline constexpr int SCROLLBAR_DEFAULT_WIDTH = 11; // ours
inline constexpr int SCROLLBAR_MIN_THUMB = 4;      // shortest thumb in pixels (ours)
inline constexpr int SCROLLBAR_CF_VERTICAL = WIDGET_STATE_VERTICAL; // create flag

void SCROLLBAR_Callback(WM_MESSAGE* pMsg);
// ExFlags SCROLLBAR_CF_VERTICAL makes a vertical bar.
WM_HWIN SCROLLBAR_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                           int ExFlags, int Id);
WM_HWIN SCROLLBAR_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                             int ExFlags, int Id, int NumExtraBytes);
WM_HWIN SCROLLBAR_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                                 int y0, WM_CALLBACK* cb);
void SCROLLBAR_SetState(WM_HWIN hObj, const WM_SCROLL_STATE* pState);
int SCROLLBAR_GetValue(WM_HWIN hObj);
void SCROLLBAR_SetValue(WM_HWIN hObj, int v); // ours
void SCROLLBAR_SetColor(WM_HWIN hObj, int Index, GUI_COLOR Color);
GUI_COLOR SCROLLBAR_SetDefaultColor(GUI_COLOR Color, unsigned Index); // returns the previous
int SCROLLBAR_SetDefaultWidth(int Width);                             // returns the previous
void SCROLLBAR_SetWidth(WM_HWIN hObj, int Width);                     // ours
int SCROLLBAR_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes);
int SCROLLBAR_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes);

// Attaches or removes the bar; returns the previous state (notifies 6 when added).
int WM_SetScrollbarV(WM_HWIN hWin, int OnOff);
int WM_SetScrollbarH(WM_HWIN hWin, int OnOff);
WM_HWIN WM_GetScrollbarV(WM_HWIN hWin);
WM_HWIN WM_GetScrollbarH(WM_HWIN hWin);
// State of a scroll bar (ours); Get fills zeros for an invalid handle.
void WM_GetScrollState(WM_HWIN hScrollbar, WM_SCROLL_STATE* pState);
void WM_SetScrollState(WM_HWIN hScrollbar, const WM_SCROLL_STATE* pState);
// The window's client rectangle without its attached bars (window coordinates).
void WM_GetInsideRectExScrollbar(WM_HWIN hWin, GUI_RECT* pRect);
