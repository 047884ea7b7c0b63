#pragma once
// WINDOW widget: a plain window with a background colour that passes every
// message on to its user callback.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN WINDOW_Handle;

inline constexpr GUI_COLOR WINDOW_DEFAULT_BKCOLOR = 0xC0C0C0; // initial default (ours)

// Fills the background (GUI_INVALID_COLOR: none), then passes every message
// to the user callback, or to WM_DefaultProc without one.
void WINDOW_Callback(WM_MESSAGE* pMsg);
WM_HWIN WINDOW_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                        int ExFlags, int Id, WM_CALLBACK* cb);
WM_HWIN WINDOW_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                          int ExFlags, int Id, WM_CALLBACK* cb, int NumExtraBytes);
WM_HWIN WINDOW_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                              int y0, WM_CALLBACK* cb);
void WINDOW_SetBkColor(WM_HWIN hObj, GUI_COLOR Color);
GUI_COLOR WINDOW_SetDefaultBkColor(GUI_COLOR Color); // returns the previous default
int WINDOW_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes);
int WINDOW_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes);
