// Axes, segments and picking of the trend graph, computed without a window.

#include "QORGRAPH_Private.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qorgraph;

// Checks the graph's geometry as plain calculation, from a series in memory to axes, then to
// segment corner points and the datapoint picked. The axis tests run tables of series through the
// time and value axis functions and compare start, span and steps. The segment tests fix both axes
// so that pixels follow by simple division, and feed area and axes into the segment calculation in
// that order. No window or display is involved, so a failure points at the arithmetic.
constexpr U32 kMar4 = 1709510400; // 2024-03-04 00:00 UTC
constexpr U32 kHour = 3600;

// A series over its own arrays, with the class's initial properties.
struct SeriesData {
    // A copy, so a test can change properties without touching the class defaults.
    QORGRAPH_PROPS props = QORGRAPH__DefaultProps;
    std::vector<U32> t;
    std::vector<I32> v;
    // These markers leave a bound automatic, taken from the data; any other value fixes it.
    U32 minTime = QORGRAPH_TIME_ABSENT, maxTime = QORGRAPH_TIME_ABSENT;
    I32 minValue = QORGRAPH_NO_VALUE, maxValue = QORGRAPH_NO_VALUE;
    I32 offset = 0;
    U8 offsetMode = 0;
    int active = 0;
    U32 actTime = 0;

    SeriesData(std::vector<U32> times, std::vector<I32> vals) : t(times), v(vals) {
        // Makes both arrays equally long, since the series carries a single count. Missing values
        // become 0, so the time axis cases can pass none.
        v.resize(t.size(), 0);
    }
    // The result points into this object and copies the scalar fields. Take a new one after
    // changing a field or resizing an array.
    Series series() const {
        return Series{&props,   t.empty() ? nullptr : t.data(),
                      v.data(), static_cast<int>(t.size()),
                      minTime,  maxTime,
                      minValue, maxValue,
                      offset,   offsetMode,
                      active,   actTime};
    }
};

struct TimeAxisCase {
    const char* name;
    std::vector<U32> times;
    U32 minTime, maxTime;
    // 64 bits, as are the value axis results, because spans and margins can exceed 32 bits.
    int64_t start, span, scaleStep, gridStep;
};

// Rounding moves only the start down; the end stays, so the span grows by the same amount. From
// 10:05 to 10:50 the start becomes 10:00 and the span 2700 + 300 = 3000. For half a year the start
// drops by 728220 to a multiple of the grid step 2678400, and 15768000 + 728220 = 16496220.
const TimeAxisCase kTimeAxisCases[] = {
    {"no datapoint",
     {QORGRAPH_TIME_ABSENT},
     QORGRAPH_TIME_ABSENT,
     QORGRAPH_TIME_ABSENT,
     0,
     60,
     1800,
     900},
    {"six hours on a full hour",
     {kMar4 + 10 * kHour, kMar4 + 16 * kHour},
     QORGRAPH_TIME_ABSENT,
     QORGRAPH_TIME_ABSENT,
     kMar4 + 10 * kHour,
     21600,
     7200,
     3600},
    {"45 minutes rounded to 900",
     {kMar4 + 10 * kHour + 300, kMar4 + 10 * kHour + 3000},
     QORGRAPH_TIME_ABSENT,
     QORGRAPH_TIME_ABSENT,
     kMar4 + 10 * kHour,
     3000,
     1800,
     900},
    {"exactly a day is not rounded",
     {kMar4 + 37020, kMar4 + 37020 + 86400},
     QORGRAPH_TIME_ABSENT,
     QORGRAPH_TIME_ABSENT,
     kMar4 + 37020,
     86400,
     14400,
     7200},
    {"a quarter year is not rounded",
     {kMar4 + 37020, kMar4 + 37020 + 5256000},
     QORGRAPH_TIME_ABSENT,
     QORGRAPH_TIME_ABSENT,
     kMar4 + 37020,
     5256000,
     5256000,
     2678400},
    {"half a year is rounded",
     {kMar4 + 37020, kMar4 + 37020 + 15768000},
     QORGRAPH_TIME_ABSENT,
     QORGRAPH_TIME_ABSENT,
     1708819200,
     16496220,
     5256000,
     2678400},
    {"years",
     {0, 200000000},
     QORGRAPH_TIME_ABSENT,
     QORGRAPH_TIME_ABSENT,
     0,
     200000000,
     157766400,
     31536000},
    // Fixed bounds in the wrong order fall in the first class, span 60.
    {"fixed reversed bounds", {0}, 1000, 500, 900, 60, 1800, 900},
    // A pending slot must not stretch the axis to 2106.
    {"pending slot",
     {1700000000, QORGRAPH_TIME_PENDING},
     QORGRAPH_TIME_ABSENT,
     QORGRAPH_TIME_ABSENT,
     1699999200,
     800,
     1800,
     900},
};

