#pragma once
// PROGBAR widget family (bars and gauges): the property sets of the flex and
// gauge painters, the defaults of new bars and the flex painter.

#include "WIDGET.h"

// Colours and font of the flex painter.
typedef struct {
    const GUI_FONT* pFont;
    GUI_COLOR BkColor;
    GUI_COLOR ColorScale;
    GUI_COLOR aColorUpperS[2]; // gradient of the filled part, upper half
    GUI_COLOR aColorLowerS[2]; // gradient of the filled part, lower half
    GUI_COLOR aColorUpperE[2]; // gradient of the remainder, upper half
    GUI_COLOR aColorLowerE[2]; // gradient of the remainder, lower half
    GUI_COLOR ColorFrame;
    GUI_COLOR ColorText;
} PROGBAR_SKINFLEX_PROPS;

// Colours and fonts of the gauge painter.
typedef struct {
    GUI_COLOR bkColor;
    GUI_COLOR scaleColor[2]; // [0] draws the scale arc; [1] is not drawn
    GUI_COLOR scaleMarkColor;
    GUI_COLOR scaleTickColor;
    GUI_COLOR labelArcColor;
    GUI_COLOR labelTextColor;
    const GUI_FONT* labelFont;
    GUI_COLOR unitTextColor;
    const GUI_FONT* unitFont;
    GUI_COLOR arcStartColor; // the value arcs' defaults for all values
    GUI_COLOR arcEndColor;
    GUI_COLOR arcPointerColor;
    GUI_COLOR anchorColor;
    GUI_COLOR anchorFrameColor;
    GUI_COLOR needleOuterColor;
    GUI_COLOR needleInnerColor;
} PROGBAR_SKINTACHO_PROPS;

// Copy into the default data of the flex / gauge painter; index 0 only
// (other indexes and null are ignored).
void PROGBAR_SetDefaultSkinFlexProps(const PROGBAR_SKINFLEX_PROPS* pProps, int Index);
void PROGBAR_SetDefaultSkinTachoProps(const PROGBAR_SKINTACHO_PROPS* pProps, int Index);
// Painter of bars created later; returns the previous one.
WIDGET_DRAW_ITEM_FUNC* PROGBAR_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
// The flex painter; returns 0 (1 when the bar cannot be locked).
int PROGBAR_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);

// The bar window and the calls the widget-property layer and the colour
// action make on it.
typedef WM_HWIN PROGBAR_Handle;
void PROGBAR_Callback(WM_MESSAGE* pMsg);
// The bar's painter (null for a null handle).
WIDGET_DRAW_ITEM_FUNC* PROGBAR_GetSkin(PROGBAR_Handle hObj);
// The gauge painter.
int PROGBAR_DrawSkinTacho(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);
// Start colour of the value arc Index 0..3 of a gauge.
void PROGBAR_SetTachoArcStartColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color);
int PROGBAR_SetUserData(PROGBAR_Handle hObj, const void* pSrc, int NumBytes);
int PROGBAR_GetUserData(PROGBAR_Handle hObj, void* pDest, int NumBytes);
