// Anti-aliased lines, arcs, polygons, outlines and circles.

#include "GUI_Private.h"
#include "GUI_Raster.h"
#include "GUI_Shape.h"

namespace {

// Factor for coordinates: the AA factor with high resolution on, else 1.
int hiResFactor() {
    const GUI_CONTEXT* c = GUI__GetContext();
    return c->AAHiRes ? c->AAFactor : 1;
}

// Only lengths such as radii go through here; positions use GUI__ToPlaneX and GUI__ToPlaneY. With
// high resolution on and a factor of 4, a radius of 10 becomes 2.5 pixels.
double toPixels(int v) { return static_cast<double>(v) / hiResFactor(); }

// The drawing functions below build one path and end here. The whole path goes into a single mask
// sized from its bounds and is blended once with the current colour, so the parts of one shape are
// not blended over each other.
void fillPath(const GUI_PATH& path) {
    GUI_RECT b = GUI__PathBounds(path);
    GUI_Mask mask(b);
    if (mask.IsEmpty()) {
        return;
    }
    mask.AddPath(path, GUI_AA_GetFactor());
    mask.Blend(GUI__ResolveColor(GUI_GetColor(), 0));
}

} // namespace

void GUI_AA_DrawLine(int x0, int y0, int x1, int y1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_AA_DrawLine", {x0, y0, x1, y1});
    int f = hiResFactor();
    GUI_PATH path;
    GUI__ShapeAddStroke(&path, GUI__ToPlaneX(x0, f), GUI__ToPlaneY(y0, f), GUI__ToPlaneX(x1, f),
                        GUI__ToPlaneY(y1, f), GUI_GetPenSize(), GUI_GetPenShape());
    fillPath(path);
}

void GUI_AA_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_AA_DrawArc", {x0, y0, rx, ry, a0, a1});
    // Equal angles still pass; only a reversed range or a negative radius is dropped.
    if (a0 > a1 || rx < 0 || ry < 0) {
        return;
    }
    int f = hiResFactor();
    GUI_PATH path;
    GUI__ShapeAddArc(&path, GUI__ToPlaneX(x0, f), GUI__ToPlaneY(y0, f), toPixels(rx), toPixels(ry),
                     a0, a1, GUI_GetPenSize(), GUI_GetPenShape());
    fillPath(path);
}

void GUI_AA_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_AA_FillPolygon", {NumPoints, x0, y0});
    if (pPoints == nullptr || NumPoints < 3) {
        return;
    }
    int f = hiResFactor();
    GUI_CONTOUR c;
    for (int i = 0; i < NumPoints; ++i) {
        // Point and origin are added in the caller's units, widened first and clamped to 16 bits
        // before the division by f: 32000 + 1000 becomes 32767 instead of wrapping.
        long long x = static_cast<long long>(pPoints[i].x) + x0;
        long long y = static_cast<long long>(pPoints[i].y) + y0;
        c.push_back(GUI__PlanePoint(GUI__ToPlaneX(GUI__ClampI16(x), f),
                                    GUI__ToPlaneY(GUI__ClampI16(y), f)));
    }
    fillPath(GUI_PATH{c});
}

void GUI_AA_DrawPolyOutline(const GUI_POINT* pPoints, int NumPoints, int Thickness, int x, int y) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_AA_DrawPolyOutline", {NumPoints, Thickness, x, y});
    // Two points are enough here, unlike for a filled polygon: the edge is then added once in each
    // direction.
    if (pPoints == nullptr || NumPoints < 2 || Thickness <= 0) {
        return;
    }
    int f = hiResFactor();
    GUI_PATH path;
    // The thickness stays in whole pixels even with high resolution on; only the points are scaled
    // by f.
    double w = Thickness;
    for (int i = 0; i < NumPoints; ++i) {
        const GUI_POINT& a = pPoints[i];
        // The modulo closes the outline: three points give the edges 0-1, 1-2 and 2-0. As each
        // point starts exactly one edge, adding a disc at a alone covers every corner.
        const GUI_POINT& b = pPoints[(i + 1) % NumPoints];
        double ax = GUI__ToPlaneX(GUI__ClampI16(static_cast<long long>(a.x) + x), f);
        double ay = GUI__ToPlaneY(GUI__ClampI16(static_cast<long long>(a.y) + y), f);
        double bx = GUI__ToPlaneX(GUI__ClampI16(static_cast<long long>(b.x) + x), f);
        double by = GUI__ToPlaneY(GUI__ClampI16(static_cast<long long>(b.y) + y), f);
        GUI__ShapeAddStroke(&path, ax, ay, bx, by, w, GUI_PS_FLAT);
        // Round joins close the gaps between the edges' bands.
        GUI__ShapeAddEllipse(&path, ax, ay, w / 2, w / 2, 0);
    }
    fillPath(path);
}

void GUI_AA_FillCircle(int x0, int y0, int r) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_AA_FillCircle", {x0, y0, r});
    // A radius of 0 passes and still gives a disc one pixel wide, because half a pixel is added
    // below.
    if (r < 0) {
        return;
    }
    int f = hiResFactor();
    // Half a pixel more than the radius, as wide as the plain filled circle.
    double radius = toPixels(r) + 0.5;
    GUI_PATH path;
    GUI__ShapeAddEllipse(&path, GUI__ToPlaneX(x0, f), GUI__ToPlaneY(y0, f), radius, radius, 0);
    fillPath(path);
}
