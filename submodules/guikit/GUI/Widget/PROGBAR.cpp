// PROGBAR widget: creation, values, texts, skins and user data.

#include "PROGBAR_Private.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The text block of a new bar: room for "100%" and its terminator.
constexpr int kPercentTextSize = 5;
constexpr int kDefaultTextAlign = GUI_TA_HCENTER;
constexpr int kDefaultMax = 100;

void* lockText(GUI_HMEM h) { return GUI_ALLOC_LockH(h); }

// The border thickness that layout keeps free on each side; a widget without an effect counts as
// 0.
int effectSize(const PROGBAR_Obj* p) {
    return p->Widget.pEffect != nullptr ? p->Widget.pEffect->EffectSize : 0;
}

// Window rectangles include both end pixels, hence the + 1: x0 = 10 and x1 = 109 give a width of
// 100.
int windowWidth(const PROGBAR_Obj* p) { return p->Widget.Win.Rect.x1 - p->Widget.Win.Rect.x0 + 1; }

int windowHeight(const PROGBAR_Obj* p) { return p->Widget.Win.Rect.y1 - p->Widget.Win.Rect.y0 + 1; }

// std::clamp needs Min <= Max. The 0..100 start range and the check in PROGBAR_SetMinMax keep Max
// above Min.
int clampToRange(const PROGBAR_Obj* p, int v) { return std::clamp(v, p->Min, p->Max); }

// Percentage of v within Min..Max, in 64 bits so that wide ranges cannot overflow.
long long percentOf(const PROGBAR_Obj* p, int v) {
    // Max > Min keeps the divisor above zero. The division drops the fraction: in -50..150, v = 0
    // gives 50 * 100 / 200 = 25, and in 0..3, v = 2 gives 66.
    return (static_cast<long long>(v) - p->Min) * 100 / (static_cast<long long>(p->Max) - p->Min);
}

// Makes the text block hold at least the percentage text.
void growTextBlock(PROGBAR_Obj* p) {
    // A caller's text may have left a block shorter than "100%" needs; a block that is large
    // enough stays as it is.
    if (GUI_ALLOC_GetSize(p->hpText) >= kPercentTextSize) {
        return;
    }
    if (p->hpText == 0) {
        p->hpText = GUI_ALLOC_AllocZero(kPercentTextSize);
        return;
    }
    // A failed growth is not reported here: setValueWithPercent measures the block again before it
    // writes.
    GUI_ALLOC_Realloc(p->hpText, kPercentTextSize);
}

// Stores value Index and writes its percentage into the text block.
void setValueWithPercent(PROGBAR_Obj* p, unsigned Index, int v) {
    // An index past the bar's values changes neither the values nor the text.
    if (Index >= p->numValues) {
        return;
    }
    p->v[Index] = v;
    // The real block size bounds the write. If the block is still too small, the value is stored
    // all the same and the old text stays.
    I32 size = GUI_ALLOC_GetSize(p->hpText);
    if (size >= kPercentTextSize) {
        std::snprintf(static_cast<char*>(lockText(p->hpText)), static_cast<size_t>(size), "%lld%%",
                      percentOf(p, v));
    }
}

void paint(WM_HWIN hObj) {
    const PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    // A skin without a pfPaint draws nothing.
    if (p->pWidgetSkin != nullptr && p->pWidgetSkin->pfPaint != nullptr) {
        p->pWidgetSkin->pfPaint(hObj);
    }
}

void onDelete(WM_HWIN hObj) {
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    GUI_ALLOC_FreePtr(&p->hpText);
    GUI_ALLOC_FreePtr(&p->hpUnitText);
    GUI_ALLOC_FreePtr(&p->hProps);
    // The values come from calloc, so they go back to the C heap, unlike the handle-based blocks
    // above.
    std::free(p->v);
    p->v = nullptr;
    // With a count of 0, the index checks turn away later accesses to the freed array.
    p->numValues = 0;
}

