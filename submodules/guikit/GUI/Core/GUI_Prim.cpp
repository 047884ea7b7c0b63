// Plain (not anti-aliased) primitives: pixels, lines, rectangles, rounded
// rectangles, circles, gradients, polygons and the focus rectangle.

#include "GUI_Private.h"
#include "GUI_Raster.h"
#include "GUI_Shape.h"

#include <vector>

namespace {

constexpr int kFull = 255;

// The sum is formed in 64 bits and then limited to I16, so extreme arguments end at the edge of
// the range and can't wrap round to the other side.
int toScreenX(long long x) { return GUI__ClampI16(x + GUI__GetContext()->xOff); }
int toScreenY(long long y) { return GUI__ClampI16(y + GUI__GetContext()->yOff); }

GUI_PAINT currentPaint() { return GUI__ResolveColor(GUI_GetColor(), 0); }

// Row shapes run in 64 bits: a circle's radius may be anything up to the
// int range, far outside every screen.
typedef long long Coord;

// Integer square root of v < 2^62.
Coord isqrt(Coord v) {
    // Finds the root bit by bit, from the highest power of four not above v. For v = 20: 16 fits,
    // leaving 4 and r = 16; 4 and 1 don't fit, r halves to 8 and then 4, the result.
    if (v <= 0) {
        return 0;
    }
    Coord r = 0;
    Coord bit = 1LL << 60;
    while (bit > v) {
        bit >>= 2;
    }
    while (bit != 0) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

// Half width of row dy of a disc of radius r: the pixels with x^2 + y^2 <= r^2 + r.
Coord discHalfWidth(Coord r, Coord dy) {
    // The extra r widens the disc by about half a pixel, which avoids single-pixel tips: for r = 5
    // the outermost row has v = 30 - 25 = 5 and half width 2, so five pixels. With the largest int
    // radius, r * r + r still stays below the 2^62 that isqrt needs. -1 means no pixels, as half
    // width 0 still covers one.
    Coord v = r * r + r - dy * dy;
    return v < 0 ? -1 : isqrt(v);
}

// A shape made of one span per row, such as a rounded rectangle or a circle.
struct RowShape {
    // Inclusive box and corner radius. r must not exceed half of x1 - x0 or y1 - y0, or the
    // corners would overlap; both builders below see to that.
    Coord x0, y0, x1, y1, r;
    // Span of row y; false outside the shape.
    bool span(Coord y, Coord* pL, Coord* pR) const {
        if (y < y0 || y > y1) {
            return false;
        }
        // Rows between the corner arcs keep the full width. With r = 5 the top row is inset by 5 -
        // 2 = 3 on both sides. With r = 0 neither branch is taken and the shape is a plain
        // rectangle.
        Coord inset = 0;
        if (y < y0 + r) {
            inset = r - discHalfWidth(r, y0 + r - y);
        } else if (y > y1 - r) {
            inset = r - discHalfWidth(r, y - (y1 - r));
        }
        *pL = x0 + inset;
        *pR = x1 - inset;
        return true;
    }
};

// Expects ordered corners. The radius is limited to half the shorter side, measured between the
// corner pixels: for 0..9 the side is 9 and the radius at most 4, so the arcs centre on rows 4 and
// 5 and don't cross.
RowShape roundedShape(int x0, int y0, int x1, int y1, int r) {
    int w = x1 - x0;
    int h = y1 - y0;
    int maxR = (w < h ? w : h) / 2;
    r = r < 0 ? 0 : (r > maxR ? maxR : r);
    return RowShape{x0, y0, x1, y1, r};
}

// A circle is a rounded square whose four corner centres coincide. Its box is 2r + 1 pixels wide,
// so r = 0 gives a single pixel.
RowShape circleShape(Coord cx, Coord cy, Coord r) {
    return RowShape{cx - r, cy - r, cx + r, cy + r, r};
}

// The part of the shape's box inside the clip area; false when none. Rows and
// columns outside it are never rasterised.
bool visibleArea(const RowShape& s, GUI_RECT* pArea) {
    GUI_RECT clip;
    // Compared in 64 bits, before anything is narrowed. Once the shape is known to meet the clip,
    // the limits below lie inside it and fit I16 unchanged.
    if (!GUI__GetClip(&clip) || s.x0 > clip.x1 || s.x1 < clip.x0 || s.y0 > clip.y1 ||
        s.y1 < clip.y0) {
        return false;
    }
    *pArea = GUI_RECT{GUI__ClampI16(s.x0 > clip.x0 ? s.x0 : clip.x0),
                      GUI__ClampI16(s.y0 > clip.y0 ? s.y0 : clip.y0),
                      GUI__ClampI16(s.x1 < clip.x1 ? s.x1 : clip.x1),
                      GUI__ClampI16(s.y1 < clip.y1 ? s.y1 : clip.y1)};
    return true;
}

// Span l..r limited to the area's columns; false when it misses them.
bool clipSpan(Coord l, Coord r, const GUI_RECT& area, int* pL, int* pR) {
    // Also rejects an empty span. The casts below are exact, since both ends then lie within the
    // area.
    if (l > area.x1 || r < area.x0 || l > r) {
        return false;
    }
    *pL = static_cast<int>(l > area.x0 ? l : area.x0);
    *pR = static_cast<int>(r < area.x1 ? r : area.x1);
    return true;
}

// Each visible row is filled once, so a translucent colour isn't blended twice on any pixel. The
// loop runs over the visible rows only, which bounds the work even for a huge radius.
void fillRowShape(const RowShape& s) {
    GUI_PAINT p = currentPaint();
    GUI_RECT area;
    if (p.Skip || !visibleArea(s, &area)) {
        return;
    }
    for (int y = area.y0; y <= area.y1; ++y) {
        Coord l = 0, r = 0;
        int cl = 0, cr = 0;
        if (s.span(y, &l, &r) && clipSpan(l, r, area, &cl, &cr)) {
            GUI__FillRectPaint(cl, y, cr, y, &p);
        }
    }
}

// The pixels of the shape that have a 4-neighbour outside it.
void outlineRowShape(const RowShape& s) {
    GUI_RECT area;
    if (!visibleArea(s, &area)) {
        return;
    }
    // Runs are gathered in a mask and blended with one call at the end, because the left and right
    // runs of a narrow row can share pixels.
    GUI_Mask mask(area);
    if (mask.IsEmpty()) {
        return;
    }
    auto addRun = [&](int y, Coord l, Coord r) {
        int cl = 0, cr = 0;
        if (clipSpan(l, r, area, &cl, &cr)) {
            mask.AddLine(cl, y, cr, y);
        }
    };
    for (int y = area.y0; y <= area.y1; ++y) {
        Coord l = 0, r = 0, pl = 0, pr = 0, nl = 0, nr = 0;
        // The result can be ignored: visible rows lie within the shape's box, where span succeeds.
        s.span(y, &l, &r);
        bool hasPrev = s.span(y - 1LL, &pl, &pr);
        bool hasNext = s.span(y + 1LL, &nl, &nr);
        // On the first and last row every pixel has an outside neighbour above or below, so the
        // whole span is outline.
        if (!hasPrev || !hasNext) {
            addRun(y, l, r);
            continue;
        }
        // innerL..innerR are the columns covered in both adjoining rows; what sticks out on either
        // side is outline. For a circle with r = 10, row 9 from the centre has half width 5 and
        // its outer neighbour 3, so the left run is columns -5..-4. Where nothing sticks out, the
        // limits below still keep the end pixel.
        Coord innerL = pl > nl ? pl : nl;
        Coord innerR = pr < nr ? pr : nr;
        addRun(y, l, innerL - 1 > l ? innerL - 1 : l);
        addRun(y, innerR + 1 < r ? innerR + 1 : r, r);
    }
    mask.Blend(currentPaint());
}

// Colour i of n between c0 and c1, per channel (alpha too), rounded.
GUI_COLOR gradientColor(GUI_COLOR c0, GUI_COLOR c1, long i, long n) {
    // A single step has no distance to divide by and takes the first colour.
    if (n <= 1) {
        return c0;
    }
    GUI_COLOR out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        long a = (c0 >> shift) & 0xFF;
        long b = (c1 >> shift) & 0xFF;
        // Step 0 gives exactly c0 and step n - 1 exactly c1. From 0 to 255 in 5 steps, step 1 is
        // (255 + 2) / 4 = 64.
        long v = (a * (n - 1 - i) + b * i + (n - 1) / 2) / (n - 1);
        out |= static_cast<GUI_COLOR>(v) << shift;
    }
    return out;
}

// A thin line goes straight into the mask, a thick one is appended to the path. The caller must
// therefore add the path to the mask after the last segment; with a thin pen that path is empty.
void strokeToMask(GUI_Mask* pMask, GUI_PATH* pPath, int x0, int y0, int x1, int y1) {
    int pen = GUI_GetPenSize();
    if (pen <= 1) {
        pMask->AddLine(x0, y0, x1, y1);
        return;
    }
    // Half a pixel is added because the integer coordinates name pixels, and the stroke runs
    // through their centres.
    GUI__ShapeAddStroke(pPath, x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, pen, GUI_GetPenShape());
}

// Leaves a full pen width on each side, more than the half that lies beside the line, so caps have
// room too. Ends may come in either order: 20 to 10 with pen 5 gives 5..25.
GUI_RECT strokeBounds(int x0, int y0, int x1, int y1) {
    int pen = GUI_GetPenSize();
    return GUI_RECT{GUI__ClampI16((x0 < x1 ? x0 : x1) - static_cast<long>(pen)),
                    GUI__ClampI16((y0 < y1 ? y0 : y1) - static_cast<long>(pen)),
                    GUI__ClampI16((x0 > x1 ? x0 : x1) + static_cast<long>(pen)),
                    GUI__ClampI16((y0 > y1 ? y0 : y1) + static_cast<long>(pen))};
}

} // namespace

