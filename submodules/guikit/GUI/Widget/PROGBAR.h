#pragma once
// PROGBAR widget family: bars and gauges. A bar carries up to four values in
// Min..Max, a text (the percentage of the value set last unless the caller
// set one), a unit text and the data of its painter: the classic face, the
// flex painter (one bar with a scale band and gradients) or the gauge
// painter (scale, marks, labels, value arcs, arc pointers and needles for
// every value). Values marked "ours" are this kit's choice.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN PROGBAR_Handle;

// Creation flags, kept in the bar's Flags (names ours).
inline constexpr int PROGBAR_CF_VERTICAL = 1 << 0;    // vertical bar
inline constexpr int PROGBAR_CF_SCALE_FAR = 1 << 1;   // flex scale band at the bottom or right
inline constexpr int PROGBAR_CF_USER_TEXT = 1 << 2;   // the text was set by the caller
inline constexpr int PROGBAR_CF_SHOW_VALUES = 1 << 3; // gauge: scale labels
inline constexpr int PROGBAR_CF_SHOW_UNIT = 1 << 4;   // gauge: unit text

inline constexpr int PROGBAR_MAX_VALUES = 4;
inline constexpr int PROGBAR_MAX_NEEDLE_DOTS = 16; // points of a needle that are used

// What the skin frame passes in a draw request's p.
typedef struct {
    int Align;         // the bar's Flags & 3
    int Index;         // 0 the filled part, 1 the remainder
    const char* pText; // the bar text
} PROGBAR_SKIN_INFO;

// The classic face.
typedef struct {
    const GUI_FONT* pFont;
    GUI_COLOR aBarColor[2];  // filled part, remainder
    GUI_COLOR aTextColor[2]; // text over the filled part, over the remainder
} PROGBAR_SKINCLASSIC_PROPS;
typedef PROGBAR_SKINCLASSIC_PROPS PROGBAR_SKINCLASSIC_DATA;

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

// A bar's flex data: the properties, gradient pairs per value, scale band.
typedef struct {
    PROGBAR_SKINFLEX_PROPS skinProps;
    GUI_COLOR barStartUpperColor[PROGBAR_MAX_VALUES][2];
    GUI_COLOR barStartLowerColor[PROGBAR_MAX_VALUES][2];
    GUI_COLOR barEndUpperColor[PROGBAR_MAX_VALUES][2];
    GUI_COLOR barEndLowerColor[PROGBAR_MAX_VALUES][2];
    I8 scaleWidth; // pixels, 0 = no scale band
} PROGBAR_SKINFLEX_DATA;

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

// A needle pointing along +y with the pivot at (0, 0). All its sizes are in
// units of _height, which the gauge maps to its radius.
typedef struct {
    const GUI_POINT* _NeedleDots; // the outline
    U8 _numNeedleDots;            // at most PROGBAR_MAX_NEEDLE_DOTS are used
    U8 _NeedleFrame;              // outline width
    U8 _AnchorRadius;
    U8 _AnchorFrame; // ring width of the anchor
    U8 _height;
} PROGBAR_Needle;

// A bar's gauge data: the properties, angles (degrees, 0 = right,
// counter-clockwise positive; the gauge runs clockwise from start to end),
// scale sizes in pixels and the rings and needle of each value.
typedef struct {
    PROGBAR_SKINTACHO_PROPS skinProps;
    I16 startAngle;
    I16 endAngle;
    I8 scaleWidth;
    I8 scaleMarkLength;
    I8 scaleTickLength;
    I8 labelArcWidth;
    GUI_COLOR arcStartColor[PROGBAR_MAX_VALUES];
    GUI_COLOR arcEndColor[PROGBAR_MAX_VALUES];
    GUI_COLOR arcPointerColor[PROGBAR_MAX_VALUES];
    I8 arcOffset[PROGBAR_MAX_VALUES];
    I8 arcWidth[PROGBAR_MAX_VALUES];
    I8 arcPointerOffset[PROGBAR_MAX_VALUES];
    I8 arcPointerWidth[PROGBAR_MAX_VALUES];
    const PROGBAR_Needle* needle[PROGBAR_MAX_VALUES]; // null = none
} PROGBAR_SKINTACHO_DATA;

void PROGBAR_Callback(WM_MESSAGE* pMsg);

// Creation; 0 when the window or its text cannot be created. numValues is
// cut to PROGBAR_MAX_VALUES; ExFlags are the PROGBAR_CF_ flags.
PROGBAR_Handle PROGBAR_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                  U32 WinFlags, int ExFlags, int Id, unsigned numValues,
                                  int NumExtraBytes);
PROGBAR_Handle PROGBAR_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, unsigned numValues);
PROGBAR_Handle PROGBAR_Create(int x0, int y0, int xSize, int ySize, int Flags);
PROGBAR_Handle PROGBAR_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                     int Flags);
// One value; cb is ignored.
PROGBAR_Handle PROGBAR_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hWinParent,
                                      int x0, int y0, WM_CALLBACK* cb);