void runSkinCreate(PROGBAR_Handle hObj) {
    const PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p->pWidgetSkin != nullptr && p->pWidgetSkin->pfCreate != nullptr) {
        p->pWidgetSkin->pfCreate(hObj);
    }
}

// The object's fields after the window exists; false when the text block or
// the values cannot be allocated.
bool initObject(PROGBAR_Obj* p, int ExFlags, unsigned numValues) {
    // The cut to PROGBAR_MAX_VALUES also makes the count fit the U8 field.
    unsigned n = std::min(numValues, static_cast<unsigned>(PROGBAR_MAX_VALUES));
    p->Widget.pEffect = &WIDGET_Effect_None;
    p->hpText = GUI_ALLOC_AllocZero(kPercentTextSize);
    p->v = n > 0 ? static_cast<int*>(std::calloc(n, sizeof(int))) : nullptr;
    // A null v is an error only when values were asked for; a bar with n = 0 is valid and has no
    // array.
    if (p->hpText == 0 || (n > 0 && p->v == nullptr)) {
        return false;
    }
    p->numValues = static_cast<U8>(n);
    p->hpUnitText = 0;
    p->XOff = 0;
    p->YOff = 0;
    p->TextAlign = kDefaultTextAlign;
    p->Min = 0;
    p->Max = kDefaultMax;
    // The bar takes its own copy of the default painter and skin, so changing the defaults later
    // does not affect it.
    p->SkinPrivate.pfDrawSkin = PROGBAR__pfDrawSkinDefault;
    p->hProps = 0;
    p->pWidgetSkin = PROGBAR__pSkinDefault;
    p->Flags = static_cast<U8>(ExFlags);
    // Runs after numValues, Min, Max and the text block are set, because setValueWithPercent uses
    // all of them. With at least one value the text starts as "0%".
    for (unsigned i = 0; i < n; ++i) {
        setValueWithPercent(p, i, 0);
    }
    return true;
}

// Sets one field through a member pointer and asks for a repaint, even when the value is the same.
// A handle that is no bar is ignored.
template <typename T> void setAndInvalidate(PROGBAR_Handle hObj, T PROGBAR_Obj::*field, T value) {
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p != nullptr) {
        p->*field = value;
        WM_InvalidateWindow(hObj);
    }
}

// A nonzero On sets the bit, 0 clears it, and the other flags are kept. Unlike setAndInvalidate,
// this requests no repaint.
void setFlag(PROGBAR_Handle hObj, int Flag, int On) {
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p != nullptr) {
        p->Flags = static_cast<U8>(On ? (p->Flags | Flag) : (p->Flags & ~Flag));
    }
}

} // namespace

const WIDGET_SKIN* PROGBAR__pSkinDefault = &PROGBAR__SkinClassic;
WIDGET_DRAW_ITEM_FUNC* PROGBAR__pfDrawSkinDefault = nullptr;

// The callback passed along identifies the window as a bar. The cast relies on Widget being the
// first member of PROGBAR_Obj.
PROGBAR_Obj* PROGBAR__GetObj(PROGBAR_Handle hObj) {
    return reinterpret_cast<PROGBAR_Obj*>(WIDGET__GetObj(hObj, PROGBAR_Callback));
}

// Maps the range onto the length inside the effect border, in 64 bits so the product cannot
// overflow. With a width of 104, an effect of 2 and 0..100, v = 25 gives 25 * 100 / 100 + 2 = 27.
// A vertical bar of that height measures from Max down: 75 * 100 / 100 + 2 = 77.
int PROGBAR__Value2Pos(const PROGBAR_Obj* p, int v) {
    long long e = effectSize(p);
    // Clamped again because PROGBAR_SetMinMax can leave stored values outside the new range.
    long long vc = clampToRange(p, v);
    long long range = static_cast<long long>(p->Max) - p->Min;
    if (p->Flags & PROGBAR_CF_VERTICAL) {
        return static_cast<int>((p->Max - vc) * (windowHeight(p) - 2 * e) / range + e);
    }
    return static_cast<int>((vc - p->Min) * (windowWidth(p) - 2 * e) / range + e);
}