// Drawn as a one-pixel rectangle, so clipping and alpha work as for fills. The pen size has no
// effect.
void GUI_DrawPixel(int x, int y) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawPixel", {x, y});
    int sx = toScreenX(x);
    int sy = toScreenY(y);
    GUI__FillRectColor(sx, sy, sx, sy, GUI_GetColor());
}

// The ends must be ordered: with x0 > x1 nothing is drawn.
void GUI_DrawHLine(int y, int x0, int x1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawHLine", {y, x0, x1});
    GUI__FillRectColor(toScreenX(x0), toScreenY(y), toScreenX(x1), toScreenY(y), GUI_GetColor());
}

void GUI_DrawVLine(int x, int y0, int y1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawVLine", {x, y0, y1});
    GUI__FillRectColor(toScreenX(x), toScreenY(y0), toScreenX(x), toScreenY(y1), GUI_GetColor());
}

// Unlike the horizontal and vertical calls, this one honours the pen size and accepts its ends in
// either order.
void GUI_DrawLine(int x0, int y0, int x1, int y1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawLine", {x0, y0, x1, y1});
    int ax = toScreenX(x0), ay = toScreenY(y0), bx = toScreenX(x1), by = toScreenY(y1);
    GUI_Mask mask(strokeBounds(ax, ay, bx, by));
    if (mask.IsEmpty()) {
        return;
    }
    GUI_PATH path;
    strokeToMask(&mask, &path, ax, ay, bx, by);
    mask.AddPath(path, 1);
    mask.Blend(currentPaint());
}

