// Invalidation, visible areas and painting. A window is painted once for each
// rectangle of its visible area that meets its invalid rectangle: inside all
// ancestors, minus visible opaque children and opaque siblings above it and
// above each ancestor. Windows are painted parents first, siblings bottom to
// top, so a transparent window finds its parent's pixels under it.

#include "GUI_Private.h"
#include "WM_Intern.h"

#include <algorithm>

namespace {

typedef std::vector<GUI_RECT> Region;

WM_Obj* obj(WM_HWIN h) { return WM__GetObj(h); }

bool overlaps(const GUI_RECT& a, const GUI_RECT& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

GUI_RECT unite(const GUI_RECT& a, const GUI_RECT& b) {
    return GUI_RECT{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                    std::max(a.y1, b.y1)};
}

// Removes the rectangle from every rectangle of the region.
void subtract(Region& region, const GUI_RECT& cut) {
    Region out;
    for (const GUI_RECT& r : region) {
        if (!overlaps(r, cut)) {
            out.push_back(r);
            continue;
        }
        GUI_RECT mid = r;
        if (r.y0 < cut.y0) {
            out.push_back(GUI_RECT{r.x0, r.y0, r.x1, static_cast<I16>(cut.y0 - 1)});
            mid.y0 = cut.y0;
        }
        if (r.y1 > cut.y1) {
            out.push_back(GUI_RECT{r.x0, static_cast<I16>(cut.y1 + 1), r.x1, r.y1});
            mid.y1 = cut.y1;
        }
        if (r.x0 < cut.x0) {
            out.push_back(GUI_RECT{r.x0, mid.y0, static_cast<I16>(cut.x0 - 1), mid.y1});
        }
        if (r.x1 > cut.x1) {
            out.push_back(GUI_RECT{static_cast<I16>(cut.x1 + 1), mid.y0, r.x1, mid.y1});
        }
    }
    region.swap(out);
}

bool isOpaqueShown(const WM_Obj* w) {
    return (w->Status & WM_SF_ISVIS) && !(w->Status & WM_SF_HASTRANS);
}

// The visible area of a window in screen coordinates.
Region visibleRegion(WM_HWIN hWin, bool withChildren) {
    Region region;
    GUI_RECT r = obj(hWin)->Rect;
    for (WM_HWIN h = obj(hWin)->hParent; h != 0; h = obj(h)->hParent) {
        if (!GUI__IntersectRect(&r, &r, &obj(h)->Rect)) {
            return region;
        }
    }
    GUI_RECT screen{0, 0, static_cast<I16>(LCD_GetXSize() - 1),
                    static_cast<I16>(LCD_GetYSize() - 1)};
    if (!GUI__IntersectRect(&r, &r, &screen)) {
        return region;
    }
    region.push_back(r);
    for (WM_HWIN h = withChildren ? obj(hWin)->hFirstChild : 0; h != 0; h = obj(h)->hNext) {
        if (isOpaqueShown(obj(h))) {
            subtract(region, obj(h)->Rect);
        }
    }
    for (WM_HWIN h = hWin; obj(h)->hParent != 0; h = obj(h)->hParent) {
        for (WM_HWIN s = obj(h)->hNext; s != 0; s = obj(s)->hNext) {
            if (isOpaqueShown(obj(s))) {
                subtract(region, obj(s)->Rect);
            }
        }
    }
    return region;
}

bool sameRect(const GUI_RECT& a, const GUI_RECT& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

void markInvalid(WM_Obj* w, const GUI_RECT& absRect);

// Marks the shown windows painted before the target (its ancestors and what
// lies under it) that overlap the area; false once the target is reached.
bool markPaintedBefore(WM_HWIN hWin, const WM_Obj* target, const GUI_RECT& r) {
    WM_Obj* w = obj(hWin);
    if (w == target) {
        return false;
    }
    if (!(w->Status & WM_SF_ISVIS)) {
        return true;
    }
    markInvalid(w, r);
    for (WM_HWIN h = w->hFirstChild; h != 0; h = obj(h)->hNext) {
        if (!markPaintedBefore(h, target, r)) {
            return false;
        }
    }
    return true;
}

void markInvalid(WM_Obj* w, const GUI_RECT& absRect) {
    GUI_RECT r;
    if (!GUI__IntersectRect(&r, &w->Rect, &absRect)) {
        return;
    }
    if (!(w->Status & WM_SF_INVALID)) {
        w->InvalidRect = r;
        w->Status |= WM_SF_INVALID;
        return;
    }
    const GUI_RECT before = w->InvalidRect;
    w->InvalidRect = unite(before, r);
    // Each part had what shows through it painted, or marked, when it was
    // marked; the corners the bounding box adds had not. A transparent
    // window painted there would blend over its own last picture, so its
    // background (what is painted before it there) is marked too. Only a box
    // larger than both parts adds corners, so the parent's own repaint of
    // the box, which marks the child again, ends here.
    if ((w->Status & WM_SF_HASTRANS) && !sameRect(w->InvalidRect, before) &&
        !sameRect(w->InvalidRect, r)) {
        (void)markPaintedBefore(WM__State().hDesktop, w, w->InvalidRect);
    }
}

// Marks transparent windows overlapping the area that are painted after
// hStart. hBackground is the nearest opaque ancestor painted after hStart (0:
// none): what shows through a marked window is painted again before it, or
// its transparent parts would blend over their own last picture.
void markTransparentAfter(WM_HWIN hWin, WM_HWIN hStart, const GUI_RECT& r, bool& started,
                          WM_HWIN hBackground = 0) {
    WM_Obj* w = obj(hWin);
    if (!(w->Status & WM_SF_ISVIS)) {
        return;
    }
    const bool after = started && hWin != hStart;
    const bool transparent = (w->Status & WM_SF_HASTRANS) != 0;
    if (hWin == hStart) {
        started = true;
    } else if (after && transparent && overlaps(w->Rect, r)) {
        markInvalid(w, r);
        if (hBackground != 0) {
            markInvalid(obj(hBackground), r);
        }
    }
    const WM_HWIN hChildBackground = !after ? 0 : transparent ? hBackground : hWin;
    for (WM_HWIN h = w->hFirstChild; h != 0; h = obj(h)->hNext) {
        markTransparentAfter(h, hStart, r, started, hChildBackground);
    }
}

// Marks the transparent windows painted after hStart that its paint of r
// covers: only its visible region, not a clip window's hidden part.
void markTransparentOver(WM_HWIN hStart, const Region& visible, const GUI_RECT& r) {
    for (const GUI_RECT& area : visible) {
        GUI_RECT painted;
        if (GUI__IntersectRect(&painted, &area, &r)) {
            bool started = false;
            markTransparentAfter(WM__State().hDesktop, hStart, painted, started);
        }
    }
}

void markArea(WM_HWIN hWin, const GUI_RECT& r) {
    WM_Obj* w = obj(hWin);
    if (!(w->Status & WM_SF_ISVIS) || !overlaps(w->Rect, r)) {
        return;
    }
    markInvalid(w, r);
    for (WM_HWIN h = w->hFirstChild; h != 0; h = obj(h)->hNext) {
        markArea(h, r);
    }
}

// First invalid window in paint order, 0 when none.
WM_HWIN findInvalid(WM_HWIN hWin) {
    WM_Obj* w = obj(hWin);
    if (!(w->Status & WM_SF_ISVIS)) {
        return 0;
    }
    if (w->Status & WM_SF_INVALID) {
        return hWin;
    }
    for (WM_HWIN h = w->hFirstChild; h != 0; h = obj(h)->hNext) {
        WM_HWIN found = findInvalid(h);
        if (found != 0) {
            return found;
        }
    }
    return 0;
}

void sendPaintMsg(WM_HWIN hWin, int MsgId, const GUI_RECT* pRect) {
    WM_MESSAGE msg = {};
    msg.MsgId = MsgId;
    msg.Data.p = pRect;
    WM_SendMessage(hWin, &msg);
}

// Paints the window's invalid part now, each visible rectangle with a fresh
// context; the caller's context comes back afterwards.
void paintWindow(WM_HWIN hWin) {
    WM_State& s = WM__State();
    WM_Obj* w = obj(hWin);
    GUI_RECT invalid = w->InvalidRect;
    w->Status &= ~WM_SF_INVALID;
    if (!s.Active) {
        return;
    }
    // Invalid areas unite into their bounding box, which may cover
    // transparent windows that no single area reached: painted over here,
    // they are painted again after this window. Only what this window
    // really paints (its visible part of the box) is painted over: a
    // transparent window outside it keeps its background and its picture.
    Region region = visibleRegion(hWin, true);
    markTransparentOver(hWin, region, invalid);
    GUI_CONTEXT saved = *GUI__GetContext();
    WM_HWIN hPrevPaint = s.hPaintWin;
    s.hPaintWin = hWin;
    sendPaintMsg(hWin, WM_PRE_PAINT, nullptr);
    for (const GUI_RECT& area : region) {
        GUI_RECT clip;
        if (obj(hWin) == nullptr || !GUI__IntersectRect(&clip, &area, &invalid)) {
            continue;
        }
        w = obj(hWin);
        GUI_CONTEXT* c = GUI__GetContext();
        GUI__InitContext(c);
        c->xOff = w->Rect.x0;
        c->yOff = w->Rect.y0;
        c->WMClip = clip;
        GUI_RECT rel = clip;
        GUI_MoveRect(&rel, -w->Rect.x0, -w->Rect.y0);
        sendPaintMsg(hWin, WM_PAINT, &rel);
    }
    sendPaintMsg(hWin, WM_POST_PAINT, nullptr);
    s.hPaintWin = hPrevPaint;
    *GUI__GetContext() = saved;
    WM__UpdateDirectClip();
}

void paintSubtree(WM_HWIN hWin) {
    if (obj(hWin) == nullptr || !WM__IsVisibleChain(hWin)) {
        return;
    }
    WM_Obj* w = obj(hWin);
    if (w->Status & WM_SF_INVALID) {
        paintWindow(hWin);
    }
    for (WM_HWIN h = obj(hWin) != nullptr ? obj(hWin)->hFirstChild : 0; h != 0;) {
        WM_HWIN hNext = obj(h)->hNext;
        paintSubtree(h);
        h = obj(hNext) != nullptr ? hNext : 0;
    }
}

} // namespace

void WM__InvalidateAbs(WM_HWIN hWin, const GUI_RECT* pRect) {
    WM_Obj* w = obj(hWin);
    if (w == nullptr || pRect == nullptr || !overlaps(w->Rect, *pRect)) {
        return;
    }
    markInvalid(w, *pRect);
    WM_HWIN hStart = hWin;
    // A transparent window shows its parent: that area is painted first.
    while ((obj(hStart)->Status & WM_SF_HASTRANS) && obj(hStart)->hParent != 0) {
        hStart = obj(hStart)->hParent;
        markInvalid(obj(hStart), *pRect);
    }
    markTransparentOver(hStart, visibleRegion(hStart, true), *pRect);
}

void WM__InvalidateArea(const GUI_RECT* pRect) {
    WM_State& s = WM__State();
    if (obj(s.hDesktop) != nullptr && pRect != nullptr) {
        markArea(s.hDesktop, *pRect);
    }
}

void WM_InvalidateWindow(WM_HWIN hWin) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    if (w != nullptr) {
        GUI_RECT r = w->Rect;
        WM__InvalidateAbs(hWin, &r);
    }
}

void WM_InvalidateRect(WM_HWIN hWin, const GUI_RECT* pRect) {
    WM_LOCK();
    const WM_Obj* w = obj(hWin);
    if (w == nullptr) {
        return;
    }
    if (pRect == nullptr) {
        WM_InvalidateWindow(hWin);
        return;
    }
    GUI_RECT r = *pRect;
    GUI_MoveRect(&r, w->Rect.x0, w->Rect.y0);
    WM__InvalidateAbs(hWin, &r);
}

void WM_ValidateWindow(WM_HWIN hWin) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w != nullptr) {
        w->Status &= ~WM_SF_INVALID;
    }
}