// The font must be selected before the call, since both measurements use the current one. Centred
// text 30 wide in a bar 100 wide starts at x = 35 and ends at 64, as the right edge is inclusive.
// XOff and YOff shift the result afterwards, and nothing clips it to the window.
void PROGBAR__GetTextRect(const PROGBAR_Obj* p, GUI_RECT* pRect, const char* pText) {
    int tw = GUI_GetStringDistX(pText);
    int fh = GUI_GetFontDistY();
    int w = windowWidth(p);
    int e = effectSize(p);
    int x = 0;
    switch (p->TextAlign & GUI_TA_HORIZONTAL) {
    case GUI_TA_RIGHT:
        x = w - tw - e - 1;
        break;
    case GUI_TA_HCENTER:
        x = (w - tw) / 2;
        break;
    default:
        x = e;
        break;
    }
    x += p->XOff;
    int y = p->YOff + (windowHeight(p) - fh) / 2;
    *pRect = GUI_RECT{static_cast<I16>(x), static_cast<I16>(y), static_cast<I16>(x + tw - 1),
                      static_cast<I16>(y + fh - 1)};
}

// Returns a pointer into the text block, not a copy, so it must not be kept across a call that
// replaces or resizes the text.
const char* PROGBAR__GetTextLocked(const PROGBAR_Obj* p) {
    const char* s = static_cast<const char*>(lockText(p->hpText));
    return s != nullptr ? s : "";
}

const char* PROGBAR__GetUnitTextLocked(const PROGBAR_Obj* p) {
    const char* s = static_cast<const char*>(lockText(p->hpUnitText));
    return s != nullptr ? s : "";
}

void PROGBAR__ReplaceProps(PROGBAR_Obj* p, const void* pData, int Size) {
    // The old block goes first, so pData must not point into the bar's current data.
    GUI_ALLOC_FreePtr(&p->hProps);
    if (pData == nullptr) {
        return;
    }
    p->hProps = GUI_ALLOC_AllocNoInit(Size);
    void* pDest = GUI_ALLOC_LockH(p->hProps);
    // When the allocation fails there is nothing to copy into, and the bar is left without painter
    // data.
    if (pDest != nullptr) {
        std::memcpy(pDest, pData, static_cast<size_t>(Size));
    }
}

void* PROGBAR__GetPropsOf(PROGBAR_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin, int Size) {
    const PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    // The size check keeps a painter's setters off another skin's data (the
    // classic face keeps the painter while it replaces the data).
    if (p == nullptr || p->SkinPrivate.pfDrawSkin != pfDrawSkin ||
        GUI_ALLOC_GetSize(p->hProps) < Size) {
        return nullptr;
    }
    return GUI_ALLOC_LockH(p->hProps);
}

// The top byte decides: 0xFF123456 is transparent, 0x00123456 is drawn.
bool PROGBAR__IsTransparent(GUI_COLOR Color) { return (Color >> 24) == 0xFF; }

void PROGBAR_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    // Static because each bar shares this one table; it leads the dispatcher to paint and
    // onDelete.
    static const WIDGET_CLASS kClass = {PROGBAR_Callback, paint, nullptr, onDelete};
    WIDGET__Dispatch(pMsg, &kClass);
}

// The other creation functions end up here. The order matters: the window supplies the object,
// initObject fills it, and the skin's create function then runs on a complete bar.
PROGBAR_Handle PROGBAR_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                  U32 WinFlags, int ExFlags, int Id, unsigned numValues,
                                  int NumExtraBytes) {
    GUI_LockGuard lock;
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, PROGBAR_Callback,
                               static_cast<int>(sizeof(PROGBAR_Obj)), NumExtraBytes, Id, 0);
    PROGBAR_Obj* p = PROGBAR__GetObj(h);
    if (p == nullptr) {
        return 0;
    }
    if (!initObject(p, ExFlags, numValues)) {
        // A bar without its text or values would be unusable: give the window up.
        WM_DeleteWindow(h);
        return 0;
    }
    runSkinCreate(h);
    return h;
}

