// Geometry helpers on rectangles and point lists.

#include "GUI_Private.h"

#include <cmath>

void GUI_MoveRect(GUI_RECT* pRect, int dx, int dy) {
    GUI_LockGuard lock;
    if (pRect == nullptr) {
        return;
    }
    // Edges are clamped one by one, so a rectangle pushed over the limit shrinks: x 32760..32766
    // moved by 5 becomes 32765..32767.
    pRect->x0 = GUI__ClampI16(static_cast<long>(pRect->x0) + dx);
    pRect->x1 = GUI__ClampI16(static_cast<long>(pRect->x1) + dx);
    pRect->y0 = GUI__ClampI16(static_cast<long>(pRect->y0) + dy);
    pRect->y1 = GUI__ClampI16(static_cast<long>(pRect->y1) + dy);
}

void GUI_MagnifyPolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, int Mag) {
    GUI_LockGuard lock;
    if (pDest == nullptr || pSrc == nullptr) {
        return;
    }
    for (int i = 0; i < NumPoints; ++i) {
        pDest[i].x = GUI__ClampI16(static_cast<long long>(pSrc[i].x) * Mag);
        pDest[i].y = GUI__ClampI16(static_cast<long long>(pSrc[i].y) * Mag);
    }
}

void GUI_RotatePolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, float Angle) {
    GUI_LockGuard lock;
    // Infinite or NaN angles are refused because lround has no defined result for them.
    if (pDest == nullptr || pSrc == nullptr || !std::isfinite(Angle)) {
        return;
    }
    double c = std::cos(static_cast<double>(Angle));
    double s = std::sin(static_cast<double>(Angle));
    for (int i = 0; i < NumPoints; ++i) {
        // Both coordinates are read before either is written, so pDest may be pSrc.
        double x = pSrc[i].x;
        double y = pSrc[i].y;
        // The angle is in radians. With y pointing down, a positive angle turns anticlockwise on
        // screen: (10, 0) turned by a quarter circle becomes (0, -10).
        pDest[i].x = GUI__ClampI16(std::lround(x * c + y * s));
        pDest[i].y = GUI__ClampI16(std::lround(-x * s + y * c));
    }
}
