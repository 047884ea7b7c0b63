// Stroke, circle and arc outlines.

#include "GUI_Shape.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds strokes, ellipses and arcs from pixel positions in double precision as closed polygons,
// appended to the caller's path. Points are rounded to 1/256 pixel only as they enter a contour,
// and addContour gives each contour its orientation before storing it. A stroke or arc can consist
// of several overlapping contours. Those of positive area unite when filled, while a reversed one
// cuts a hole, as the inside of a full ring does.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr int kMinSegments = 8;
constexpr int kMaxSegments = 720;
// Segments = pi * sqrt(r * kSegmentDensity) keeps the chord error near 0.1 px.
constexpr double kSegmentDensity = 5.0;
constexpr int kFullCircle = 360;

// Clamping comes before the rounding so that the result fits I32. The limit of 2^28 units is 2^20
// = 1048576 pixels either way.
I32 toQ(double v) {
    constexpr double kLimit = 1 << 28; // far outside every screen, safe to rasterise
    double q = v * GUI_Q_ONE;
    q = q < -kLimit ? -kLimit : (q > kLimit ? kLimit : q);
    return static_cast<I32>(std::lround(q));
}

GUI_QPOINT qpoint(double x, double y) { return GUI_QPOINT{toQ(x), toQ(y)}; }

// Contours with fewer than three points enclose nothing and are dropped. Normalising before the
// optional reversal makes the flag independent of the order in which the caller listed the points.
void addContour(GUI_PATH* pPath, GUI_CONTOUR&& c, int reverse) {
    if (c.size() < 3) {
        return;
    }
    GUI__NormalizeContour(&c);
    if (reverse) {
        std::reverse(c.begin(), c.end());
    }
    pPath->push_back(std::move(c));
}

// The square end of width w at (x, y): radial unit (ux, uy), outward tangent (tx, ty).
void addSquareEnd(GUI_PATH* pPath, double x, double y, double ux, double uy, double tx, double ty,
                  double w) {
    // The side through (x, y) lies on the cut end of the arc, and the rectangle reaches w / 2
    // outwards from it.
    double h = w / 2;
    GUI_CONTOUR c;
    c.push_back(qpoint(x + ux * h, y + uy * h));
    c.push_back(qpoint(x + ux * h + tx * h, y + uy * h + ty * h));
    c.push_back(qpoint(x - ux * h + tx * h, y - uy * h + ty * h));
    c.push_back(qpoint(x - ux * h, y - uy * h));
    addContour(pPath, std::move(c), 0);
}

} // namespace

GUI_QPOINT GUI__PlanePoint(double x, double y) { return qpoint(x, y); }

double GUI__ToPlaneX(int v, int HiResFactor) {
    // The half pixel moves a coordinate to its pixel's centre: with no offset 10 becomes 10.5, and
    // 42 at factor 4 becomes 10.5 + 0.5 = 11.
    double off = GUI__GetContext()->xOff + 0.5;
    return HiResFactor > 1 ? static_cast<double>(v) / HiResFactor + off : v + off;
}

double GUI__ToPlaneY(int v, int HiResFactor) {
    double off = GUI__GetContext()->yOff + 0.5;
    return HiResFactor > 1 ? static_cast<double>(v) / HiResFactor + off : v + off;
}

int GUI__CircleSegments(double r) {
    // For r = 10 this is pi * sqrt(50) = 22.2, so 23 segments. The upper cap takes effect from a
    // radius of about 10500, beyond which the chord error grows.
    double n = std::ceil(kPi * std::sqrt(std::fabs(r) * kSegmentDensity));
    return n < kMinSegments ? kMinSegments
                            : (n > kMaxSegments ? kMaxSegments : static_cast<int>(n));
}

