#pragma once
// LISTBOX widget: a list of text items with cached item layout, automatic
// scroll bars (the window's scroll bars), keys, disabled items,
// multi-selection, a selection frame, text and frame indents and
// word-wrapped item texts. Null handles do nothing; getters return 0 unless
// said otherwise. Notifications go to the owner (the parent unless set) as
// WM_NOTIFY_PARENT with the list box as source: 1 clicked, 2 released,
// 3 moved out, 4 selection changed, 10 scroll position changed, 11 focus
// lost; a child's 16 is passed on. Unused keys go to the owner as
// WM_NOTIFY_OWNER_KEY.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN LISTBOX_Handle;

// Colour indexes of the item backgrounds and texts.
inline constexpr unsigned LISTBOX_CI_UNSEL = 0;
inline constexpr unsigned LISTBOX_CI_SEL = 1;
inline constexpr unsigned LISTBOX_CI_SELFOCUS = 2;
inline constexpr unsigned LISTBOX_CI_DISABLED = 3;
inline constexpr int LISTBOX_NUM_COLORS = 4;
inline constexpr int LISTBOX_NUM_SCROLLBAR_COLORS = 3;

// Flags bits
inline constexpr U8 LISTBOX_SF_AUTOSCROLLBAR_H = 0x1;
inline constexpr U8 LISTBOX_SF_AUTOSCROLLBAR_V = 0x2;
inline constexpr U8 LISTBOX_SF_MULTISEL = 0x4;
inline constexpr U8 LISTBOX_SF_SELFRAME = 0x8;

// Item status bits
inline constexpr U8 LISTBOX_ITEM_SELECTED = 0x1; // in multi-selection
inline constexpr U8 LISTBOX_ITEM_DISABLED = 0x2;

typedef struct {
    const GUI_FONT* pFont;
    U16 ScrollStepH; // pixels per horizontal key step
    GUI_COLOR aBackColor[LISTBOX_NUM_COLORS];
    GUI_COLOR aTextColor[LISTBOX_NUM_COLORS];
    GUI_COLOR aScrollbarColor[LISTBOX_NUM_SCROLLBAR_COLORS]; // GUI_INVALID_COLOR: the bar's own
    I16 Align;                                               // of the item text
    U16 ScrollSpacing; // indent of the selection frame's left edge
    U16 TextSpacing;   // indent of the item text
} LISTBOX_PROPS;

// One item: cached sizes (0 = to be measured) and top position (-1 = to be
// computed), the status and the zero-terminated text, which runs on past
// acText's declared size.
typedef struct {
    U16 xSize, ySize;
    I32 ItemPosY;
    U8 Status;
    char acText[1];
} LISTBOX_ITEM;

// Properties of new list boxes.
extern LISTBOX_PROPS LISTBOX_DefaultProps;

void LISTBOX_Callback(WM_MESSAGE* pMsg);
// ppText: null-terminated array of item texts, or null. 0 on failure.
LISTBOX_Handle LISTBOX_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                  U32 WinFlags, int ExFlags, int Id, const char* const* ppText,
                                  int NumExtraBytes);
LISTBOX_Handle LISTBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, const char* const* ppText);
LISTBOX_Handle LISTBOX_Create(const char* const* ppText, int x0, int y0, int xSize, int ySize,
                              int Flags);
LISTBOX_Handle LISTBOX_CreateAsChild(const char* const* ppText, WM_HWIN hWinParent, int x0, int y0,
                                     int xSize, int ySize, int Flags);
LISTBOX_Handle LISTBOX_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hWinParent,
                                      int x0, int y0, WM_CALLBACK* cb);

// Items. An item that cannot be allocated is not added.
void LISTBOX_AddString(LISTBOX_Handle hObj, const char* s);
void LISTBOX_AddStringH(LISTBOX_Handle hObj, GUI_HMEM hString); // text from a kit-heap block
void LISTBOX_InsertString(LISTBOX_Handle hObj, const char* s,
                          unsigned Index); // beyond the end appends
void LISTBOX_SetString(LISTBOX_Handle hObj, const char* s, unsigned Index);
// The selection is cleared when it was that item and moves up when below.
void LISTBOX_DeleteItem(LISTBOX_Handle hObj, unsigned Index);
// Appends the texts of the null-terminated array; existing items stay.
void LISTBOX_SetText(LISTBOX_Handle hObj, const char* const* ppText);
unsigned LISTBOX_GetNumItems(LISTBOX_Handle hObj);
// At most MaxSize - 1 bytes and a terminator, never splitting a UTF-8
// character; nothing for MaxSize <= 0 or a bad index. Returns the bytes copied.
int LISTBOX_GetItemText(LISTBOX_Handle hObj, unsigned Index, char* pBuffer, int MaxSize);

// Selection: negative, disabled or (for SetSel) out of range items mean no
// selection / are ignored; a change scrolls it into view and notifies 4.
void LISTBOX_SetSel(LISTBOX_Handle hObj, int NewSel);
int LISTBOX_GetSel(LISTBOX_Handle hObj); // -1 for none or a null handle
// The next / previous enabled item; without one the view scrolls one item.
void LISTBOX_IncSel(LISTBOX_Handle hObj);
void LISTBOX_DecSel(LISTBOX_Handle hObj);
// Returns 1 when the key was used.
int LISTBOX_AddKey(LISTBOX_Handle hObj, int Key);

