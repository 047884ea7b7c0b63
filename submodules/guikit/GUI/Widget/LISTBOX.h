#pragma once
// LISTBOX widget family: the defaults of new list boxes.

#include "WIDGET.h"

// Colour indexes of the item backgrounds and texts.
inline constexpr unsigned LISTBOX_CI_UNSEL = 0;
inline constexpr unsigned LISTBOX_CI_SEL = 1;
inline constexpr unsigned LISTBOX_CI_SELFOCUS = 2;
inline constexpr unsigned LISTBOX_CI_DISABLED = 3;

// Index 0..3 (others ignored).
void LISTBOX_SetDefaultBkColor(unsigned Index, GUI_COLOR Color);
void LISTBOX_SetDefaultTextColor(unsigned Index, GUI_COLOR Color);
// Index 0 thumb, 1 shaft, 2 arrow (others ignored).
void LISTBOX_SetDefaultScrollbarColor(unsigned Index, GUI_COLOR Color);
void LISTBOX_SetDefaultFont(const GUI_FONT* pFont);
void LISTBOX_SetDefaultVSpacing(int scrollSpacing, int textSpacing);

// The list box window and the calls the widget-property layer and the
// position actions make on it.
typedef WM_HWIN LISTBOX_Handle;
void LISTBOX_Callback(WM_MESSAGE* pMsg);
int LISTBOX_GetItemText(LISTBOX_Handle hObj, unsigned Index, char* pBuffer, int MaxSize);
int LISTBOX_GetSel(LISTBOX_Handle hObj); // -1 for none or a null handle
void LISTBOX_IncSel(LISTBOX_Handle hObj);
void LISTBOX_DecSel(LISTBOX_Handle hObj);
void LISTBOX_SetSeparator(LISTBOX_Handle hObj, int status);
int LISTBOX_SetUserData(LISTBOX_Handle hObj, const void* pSrc, int NumBytes);
int LISTBOX_GetUserData(LISTBOX_Handle hObj, void* pDest, int NumBytes);
