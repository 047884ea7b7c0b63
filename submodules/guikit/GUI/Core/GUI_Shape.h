#pragma once
// Outlines of pen strokes, circles and arcs as contours for the rasteriser.
// Positions are in pixels of the continuous plane (pixel px covers
// [px, px + 1)); every contour is normalised to positive area so the
// contours of one stroke unite under the non-zero rule.

#include "GUI_Raster.h"

// Continuous position of a drawing coordinate: the pixel centre, or with high
// resolution the coordinate in 1/Factor pixels, both moved by the drawing offset.
double GUI__ToPlaneX(int v, int HiResFactor);
double GUI__ToPlaneY(int v, int HiResFactor);

// A plane position in rasteriser units.
GUI_QPOINT GUI__PlanePoint(double x, double y);

// Segments of a full circle of radius r: error below a tenth of a pixel.
int GUI__CircleSegments(double r);

void GUI__ShapeAddEllipse(GUI_PATH* pPath, double cx, double cy, double rx, double ry, int Reverse);
// A straight stroke of the given width; shape GUI_PS_ROUND, _FLAT or _SQUARE.
void GUI__ShapeAddStroke(GUI_PATH* pPath, double x0, double y0, double x1, double y1, double Width,
                         int Shape);
// An elliptic arc stroke from a0 to a1 degrees (a0 <= a1), counter-clockwise,
// screen y = cy - ry sin a.
void GUI__ShapeAddArc(GUI_PATH* pPath, double cx, double cy, double rx, double ry, int a0, int a1,
                      double Width, int Shape);
