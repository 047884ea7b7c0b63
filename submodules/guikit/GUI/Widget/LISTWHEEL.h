#pragma once
// LISTWHEEL widget: a list of texts dragged past a selection line in the
// middle; a release snaps to the nearest item and selects it (notification 4).

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN LISTWHEEL_Handle;

inline constexpr GUI_COLOR LISTWHEEL_BKCOLOR = 0xFFFFFF;   // ours
inline constexpr GUI_COLOR LISTWHEEL_TEXTCOLOR = 0x000000; // ours
inline constexpr GUI_COLOR LISTWHEEL_SELCOLOR = 0xC0C0C0;  // selection line (ours)

void LISTWHEEL_Callback(WM_MESSAGE* pMsg);
// ppText: texts ending with a null entry, or null.
WM_HWIN LISTWHEEL_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                           int ExFlags, int Id, const char* const* ppText);
WM_HWIN LISTWHEEL_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                             int ExFlags, int Id, const char* const* ppText, int NumExtraBytes);
WM_HWIN LISTWHEEL_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                                 int y0, WM_CALLBACK* cb);
void LISTWHEEL_AddString(WM_HWIN hObj, const char* s);
int LISTWHEEL_GetNumItems(WM_HWIN hObj);
// Item at the selection line; 0 for an invalid handle.
int LISTWHEEL_GetPos(WM_HWIN hObj);
void LISTWHEEL_SetPos(WM_HWIN hObj, unsigned Index);
// Selected item, -1 when none or for an invalid handle.
int LISTWHEEL_GetSel(WM_HWIN hObj);
void LISTWHEEL_SetSel(WM_HWIN hObj, int Sel);
int LISTWHEEL_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes);
int LISTWHEEL_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes);
