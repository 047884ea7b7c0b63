// LISTBOX widget: painting of the items, by the list box or its owner-draw
// function.

#include "LISTBOX_Private.h"

namespace listbox {

// Paints the list box's visible items and supplies a draw function that also answers size queries.
// paint cuts the invalid area down to the inside rectangle, walks down from the first scrolled
// item and hands each one that meets the area to the object's pfDrawItem, with the clip set around
// the call. LISTBOX_OwnerDraw has the form of such a function and either draws one item or returns
// its width or height, which the layout code caches. Colours, font, flags and scroll positions all
// come from the shared list box object.
static bool intersect(GUI_RECT* pDest, const GUI_RECT& a, const GUI_RECT& b) {
    *pDest = GUI_RECT{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                      std::min(a.y1, b.y1)};
    return pDest->x0 <= pDest->x1 && pDest->y0 <= pDest->y1;
}

static void drawItem(WM_HWIN h, int Index, const GUI_RECT& itemRect, const GUI_RECT& clip) {
    const GUI_RECT* pOld = WM_SetUserClipRect(&clip);
    // The old clip is copied by value, so restoring it does not depend on what the returned
    // pointer refers to once the draw function has run.
    GUI_RECT saved = pOld != nullptr ? *pOld : GUI_RECT{};
    WIDGET_ITEM_DRAW_INFO info{h,           WIDGET_ITEM_DRAW, Index,       itemRect.x0,
                               itemRect.y0, itemRect.x1,      itemRect.y1, nullptr};
    box(h)->pfDrawItem(&info);
    WM_SetUserClipRect(pOld != nullptr ? &saved : nullptr);
}

void paint(WM_HWIN h, const GUI_RECT* pInvalid) {
    const LISTBOX_Obj* o = box(h);
    GUI_SetFont(o->Props.pFont);
    GUI_RECT inside = insideRect(h);
    GUI_RECT area = inside;
    // A null pInvalid means the whole inside rectangle; area already holds it.
    if (pInvalid == nullptr || intersect(&area, inside, *pInvalid)) {
        GUI_SetBkColor(o->Props.aBackColor[LISTBOX_CI_UNSEL]);
        int n = numItems(o);
        // When everything fits, the area is cleared at once. A list that overflows skips this and
        // relies on the items to fill their own rows.
        if (n == 0 || totalHeight(h) <= insideHeight(h)) {
            GUI_ClearRectEx(&area);
        }
        int y = inside.y0;
        // The vertical position counts items, not pixels, so the first item drawn starts exactly
        // at the inside top and y grows by each height from there.
        for (int i = o->ScrollStateV.v; i < n && y <= area.y1; i++) {
            int ySize = itemHeight(h, i);
            // Horizontal scrolling moves only the left edge: with an inside left of 2 and a scroll
            // of 30, the item starts at -28 and its text slides out of view. The clip is built
            // from the unshifted rows, so nothing is drawn outside the inside rectangle.
            GUI_RECT itemRect{static_cast<I16>(inside.x0 - o->ScrollStateH.v), static_cast<I16>(y),
                              inside.x1, static_cast<I16>(y + ySize - 1)};
            GUI_RECT rows{inside.x0, itemRect.y0, inside.x1, itemRect.y1};
            GUI_RECT clip;
            if (intersect(&clip, rows, area)) {
                drawItem(h, i, itemRect, clip);
                // The draw function may have changed the list box, so the object is fetched again.
                o = box(h);
            }
            y += ySize;
        }
        // Fills the strip below the last item, unless the window is transparent. The larger of y
        // and area.y0 keeps the fill within the invalid area.
        if (!(WM__GetObj(h)->Status & WM_SF_HASTRANS) && y <= area.y1) {
            GUI_SetBkColor(o->Props.aBackColor[LISTBOX_CI_UNSEL]);
            GUI_ClearRect(area.x0, std::max<int>(y, area.y0), area.x1, area.y1);
        }
    }
    WIDGET__DrawEffect(h, 1);
}

// The order of the tests sets the priority: disabled wins over selected, and multi-selection looks
// at the item's own mark and ignores Sel and the focus.
static int colorIndexOf(const LISTBOX_Obj* o, int Index, const LISTBOX_ITEM* p) {
    if (p->Status & LISTBOX_ITEM_DISABLED) {
        return LISTBOX_CI_DISABLED;
    }
    if (o->Flags & LISTBOX_SF_MULTISEL) {
        return (p->Status & LISTBOX_ITEM_SELECTED) ? LISTBOX_CI_SELFOCUS : LISTBOX_CI_UNSEL;
    }
    if (Index != o->Sel) {
        return LISTBOX_CI_UNSEL;
    }
    return (o->Widget.State & WIDGET_STATE_FOCUS) ? LISTBOX_CI_SELFOCUS : LISTBOX_CI_SEL;
}

// One text line of the item, placed by the vertical alignment.
static GUI_RECT focusLine(const LISTBOX_Obj* o, const WIDGET_ITEM_DRAW_INFO* d) {
    int line = GUI_GetYDistOfFont(o->Props.pFont);
    int v = o->Props.Align & GUI_TA_VERTICAL;
    // For an item on rows 20 to 39 and a line of 8, the top alignment gives 20, the bottom one 39
    // - 8 + 1 = 32 and the centred one 20 + 12 / 2 = 26.
    int y0 = d->y0;
    if (v == GUI_TA_BOTTOM) {
        y0 = d->y1 - line + 1;
    } else if (v == GUI_TA_VCENTER) {
        y0 = d->y0 + (d->y1 - d->y0 + 1 - line) / 2;
    }
    return GUI_RECT{static_cast<I16>(d->x0), static_cast<I16>(y0), static_cast<I16>(d->x1),
                    static_cast<I16>(y0 + line - 1)};
}

static void ownerDrawItem(const WIDGET_ITEM_DRAW_INFO* d) {
    WM_HWIN h = d->hWin;
    const LISTBOX_Obj* o = box(h);
    const LISTBOX_ITEM* p = itemOf(o, d->ItemIndex);
    if (p == nullptr) {
        return;
    }
    int c = colorIndexOf(o, d->ItemIndex, p);
    GUI_SetFont(o->Props.pFont);
    // The background has the unselected colour in every state; selection shows in the text colour,
    // the frame or the focus rectangle.
    GUI_SetBkColor(o->Props.aBackColor[LISTBOX_CI_UNSEL]);
    GUI_ClearRect(d->x0, d->y0, d->x1, d->y1);
    GUI_SetColor(o->Props.aTextColor[c]);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_RECT inside = insideRect(h);
    // Wider texts wrap at the right edge whatever the alignment.
    GUI_RECT text{static_cast<I16>(d->x0 + o->Props.TextSpacing), static_cast<I16>(d->y0),
                  static_cast<I16>(inside.x1 - WIDGET_GetEffectSize(h)), static_cast<I16>(d->y1)};
    GUI_DispStringInRectWrap(textOf(p), &text, o->Props.Align, GUI_WRAPMODE_WORD);
    if (d->ItemIndex == o->Sel && (o->Flags & LISTBOX_SF_SELFRAME)) {
        GUI_SetColor(o->Props.aBackColor[LISTBOX_CI_SEL]);
        GUI_DrawRect(inside.x0 + o->Props.ScrollSpacing, d->y0, inside.x1 - 1, d->y1);
    }
    if (d->ItemIndex == o->Sel && (o->Flags & LISTBOX_SF_MULTISEL)) {
        GUI_RECT r = focusLine(o, d);
        // Subtracting from white gives the complement, for example 0xFF0000 becomes 0x00FFFF, so
        // the rectangle differs from the state's back colour.
        GUI_SetColor(kWhite - o->Props.aBackColor[c]);
        GUI_DrawFocusRect(&r, 0);
    }
}

static int textWidth(const WIDGET_ITEM_DRAW_INFO* d) {
    const LISTBOX_Obj* o = box(d->hWin);
    const LISTBOX_ITEM* p = itemOf(o, d->ItemIndex);
    if (p == nullptr) {
        return 0;
    }
    // The width must be measured in the list's font. The previous font is put back because layout
    // can ask for sizes outside painting.
    const GUI_FONT* old = GUI_SetFont(o->Props.pFont);
    int width = GUI_GetStringDistX(textOf(p));
    GUI_SetFont(old);
    return width;
}

} // namespace listbox

using namespace listbox;

int LISTBOX_OwnerDraw(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo) {
    GUI_LockGuard lock;
    const WIDGET_ITEM_DRAW_INFO* d = pDrawItemInfo;
    const LISTBOX_Obj* o = d != nullptr ? box(d->hWin) : nullptr;
    if (o == nullptr) {
        return 0;
    }
    switch (d->Cmd) {
    case WIDGET_ITEM_GET_XSIZE:
        return textWidth(d);
    case WIDGET_ITEM_GET_YSIZE:
        // The layout caches this result, so a change of the font or of ItemSpacing takes effect
        // only after dropSizes.
        return GUI_GetYDistOfFont(o->Props.pFont) + o->ItemSpacing;
    case WIDGET_ITEM_DRAW:
        ownerDrawItem(d);
        return 0;
    default:
        return 0;
    }
}
