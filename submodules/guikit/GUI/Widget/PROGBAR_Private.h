#pragma once
// Kit-internal parts of the PROGBAR family: the object, the skins and the
// helpers the painters share.

#include "PROGBAR.h"

typedef struct {
    WIDGET_DRAW_ITEM_FUNC* pfDrawSkin; // the painter
} PROGBAR_SKIN_PRIVATE;

typedef struct {
    WIDGET Widget;
    int* v; // numValues values, C heap (null when there are none)
    U8 numValues;
    GUI_HMEM hpText;
    GUI_HMEM hpUnitText; // 0 = none
    I16 XOff, YOff;
    I16 TextAlign;
    int Min, Max;
    PROGBAR_SKIN_PRIVATE SkinPrivate;
    GUI_HMEM hProps; // the painter's data, made by the skin's create function
    const WIDGET_SKIN* pWidgetSkin;
    U8 Flags; // PROGBAR_CF_ flags
} PROGBAR_Obj;

extern const WIDGET_SKIN PROGBAR__Skin;        // frame that calls the painter
extern const WIDGET_SKIN PROGBAR__SkinClassic; // the classic face
extern const WIDGET_SKIN* PROGBAR__pSkinDefault;
extern WIDGET_DRAW_ITEM_FUNC* PROGBAR__pfDrawSkinDefault;

// The object of a bar; null unless hObj is a bar.
PROGBAR_Obj* PROGBAR__GetObj(PROGBAR_Handle hObj);
// Position of v along the bar: pixels from the left, or from the top of a
// vertical bar (where Max is at the top).
int PROGBAR__Value2Pos(const PROGBAR_Obj* pObj, int v);
// The text's rectangle in window coordinates, measured in the current font.
void PROGBAR__GetTextRect(const PROGBAR_Obj* pObj, GUI_RECT* pRect, const char* pText);
// The bar text ("" when there is none).
const char* PROGBAR__GetTextLocked(const PROGBAR_Obj* pObj);
// The unit text ("" when there is none).
const char* PROGBAR__GetUnitTextLocked(const PROGBAR_Obj* pObj);
// Replaces the painter's data by a copy of Size bytes at pData (the old
// block is freed); null data or no memory leaves the bar without data.
void PROGBAR__ReplaceProps(PROGBAR_Obj* pObj, const void* pData, int Size);
// The bar's painter data when its painter is pfDrawSkin and the block holds
// Size bytes, else null.
void* PROGBAR__GetPropsOf(PROGBAR_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin, int Size);
// The bar's painter data of type DATA when its painter is pfDrawSkin, else null.
template <typename DATA>
DATA* PROGBAR__GetSkinData(PROGBAR_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin) {
    return static_cast<DATA*>(
        PROGBAR__GetPropsOf(hObj, pfDrawSkin, static_cast<int>(sizeof(DATA))));
}
// Stores Value in a field of the bar's painter data and repaints the bar when
// the field changed; does nothing when the bar's painter is not pfDrawSkin.
template <typename DATA, typename T, typename V>
void PROGBAR__SetSkinField(PROGBAR_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin, T DATA::*field,
                           V Value) {
    DATA* d = PROGBAR__GetSkinData<DATA>(hObj, pfDrawSkin);
    if (d != nullptr && d->*field != static_cast<T>(Value)) {
        d->*field = static_cast<T>(Value);
        WM_InvalidateWindow(hObj);
    }
}
// A painter's property set copied into (Set) or out of (Get) the bar's data
// of type DATA, whose first member skinProps it is: 0 success, 1 null
// argument, -1 when the bar's painter is not pfDrawSkin.
template <typename DATA, typename PROPS>
int PROGBAR__SetSkinProps(PROGBAR_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin,
                          const PROPS* pProps) {
    if (hObj == 0 || pProps == nullptr) {
        return 1;
    }
    DATA* d = PROGBAR__GetSkinData<DATA>(hObj, pfDrawSkin);
    if (d == nullptr) {
        return -1;
    }
    d->skinProps = *pProps;
    WM_InvalidateWindow(hObj);
    return 0;
}
template <typename DATA, typename PROPS>
int PROGBAR__GetSkinProps(PROGBAR_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin, PROPS* pProps) {
    if (hObj == 0 || pProps == nullptr) {
        return 1;
    }
    const DATA* d = PROGBAR__GetSkinData<DATA>(hObj, pfDrawSkin);
    if (d == nullptr) {
        return -1;
    }
    *pProps = d->skinProps;
    return 0;
}
// Whether the kit leaves a part of this colour undrawn (alpha byte 0xFF).
bool PROGBAR__IsTransparent(GUI_COLOR Color);

// The gauge's scale: Min..Max moved out to multiples of the mark step.
// Labels are written in 64 bits, so the full int range fits.
typedef struct {
    long long Min;
    long long Max;
    long long MarkStep; // at least 1
    long long TickStep; // mark step / 4; 0 = no ticks
} PROGBAR_TACHO_SCALE;
PROGBAR_TACHO_SCALE PROGBAR__CalcTachoScale(int Min, int Max);