PROGBAR_Handle PROGBAR_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, unsigned numValues) {
    GUI_LockGuard lock;
    // The callee takes the lock again while it is held here, so GUI_LockGuard has to nest.
    return PROGBAR_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, numValues, 0);
}

PROGBAR_Handle PROGBAR_Create(int x0, int y0, int xSize, int ySize, int Flags) {
    GUI_LockGuard lock;
    // Flags are window flags. The creation flags are 0, so the bar is horizontal, with no parent,
    // Id 0 and one value.
    return PROGBAR_CreateEx(x0, y0, xSize, ySize, 0, static_cast<U32>(Flags), 0, 0, 1);
}

PROGBAR_Handle PROGBAR_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                     int Flags) {
    GUI_LockGuard lock;
    return PROGBAR_CreateEx(x0, y0, xSize, ySize, hParent, static_cast<U32>(Flags), 0, Id, 1);
}

PROGBAR_Handle PROGBAR_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hWinParent,
                                      int x0, int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    (void)cb;
    // Adapts the argument list: PROGBAR_CreateUser also wants a value count, fixed at 1 here.
    auto create = [](int x, int y, int xs, int ys, WM_HWIN hP, U32 WinFlags, int ExFlags, int Id,
                     int NumExtraBytes) {
        return PROGBAR_CreateUser(x, y, xs, ys, hP, WinFlags, ExFlags, Id, 1, NumExtraBytes);
    };
    return WIDGET__CreateIndirect(pCreateInfo, hWinParent, x0, y0, create);
}

void PROGBAR_SetValue(PROGBAR_Handle hObj, unsigned Index, int v) {
    GUI_LockGuard lock;
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p == nullptr) {
        return;
    }
    v = clampToRange(p, v);
    // With a caller's text only the number is stored; writing the percentage would overwrite that
    // text.
    if (p->Flags & PROGBAR_CF_USER_TEXT) {
        if (Index < p->numValues) {
            p->v[Index] = v;
        }
    } else {
        // Growing comes first, as the block may still have the size of an earlier, shorter caller
        // text.
        growTextBlock(p);
        setValueWithPercent(p, Index, v);
    }
    WM_InvalidateWindow(hObj);
}

void PROGBAR_SetText(PROGBAR_Handle hObj, const char* s) {
    GUI_LockGuard lock;
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p == nullptr) {
        return;
    }
    if (s == nullptr) {
        // Only the flag is cleared. The old text stays visible until the next PROGBAR_SetValue
        // writes a percentage.
        p->Flags = static_cast<U8>(p->Flags & ~PROGBAR_CF_USER_TEXT);
    } else if (GUI__SetText(&p->hpText, s) >= 0) {
        // The flag is set for a result of 0 too, so that the next value does not replace the text.
        p->Flags = static_cast<U8>(p->Flags | PROGBAR_CF_USER_TEXT);
    } else {
        return;
    }
    WM_InvalidateWindow(hObj);
}

void PROGBAR_SetUnitText(PROGBAR_Handle hObj, const char* s) {
    GUI_LockGuard lock;
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p != nullptr && GUI__SetText(&p->hpUnitText, s) > 0) {
        WM_InvalidateWindow(hObj);
    }
}

void PROGBAR_SetMinMax(PROGBAR_Handle hObj, int Min, int Max) {
    GUI_LockGuard lock;
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    // Refusing Max <= Min protects the divisions in percentOf and PROGBAR__Value2Pos from a zero
    // range. An accepted change leaves the percentage text alone until the next value is set.
    if (p == nullptr || Max <= Min || (Min == p->Min && Max == p->Max)) {
        return;
    }
    p->Min = Min;
    p->Max = Max;
    WM_InvalidateWindow(hObj);
}

