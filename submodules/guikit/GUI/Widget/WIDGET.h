#pragma once
// Widget core of the GUI kit: the WIDGET base every widget object starts with,
// state bits, frame effects, skins, item drawing and the class helpers.
// Values marked "ours" are this kit's choice; all others are fixed.

#include "DIALOG.h"
#include "GUI_ARRAY.h"
#include "GUI_DRAW.h"
#include "WM.h"

// Frame painters of an effect (rectangles in window coordinates).
typedef struct {
    int EffectSize;
    void (*pfDrawUpRect)(const GUI_RECT* pRect);   // raised
    void (*pfDrawDownRect)(const GUI_RECT* pRect); // sunken
    void (*pfDrawFlatRect)(const GUI_RECT* pRect); // optional, may be null
} WIDGET_EFFECT;

extern const WIDGET_EFFECT WIDGET_Effect_None;   // size 0, draws no frames
extern const WIDGET_EFFECT WIDGET_Effect_Simple; // size 1
extern const WIDGET_EFFECT WIDGET_Effect_3D;     // size 2

typedef struct {
    WM_Obj Win;
    const WIDGET_EFFECT* pEffect;
    I16 Id;
    U16 State;
} WIDGET;

// State bits
inline constexpr U16 WIDGET_STATE_FOCUS = 0x1;
inline constexpr U16 WIDGET_STATE_VERTICAL = 0x8;
inline constexpr U16 WIDGET_STATE_FOCUSSABLE = 0x10;
inline constexpr U16 WIDGET_STATE_USER0 = 0x100;
inline constexpr U16 WIDGET_STATE_USER1 = 0x200;

// Item drawing
typedef struct {
    WM_HWIN hWin;
    int Cmd;
    int ItemIndex;
    int x0, y0, x1, y1;
    void* p;
} WIDGET_ITEM_DRAW_INFO;

typedef int WIDGET_DRAW_ITEM_FUNC(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);

inline constexpr int WIDGET_ITEM_CREATE = 0;
inline constexpr int WIDGET_ITEM_DRAW = 1;
inline constexpr int WIDGET_ITEM_DRAW_BACKGROUND = 5;
inline constexpr int WIDGET_ITEM_DRAW_BITMAP = 6;
inline constexpr int WIDGET_ITEM_DRAW_FOCUS = 10;
inline constexpr int WIDGET_ITEM_DRAW_FRAME = 11;
inline constexpr int WIDGET_ITEM_DRAW_SHAFT = 15;
inline constexpr int WIDGET_ITEM_DRAW_TEXT = 18;
inline constexpr int WIDGET_ITEM_DRAW_THUMB = 19;
inline constexpr int WIDGET_ITEM_DRAW_TICKS = 20;
inline constexpr int WIDGET_ITEM_GET_XSIZE = 26;
inline constexpr int WIDGET_ITEM_GET_YSIZE = 27;

// A skin: paint and create functions and the skin's private data.
typedef struct {
    void (*pfPaint)(WM_HWIN hObj);
    void (*pfCreate)(WM_HWIN hObj);
    const void* pPrivate;
} WIDGET_SKIN;

// Effect colours (ours): 0 outer light, 1 inner light, 2 outer dark,
// 3 inner dark, 4 flat frame. The simple effect draws raised frames in
// colour 0 and sunken ones in colour 2.
inline constexpr int WIDGET_EFFECT_NUM_COLORS = 5; // ours

void WIDGET__Init(WIDGET* pWidget, int Id, U16 State);
// 0 when the message was consumed: WM_GET_ID answered, WM_SET_FOCUS kept in
// the focus bit, pointer and key messages of a disabled widget swallowed;
// a press focuses a focussable widget; 1 otherwise.
int WIDGET_HandleActive(WM_HWIN hObj, WM_MESSAGE* pMsg);
// State changes invalidate; AndState clears the given bits.
void WIDGET_SetState(WM_HWIN hObj, int State);
int WIDGET_GetState(WM_HWIN hObj);
void WIDGET_OrState(WM_HWIN hObj, int State);
void WIDGET_AndState(WM_HWIN hObj, int State);
// Returns the previous default.
const WIDGET_EFFECT* WIDGET_SetDefaultEffect(const WIDGET_EFFECT* pEffect);
const WIDGET_EFFECT* WIDGET_GetDefaultEffect(void);
void WIDGET_SetEffect(WM_HWIN hObj, const WIDGET_EFFECT* pEffect); // ours
void WIDGET_SetEffectColor_Simple(unsigned Index, GUI_COLOR Color);
void WIDGET_SetEffectColor_3D(unsigned Index, GUI_COLOR Color);
int WIDGET_GetEffectSize(WM_HWIN hObj); // ours

// Kit-internal class helpers: creation of a widget window with the object
// size and user bytes, its object, its inside rectangle (window coordinates,
// without the effect frame) and the frame painting.
WM_HWIN WIDGET__Create(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                       WM_CALLBACK* cb, int ObjSize, int NumUserBytes, int Id, U16 State);
WIDGET* WIDGET__GetObj(WM_HWIN hObj, WM_CALLBACK* cb); // null unless hObj is of that class
void WIDGET__GetInsideRect(WM_HWIN hObj, GUI_RECT* pRect);
void WIDGET__DrawEffect(WM_HWIN hObj, int Sunken);
// Pointer input as a widget sees it (kit-internal): a press or release
// (from WM_PID_STATE_CHANGED), a move while pressed, or the pointer leaving
// (WM_TOUCH without data); x, y in window coordinates.
enum {
    WIDGET_POINTER_NONE,
    WIDGET_POINTER_PRESS,
    WIDGET_POINTER_RELEASE,
    WIDGET_POINTER_MOVE,
    WIDGET_POINTER_LEFT
};
int WIDGET__GetPointer(const WM_MESSAGE* pMsg, int* pX, int* pY);
// The handlers of a widget class (kit-internal). WIDGET__Dispatch runs
// WIDGET_HandleActive, then: WM_PAINT to pfPaint, pointer messages to
// pfPointer, WM_DELETE to pfDelete, everything else (and what a class leaves
// null) to WM_DefaultProc. Nothing happens when hWin is not of the class.
typedef struct {
    WM_CALLBACK* cbClass;
    void (*pfPaint)(WM_HWIN hObj);
    void (*pfPointer)(WM_HWIN hObj, const WM_MESSAGE* pMsg);
    void (*pfDelete)(WM_HWIN hObj);
} WIDGET_CLASS;
void WIDGET__Dispatch(WM_MESSAGE* pMsg, const WIDGET_CLASS* pClass);
// A create row's window through the class's create function, at the row's
// position plus (x0, y0) with ExFlags = the row's Flags.
typedef WM_HWIN WIDGET_CREATE_USER_FUNC(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                        U32 WinFlags, int ExFlags, int Id, int NumExtraBytes);
WM_HWIN WIDGET__CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                               int y0, WIDGET_CREATE_USER_FUNC* pfCreate);
// Copies at most MaxLen - 1 bytes of s without splitting a UTF-8 character
// and terminates; returns the bytes copied (MaxLen <= 0 copies nothing).
int WIDGET__CopyText(char* pBuffer, int MaxLen, const char* s);
// Number of UTF-8 characters.
int WIDGET__NumChars(const char* s);
