#pragma once
// The kit's modal message box: a frame with an optional caption, a text and
// one or two large buttons (accept, decline).

#include "GUI.h"
#include "WM.h"

// Flags of MESSAGEBOX_CreateEx
inline constexpr int GUI_MESSAGEBOX_CF_MOVEABLE = 0x1;
inline constexpr int GUI_MESSAGEBOX_CF_MODAL = 0x2;

// Ids of the box's items.
inline constexpr int MESSAGEBOX_ID_ACCEPT = 3;
inline constexpr int MESSAGEBOX_ID_DECLINE = 4;
inline constexpr int MESSAGEBOX_ID_TEXT = 352;

// Creates the box centred on the display: no title bar without a caption,
// "OK" without an accept text, no decline button without a decline text; a
// null message shows as "". Returns the frame window, 0 when it cannot be
// created.
WM_HWIN MESSAGEBOX_CreateEx(const char* sCaption, const char* sMessage, const char* sAccept,
                            const char* sDecline, int Flags);
WM_HWIN MESSAGEBOX_Create(const char* sCaption, const char* sMessage, int Flags);
// The box's dialog callback.
void MESSAGEBOX_Callback(WM_MESSAGE* pMsg);
// Shows the box, waits until it ends and clears the screen: 0 accepted
// (accept button or Enter), 1 declined (decline button or Escape), -1 when
// the box could not be shown.
int GUI_MessageBoxEx(const char* sCaption, const char* sMessage, const char* sAccept,
                     const char* sDecline, int Flags);
// GUI_MessageBoxEx with "OK" and no decline button.
int GUI_MessageBox(const char* sCaption, const char* sMessage, int Flags);
// Client colour of message boxes created later.
void MESSAGEBOX_SetDefaultBkColor(GUI_COLOR Color);
// Kit-internal: that colour.
GUI_COLOR MESSAGEBOX__GetDefaultBkColor(void);
