#pragma once
// SLIDER widget: a value Min..Max on a shaft with ticks and a thumb. The thumb
// can be hidden (the slider then only shows its shaft and keeps its value
// under touch), pointed or round; ticks are drawn with the thumb. Touch
// snaps to the ticks. Null handles do nothing; getters return 0.
// Notifications to the parent: 1 clicked, 2 released (both only while
// visible), 5 value changed.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN SLIDER_Handle;

// One state of the flex painter.
typedef struct {
    GUI_COLOR aColorFrame[2];
    GUI_COLOR aColorInner[2];
    GUI_COLOR aColorShaft[3];
    GUI_COLOR ColorTick;
    GUI_COLOR ColorFocus;
    int TickSize;  // pixels
    int ShaftSize; // pixels
} SLIDER_SKINFLEX_PROPS;

// Indexes of the two shared sets.
inline constexpr int SLIDER_SKINFLEX_PI_PRESSED = 0;
inline constexpr int SLIDER_SKINFLEX_PI_UNPRESSED = 1;

// What a painter gets in the draw request's p.
typedef struct {
    int Width; // thumb size along the shaft
    int Size;  // usable length of the shaft
    I8 NumTicks;
    U8 IsPressed;
    U8 IsVertical;
    U8 CircleThumb;
} SLIDER_SKINFLEX_INFO;

typedef struct {
    WIDGET_DRAW_ITEM_FUNC* pfDrawSkin;
} SLIDER_SKIN_PRIVATE;

typedef struct {
    GUI_COLOR BkColor; // the classic face's colours
    GUI_COLOR BarColor;
    GUI_COLOR FocusColor;
    GUI_COLOR TickColor;
    SLIDER_SKIN_PRIVATE SkinPrivate;
} SLIDER_PROPS;

// State bits
inline constexpr U16 SLIDER_STATE_FOCUS = WIDGET_STATE_FOCUS;
inline constexpr U16 SLIDER_STATE_VERTICAL = WIDGET_STATE_VERTICAL;
inline constexpr U16 SLIDER_STATE_PRESSED = WIDGET_STATE_USER0;
inline constexpr U16 SLIDER_STATE_CIRCLE = WIDGET_STATE_USER1;
// ExFlags of the create functions
inline constexpr int SLIDER_CF_HORIZONTAL = 0;
inline constexpr int SLIDER_CF_VERTICAL = WIDGET_STATE_VERTICAL;
// Flags bit 0: the thumb is shown.
inline constexpr int SLIDER_FLAG_SHOW_THUMB = 0x1;
// Thumb types of SLIDER_SetSkinFlexThumbType
inline constexpr int SLIDER_THUMB_POINTED = 0;
inline constexpr int SLIDER_THUMB_CIRCLE = 1;

// Properties of new sliders, the default skin and the two skins (the flex
// frame's private data is the painter in SLIDER__DefaultProps).
extern SLIDER_PROPS SLIDER__DefaultProps;
extern const WIDGET_SKIN* SLIDER__pSkinDefault;
extern const WIDGET_SKIN SLIDER__Skin;
extern const WIDGET_SKIN SLIDER__SkinClassic;

void SLIDER_Callback(WM_MESSAGE* pMsg);
// Range 0..100, Width 8, automatic ticks, thumb hidden; 0 on failure.
SLIDER_Handle SLIDER_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, int NumExtraBytes);
SLIDER_Handle SLIDER_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                              int ExFlags, int Id);
SLIDER_Handle SLIDER_Create(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                            int WinFlags, int SpecialFlags);
SLIDER_Handle SLIDER_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hWinParent,
                                    int x0, int y0, WM_CALLBACK* cb);

// Value, clamped to the range; a change invalidates and (with enableCb)
// notifies 5.
void SLIDER_SetValue(SLIDER_Handle hObj, int v);
void SLIDER_SetValueEx(SLIDER_Handle hObj, int v, int enableCb);
int SLIDER_GetValue(SLIDER_Handle hObj);
// One step within the range.
void SLIDER_Inc(SLIDER_Handle hObj);
void SLIDER_Dec(SLIDER_Handle hObj);
// Max below Min becomes Min; the value is pulled into the range silently.
void SLIDER_SetRange(SLIDER_Handle hObj, int Min, int Max);
void SLIDER_SetNumTicks(SLIDER_Handle hObj, int NumTicks); // negative ignored
void SLIDER_SetWidth(SLIDER_Handle hObj, int Width);
void SLIDER_ShowThumb(SLIDER_Handle hObj, int show);
// SLIDER_THUMB_POINTED or SLIDER_THUMB_CIRCLE; other values are ignored.
void SLIDER_SetSkinFlexThumbType(SLIDER_Handle hObj, int thumbType);

// Colours of the classic face; GUI_INVALID_COLOR as background makes the
// slider transparent.
void SLIDER_SetBkColor(SLIDER_Handle hObj, GUI_COLOR Color);
void SLIDER_SetBarColor(SLIDER_Handle hObj, GUI_COLOR Color);
void SLIDER_SetTickColor(SLIDER_Handle hObj, GUI_COLOR Color);
// Returns the previous colour when it changed, else 0.
GUI_COLOR SLIDER_SetFocusColor(SLIDER_Handle hObj, GUI_COLOR Color);
GUI_COLOR SLIDER_GetBkColor(SLIDER_Handle hObj);
GUI_COLOR SLIDER_GetBarColor(SLIDER_Handle hObj);
GUI_COLOR SLIDER_GetTickColor(SLIDER_Handle hObj);
GUI_COLOR SLIDER_GetFocusColor(SLIDER_Handle hObj);
void SLIDER_SetDefaultBkColor(GUI_COLOR Color);
void SLIDER_SetDefaultBarColor(GUI_COLOR Color);
void SLIDER_SetDefaultTickColor(GUI_COLOR Color);
GUI_COLOR SLIDER_SetDefaultFocusColor(GUI_COLOR Color); // returns the previous one
GUI_COLOR SLIDER_GetDefaultBkColor(void);
GUI_COLOR SLIDER_GetDefaultBarColor(void);
GUI_COLOR SLIDER_GetDefaultTickColor(void);
GUI_COLOR SLIDER_GetDefaultFocusColor(void);

// Skins: the flex frame with a painter, or the classic face.
void SLIDER_SetSkin(SLIDER_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
WIDGET_DRAW_ITEM_FUNC* SLIDER_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin); // the previous
void SLIDER_SetSkinClassic(SLIDER_Handle hObj);
void SLIDER_SetDefaultSkinClassic(void);
// Copies a whole set into / out of the shared set Index 0..1 (others ignored).
void SLIDER_SetSkinFlexProps(const SLIDER_SKINFLEX_PROPS* pProps, int Index);
void SLIDER_GetSkinFlexProps(SLIDER_SKINFLEX_PROPS* pProps, int Index);
// The flex painter; returns 0.
int SLIDER_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);

// User bytes behind the object; return the bytes copied.
int SLIDER_SetUserData(SLIDER_Handle hObj, const void* pSrc, int NumBytes);
int SLIDER_GetUserData(SLIDER_Handle hObj, void* pDest, int NumBytes);