int WM_IsPaintPending(void) {
    WM_LOCK();
    WM_State& s = WM__State();
    if (!s.Active || obj(s.hDesktop) == nullptr) {
        return 0;
    }
    return findInvalid(s.hDesktop) != 0 ? 1 : 0;
}

int WM__PaintNext(void) {
    WM_State& s = WM__State();
    if (!s.Active || obj(s.hDesktop) == nullptr) {
        return 0;
    }
    WM_HWIN h = findInvalid(s.hDesktop);
    if (h == 0) {
        return 0;
    }
    WM_DispatchScope scope;
    paintWindow(h);
    return 1;
}

void WM_Paint(WM_HWIN hWin) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || !WM__IsVisibleChain(hWin)) {
        return;
    }
    WM_DispatchScope scope;
    markInvalid(w, w->Rect);
    paintWindow(hWin);
}

void WM_PaintWindowAndDescs(WM_HWIN hWin) {
    WM_LOCK();
    WM_Obj* w = obj(hWin);
    if (w == nullptr || !WM__IsVisibleChain(hWin)) {
        return;
    }
    WM_DispatchScope scope;
    GUI_RECT r = w->Rect;
    markArea(hWin, r);
    paintSubtree(hWin);
}

const GUI_RECT* WM_SetUserClipRect(const GUI_RECT* pRect) {
    WM_LOCK();
    return GUI_SetClipRect(pRect);
}

