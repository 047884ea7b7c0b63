#pragma once
// BUTTON widget family: the flex face's property sets, the defaults of new
// buttons and the flex painter.

#include "WIDGET.h"

// One face state of the flex painter.
typedef struct {
    GUI_COLOR aColorFrame[3]; // outer frame line, inner frame line, corner fill
    GUI_COLOR aColorUpper[2]; // top and bottom colour of the upper half gradient
    GUI_COLOR aColorLower[2]; // top and bottom colour of the lower half gradient
    U16 radius;               // size of the corner cut in pixels
    U8 shapeLeftTop : 1;      // the corners that are cut
    U8 shapeRightTop : 1;
    U8 shapeLeftBottom : 1;
    U8 shapeRightBottom : 1;
} BUTTON_SKINFLEX_PROPS;

// Face states of the shared flex sets.
inline constexpr int BUTTON_SKINFLEX_PI_PRESSED = 0;
inline constexpr int BUTTON_SKINFLEX_PI_FOCUSSED = 1;
inline constexpr int BUTTON_SKINFLEX_PI_ENABLED = 2;
inline constexpr int BUTTON_SKINFLEX_PI_DISABLED = 3;
inline constexpr int BUTTON_SKINFLEX_NUM_STATES = 4;

// Colour indexes of the default text and background colours.
inline constexpr unsigned BUTTON_CI_UNPRESSED = 0;
inline constexpr unsigned BUTTON_CI_PRESSED = 1;
inline constexpr unsigned BUTTON_CI_DISABLED = 2;

// Copies a whole set into the shared default set of state Index 0..3
// (other indexes ignored); buttons on the shared set show it at their next
// repaint.
void BUTTON_SetSkinFlexProps(const BUTTON_SKINFLEX_PROPS* pProps, int Index);
// Defaults of buttons created later; Index 0..2 (others ignored).
void BUTTON_SetDefaultTextColor(GUI_COLOR Color, unsigned Index);
void BUTTON_SetDefaultBkColor(GUI_COLOR Color, unsigned Index);
void BUTTON_SetDefaultFont(const GUI_FONT* pFont);
// Painter of buttons created later; returns the previous one.
WIDGET_DRAW_ITEM_FUNC* BUTTON_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
// The flex painter; returns 0.
int BUTTON_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);

// Bitmap slots of a button.
inline constexpr unsigned BUTTON_BI_UNPRESSED = 0;
inline constexpr unsigned BUTTON_BI_PRESSED = 1;
inline constexpr unsigned BUTTON_BI_DISABLED = 2;

// The button class's window callback: a window whose callback this is, is a button.
void BUTTON_Callback(WM_MESSAGE* pMsg);
// Text of the button (UTF-8); 0 done, 1 failed.
int BUTTON_SetText(WM_HWIN hObj, const char* s);
// Bitmap of slot Index at (x, y) within the button; a null bitmap clears the slot.
void BUTTON_SetBitmapEx(WM_HWIN hObj, unsigned Index, const GUI_BITMAP* pBitmap, int x, int y);
