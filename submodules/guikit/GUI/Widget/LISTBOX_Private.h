#pragma once
// Kit-internal part of the list box: its object, the item records and the
// cached layout that the state, the painter and the input handlers share.

#include "LISTBOX.h"

#include "SCROLLBAR.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace listbox {

struct LISTBOX_Obj {
    WIDGET Widget;
    GUI_ARRAY ItemArray;
    WIDGET_DRAW_ITEM_FUNC* pfDrawItem;
    WM_SCROLL_STATE ScrollStateV; // items
    WM_SCROLL_STATE ScrollStateH; // pixels
    LISTBOX_PROPS Props;
    GUI_HWIN hOwner;
    I16 Sel;
    U8 Flags;
    U8 ScrollbarWidth;
    U16 ItemSpacing;
    U16 ContentSizeX; // 0: not measured
};

inline constexpr int kTextOffset = static_cast<int>(offsetof(LISTBOX_ITEM, acText));
inline constexpr int kMaxSpacing = 0xFFFF;
inline constexpr unsigned kMaxIndex = 0x7FFF; // Sel is 16 bits wide
inline constexpr GUI_COLOR kWhite = 0xFFFFFF; // the multi-selection focus colour is its complement

inline LISTBOX_Obj* box(WM_HWIN h) {
    return reinterpret_cast<LISTBOX_Obj*>(WIDGET__GetObj(h, LISTBOX_Callback));
}

inline int numItems(const LISTBOX_Obj* o) {
    return static_cast<int>(GUI_ARRAY_GetNumItems(o->ItemArray));
}

inline LISTBOX_ITEM* itemOf(const LISTBOX_Obj* o, int Index) {
    if (Index < 0) {
        return nullptr;
    }
    return static_cast<LISTBOX_ITEM*>(
        GUI_ARRAY_GetpItemLocked(o->ItemArray, static_cast<unsigned>(Index)));
}

// The item of a caller's index, null for none.
inline LISTBOX_ITEM* itemOfIndex(const LISTBOX_Obj* o, unsigned Index) {
    return o != nullptr && Index <= kMaxIndex ? itemOf(o, static_cast<int>(Index)) : nullptr;
}

inline const char* textOf(const LISTBOX_ITEM* pItem) {
    return reinterpret_cast<const char*>(pItem) + kTextOffset;
}

inline bool isDisabled(const LISTBOX_Obj* o, int Index) {
    const LISTBOX_ITEM* p = itemOf(o, Index);
    return p != nullptr && (p->Status & LISTBOX_ITEM_DISABLED) != 0;
}

// An item record with the text behind it, sizes to be measured.
std::vector<char> recordOf(const char* s, U8 Status);

inline U16 toSpacing(int v) { return static_cast<U16>(std::clamp(v, 0, kMaxSpacing)); }

// Layout (LISTBOX_Layout.cpp): cached sizes and positions, scroll bars.
int itemHeight(WM_HWIN h, int Index);
int itemWidth(WM_HWIN h, int Index);
// Top of the item; a missing position is computed with all later ones.
int itemPos(WM_HWIN h, int Index);
void dropPositions(const LISTBOX_Obj* o, int From);
void dropSizes(LISTBOX_Obj* o);
int totalHeight(WM_HWIN h);
// The client area without the attached scroll bars and the effect frame.
GUI_RECT insideRect(WM_HWIN h);
int insideHeight(WM_HWIN h);
// Whole items that fit the inside height, counted from the end; at least 1.
int numVisible(WM_HWIN h);
void updateScrollers(WM_HWIN h);
// Re-lays out after items changed and repaints.
void relayout(WM_HWIN h);

// Painting (LISTBOX_Paint.cpp).
void paint(WM_HWIN h, const GUI_RECT* pInvalid);

} // namespace listbox