TEST(QorGraphAxes, TimeAxisPicksClassStepsAndRounding) {
    for (const TimeAxisCase& c : kTimeAxisCases) {
        SCOPED_TRACE(c.name);
        SeriesData d(c.times, {});
        d.minTime = c.minTime;
        d.maxTime = c.maxTime;
        XAxis ax = _getXResolution(d.series(), 200);
        EXPECT_EQ(c.start, ax.start);
        EXPECT_EQ(c.span, ax.span);
        EXPECT_EQ(c.scaleStep, ax.scaleStep);
        EXPECT_EQ(c.gridStep, ax.gridStep);
        // Pixels per second over the 200 pixels passed in.
        EXPECT_DOUBLE_EQ(200.0 / c.span, ax.xRes);
    }
}

struct ValueAxisCase {
    const char* name;
    std::vector<I32> values;
    U8 lowerFactor, upperFactor;
    U32 yMinRange;
    U8 drawFlags, scaleFlags;
    int64_t min, max, step;
};

// Margins are a percentage of the data range and stop at zero: for -5000..-200, 10 percent is 480,
// and -200 + 480 would be positive, so max is 0. Without grid or labels the step is the range
// itself or yMinRange if larger, as with 500 against 2000. With them, the bounds move outwards to
// multiples of the step: 3 becomes 4 at step 2.
const ValueAxisCase kValueAxisCases[] = {
    {"1-2-5 step of 1000",
     {18000, 22000},
     0,
     0,
     200,
     0,
     QORGRAPH_SCALE_Y_STEPS,
     18000,
     22000,
     1000},
    {"upper margin does not cross zero", {-5000, -200}, 0, 10, 10, 0, 0, -5000, 0, 5000},
    {"lower margin does not cross zero", {100, 5000}, 10, 0, 10, 0, 0, 0, 5000, 5000},
    {"negative values round outwards",
     {-2500},
     0,
     0,
     4000,
     QORGRAPH_DRAW_HGRID,
     0,
     -3000,
     -2000,
     1000},
    {"small range keeps a step of at least 1", {0, 3}, 0, 0, 10, QORGRAPH_DRAW_HGRID, 0, 0, 4, 2},
    {"no grid and no labels", {1000, 1500}, 0, 0, 2000, 0, 0, 1000, 1500, 2000},
    {"no value at all", {QORGRAPH_NO_VALUE}, 0, 0, 10, 0, 0, 0, 0, 10},
    {"extreme values",
     {-2000000000, 2000000000},
     0,
     0,
     10,
     QORGRAPH_DRAW_HGRID,
     QORGRAPH_SCALE_Y_STEPS,
     -2000000000,
     2000000000,
     1000000000},
    {"extreme values with margins",
     {-2000000000, 2000000000},
     100,
     100,
     10,
     0,
     0,
     -6000000000,
     6000000000,
     12000000000},
};

TEST(QorGraphAxes, ValueAxisAddsMarginsAndNormalisesSteps) {
    for (const ValueAxisCase& c : kValueAxisCases) {
        SCOPED_TRACE(c.name);
        // The times only supply the count.
        SeriesData d(std::vector<U32>(c.values.size(), 0), c.values);
        d.props.yLowerRangeFactor = c.lowerFactor;
        d.props.yUpperRangeFactor = c.upperFactor;
        d.props.yMinRange = c.yMinRange;
        d.props.drawFlags = c.drawFlags;
        d.props.scaleFlags = c.scaleFlags;
        YAxis ay = _getYResolution(d.series(), 80);
        EXPECT_EQ(c.min, ay.min);
        EXPECT_EQ(c.max, ay.max);
        EXPECT_EQ(c.step, ay.step);
        EXPECT_GE(ay.step, 1);
    }
}

TEST(QorGraphAxes, OffsetCountsForTheAutomaticValueAxisByMode) {
    SeriesData d({0, 100}, {1000, 2000});
    d.offset = 5000;
    d.active = 0;
    // Mode 1 raises only the active datapoint: 1000 becomes 6000 and 2000 stays, giving
    // 2000..6000. Mode 0 raises both, giving 6000..7000.
    d.offsetMode = 1;
    YAxis ay = _getYResolution(d.series(), 80);
    EXPECT_EQ(2000, ay.min);
    EXPECT_EQ(6000, ay.max);
    d.offsetMode = 0;
    ay = _getYResolution(d.series(), 80);
    EXPECT_EQ(6000, ay.min);
    EXPECT_EQ(7000, ay.max);
}

// Window 221 x 102 with left and bottom margins of 20: graph area 20, 0,
// 220, 80 over a fixed day and values 0..8000.
class QorGraphSegments : public ::testing::Test {
  protected:
    SeriesData d{{0, 21600, 43200}, {2000, 4000, 8000}};
    GUI_POINT pts[3 * POINTS_PER_SEGMENT] = {};

    // Makes 200 pixels stand for 86400 seconds, 432 per pixel, and 80 pixels for 8000, 100 per
    // pixel. The datapoints then start at x 20, 70 and 120.
    QorGraphSegments() {
        d.props.leftOffset = 20;
        d.props.bottomOffset = 20;
        d.minTime = 0;
        d.maxTime = 86400;
        d.minValue = 0;
        d.maxValue = 8000;
    }
    Area area() const { return _graphArea(d.props, 221, 102); }
    // Rebuilds series, area and axes on every call, so changes a test makes to d take effect. It
    // returns the number of segments and overwrites pts.
    int calc() {
        Series s = d.series();
        Area a = area();
        return _calcGraph(s, a, _getXResolution(s, a.x1 - a.x0), _getYResolution(s, a.y1 - a.y0),
                          pts);
    }
    const GUI_POINT* seg(int i) const { return pts + i * POINTS_PER_SEGMENT; }
};

