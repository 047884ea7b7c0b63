#pragma once
// FRAMEWIN widget: a frame with borders, an optional title bar (the frame
// font's height) and a client window filling the rest, plus optional close
// and minimise buttons in the title bar.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN FRAMEWIN_Handle;

inline constexpr int FRAMEWIN_CF_MOVEABLE = 0x10; // create flag: drag the title

// Title button flags (ours)
inline constexpr int FRAMEWIN_BUTTON_LEFT = 0;
inline constexpr int FRAMEWIN_BUTTON_RIGHT = 1;

// Edges of FRAMEWIN_GetBorderSizeEx (ours)
inline constexpr int FRAMEWIN_EDGE_TOP = 0;
inline constexpr int FRAMEWIN_EDGE_LEFT = 1;
inline constexpr int FRAMEWIN_EDGE_BOTTOM = 2;
inline constexpr int FRAMEWIN_EDGE_RIGHT = 3;

// Defaults (ours); colour index 1 is used while the frame or a descendant has
// the focus, 0 otherwise.
inline constexpr int FRAMEWIN_DEFAULT_BORDER = 3;
inline constexpr GUI_COLOR FRAMEWIN_DEFAULT_BARCOLOR_INACTIVE = 0x808080;
inline constexpr GUI_COLOR FRAMEWIN_DEFAULT_BARCOLOR_ACTIVE = 0xFF0000;
inline constexpr GUI_COLOR FRAMEWIN_DEFAULT_TEXTCOLOR = 0xFFFFFF;
inline constexpr GUI_COLOR FRAMEWIN_DEFAULT_CLIENTCOLOR = 0xC0C0C0;
inline constexpr GUI_COLOR FRAMEWIN_FRAMECOLOR = 0xC0C0C0;

void FRAMEWIN_Callback(WM_MESSAGE* pMsg);
// cbClient becomes the callback of the client window (a WINDOW of id 0).
WM_HWIN FRAMEWIN_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                          int ExFlags, int Id, const char* pTitle, WM_CALLBACK* cbClient);
WM_HWIN FRAMEWIN_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                            int ExFlags, int Id, const char* pTitle, WM_CALLBACK* cbClient,
                            int NumExtraBytes);
WM_HWIN FRAMEWIN_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                                int y0, WM_CALLBACK* cb);
void FRAMEWIN_SetText(WM_HWIN hObj, const char* s);
void FRAMEWIN_SetBorderSize(WM_HWIN hObj, unsigned Size);
int FRAMEWIN_GetBorderSizeEx(WM_HWIN hObj, unsigned Edge);
void FRAMEWIN_SetTitleVisibility(WM_HWIN hObj, int Show);
void FRAMEWIN_SetMoveable(WM_HWIN hObj, int State);
void FRAMEWIN_SetResizeable(WM_HWIN hObj, int State); // accepted
void FRAMEWIN_SetClientColor(WM_HWIN hObj, GUI_COLOR Color);
void FRAMEWIN_SetFont(WM_HWIN hObj, const GUI_FONT* pFont);
void FRAMEWIN_SetTextAlign(WM_HWIN hObj, int Align);
// Title buttons: close deletes the frame, minimise toggles Minimize/Restore.
WM_HWIN FRAMEWIN_AddCloseButton(WM_HWIN hObj, int Flags, int Off);
WM_HWIN FRAMEWIN_AddMinButton(WM_HWIN hObj, int Flags, int Off);
void FRAMEWIN_Minimize(WM_HWIN hObj); // hides the client
void FRAMEWIN_Restore(WM_HWIN hObj);  // shows it again
int FRAMEWIN_IsMinimized(WM_HWIN hObj);
void FRAMEWIN_SetDefaultBarColor(unsigned Index, GUI_COLOR Color);
void FRAMEWIN_SetDefaultTextColor(unsigned Index, GUI_COLOR Color);
const GUI_FONT* FRAMEWIN_SetDefaultFont(const GUI_FONT* pFont); // returns the previous
const GUI_FONT* FRAMEWIN_GetDefaultFont(void);
void FRAMEWIN_SetDefaultClientColor(GUI_COLOR Color);
void FRAMEWIN_SetDefaultBorderSize(int Size);
int FRAMEWIN_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes);
int FRAMEWIN_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes);