void GUI__ShapeAddEllipse(GUI_PATH* pPath, double cx, double cy, double rx, double ry,
                          int Reverse) {
    if (rx <= 0 || ry <= 0) {
        return;
    }
    int n = GUI__CircleSegments(rx > ry ? rx : ry);
    GUI_CONTOUR c;
    c.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        // The sine is subtracted because screen y grows downwards. The first point isn't repeated,
        // as the rasteriser joins the last point to it.
        c.push_back(qpoint(cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
    addContour(pPath, std::move(c), Reverse);
}

void GUI__ShapeAddStroke(GUI_PATH* pPath, double x0, double y0, double x1, double y1, double Width,
                         int Shape) {
    double h = Width / 2;
    double dx = x1 - x0;
    double dy = y1 - y0;
    double len = std::sqrt(dx * dx + dy * dy);
    // Without a length there is no direction to divide by: a round pen leaves a disc, a square one
    // an upright square, a flat one nothing.
    if (len == 0) {
        if (Shape == GUI_PS_ROUND) {
            GUI__ShapeAddEllipse(pPath, x0, y0, h, h, 0);
        } else if (Shape == GUI_PS_SQUARE) {
            GUI_CONTOUR c = {qpoint(x0 - h, y0 - h), qpoint(x0 + h, y0 - h), qpoint(x0 + h, y0 + h),
                             qpoint(x0 - h, y0 + h)};
            addContour(pPath, std::move(c), 0);
        }
        return;
    }
    double ux = dx / len;
    double uy = dy / len;
    // Square ends lengthen the line by half the width: from 0 to 10 with width 4 it covers -2 to
    // 12.
    if (Shape == GUI_PS_SQUARE) {
        x0 -= ux * h;
        y0 -= uy * h;
        x1 += ux * h;
        y1 += uy * h;
    }
    GUI_CONTOUR c;
    if (Shape == GUI_PS_ROUND) {
        // A stadium: half circles around both ends.
        int n = GUI__CircleSegments(h) / 2 + 1;
        double phi = std::atan2(dy, dx);
        // This half circle ends on the side where the next one starts, so the joins between them
        // form the straight sides.
        for (int i = 0; i <= n; ++i) {
            double a = phi - kPi / 2 + kPi * i / n;
            c.push_back(qpoint(x1 + h * std::cos(a), y1 + h * std::sin(a)));
        }
        for (int i = 0; i <= n; ++i) {
            double a = phi + kPi / 2 + kPi * i / n;
            c.push_back(qpoint(x0 + h * std::cos(a), y0 + h * std::sin(a)));
        }
    } else {
        // (-uy, ux) is the unit normal, so the corners lie half a width to each side of the line.
        c.push_back(qpoint(x0 - uy * h, y0 + ux * h));
        c.push_back(qpoint(x1 - uy * h, y1 + ux * h));
        c.push_back(qpoint(x1 + uy * h, y1 - ux * h));
        c.push_back(qpoint(x0 + uy * h, y0 - ux * h));
    }
    addContour(pPath, std::move(c), 0);
}

void GUI__ShapeAddArc(GUI_PATH* pPath, double cx, double cy, double rx, double ry, int a0, int a1,
                      double Width, int Shape) {
    if (a0 > a1 || rx < 0 || ry < 0) {
        return;
    }
    double h = Width / 2;
    // A pen wider than the radius allows gives an inner radius of 0, and the band closes up to the
    // centre.
    double irx = rx - h > 0 ? rx - h : 0;
    double iry = ry - h > 0 ? ry - h : 0;
    if (static_cast<long>(a1) - a0 >= kFullCircle) {
        GUI__ShapeAddEllipse(pPath, cx, cy, rx + h, ry + h, 0);
        // The reversed inner ellipse brings the winding back to 0 and opens the hole. With an
        // inner radius of 0 nothing is added and the disc stays full.
        GUI__ShapeAddEllipse(pPath, cx, cy, irx, iry, 1);
        return;
    }
    double span = a1 - a0;
    int n = static_cast<int>(
        std::ceil(GUI__CircleSegments(rx + h > ry + h ? rx + h : ry + h) * span / kFullCircle));
    n = n < 2 ? 2 : n;
    GUI_CONTOUR c;
    for (int i = 0; i <= n; ++i) {
        double a = (a0 + span * i / n) * kDegToRad;
        c.push_back(qpoint(cx + (rx + h) * std::cos(a), cy - (ry + h) * std::sin(a)));
    }
    // The inner edge is walked backwards so that both edges form one closed band.
    for (int i = n; i >= 0; --i) {
        double a = (a0 + span * i / n) * kDegToRad;
        c.push_back(qpoint(cx + irx * std::cos(a), cy - iry * std::sin(a)));
    }
    addContour(pPath, std::move(c), 0);
    const int ends[2] = {a0, a1};
    for (int k = 0; k < 2; ++k) {
        double a = ends[k] * kDegToRad;
        double ux = std::cos(a);
        double uy = -std::sin(a);
        double ex = cx + rx * ux;
        double ey = cy + ry * uy;
        if (Shape == GUI_PS_ROUND) {
            GUI__ShapeAddEllipse(pPath, ex, ey, h, h, 0);
        } else if (Shape == GUI_PS_SQUARE) {
            // Outward tangent: against the sweep at a0, along it at a1.
            double sign = k == 0 ? 1.0 : -1.0;
            // At a0 = 0 the sweep starts upwards on screen, and the tangent is (0, 1), pointing
            // down and away from it.
            addSquareEnd(pPath, ex, ey, ux, uy, sign * -uy, sign * ux, Width);
        }
    }
}