// All edges share one path and one mask and are blended at the end, so the joints of a translucent
// outline aren't drawn twice.
void GUI_DrawPolygon(const GUI_POINT* pPoints, int NumPoints, int x, int y) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawPolygon", {NumPoints, x, y});
    if (pPoints == nullptr || NumPoints < 1) {
        return;
    }
    std::vector<int> px(static_cast<size_t>(NumPoints)), py(static_cast<size_t>(NumPoints));
    // Starts inside out, so the first point's box replaces all four limits.
    GUI_RECT bounds = {INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    for (int i = 0; i < NumPoints; ++i) {
        px[static_cast<size_t>(i)] = toScreenX(static_cast<long long>(pPoints[i].x) + x);
        py[static_cast<size_t>(i)] = toScreenY(static_cast<long long>(pPoints[i].y) + y);
        GUI_RECT b = strokeBounds(px[static_cast<size_t>(i)], py[static_cast<size_t>(i)],
                                  px[static_cast<size_t>(i)], py[static_cast<size_t>(i)]);
        bounds = GUI_RECT{b.x0 < bounds.x0 ? b.x0 : bounds.x0, b.y0 < bounds.y0 ? b.y0 : bounds.y0,
                          b.x1 > bounds.x1 ? b.x1 : bounds.x1, b.y1 > bounds.y1 ? b.y1 : bounds.y1};
    }
    GUI_Mask mask(bounds);
    if (mask.IsEmpty()) {
        return;
    }
    GUI_PATH path;
    for (size_t i = 0; i < px.size(); ++i) {
        // The last point connects back to the first. A single point becomes a segment from itself
        // to itself.
        size_t j = (i + 1) % px.size();
        strokeToMask(&mask, &path, px[i], py[i], px[j], py[j]);
    }
    mask.AddPath(path, 1);
    mask.Blend(currentPaint());
}

