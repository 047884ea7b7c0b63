#pragma once
// COMBODISPLAY widget, the panel's tile of a header text, a value text and an
// optional bitmap in one of four layouts:
//   0: value and bitmap side by side (bitmap left) in a top band, centred
//      together; the header centred below the band;
//   1: as 0 with the bitmap right of the value;
//   2: the bitmap in a left column; the value above the middle line and the
//      header below it, both right of the column;
//   3: as 2 with the column on the right and the texts right-aligned.
// The tile is a transparent window: a background whose alpha byte is 0xFF is
// not filled, so its parent shows.

#include "WIDGET.h"

typedef WM_HWIN COMBODISPLAY_Handle;

// Text indexes of a tile.
inline constexpr int COMBODISPLAY_HEADER = 0;
inline constexpr int COMBODISPLAY_FOOTER = 1; // the value text

// Colours, fonts and inner margins (pixels) of a tile.
typedef struct {
    GUI_COLOR BkColor;
    GUI_COLOR HeaderTxtColor;
    GUI_COLOR ValueTxtColor;
    const GUI_FONT* HeaderTxtFont;
    const GUI_FONT* ValueTxtFont;
    U8 topOffset;
    U8 bottomOffset;
    U8 sideOffset;
} COMBODISPLAY_PROPS;

void COMBODISPLAY_Callback(WM_MESSAGE* pMsg);
// A child window of hParent with no texts, layout 0 and the current defaults;
// ExFlags is not used. 0 on failure.
WM_HWIN COMBODISPLAY_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, int NumExtraBytes);
WM_HWIN COMBODISPLAY_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                              int ExFlags, int Id);

// Every setter does nothing for a handle that is not a tile and repaints the
// tile when it changes something.
// x: COMBODISPLAY_HEADER or COMBODISPLAY_FOOTER; s null removes the text.
// Returns -1 for a bad handle or x, 0 when the text changed, 1 when it was
// already that text or could not be stored (the old text stays).
int COMBODISPLAY_SetText(WM_HWIN hObj, int x, const char* s);
void COMBODISPLAY_SetBitmap(WM_HWIN hObj, const GUI_BITMAP* pBitmap); // null is ignored
void COMBODISPLAY_SetAlign(WM_HWIN hObj, int Align);                  // 0..3; others are ignored
// Room reserved for the bitmap, whatever bitmap is set.
void COMBODISPLAY_SetMaxBitmapDimensions(WM_HWIN hObj, int xSize, int ySize);
void COMBODISPLAY_SetBkColor(WM_HWIN hObj, GUI_COLOR Color);
void COMBODISPLAY_SetTextColor(WM_HWIN hObj, GUI_COLOR Color, int x);
void COMBODISPLAY_SetFont(WM_HWIN hObj, const GUI_FONT* pFont, int x);

// Defaults of tiles created later: background 0x000000, both texts 0xFFFFFF
// in GUI_Font6x8, margins 5 top, 5 bottom, 2 at the sides.
void COMBODISPLAY_SetDefaultBkColor(GUI_COLOR Color);
void COMBODISPLAY_SetDefaultTextColor(GUI_COLOR Color, int x);
void COMBODISPLAY_SetDefaultFont(const GUI_FONT* pFont, int x);
