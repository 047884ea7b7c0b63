// LISTBOX widget: the cached layout (item sizes and positions) and the
// scroll bars.

#include "LISTBOX_Private.h"

namespace listbox {

// ---------------------------------------------------------------------------
// Layout: cached sizes and positions
// ---------------------------------------------------------------------------
static int askPainter(WM_HWIN h, int Cmd, int Index) {
    // A size query leaves the rectangle at zero; the answer comes back as the return value of the
    // draw function.
    WIDGET_ITEM_DRAW_INFO info{h, Cmd, Index, 0, 0, 0, 0, nullptr};
    return box(h)->pfDrawItem(&info);
}

// A cached size of the item, measured by the painter when still 0.
static int cachedSize(WM_HWIN h, int Index, int Cmd, U16 LISTBOX_ITEM::*pSize) {
    LISTBOX_ITEM* p = itemOf(box(h), Index);
    // Zero stands for "not measured", so an item whose painter reports 0 is measured again on each
    // request.
    if (p != nullptr && p->*pSize == 0) {
        int size = askPainter(h, Cmd, Index);
        // The painter is a replaceable function and may change the items while it runs, so the
        // record is looked up again before it is written.
        p = itemOf(box(h), Index);
        if (p != nullptr) {
            // The field has 16 bits: a reported -3 is stored as 0 and 70000 as 65535, rather than
            // wrapping.
            p->*pSize = static_cast<U16>(std::clamp(size, 0, kMaxSpacing));
        }
    }
    return p != nullptr ? p->*pSize : 0;
}

int itemHeight(WM_HWIN h, int Index) {
    return cachedSize(h, Index, WIDGET_ITEM_GET_YSIZE, &LISTBOX_ITEM::ySize);
}

int itemWidth(WM_HWIN h, int Index) {
    return cachedSize(h, Index, WIDGET_ITEM_GET_XSIZE, &LISTBOX_ITEM::xSize);
}

// Top of the item; a missing position is computed with all later ones.
int itemPos(WM_HWIN h, int Index) {
    const LISTBOX_Obj* o = box(h);
    const LISTBOX_ITEM* p = itemOf(o, Index);
    if (p == nullptr) {
        return 0;
    }
    // A negative position means not computed; dropPositions and dropSizes store -1 for that.
    if (p->ItemPosY >= 0) {
        return p->ItemPosY;
    }
    // Walks back to the nearest item above whose position is known and continues from its bottom
    // edge. With heights 10, 12 and 14 and only item 0 known at 0, a request for item 2 starts at
    // y = 10, stores 10 for item 1 and 22 for item 2. With none known it starts at item 0 and y =
    // 0.
    int known = Index - 1;
    while (known >= 0 && itemOf(o, known)->ItemPosY < 0) {
        known--;
    }
    int y = known >= 0 ? itemOf(o, known)->ItemPosY + itemHeight(h, known) : 0;
    for (int i = known + 1; i < numItems(o); i++) {
        itemOf(o, i)->ItemPosY = y;
        y += itemHeight(h, i);
    }
    return itemOf(o, Index)->ItemPosY;
}

// Items before From keep their positions, because a position depends only on the heights above it.
// Pass the first index whose top may have moved.
void dropPositions(const LISTBOX_Obj* o, int From) {
    for (int i = std::max(0, From); i < numItems(o); i++) {
        itemOf(o, i)->ItemPosY = -1;
    }
}

// Needed whenever something that all measurements rest on changes, such as the font. The widest
// width is forgotten too, or contentWidth would keep answering with the old one.
void dropSizes(LISTBOX_Obj* o) {
    for (int i = 0; i < numItems(o); i++) {
        LISTBOX_ITEM* p = itemOf(o, i);
        p->xSize = 0;
        p->ySize = 0;
        p->ItemPosY = -1;
    }
    o->ContentSizeX = 0;
}

int totalHeight(WM_HWIN h) {
    int n = numItems(box(h));
    // The bottom of the last item is the height of the whole list; asking for its position also
    // fills in the missing ones before it.
    return n > 0 ? itemPos(h, n - 1) + itemHeight(h, n - 1) : 0;
}

static int contentWidth(WM_HWIN h) {
    LISTBOX_Obj* o = box(h);
    // Zero means not measured, so an empty list runs this short loop each time. The cache holds
    // the widest item alone; TextSpacing is added on return and can change without a new
    // measurement.
    if (o->ContentSizeX == 0) {
        int widest = 0;
        for (int i = 0; i < numItems(o); i++) {
            widest = std::max(widest, itemWidth(h, i));
        }
        o->ContentSizeX = static_cast<U16>(widest);
    }
    return o->ContentSizeX + o->Props.TextSpacing;
}

// The client area without the attached scroll bars and the effect frame.
GUI_RECT insideRect(WM_HWIN h) {
    GUI_RECT r;
    WM_GetInsideRectExScrollbar(h, &r);
    int e = WIDGET_GetEffectSize(h);
    WM_HWIN hV = WM_GetScrollbarV(h);
    WM_HWIN hH = WM_GetScrollbarH(h);
    r.x0 = static_cast<I16>(r.x0 + e);
    r.y0 = static_cast<I16>(r.y0 + e);
    // The effect width comes off the right edge only where no visible vertical bar sits; the
    // bottom edge follows the same rule with the horizontal bar.
    if (hV == 0 || !WM_IsVisible(hV)) {
        r.x1 = static_cast<I16>(r.x1 - e);
    }
    if (hH == 0 || !WM_IsVisible(hH)) {
        r.y1 = static_cast<I16>(r.y1 - e);
    }
    return r;
}

int insideHeight(WM_HWIN h) {
    GUI_RECT r = insideRect(h);
    // Both edges belong to the rectangle, hence the +1: rows 2 to 101 are 100 pixels.
    return r.y1 - r.y0 + 1;
}

static int insideWidth(WM_HWIN h) {
    GUI_RECT r = insideRect(h);
    return r.x1 - r.x0 + 1;
}

// Whole items that fit the inside height, counted from the end; at least 1.
int numVisible(WM_HWIN h) {
    int room = insideHeight(h);
    int count = 0;
    // Counting from the end gives the scroll range that brings the last item fully into view. With
    // a height of 50 and four items of 20, the sums are 20, 40 and 60, so two fit and the list can
    // scroll to index 2.
    for (int i = numItems(box(h)) - 1, used = 0; i >= 0; i--) {
        used += itemHeight(h, i);
        if (used > room) {
            break;
        }
        count++;
    }
    return std::max(1, count);
}

// ---------------------------------------------------------------------------
// Scroll bars
// ---------------------------------------------------------------------------
static void dressBar(const LISTBOX_Obj* o, WM_HWIN hBar) {
    for (int i = 0; i < LISTBOX_NUM_SCROLLBAR_COLORS; i++) {
        // An invalid colour means "not set" and leaves the bar's own colour alone.
        if (o->Props.aScrollbarColor[i] != GUI_INVALID_COLOR) {
            SCROLLBAR_SetColor(hBar, i, o->Props.aScrollbarColor[i]);
        }
    }
    if (o->ScrollbarWidth != 0) {
        SCROLLBAR_SetWidth(hBar, o->ScrollbarWidth);
    }
}

static bool needsBarH(WM_HWIN h) {
    const LISTBOX_Obj* o = box(h);
    return (o->Flags & LISTBOX_SF_AUTOSCROLLBAR_H) || WM_GetScrollbarH(h) != 0;
}

static void addOrRemoveBars(WM_HWIN h) {
    const LISTBOX_Obj* o = box(h);
    if (o->Flags & LISTBOX_SF_AUTOSCROLLBAR_V) {
        // The vertical bar is settled first because it changes the width that the horizontal test
        // compares with.
        WM_SetScrollbarV(h, totalHeight(h) > insideHeight(h));
    }
    // Measuring may have run the draw function, so the object is fetched again and checked before
    // its flags are read.
    if (box(h) != nullptr && (box(h)->Flags & LISTBOX_SF_AUTOSCROLLBAR_H)) {
        WM_SetScrollbarH(h, contentWidth(h) > insideWidth(h));
        // The horizontal bar takes height from the items.
        if (box(h) != nullptr && (box(h)->Flags & LISTBOX_SF_AUTOSCROLLBAR_V)) {
            WM_SetScrollbarV(h, totalHeight(h) > insideHeight(h));
        }
    }
}

void updateScrollers(WM_HWIN h) {
    // Bars come first: adding or removing one changes the inside size from which both scroll
    // states are computed.
    addOrRemoveBars(h);
    LISTBOX_Obj* o = box(h);
    if (o == nullptr) {
        return;
    }
    int n = numItems(o);
    int visible = numVisible(h);
    // Keeps the first shown item in range after items were removed or the window grew: with 10
    // items and 4 visible, a position of 8 becomes 6. A list that fits entirely goes back to 0.
    o->ScrollStateV =
        WM_SCROLL_STATE{n, std::clamp(o->ScrollStateV.v, 0, std::max(0, n - visible)), visible};
    if (needsBarH(h)) {
        int content = contentWidth(h);
        int width = insideWidth(h);
        // The same clamp in pixels: content 300 wide in a width of 200 scrolls to 100 at most.
        o->ScrollStateH = WM_SCROLL_STATE{
            content, std::clamp(o->ScrollStateH.v, 0, std::max(0, content - width)), width};
    } else {
        // With no horizontal bar there is no way to scroll back, so the shift is cleared.
        o->ScrollStateH.v = 0;
    }
    if (WM_HWIN hV = WM_GetScrollbarV(h); hV != 0) {
        dressBar(o, hV);
        SCROLLBAR_SetState(hV, &o->ScrollStateV);
    }
    if (WM_HWIN hH = WM_GetScrollbarH(h); hH != 0) {
        dressBar(o, hH);
        SCROLLBAR_SetState(hH, &o->ScrollStateH);
    }
}

// Re-lays out after items changed and repaints.
void relayout(WM_HWIN h) {
    updateScrollers(h);
    WM_InvalidateWindow(h);
}

} // namespace listbox