void GUI_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x, int y) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_FillPolygon", {NumPoints, x, y});
    if (pPoints == nullptr || NumPoints < 1) {
        return;
    }
    GUI_CONTOUR c;
    std::vector<GUI_POINT> screen;
    for (int i = 0; i < NumPoints; ++i) {
        int sx = toScreenX(static_cast<long long>(pPoints[i].x) + x);
        int sy = toScreenY(static_cast<long long>(pPoints[i].y) + y);
        // The casts lose nothing, as toScreenX and toScreenY have limited the values to I16.
        screen.push_back(GUI_POINT{static_cast<I16>(sx), static_cast<I16>(sy)});
        // Vertices sit at pixel centres, half a unit in: column 3 becomes 3.5 in fixed point.
        c.push_back(GUI_QPOINT{sx * GUI_Q_ONE + GUI_Q_ONE / 2, sy * GUI_Q_ONE + GUI_Q_ONE / 2});
    }
    GUI_PATH path = {c};
    GUI_Mask mask(GUI__PathBounds(path));
    if (mask.IsEmpty()) {
        return;
    }
    // Interior and outline go into the same mask before the single blend, so pixels that belong to
    // both aren't blended twice.
    mask.AddPath(path, 1);
    // The outline belongs to the polygon, so adjoining polygons leave no gap.
    for (size_t i = 0; i < screen.size(); ++i) {
        const GUI_POINT& a = screen[i];
        const GUI_POINT& b = screen[(i + 1) % screen.size()];
        mask.AddLine(a.x, a.y, b.x, b.y);
    }
    mask.Blend(currentPaint());
}

void GUI_DrawRect(int x0, int y0, int x1, int y1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawRect", {x0, y0, x1, y1});
    int ax = toScreenX(x0), ay = toScreenY(y0), bx = toScreenX(x1), by = toScreenY(y1);
    if (ax > bx || ay > by) {
        return;
    }
    GUI_COLOR c = GUI_GetColor();
    // The four sides share no pixel, which keeps the corners of a translucent rectangle even.
    // Corners (0,0) and (4,3) give two rows of 5 and two columns of 2, 14 pixels in all. The
    // conditions below drop sides that would repeat another one in a rectangle of one row or one
    // column, or that have no rows between top and bottom.
    GUI__FillRectColor(ax, ay, bx, ay, c);
    if (by > ay) {
        GUI__FillRectColor(ax, by, bx, by, c);
    }
    if (by - ay > 1) {
        GUI__FillRectColor(ax, ay + 1, ax, by - 1, c);
        if (bx > ax) {
            GUI__FillRectColor(bx, ay + 1, bx, by - 1, c);
        }
    }
}

void GUI_FillRect(int x0, int y0, int x1, int y1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_FillRect", {x0, y0, x1, y1});
    GUI__FillRectColor(toScreenX(x0), toScreenY(y0), toScreenX(x1), toScreenY(y1), GUI_GetColor());
}

// Takes the lock and then calls a function that takes it again, so the guard has to allow nesting
// in one thread. Only the inner call is traced.
void GUI_FillRectEx(const GUI_RECT* pRect) {
    GUI_LockGuard lock;
    if (pRect != nullptr) {
        GUI_FillRect(pRect->x0, pRect->y0, pRect->x1, pRect->y1);
    }
}

// Fills with the background colour under the same rules as other fills, so its alpha byte counts
// when alpha is on.
void GUI_ClearRect(int x0, int y0, int x1, int y1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_ClearRect", {x0, y0, x1, y1});
    GUI__FillRectColor(toScreenX(x0), toScreenY(y0), toScreenX(x1), toScreenY(y1),
                       GUI_GetBkColor());
}

void GUI_ClearRectEx(const GUI_RECT* pRect) {
    GUI_LockGuard lock;
    if (pRect != nullptr) {
        GUI_ClearRect(pRect->x0, pRect->y0, pRect->x1, pRect->y1);
    }
}

void GUI_Clear(void) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_Clear", {});
    GUI_GotoXY(0, 0);
    // Already in screen coordinates, so no offset is added. The effective clip limits the fill,
    // and during a window paint only that window's area is cleared.
    GUI_RECT r = GUI__FullRect();
    GUI__FillRectColor(r.x0, r.y0, r.x1, r.y1, GUI_GetBkColor());
}

void GUI_DrawRoundedRect(int x0, int y0, int x1, int y1, int r) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawRoundedRect", {x0, y0, x1, y1, r});
    int ax = toScreenX(x0), ay = toScreenY(y0), bx = toScreenX(x1), by = toScreenY(y1);
    // Reversed corners are dropped here because roundedShape needs a non-negative width and
    // height.
    if (ax <= bx && ay <= by) {
        outlineRowShape(roundedShape(ax, ay, bx, by, r));
    }
}