void expectPoint(int x, int y, const GUI_POINT& p) {
    EXPECT_EQ(x, p.x);
    EXPECT_EQ(y, p.y);
}

TEST_F(QorGraphSegments, SegmentsSpanFromTheirTimeToTheNext) {
    Area a = area();
    EXPECT_EQ(20, a.x0);
    EXPECT_EQ(0, a.y0);
    EXPECT_EQ(220, a.x1);
    EXPECT_EQ(80, a.y1);
    ASSERT_EQ(3, calc());
    // Corners run from lower left over the top to lower right. The base is 81, one below the area.
    // The left edge has the segment's own value, 80 - 2000 / 100 = 60, and the right edge the next
    // one's, 80 - 40 = 40.
    expectPoint(20, 81, seg(0)[0]);
    expectPoint(20, 60, seg(0)[1]);
    expectPoint(70, 40, seg(0)[2]);
    expectPoint(70, 81, seg(0)[3]);
    // The last segment runs to the end of the area and keeps its own value.
    expectPoint(120, 0, seg(2)[1]);
    expectPoint(220, 0, seg(2)[2]);
}

TEST_F(QorGraphSegments, GapKeepsNeighbouringBarsApart) {
    d.props.drawFlags = QORGRAPH_DRAW_GAP;
    calc();
    // The shared edge at x 70 gives up one pixel on either side.
    EXPECT_EQ(69, seg(0)[2].x);
    EXPECT_EQ(71, seg(1)[0].x);
    EXPECT_EQ(20, seg(0)[0].x); // the first segment is not moved
}

TEST_F(QorGraphSegments, SegmentWithoutValueGetsNoY) {
    d.v[1] = QORGRAPH_NO_VALUE;
    calc();
    for (int k = 0; k < POINTS_PER_SEGMENT; k++) {
        EXPECT_EQ(NO_Y, seg(1)[k].y);
    }
    // With no next value to lead to, the right edge repeats the segment's own 60 instead of 40.
    EXPECT_EQ(60, seg(0)[2].y); // the previous one stays flat
}

TEST_F(QorGraphSegments, OffsetModeOneMovesOnlyTheActiveDatapoint) {
    d.offset = 1000;
    d.offsetMode = 1;
    d.active = 1;
    calc();
    EXPECT_EQ(60, seg(0)[1].y);
    // 4000 + 1000 is 50 pixels above the base line: 80 - 50 = 30.
    EXPECT_EQ(30, seg(1)[1].y);
    EXPECT_EQ(0, seg(2)[1].y);
}

TEST_F(QorGraphSegments, YSaturatesBelowTheNoValueMarker) {
    d.v = {2000, 2000000000, -2000000000};
    calc();
    // Two thousand million is 20 million pixels up, far beyond a 16-bit coordinate, so it stops at
    // the lowest one. Wrapping round could land on a visible row or on NO_Y.
    EXPECT_EQ(-32768, seg(1)[1].y);
    EXPECT_EQ(80, seg(2)[1].y); // raised to the axis minimum
}

TEST_F(QorGraphSegments, TimesBeforeAFixedStartHaveNoValue) {
    d.minTime = 10000;
    calc();
    EXPECT_EQ(NO_Y, seg(0)[1].y);
    // The x is held at the left edge of the area even though the time lies before it.
    EXPECT_EQ(20, seg(0)[0].x);
    EXPECT_NE(NO_Y, seg(1)[1].y);
}

struct PickCase {
    U8 mode;
    int x;
    U32 actTime;
    int active;
};

TEST_F(QorGraphSegments, PicksTheDatapointLeftOfTheTouchOrTheTime) {
    // Mode 0 goes by x, and a touch left of the area still picks the first datapoint. Mode 1 goes
    // by actTime, where a datapoint counts from its exact second. Mode 2 ignores both: x 300 or
    // time 50000 would otherwise give 2.
    const PickCase cases[] = {
        {0, 10, 0, 0},    {0, 69, 0, 0},    {0, 70, 0, 1},         {0, 219, 0, 2},
        {0, -1, 0, 2}, // no touch: unchanged
        {1, 0, 21599, 0}, {1, 0, 21600, 1}, {1, 0, 0xFFFFFFF0, 2}, {2, 300, 50000, 0},
    };
    // Not 0, so that "unchanged" differs from falling back to the first datapoint. The picked
    // index is only returned, so this stays 2 for all cases.
    d.active = 2;
    for (const PickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " x " << c.x);
        d.props.activeDpMode = c.mode;
        d.actTime = c.actTime;
        EXPECT_EQ(c.active, _calcActiveDp(d.series(), area(), c.x));
    }
}

} // namespace
