#pragma once
// CHECKBOX widget: a box with a check mark and a text. A press notifies 1, a
// release inside toggles the state and notifies 2 and then 5, leaving notifies 3.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN CHECKBOX_Handle;

inline constexpr GUI_COLOR CHECKBOX_BOXCOLOR = 0xFFFFFF;  // ours
inline constexpr GUI_COLOR CHECKBOX_MARKCOLOR = 0x000000; // ours
inline constexpr int CHECKBOX_SPACING = 4;                // between box and text (ours)

void CHECKBOX_Callback(WM_MESSAGE* pMsg);
WM_HWIN CHECKBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                          int ExFlags, int Id);
WM_HWIN CHECKBOX_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                            int ExFlags, int Id, int NumExtraBytes);
WM_HWIN CHECKBOX_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                                int y0, WM_CALLBACK* cb);
void CHECKBOX_SetText(WM_HWIN hObj, const char* s);
void CHECKBOX_SetState(WM_HWIN hObj, unsigned State); // 0 or 1
int CHECKBOX_GetState(WM_HWIN hObj);
int CHECKBOX_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes);
int CHECKBOX_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes);