void GUI_FillRoundedRect(int x0, int y0, int x1, int y1, int r) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_FillRoundedRect", {x0, y0, x1, y1, r});
    int ax = toScreenX(x0), ay = toScreenY(y0), bx = toScreenX(x1), by = toScreenY(y1);
    if (ax <= bx && ay <= by) {
        fillRowShape(roundedShape(ax, ay, bx, by, r));
    }
}

void GUI_DrawCircle(int x0, int y0, int r) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawCircle", {x0, y0, r});
    if (r < 0) {
        return;
    }
    // Only the centre is limited to I16; the radius keeps its full value and is widened to 64 bits
    // before it is added or subtracted.
    outlineRowShape(circleShape(toScreenX(x0), toScreenY(y0), r));
}

void GUI_FillCircle(int x0, int y0, int r) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_FillCircle", {x0, y0, r});
    if (r < 0) {
        return;
    }
    fillRowShape(circleShape(toScreenX(x0), toScreenY(y0), r));
}

void GUI_DrawGradientH(int x0, int y0, int x1, int y1, GUI_COLOR Color0, GUI_COLOR Color1) {
    GUI_LockGuard lock;
    // The colours are cast because the trace list holds int and brace initialisation doesn't allow
    // narrowing.
    GUI__Trace("GUI_DrawGradientH",
               {x0, y0, x1, y1, static_cast<int>(Color0), static_cast<int>(Color1)});
    int ax = toScreenX(x0), ay = toScreenY(y0), bx = toScreenX(x1), by = toScreenY(y1);
    // Checked up front, since gradientColor would mix the marker's bytes like those of a real
    // colour.
    if (ax > bx || ay > by || Color0 == GUI_INVALID_COLOR || Color1 == GUI_INVALID_COLOR) {
        return;
    }
    // Steps count over the whole rectangle, not its visible part, so a column has the same colour
    // however the drawing is clipped. Columns outside the clip are dropped by the fill.
    long n = static_cast<long>(bx) - ax + 1;
    for (int x = ax; x <= bx; ++x) {
        GUI__FillRectColor(x, ay, x, by, gradientColor(Color0, Color1, x - ax, n));
    }
}

void GUI_DrawGradientV(int x0, int y0, int x1, int y1, GUI_COLOR Color0, GUI_COLOR Color1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawGradientV",
               {x0, y0, x1, y1, static_cast<int>(Color0), static_cast<int>(Color1)});
    int ax = toScreenX(x0), ay = toScreenY(y0), bx = toScreenX(x1), by = toScreenY(y1);
    if (ax > bx || ay > by || Color0 == GUI_INVALID_COLOR || Color1 == GUI_INVALID_COLOR) {
        return;
    }
    long n = static_cast<long>(by) - ay + 1;
    for (int y = ay; y <= by; ++y) {
        // One fill per row; the interpolated alpha byte is resolved anew each time, so a gradient
        // can fade out when alpha is on.
        GUI__FillRectColor(ax, y, bx, y, gradientColor(Color0, Color1, y - ay, n));
    }
}

void GUI_DrawFocusRect(const GUI_RECT* pRect, int Dist) {
    GUI_LockGuard lock;
    if (pRect == nullptr) {
        return;
    }
    // Traced after the null test, as the arguments are read from the rectangle.
    GUI__Trace("GUI_DrawFocusRect", {pRect->x0, pRect->y0, pRect->x1, pRect->y1, Dist});
    // A positive Dist moves all four sides inwards, a negative one outwards. If the sides cross,
    // nothing is drawn.
    int ax = toScreenX(static_cast<long long>(pRect->x0) + Dist);
    int ay = toScreenY(static_cast<long long>(pRect->y0) + Dist);
    int bx = toScreenX(static_cast<long long>(pRect->x1) - Dist);
    int by = toScreenY(static_cast<long long>(pRect->y1) - Dist);
    if (ax > bx || ay > by) {
        return;
    }
    GUI_Mask mask(
        GUI_RECT{GUI__ClampI16(ax), GUI__ClampI16(ay), GUI__ClampI16(bx), GUI__ClampI16(by)});
    if (mask.IsEmpty()) {
        return;
    }
    // Every other pixel along the outline, in a pattern fixed to the rectangle's corner.
    for (int x = ax; x <= bx; x += 2) {
        mask.Set(x, ay, kFull);
        mask.Set(x, by, kFull);
    }
    for (int y = ay; y <= by; y += 2) {
        mask.Set(ax, y, kFull);
        mask.Set(bx, y, kFull);
    }
    mask.Blend(currentPaint());
}