void PROGBAR_SetTextAlign(PROGBAR_Handle hObj, int Align) {
    GUI_LockGuard lock;
    setAndInvalidate(hObj, &PROGBAR_Obj::TextAlign, static_cast<I16>(Align));
}

void PROGBAR_SetTextPos(PROGBAR_Handle hObj, int XOff, int YOff) {
    GUI_LockGuard lock;
    setAndInvalidate(hObj, &PROGBAR_Obj::XOff, static_cast<I16>(XOff));
    setAndInvalidate(hObj, &PROGBAR_Obj::YOff, static_cast<I16>(YOff));
}

void PROGBAR_SetShowValues(PROGBAR_Handle hObj, int Show) {
    GUI_LockGuard lock;
    setFlag(hObj, PROGBAR_CF_SHOW_VALUES, Show);
}

void PROGBAR_SetShowUnit(PROGBAR_Handle hObj, int Show) {
    GUI_LockGuard lock;
    setFlag(hObj, PROGBAR_CF_SHOW_UNIT, Show);
}

void PROGBAR_SetFont(PROGBAR_Handle hObj, const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    (void)pFont;
    // The check keeps windows that are not bars from being repainted.
    if (PROGBAR__GetObj(hObj) != nullptr) {
        WM_InvalidateWindow(hObj);
    }
}

void PROGBAR_SetTextColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    (void)hObj;
    (void)Index;
    (void)Color;
}

void PROGBAR_SetBarColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    (void)hObj;
    (void)Index;
    (void)Color;
}

void PROGBAR_SetSkin(PROGBAR_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin) {
    GUI_LockGuard lock;
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p == nullptr) {
        return;
    }
    p->pWidgetSkin = &PROGBAR__Skin;
    // The painter must be in place before the skin's create function runs, because that function
    // makes the data belonging to it.
    p->SkinPrivate.pfDrawSkin = pfDrawSkin;
    runSkinCreate(hObj);
    // Painters leave transparent colours undrawn, so what lies behind the bar has to show through.
    WM_SetHasTrans(hObj);
    WM_InvalidateWindow(hObj);
}

WIDGET_DRAW_ITEM_FUNC* PROGBAR_GetSkin(PROGBAR_Handle hObj) {
    GUI_LockGuard lock;
    const PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    return p != nullptr ? p->SkinPrivate.pfDrawSkin : nullptr;
}

WIDGET_DRAW_ITEM_FUNC* PROGBAR_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin) {
    GUI_LockGuard lock;
    // May be null, and is the stored painter even while the classic face is the default.
    WIDGET_DRAW_ITEM_FUNC* old = PROGBAR__pfDrawSkinDefault;
    PROGBAR__pSkinDefault = &PROGBAR__Skin;
    PROGBAR__pfDrawSkinDefault = pfDrawSkin;
    return old;
}

void PROGBAR_SetSkinClassic(PROGBAR_Handle hObj) {
    GUI_LockGuard lock;
    PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p == nullptr) {
        return;
    }
    // pfDrawSkin is kept, so PROGBAR_GetSkin still returns the earlier painter although the
    // classic face now draws the bar.
    p->pWidgetSkin = &PROGBAR__SkinClassic;
    runSkinCreate(hObj);
    WM_InvalidateWindow(hObj);
}

void PROGBAR_SetDefaultSkinClassic(void) {
    GUI_LockGuard lock;
    // The default painter is kept too; the next PROGBAR_SetDefaultSkin returns it.
    PROGBAR__pSkinDefault = &PROGBAR__SkinClassic;
}

int PROGBAR_SetUserData(PROGBAR_Handle hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int PROGBAR_GetUserData(PROGBAR_Handle hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}