// Value Index (ignored beyond the bar's values), clamped to Min..Max. Without
// a caller text the text becomes the value's percentage. Always invalidates.
void PROGBAR_SetValue(PROGBAR_Handle hObj, unsigned Index, int v);
// s: the caller's text from now on; null: the percentage again from the next
// value on. A text that cannot be stored leaves everything as it was.
void PROGBAR_SetText(PROGBAR_Handle hObj, const char* s);
void PROGBAR_SetUnitText(PROGBAR_Handle hObj, const char* s);
// Only when Max > Min; stored values are not clamped again.
void PROGBAR_SetMinMax(PROGBAR_Handle hObj, int Min, int Max);
void PROGBAR_SetTextAlign(PROGBAR_Handle hObj, int Align); // GUI_TA_ horizontal bits
void PROGBAR_SetTextPos(PROGBAR_Handle hObj, int XOff, int YOff);
void PROGBAR_SetShowValues(PROGBAR_Handle hObj, int Show);
void PROGBAR_SetShowUnit(PROGBAR_Handle hObj, int Show);
// Only invalidates: the painter's data holds the fonts.
void PROGBAR_SetFont(PROGBAR_Handle hObj, const GUI_FONT* pFont);
// No effect: the painter's data holds the colours.
void PROGBAR_SetTextColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color);
void PROGBAR_SetBarColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color);

// The painter through the skin frame; the painter's data starts from its
// defaults (earlier settings are lost).
void PROGBAR_SetSkin(PROGBAR_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
// The painter; null for an invalid handle.
WIDGET_DRAW_ITEM_FUNC* PROGBAR_GetSkin(PROGBAR_Handle hObj);
// Painter of bars created later; returns the previous one.
WIDGET_DRAW_ITEM_FUNC* PROGBAR_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
void PROGBAR_SetSkinClassic(PROGBAR_Handle hObj);
void PROGBAR_SetDefaultSkinClassic(void);

// Copy into the default data of the flex / gauge painter; index 0 only
// (other indexes and null are ignored).
void PROGBAR_SetDefaultSkinFlexProps(const PROGBAR_SKINFLEX_PROPS* pProps, int Index);
void PROGBAR_SetDefaultSkinTachoProps(const PROGBAR_SKINTACHO_PROPS* pProps, int Index);

// The bar's own flex properties: 0 success, 1 null argument, -1 when the
// bar's painter is not PROGBAR_DrawSkinFlex.
int PROGBAR_SetSkinFlexProps(PROGBAR_Handle hObj, const PROGBAR_SKINFLEX_PROPS* pProps);
int PROGBAR_GetSkinFlexProps(PROGBAR_Handle hObj, PROGBAR_SKINFLEX_PROPS* pProps);
// Flex bars only; Index 0..3 (others ignored). Start: the filled part,
// end: the remainder, both halves in one flat colour.
void PROGBAR_SetFlexScaleWidth(PROGBAR_Handle hObj, int ScaleWidth);
void PROGBAR_SetFlexBarStartColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color);
void PROGBAR_SetFlexBarEndColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color);

// The bar's own gauge properties: 0 success, 1 null argument, -1 when the
// bar's painter is not PROGBAR_DrawSkinTacho.
int PROGBAR_SetSkinTachoProps(PROGBAR_Handle hObj, const PROGBAR_SKINTACHO_PROPS* pProps);
int PROGBAR_GetSkinTachoProps(PROGBAR_Handle hObj, PROGBAR_SKINTACHO_PROPS* pProps);
// Gauges only; per-value setters take Index 0..3 (others ignored).
void PROGBAR_SetTachoStartAngle(PROGBAR_Handle hObj, int StartAngle);
void PROGBAR_SetTachoEndAngle(PROGBAR_Handle hObj, int EndAngle);
void PROGBAR_SetTachoScaleWidth(PROGBAR_Handle hObj, int ScaleWidth);
void PROGBAR_SetTachoScaleMarkLength(PROGBAR_Handle hObj, int ScaleMarkLength);
void PROGBAR_SetTachoScaleTickLength(PROGBAR_Handle hObj, int ScaleTickLength);
void PROGBAR_SetTachoLabelArcWidth(PROGBAR_Handle hObj, int LabelArcWidth);
void PROGBAR_SetTachoArcOffset(PROGBAR_Handle hObj, unsigned Index, int ArcOffset);
void PROGBAR_SetTachoArcWidth(PROGBAR_Handle hObj, unsigned Index, int ArcWidth);
void PROGBAR_SetTachoArcPointerOffset(PROGBAR_Handle hObj, unsigned Index, int ArcPointerOffset);
void PROGBAR_SetTachoArcPointerWidth(PROGBAR_Handle hObj, unsigned Index, int ArcPointerWidth);
void PROGBAR_SetTachoArcStartColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color);
void PROGBAR_SetTachoArcEndColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color);
void PROGBAR_SetTachoArcPointerColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color);
// The needle must outlive the bar.
void PROGBAR_SetTachoNeedle(PROGBAR_Handle hObj, unsigned Index, const PROGBAR_Needle* pNeedle);

// The user bytes behind the object; results as WM_SetUserData / WM_GetUserData.
int PROGBAR_SetUserData(PROGBAR_Handle hObj, const void* pSrc, int NumBytes);
int PROGBAR_GetUserData(PROGBAR_Handle hObj, void* pDest, int NumBytes);

// The painters; return 0 (1 when the bar cannot be locked). Colours whose
// alpha byte is 0xFF are not drawn.
int PROGBAR_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);
int PROGBAR_DrawSkinTacho(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);
