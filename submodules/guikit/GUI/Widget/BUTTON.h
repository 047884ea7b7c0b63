#pragma once
// BUTTON widget family: push buttons with an upper and a lower text line,
// per-button flex faces with cut corners, a latching mode, word wrap and an
// inset face, plus the stock operations of the kit's button.

#include "WIDGET.h"

typedef WM_HWIN BUTTON_Handle;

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

// Face states of the flex sets (the painter's ItemIndex).
inline constexpr int BUTTON_SKINFLEX_PI_PRESSED = 0;
inline constexpr int BUTTON_SKINFLEX_PI_FOCUSSED = 1;
inline constexpr int BUTTON_SKINFLEX_PI_ENABLED = 2;
inline constexpr int BUTTON_SKINFLEX_PI_DISABLED = 3;
inline constexpr int BUTTON_SKINFLEX_NUM_STATES = 4;

// Colour indexes of the text and background colours.
inline constexpr unsigned BUTTON_CI_UNPRESSED = 0;
inline constexpr unsigned BUTTON_CI_PRESSED = 1;
inline constexpr unsigned BUTTON_CI_DISABLED = 2;
inline constexpr unsigned BUTTON_CI_NUM = 3;

// Indexes of the draw objects (bitmaps).
inline constexpr unsigned BUTTON_BI_UNPRESSED = 0;
inline constexpr unsigned BUTTON_BI_PRESSED = 1;
inline constexpr unsigned BUTTON_BI_DISABLED = 2;

// The pressed state bit of a button.
inline constexpr U16 BUTTON_STATE_PRESSED = WIDGET_STATE_USER0;
// Extra create flag (ours): a latching button, created pressed.
inline constexpr int BUTTON_CF_TOGGLE = 0x1000;

// Drawing callback of a self-draw object.
typedef GUI_DRAW_SELF_CB BUTTON_DRAW_SELF_CB;

// ---------------------------------------------------------------------------
// Creation: 0 when the window cannot be created.
// ---------------------------------------------------------------------------
void BUTTON_Callback(WM_MESSAGE* pMsg);
BUTTON_Handle BUTTON_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, int NumExtraBytes);
BUTTON_Handle BUTTON_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                              int ExFlags, int Id);
BUTTON_Handle BUTTON_Create(int x0, int y0, int xSize, int ySize, int Id, int Flags);
BUTTON_Handle BUTTON_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                   int Flags);
// Position = the row's plus (x0, y0); ExFlags = the row's Flags; text pName;
// cb is not used.
BUTTON_Handle BUTTON_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hWinParent,
                                    int x0, int y0, WM_CALLBACK* cb);

// ---------------------------------------------------------------------------
// Texts: 0 stored, 1 out of kit memory (old text kept) or a bad handle.
// ---------------------------------------------------------------------------
int BUTTON_SetText(BUTTON_Handle hObj, const char* s);
int BUTTON_SetLowerText(BUTTON_Handle hObj, const char* s);
// Copies at most MaxLen - 1 bytes and a terminator ("" without text);
// MaxLen <= 0 copies nothing.
void BUTTON_GetText(BUTTON_Handle hObj, char* pBuffer, int MaxLen);
// Not implemented: print "not implemented" and return 0.
int BUTTON_GetLowerText(BUTTON_Handle hObj, char* pBuffer, int MaxLen);
GUI_COLOR BUTTON_GetLowerTextColor(BUTTON_Handle hObj, unsigned Index);
int BUTTON_GetLowerTextAlign(BUTTON_Handle hObj);

// ---------------------------------------------------------------------------
// Appearance (a bad handle does nothing; getters answer 0)
// ---------------------------------------------------------------------------
void BUTTON_SetFont(BUTTON_Handle hObj, const GUI_FONT* pFont);
const GUI_FONT* BUTTON_GetFont(BUTTON_Handle hObj);
void BUTTON_SetLowerFont(BUTTON_Handle hObj, const GUI_FONT* pFont);
void BUTTON_SetTextAlign(BUTTON_Handle hObj, int Align);
int BUTTON_GetTextAlign(BUTTON_Handle hObj); // -1 for a bad handle
void BUTTON_SetLowerTextAlign(BUTTON_Handle hObj, int Align);
void BUTTON_SetTextOffset(BUTTON_Handle hObj, int xPos, int yPos);
void BUTTON_SetLowerTextOffset(BUTTON_Handle hObj, int xPos, int yPos);
void BUTTON_SetLowerTextHeight(BUTTON_Handle hObj, int Height);
void BUTTON_SetWrapMode(BUTTON_Handle hObj, GUI_WRAPMODE WrapMode);
// Index 0..2, others ignored; invalidate only on a change.
void BUTTON_SetTextColor(BUTTON_Handle hObj, unsigned Index, GUI_COLOR Color);
void BUTTON_SetBkColor(BUTTON_Handle hObj, unsigned Index, GUI_COLOR Color);
// Index 0..2; always invalidates.
void BUTTON_SetLowerTextColor(BUTTON_Handle hObj, unsigned Index, GUI_COLOR Color);
GUI_COLOR BUTTON_GetTextColor(BUTTON_Handle hObj, unsigned Index);
GUI_COLOR BUTTON_GetBkColor(BUTTON_Handle hObj, unsigned Index);
void BUTTON_SetFrameColor(BUTTON_Handle hObj, GUI_COLOR Color);
GUI_COLOR BUTTON_GetFrameColor(BUTTON_Handle hObj);
// The previous colour when it differed from Color, else 0.
GUI_COLOR BUTTON_SetFocusColor(BUTTON_Handle hObj, GUI_COLOR Color);
// Inset of the painted face from the window edges.
void BUTTON_SetClickArea(BUTTON_Handle hObj, int xDiff, int yDiff);
// Stored only; no painter reads them.
void BUTTON_SetSeparator(BUTTON_Handle hObj, char Separator, U8 NumberOfFont);
void BUTTON_SetLowerSeparator(BUTTON_Handle hObj, char Separator, U8 NumberOfFont);