// Multi-selection and disabled items.
void LISTBOX_SetMulti(LISTBOX_Handle hObj, int Mode);
int LISTBOX_GetMulti(LISTBOX_Handle hObj);
void LISTBOX_SetItemSel(LISTBOX_Handle hObj, unsigned Index, int OnOff);
int LISTBOX_GetItemSel(LISTBOX_Handle hObj, unsigned Index); // 0 without multi-selection
void LISTBOX_SetItemDisabled(LISTBOX_Handle hObj, unsigned Index, int OnOff);
int LISTBOX_GetItemDisabled(LISTBOX_Handle hObj, unsigned Index);

// Appearance.
void LISTBOX_SetFont(LISTBOX_Handle hObj, const GUI_FONT* pFont);
const GUI_FONT* LISTBOX_GetFont(LISTBOX_Handle hObj);
void LISTBOX_SetTextAlign(LISTBOX_Handle hObj, int Align);
int LISTBOX_GetTextAlign(LISTBOX_Handle hObj);
void LISTBOX_SetBkColor(LISTBOX_Handle hObj, unsigned Index, GUI_COLOR Color);
// Returns Color, GUI_INVALID_COLOR for a bad index or a null handle.
GUI_COLOR LISTBOX_SetTextColor(LISTBOX_Handle hObj, unsigned Index, GUI_COLOR Color);
void LISTBOX_SetScrollbarColor(LISTBOX_Handle hObj, unsigned Index, GUI_COLOR Color);
void LISTBOX_SetScrollbarWidth(LISTBOX_Handle hObj, unsigned Width); // 0: the kit's default
void LISTBOX_SetItemSpacing(LISTBOX_Handle hObj, unsigned Value);
unsigned LISTBOX_GetItemSpacing(LISTBOX_Handle hObj);
void LISTBOX_SetScrollStepH(LISTBOX_Handle hObj, int Value);
int LISTBOX_GetScrollStepH(LISTBOX_Handle hObj);
// Switching one off also removes that scroll bar.
void LISTBOX_SetAutoScrollH(LISTBOX_Handle hObj, int State);
void LISTBOX_SetAutoScrollV(LISTBOX_Handle hObj, int State);
// Null restores LISTBOX_OwnerDraw.
void LISTBOX_SetOwnerDraw(LISTBOX_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawItem);
void LISTBOX_SetOwner(LISTBOX_Handle hObj, WM_HWIN hOwner); // 0: the parent
// -1: all items, whose cached sizes and positions are dropped.
void LISTBOX_InvalidateItem(LISTBOX_Handle hObj, int Index);
// Selection frame: status 0 off, 1 on (others ignored).
void LISTBOX_SetSeparator(LISTBOX_Handle hObj, int status);
// Indents of the selection frame and the item text.
void LISTBOX_SetVSpacing(LISTBOX_Handle hObj, int scrollSpacing, int textSpacing);

// Defaults of new list boxes; Index 0..3 (0..2 for scroll bar colours:
// 0 thumb, 1 shaft, 2 arrow), others ignored.
void LISTBOX_SetDefaultBkColor(unsigned Index, GUI_COLOR Color);
void LISTBOX_SetDefaultTextColor(unsigned Index, GUI_COLOR Color);
GUI_COLOR LISTBOX_GetDefaultBkColor(unsigned Index);   // GUI_INVALID_COLOR above 3
GUI_COLOR LISTBOX_GetDefaultTextColor(unsigned Index); // GUI_INVALID_COLOR above 3
void LISTBOX_SetDefaultScrollbarColor(unsigned Index, GUI_COLOR Color);
void LISTBOX_SetDefaultFont(const GUI_FONT* pFont);
const GUI_FONT* LISTBOX_GetDefaultFont(void);
void LISTBOX_SetDefaultScrollStepH(int Value);
int LISTBOX_GetDefaultScrollStepH(void);
void LISTBOX_SetDefaultTextAlign(int Align);
int LISTBOX_GetDefaultTextAlign(void);
void LISTBOX_SetDefaultVSpacing(int scrollSpacing, int textSpacing);
// Either pointer may be null.
void LISTBOX_GetDefaultVSpacing(int* pScrollSpacing, int* pTextSpacing);

// User bytes behind the object; return the bytes copied.
int LISTBOX_SetUserData(LISTBOX_Handle hObj, const void* pSrc, int NumBytes);
int LISTBOX_GetUserData(LISTBOX_Handle hObj, void* pDest, int NumBytes);

// The default item painter: draws item ItemIndex (command 1) and returns 0,
// or returns its width (26) or height (27).
int LISTBOX_OwnerDraw(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo);
// Recomputes the scroll states and adds or removes automatic scroll bars.
void LISTBOX_UpdateScrollers(LISTBOX_Handle hObj);