WM_HWIN WM_GetPaintWindow(void) {
    WM_LOCK();
    return WM__State().hPaintWin;
}

void WM__UpdateDirectClip(void) {
    WM_State& s = WM__State();
    if (s.hPaintWin != 0) {
        return;
    }
    GUI_CONTEXT* c = GUI__GetContext();
    if (!s.Active || obj(s.hDesktop) == nullptr) {
        c->WMClip = GUI__FullRect();
        return;
    }
    // Direct drawing goes to the desktop's visible area; the clip is one
    // rectangle, so the largest one of that area is used. Without shown
    // top-level windows nothing is restricted (memory devices may lie
    // outside the screen).
    Region region = visibleRegion(s.hDesktop, false);
    bool covered = false;
    for (WM_HWIN h = obj(s.hDesktop)->hFirstChild; h != 0; h = obj(h)->hNext) {
        if (obj(h)->Status & WM_SF_ISVIS) {
            subtract(region, obj(h)->Rect);
            covered = true;
        }
    }
    if (!covered) {
        c->WMClip = GUI__FullRect();
        return;
    }
    GUI_RECT best{0, 0, -1, -1};
    long long bestArea = 0;
    for (const GUI_RECT& r : region) {
        long long a = static_cast<long long>(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
        if (a > bestArea) {
            bestArea = a;
            best = r;
        }
    }
    c->WMClip = best;
}
