#pragma once
// TEXT widget: a UTF-8 text in a rectangle with font, colours, alignment and
// wrap mode.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN TEXT_Handle;

inline constexpr GUI_COLOR TEXT_DEFAULT_TEXTCOLOR = 0x000000;        // ours
inline constexpr GUI_COLOR TEXT_DEFAULT_BKCOLOR = GUI_INVALID_COLOR; // transparent (ours)

void TEXT_Callback(WM_MESSAGE* pMsg);
// ExFlags = alignment (GUI_TA_...).
WM_HWIN TEXT_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                      int ExFlags, int Id, const char* pText);
WM_HWIN TEXT_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                        int ExFlags, int Id, const char* pText, int NumExtraBytes);
// Position = the row's plus (x0, y0); ExFlags = the row's Flags; text pName.
WM_HWIN TEXT_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                            int y0, WM_CALLBACK* cb);
// Invalidates when the text changes; returns 0, or 1 when out of memory (ours).
int TEXT_SetText(WM_HWIN hObj, const char* s);
// Copies at most MaxLen - 1 bytes, never splitting a UTF-8 character
// (MaxLen <= 0 copies nothing); returns the bytes copied.
int TEXT_GetText(WM_HWIN hObj, char* pBuffer, int MaxLen);
int TEXT_GetNumChars(WM_HWIN hObj);
// Lines of the text in the widget's width and wrap mode.
int TEXT_GetNumLines(WM_HWIN hObj);
void TEXT_SetFont(WM_HWIN hObj, const GUI_FONT* pFont);
const GUI_FONT* TEXT_GetFont(WM_HWIN hObj);
void TEXT_SetTextColor(WM_HWIN hObj, GUI_COLOR Color);
void TEXT_SetBkColor(WM_HWIN hObj, GUI_COLOR Color); // GUI_INVALID_COLOR: transparent
void TEXT_SetTextAlign(WM_HWIN hObj, int Align);
void TEXT_SetWrapMode(WM_HWIN hObj, GUI_WRAPMODE WrapMode);
GUI_COLOR TEXT_SetDefaultTextColor(GUI_COLOR Color); // return the previous default
GUI_COLOR TEXT_SetDefaultBkColor(GUI_COLOR Color);
const GUI_FONT* TEXT_SetDefaultFont(const GUI_FONT* pFont); // null: the kit's default font
const GUI_FONT* TEXT_GetDefaultFont(void); // the font of TEXT widgets created later
int TEXT_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes);
int TEXT_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes);