// ---------------------------------------------------------------------------
// Bitmaps by index 0 unpressed, 1 pressed, 2 disabled (others ignored); a
// null pointer clears the index. The object is drawn at its offset.
// ---------------------------------------------------------------------------
void BUTTON_SetBitmap(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP* pBitmap);
void BUTTON_SetBitmapEx(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP* pBitmap, int x,
                        int y);
void BUTTON_SetBMP(BUTTON_Handle hObj, unsigned Index, const void* pBitmap);
void BUTTON_SetBMPEx(BUTTON_Handle hObj, unsigned Index, const void* pBitmap, int x, int y);
void BUTTON_SetStreamedBitmap(BUTTON_Handle hObj, unsigned Index, const void* pBitmap);
void BUTTON_SetStreamedBitmapEx(BUTTON_Handle hObj, unsigned Index, const void* pBitmap, int x,
                                int y);
void BUTTON_SetSelfDraw(BUTTON_Handle hObj, unsigned Index, BUTTON_DRAW_SELF_CB* pDraw);
void BUTTON_SetSelfDrawEx(BUTTON_Handle hObj, unsigned Index, BUTTON_DRAW_SELF_CB* pDraw, int x,
                          int y);
// The data of the index's draw object; null when none.
const GUI_BITMAP* BUTTON_GetBitmap(BUTTON_Handle hObj, unsigned Index);
// Kit-internal: takes ownership of hDrawObj (freed for a bad handle or index).
void BUTTON__SetDrawObj(BUTTON_Handle hObj, unsigned Index, GUI_DRAW_HANDLE hDrawObj);

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
void BUTTON_SetPressed(BUTTON_Handle hObj, int State);
int BUTTON_IsPressed(BUTTON_Handle hObj); // 1 pressed, else 0
// Non-zero: latching; the button stays pressed after a release.
void BUTTON_SetToggleMode(BUTTON_Handle hObj, int Mode);
void BUTTON_SetState(BUTTON_Handle hObj, int State);
void BUTTON_SetFocussable(BUTTON_Handle hObj, int State);
// Touch handlers of all buttons: react on level (the default) or on touch.
void BUTTON_SetReactOnLevel(void);
void BUTTON_SetReactOnTouch(void);

// User bytes behind the object; return the bytes copied.
int BUTTON_SetUserData(BUTTON_Handle hObj, const void* pSrc, int NumBytes);
int BUTTON_GetUserData(BUTTON_Handle hObj, void* pDest, int NumBytes);

// ---------------------------------------------------------------------------
// Skins
// ---------------------------------------------------------------------------
// The button is painted by pfDrawSkin with the commands 5, 6, 18, 10.
void BUTTON_SetSkin(BUTTON_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
// Painter of buttons created later; returns the previous one.
WIDGET_DRAW_ITEM_FUNC* BUTTON_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
void BUTTON_SetSkinClassic(BUTTON_Handle hObj);
void BUTTON_SetDefaultSkinClassic(void);
// Copy a whole set into / out of the shared default set of state Index 0..3
// (other indexes ignored); buttons on the shared set show it at their next
// repaint.
void BUTTON_SetSkinFlexProps(const BUTTON_SKINFLEX_PROPS* pProps, int Index);
void BUTTON_GetSkinFlexProps(BUTTON_SKINFLEX_PROPS* pProps, int Index);
// Gives one button its own copy of state Index 0..3; out of memory: nothing
// changes.
void BUTTON_SetWidgetSkinFlexProps(BUTTON_Handle hObj, const BUTTON_SKINFLEX_PROPS* pProps,
                                   int Index);
// The flex painter; returns 0.
int BUTTON_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);
// The rectangle, in window coordinates, that the flex painter draws the
// upper text into in the face state the button shows now (ours): 0; 1 for a
// null pointer, a bad handle or a button the flex painter does not paint.
int BUTTON_GetSkinFlexTextRect(BUTTON_Handle hObj, GUI_RECT* pRect);

// ---------------------------------------------------------------------------
// Defaults of buttons created later
// ---------------------------------------------------------------------------
void BUTTON_SetDefaultFont(const GUI_FONT* pFont);
const GUI_FONT* BUTTON_GetDefaultFont(void);
// Index 0..2 (others ignored); the getters answer GUI_INVALID_COLOR above 2.
void BUTTON_SetDefaultTextColor(GUI_COLOR Color, unsigned Index);
void BUTTON_SetDefaultBkColor(GUI_COLOR Color, unsigned Index);
GUI_COLOR BUTTON_GetDefaultTextColor(unsigned Index);
GUI_COLOR BUTTON_GetDefaultBkColor(unsigned Index);
void BUTTON_SetDefaultTextAlign(int Align);
int BUTTON_GetDefaultTextAlign(void);
GUI_COLOR BUTTON_SetDefaultFocusColor(GUI_COLOR Color); // returns the previous one
