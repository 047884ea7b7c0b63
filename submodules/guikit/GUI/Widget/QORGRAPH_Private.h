#pragma once
// Kit-internal part of the trend graph: its object and the pure geometry that
// the painter and the touch handler share, so that a touch picks exactly on
// the painted axis. All axis arithmetic runs in 64-bit integers or double.

#include "QORGRAPH.h"

#include <cstdint>

typedef struct {
    WIDGET Widget;
    QORGRAPH_PROPS Props;
    U8 maxNumOfDp;
    U8 activeDp;
    GUI_HMEM hValue; // I32[maxNumOfDp]
    I32 minValue, maxValue;
    GUI_HMEM hTime; // U32[maxNumOfDp]
    U32 minTime, maxTime;
    I32 offsetVal;
    U8 offsetMode;
    U32 actTime;
    GUI_HMEM hUnitText;
    char decimalMark; // of the value labels and value texts
} QORGRAPH_Obj;

namespace qorgraph {

// What the axes and segments are computed from.
struct Series {
    const QORGRAPH_PROPS* pProps;
    const U32* pTime; // null: the graph has no arrays
    const I32* pValue;
    int numSlots;
    U32 minTime, maxTime;
    I32 minValue, maxValue;
    I32 offsetVal;
    U8 offsetMode;
    int activeDp;
    U32 actTime;
};

// The graph area in window coordinates.
struct Area {
    int x0, y0, x1, y1;
};

struct XAxis {
    int64_t start, end, span; // seconds
    int64_t scaleStep, gridStep;
    double xRes; // pixels per second
};

struct YAxis {
    int64_t min, max, step; // thousandths
    int64_t range;          // max(|max - min|, yMinRange): the height of the area
    double yRes;            // pixels per thousandth
};

inline constexpr I16 NO_Y = 0x7FFF; // y of a segment without value
inline constexpr int POINTS_PER_SEGMENT = 4;
inline constexpr int MAX_AXIS_STEPS = 1024; // bound of every scale and grid loop

Area _graphArea(const QORGRAPH_PROPS& Props, int xSize, int ySize);
// False when the margins leave no area: paint the background only, ignore touch.
bool hasArea(const Area& a);
// Slots from 0 up to the first absent one.
int seriesLength(const Series& s);
XAxis _getXResolution(const Series& s, int width);
YAxis _getYResolution(const Series& s, int height);
// Window x of a time (not truncated).
double timeToX(const XAxis& ax, const Area& a, int64_t t);
// The value drawn for datapoint i, raised to V; false when it has none.
bool drawingValue(const Series& s, int i, int64_t V, int64_t* pValue);
// Four points per datapoint of the series (P0 .. P3); returns the number of
// segments written.
int _calcGraph(const Series& s, const Area& a, const XAxis& ax, const YAxis& ay,
               GUI_POINT* pPoints);
// The active datapoint after a touch at window x (-1: no touch).
int _calcActiveDp(const Series& s, const Area& a, int x);

} // namespace qorgraph

// Kit-internal: the object of a graph (null for other windows) and the
// series view of it (arrays locked for the caller's lock scope).
QORGRAPH_Obj* QORGRAPH__GetObj(WM_HWIN hObj);
qorgraph::Series QORGRAPH__GetSeries(const QORGRAPH_Obj* p);
void QORGRAPH__Paint(WM_HWIN hObj);
