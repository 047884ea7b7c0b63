// QORGRAPH widget: axes, segments and painting.

#include "QORGRAPH_Private.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qorgraph {

namespace {

// One class of the time axis: spans up to upTo seconds get these steps; the
// start is rounded down to the grid step unless the span is exactly `exact`.
struct TimeClass {
    // All four are seconds. Rows are ordered by upTo, and the last one has INT64_MAX so that the
    // search ends; its exact of -1 cannot equal such a long span, so the start is rounded there.
    int64_t upTo, exact, scaleStep, gridStep;
};

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr TimeClass kTimeClasses[] = {
    {2 * kHour, 2 * kHour, 1800, 900},           {4 * kHour, 4 * kHour, kHour, 1800},
    {12 * kHour, 12 * kHour, 2 * kHour, kHour},  {kDay, kDay, 4 * kHour, 2 * kHour},
    {2 * kDay, 2 * kDay, 12 * kHour, 4 * kHour}, {4 * kDay, 4 * kDay, kDay, 12 * kHour},
    {7 * kDay, 7 * kDay, kDay, 12 * kHour},      {31 * kDay, 31 * kDay, 6 * kDay, 2 * kDay},
    {15768000, 5256000, 5256000, 31 * kDay}, // half a year; a quarter is kept unrounded
    {365 * kDay, 365 * kDay, 10512000, 5256000}, {157766400, 157766400, 365 * kDay, 15768000},
    {INT64_MAX, -1, 157766400, 365 * kDay},
};
// Shortest span in seconds; it keeps timeToX from dividing by zero when the datapoints share one
// time.
constexpr int64_t kMinSpan = 60;
constexpr int64_t kEmptyScaleStep = 1800;
constexpr int64_t kEmptyGridStep = 900;

// The value axis normalises its range into [4000, 40000) to pick 1-2-5 steps.
constexpr double kNormLow = 4000;
constexpr double kNormHigh = 40000;
// Normalised ranges below this take mantissa 1, those up to kStepOf2 take 2, larger ones 5.
constexpr double kStepOf1 = 5000;
constexpr double kStepOf2 = 10000;
constexpr double kPercent = 100;

// Rounds towards minus infinity where C++ division rounds towards zero: floorDiv(-7, 2) is -4, not
// -3. Axis starts below zero depend on it.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Rounds up through the negated floor: ceilDiv(7, 2) is -floorDiv(-7, 2), which is 4.
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

int64_t absOf(int64_t a) { return a < 0 ? -a : a; }

// Lower limit for the divisor in valueToY, applied again here whatever yMinRange holds.
int64_t minRange(const Series& s) {
    return std::max<int64_t>(s.pProps->yMinRange, QORGRAPH_MIN_Y_RANGE);
}

// One set bound is enough to turn the automatic range off for both ends.
bool timeAxisFixed(const Series& s) {
    return s.minTime != QORGRAPH_TIME_ABSENT || s.maxTime != QORGRAPH_TIME_ABSENT;
}

int64_t offsetFor(const Series& s, int i) {
    return (s.offsetMode == 0 || i == s.activeDp) ? s.offsetVal : 0;
}

// Smallest and largest known time of the series; false when there is none
// (a pending slot does not widen the axis).
bool timeBounds(const Series& s, int64_t* pMin, int64_t* pMax) {
    // Until a known time is found the outputs are left alone; the first one seeds both bounds, so
    // they need no start value.
    bool any = false;
    for (int i = 0; i < seriesLength(s); i++) {
        int64_t t = s.pTime[i];
        if (s.pTime[i] == QORGRAPH_TIME_PENDING) {
            continue;
        }
        *pMin = any ? std::min(*pMin, t) : t;
        *pMax = any ? std::max(*pMax, t) : t;
        any = true;
    }
    return any;
}

// Smallest and largest drawn value of the series; false when there is none.
bool valueBounds(const Series& s, int64_t* pMin, int64_t* pMax) {
    bool any = false;
    for (int i = 0; i < seriesLength(s); i++) {
        if (s.pValue[i] == QORGRAPH_NO_VALUE) {
            continue;
        }
        // The sum is taken in 64 bits, since a large value plus the offset could overflow I32.
        int64_t v = static_cast<int64_t>(s.pValue[i]) + offsetFor(s, i);
        *pMin = any ? std::min(*pMin, v) : v;
        *pMax = any ? std::max(*pMax, v) : v;
        any = true;
    }
    return any;
}

// A step of 1, 2 or 5 times a power of ten for the range, at least 1.
int64_t valueStep(double range) {
    // p collects the powers of ten removed from the range. A range of 8000 needs none and gets
    // mantissa 2, so the step is 2000; 250 becomes 25000 with p 0.01 and mantissa 5, so the step
    // is 50. Between 2 and 8 steps cover a range.
    double p = 1;
    while (range >= kNormHigh) {
        range /= 10;
        p *= 10;
    }
    while (range < kNormLow) {
        range *= 10;
        p /= 10;
    }
    double m = range < kStepOf1 ? 1 : (range <= kStepOf2 ? 2 : 5);
    // Repeated division leaves p slightly inexact for small ranges, so the product is rounded
    // instead of cut off.
    return std::max<int64_t>(1, std::llround(p * 1000 * m));
}

// Screen rows grow downwards, so ay.min lies on y1 and larger values above it. With rows 0 to 100,
// min 0 and range 10000, the value 2500 gives 75.
double valueToY(const YAxis& ay, const Area& a, int64_t v) {
    return a.y1 - static_cast<double>(v - ay.min) * (a.y1 - a.y0) / static_cast<double>(ay.range);
}

// Clamps before the cast, because converting a double outside the I16 range is undefined.
I16 saturateX(double x) { return static_cast<I16>(std::clamp(x, -32768.0, 32767.0)); }
// 0x7FFF is kept for "no value".
I16 saturateY(double y) { return static_cast<I16>(std::clamp(y, -32768.0, 32766.0)); }

} // namespace

// Takes the frame and side margins off the last column and row. A width of 200 with frame 2, left
// 30 and right 10 gives columns 32 to 187. One more row is held back at the bottom, since
// _calcGraph puts the segment feet at y1 + 1.
Area _graphArea(const QORGRAPH_PROPS& Props, int xSize, int ySize) {
    int w = xSize - 1;
    int h = ySize - 1;
    int f = Props.frameOffset;
    return Area{f + Props.leftOffset, f + Props.topOffset, w - (f + Props.rightOffset),
                h - (f + Props.bottomOffset) - 1};
}

// Margins larger than the window turn the area inside out; the strict tests refuse that and a zero
// width or height.
bool hasArea(const Area& a) { return a.x1 > a.x0 && a.y1 > a.y0; }

// Counts from the front and stops at the first absent slot; pending slots count. A null pTime
// gives 0, so loops over the series need no test of their own.
int seriesLength(const Series& s) {
    int n = 0;
    while (s.pTime != nullptr && n < s.numSlots && s.pTime[n] != QORGRAPH_TIME_ABSENT) {
        n++;
    }
    return n;
}

// Picks steps by the length of the time range and moves the start down to a grid line. Times from
// 10:07 to 13:20 UTC last 11580 s, fall in the four-hour class with a grid step of 1800 s, and
// give an axis from 10:00 with a span of 12000 s.
XAxis _getXResolution(const Series& s, int width) {
    int64_t start = s.minTime;
    int64_t end = s.maxTime;
    // timeBounds overwrites start and end, so it must run only when no bound is set. With no known
    // time either, a 60-second axis from 0 stands in.
    if (!timeAxisFixed(s) && !timeBounds(s, &start, &end)) {
        return XAxis{
            0, 0, kMinSpan, kEmptyScaleStep, kEmptyGridStep, width / static_cast<double>(kMinSpan)};
    }
    int64_t d = end - start;
    const TimeClass* c = kTimeClasses;
    // A negative length, from a set start after the set end, stops at the first class and still
    // gets a span of at least 60 below.
    while (d > c->upTo) {
        c++;
    }
    int64_t span = d;
    // A range of exactly the class length, such as one full day, keeps its own start, so the axis
    // does not grow by part of a grid step.
    if (d != c->exact) {
        start = floorDiv(start, c->gridStep) * c->gridStep;
        // One datapoint lying on a grid line gives end equal to start; the lower limit turns that
        // zero into 60.
        span = std::max(end - start, kMinSpan);
    }
    return XAxis{start, end, span, c->scaleStep, c->gridStep, width / static_cast<double>(span)};
}

// Widens the range by the two factors, then rounds it outwards to whole steps if lines or labels
// need them. Values 20000 to 26000 with both factors at 10 become 19400 to 26600; the step is
// 2000, so the axis runs from 18000 to 28000.
YAxis _getYResolution(const Series& s, int height) {
    const QORGRAPH_PROPS& p = *s.pProps;
    int64_t mn = s.minValue;
    int64_t mx = s.maxValue;
    bool automatic = s.minValue == QORGRAPH_NO_VALUE && s.maxValue == QORGRAPH_NO_VALUE;
    // Without a drawable value the axis is built around 0.
    if (automatic && !valueBounds(s, &mn, &mx)) {
        mn = mx = 0;
    }
    int64_t range = std::max(absOf(mx - mn), minRange(s));
    auto lo = static_cast<int64_t>(mn - p.yLowerRangeFactor / kPercent * range);
    auto hi = static_cast<int64_t>(mx + p.yUpperRangeFactor / kPercent * range);
    // The added margin must not carry an axis of nonnegative values below zero; the next test does
    // the same for values up to zero.
    if (mn >= 0 && lo < 0) {
        lo = 0;
    }
    if (mx <= 0 && hi > 0) {
        hi = 0;
    }
    YAxis ay{lo, hi, 0, 0, 0};
    // Value ticks alone do not count here, since paintScaleY draws them only together with labels.
    bool lines = (p.drawFlags & QORGRAPH_DRAW_HGRID) || (p.scaleFlags & QORGRAPH_SCALE_Y_MASK);
    int64_t r = std::max(absOf(hi - lo), minRange(s));
    if (!lines) {
        // Nothing marks steps in this case, so the bounds stay unrounded and the graph fills the
        // area more closely.
        ay.step = r;
    } else {
        ay.step = valueStep(static_cast<double>(r));
        ay.min = floorDiv(lo, ay.step) * ay.step;
        ay.max = ceilDiv(hi, ay.step) * ay.step;
    }
    // Can be larger than max - min: equal values of 21000 without margins give min and max 21000
    // but a range of 10, so the values sit on the bottom line.
    ay.range = std::max(absOf(ay.max - ay.min), minRange(s));
    ay.yRes = height / static_cast<double>(ay.range);
    return ay;
}

// Maps ax.start to x0 and start plus span to x1. Times outside the axis give columns outside the
// area, which callers limit or clip.
double timeToX(const XAxis& ax, const Area& a, int64_t t) {
    return static_cast<double>(t - ax.start) * (a.x1 - a.x0) / static_cast<double>(ax.span) + a.x0;
}

// Adds the offset and lifts the result to V, so a value below the axis is drawn on its bottom
// line; values above the top are left to clipping. The index test must stand before the array
// reads.
bool drawingValue(const Series& s, int i, int64_t V, int64_t* pValue) {
    if (i >= s.numSlots || s.pValue[i] == QORGRAPH_NO_VALUE ||
        (s.minTime != QORGRAPH_TIME_ABSENT && s.pTime[i] < s.minTime)) {
        return false;
    }
    *pValue = std::max(static_cast<int64_t>(s.pValue[i]) + offsetFor(s, i), V);
    return true;
}

// Writes four corners per datapoint: bottom left, top left, top right, bottom right. pPoints needs
// room for numSlots times POINTS_PER_SEGMENT, and the returned count tells how many segments were
// filled in.
int _calcGraph(const Series& s, const Area& a, const XAxis& ax, const YAxis& ay,
               GUI_POINT* pPoints) {
    int n = seriesLength(s);
    int gap = (s.pProps->drawFlags & QORGRAPH_DRAW_GAP) ? 1 : 0;
    auto xOf = [&](int i) {
        // A pending time lands far to the right, so the segment before it runs out of the area and
        // is clipped. Times before the axis are moved to its start.
        return saturateX(timeToX(ax, a, std::max<int64_t>(s.pTime[i], ax.start)));
    };
    auto bottom = static_cast<I16>(a.y1 + 1);
    for (int i = 0; i < n; i++) {
        // The gap takes one pixel from both neighbours: a datapoint at column 80 leaves one
        // segment ending at 79 and the next starting at 81. The sum is clamped again, as 32767 + 1
        // would wrap in I16.
        auto x = static_cast<I16>(i > 0 ? saturateX(xOf(i) + gap) : xOf(i));
        // The last segment has no successor and reaches the right edge of the area.
        auto e = static_cast<I16>(i + 1 < n ? saturateX(xOf(i + 1) - gap) : a.x1);
        I16 yi = NO_Y;
        I16 yn = NO_Y;
        int64_t v = 0;
        if (drawingValue(s, i, ay.min, &v)) {
            // The right height starts as the segment's own and is replaced by the next datapoint's
            // when that one can be drawn; slopes use it.
            yi = yn = saturateY(valueToY(ay, a, v));
            if (i + 1 < n && drawingValue(s, i + 1, ay.min, &v)) {
                yn = saturateY(valueToY(ay, a, v));
            }
        }
        GUI_POINT* p = pPoints + i * POINTS_PER_SEGMENT;
        bool valid = yi != NO_Y;
        // A segment without a value has NO_Y in its four corners, which segmentValid tests on the
        // second one.
        p[0] = GUI_POINT{x, valid ? bottom : NO_Y};
        p[1] = GUI_POINT{x, yi};
        p[2] = GUI_POINT{e, yn};
        p[3] = GUI_POINT{e, valid ? bottom : NO_Y};
    }
    return n;
}

// Finds the last datapoint at or before the touch or the current time. Both loops stop at the
// first later one, so they need ascending times; a position before the first datapoint gives 0.
int _calcActiveDp(const Series& s, const Area& a, int x) {
    if (s.pTime == nullptr) {
        return s.activeDp;
    }
    int active = 0;
    switch (s.pProps->activeDpMode) {
    case 0: {
        // No touch position: the earlier choice stands.
        if (x < 0) {
            return s.activeDp;
        }
        XAxis ax = _getXResolution(s, a.x1 - a.x0);
        // With datapoints at columns 20, 60 and 100, a touch at 75 gives index 1. The axis is
        // computed as in painting, so the pick matches the segment on the screen.
        for (int i = 0; i < seriesLength(s) && timeToX(ax, a, s.pTime[i]) <= x; i++) {
            active = i;
        }
        break;
    }
    case 1:
        // A pending slot holds an almost largest U32, so an ordinary current time stops before it.
        for (int i = 0; i < seriesLength(s) && s.actTime >= s.pTime[i]; i++) {
            active = i;
        }
        break;
    default:
        break;
    }
    return active;
}

} // namespace qorgraph

namespace {

using namespace qorgraph;

constexpr int kAAFactor = 3;
constexpr int kSegmentPen = 2;
constexpr int kMajorTick = 4; // px
constexpr int kMinorTick = 2;
constexpr int kLabelGapTicks = 5; // label below the top of the time scale
constexpr int kLabelGapPlain = 1;
constexpr int kYLabelGap = 4; // label column ends this far left of the value scale
// Cleared on both sides of the cursor column, which makes a band five pixels wide.
constexpr int kCursorBand = 2;
constexpr int64_t kRampSeconds = 1800;
constexpr int kMaxValueTextChars = 24;
constexpr int kHatchPitch = 8;
constexpr int kHatchFirst = 4;
constexpr int kShadeGap = 5; // hatch ends this far before the first segment
constexpr int kTextBufSize = 64;

struct Clock {
    int year, month, day, hour, minute, second;
};

// Calendar fields of Unix seconds (UTC).
Clock toClock(int64_t t) {
    // Floor division keeps the seconds of the day at 0 to 86399 for times before 1970 too.
    int64_t days = floorDiv(t, 86400);
    int64_t secs = t - days * 86400;
    days += 719468; // days from 0000-03-01 to 1970-01-01
    // Years are counted from March here, which puts the leap day last, and 146097 days make a
    // 400-year era.
    int64_t era = floorDiv(days, 146097);
    int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365. For 29 February 2000, doe is 146096: yoe
    // becomes 399, doy 365 and mp 11, which gives day 29, month 2 and year 399 + 1600 + 1.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp runs from 0 for March to 11 for February; January and February belong to the next
    // calendar year, hence the 1 added below.
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return Clock{year,
                 month,
                 day,
                 static_cast<int>(secs / 3600),
                 static_cast<int>(secs / 60 % 60),
                 static_cast<int>(secs % 60)};
}

// Bundles references to the locals of QORGRAPH__Paint for the drawing steps, so it must not be
// kept after painting.
struct Painter {
    const QORGRAPH_PROPS& props;
    const Series& s;
    const Area& a;
    const XAxis& ax;
    const YAxis& ay;
    const GUI_POINT* pts;
    int numSeg;
    int w, h; // last column and row of the window
    // May be null when there is no unit text.
    const char* unit;
    char mark; // decimal mark of the numbers
};

// A number v with decimals digits behind the graph's decimal mark.
void formatNumber(char* text, size_t size, double v, int decimals, char mark) {
    std::snprintf(text, size, "%.*f", decimals, v);
    // With zero decimals the text has no point, and nothing is replaced.
    if (char* point = std::strchr(text, '.')) {
        *point = mark;
    }
}

int colourIndex(const QORGRAPH_PROPS& p, int i, int active) {
    if (p.highlightMode == 0) {
        return 0;
    }
    return (p.highlightMode == 1 && i != active) ? 0 : 1;
}

bool segmentValid(const GUI_POINT* seg) { return seg[1].y != NO_Y; }

// Centred on x and kept within minX + 1 .. maxX - 1.
void drawLabel(const char* s, int x, int y, int minX, int maxX) {
    int width = GUI_GetStringDistX(s);
    // The left limit is applied last, so a text wider than the window keeps its beginning and
    // loses its end. A text 40 wide at x 5 moves from -15 to 1.
    int left = std::max(std::min(x - width / 2, maxX - width), minX + 1);
    GUI_DispStringAt(s, left, y);
}

// Time labels along the axis, left to right: one that would overlap the
// label before it is left out, so narrow graphs stay readable.
class TimeLabels {
  public:
    TimeLabels(int y, int maxX) : y_(y), maxX_(maxX) {}
    void draw(const char* s, int x) {
        int width = GUI_GetStringDistX(s);
        int left = std::max(std::min(x - width / 2, maxX_ - width), 1);
        // left is at least 1 and nextLeft_ starts at 0, so the first label is drawn. Calls must
        // come with ascending x.
        if (left < nextLeft_) {
            return;
        }
        GUI_DispStringAt(s, left, y_);
        // A label 30 wide drawn at 40 blocks the columns before 73.
        nextLeft_ = left + width + kLabelSpacing;
    }

  private:
    static constexpr int kLabelSpacing = 3;
    int y_;
    int maxX_;
    int nextLeft_ = 0;
};

void formatTime(char* buf, int64_t t, int64_t scaleStep, bool perStep, bool axisEnd) {
    Clock c = toClock(t);
    if (scaleStep < kHour) {
        std::snprintf(buf, kTextBufSize, "%02d:%02d", c.minute, c.second);
    } else if (scaleStep < kDay) {
        // Midnight at the end of the axis reads 24:00, so a full day runs from 00:00 to 24:00.
        bool midnight = axisEnd && c.hour == 0 && c.minute == 0;
        std::snprintf(buf, kTextBufSize, "%02d:%02d", midnight ? 24 : c.hour, c.minute);
    } else if (scaleStep < 31 * kDay) {
        // Labels at scale steps end with a dot, those at datapoints do not.
        std::snprintf(buf, kTextBufSize, perStep ? "%d.%d." : "%d.%d", c.day, c.month);
    } else if (scaleStep < 365 * kDay) {
        std::snprintf(buf, kTextBufSize, "%d/%02d", c.month, c.year % 100);
    } else {
        std::snprintf(buf, kTextBufSize, "%02d", c.year % 100);
    }
}

class ClipTo {
  public:
    explicit ClipTo(const GUI_RECT& r) {
        // The former rectangle is copied into the object, so restoring it does not depend on what
        // the returned pointer refers to later.
        const GUI_RECT* prev = GUI_SetClipRect(&r);
        had_ = prev != nullptr;
        if (had_) {
            saved_ = *prev;
        }
    }
    // Restores the former clipping on leaving the scope, early returns included; null is passed
    // when there was none.
    ~ClipTo() { GUI_SetClipRect(had_ ? &saved_ : nullptr); }
    // A copy would restore the clipping a second time, at the wrong moment.
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;

  private:
    GUI_RECT saved_{};
    bool had_ = false;
};

GUI_RECT rectOf(int x0, int y0, int x1, int y1) {
    return GUI_RECT{static_cast<I16>(x0), static_cast<I16>(y0), static_cast<I16>(x1),
                    static_cast<I16>(y1)};
}

void paintScaleX(const Painter& pt) {
    int mode = pt.props.scaleFlags & QORGRAPH_SCALE_X_MASK;
    if (mode != QORGRAPH_SCALE_X_STEPS && mode != QORGRAPH_SCALE_X_DPS) {
        return;
    }
    bool ticks = (pt.props.scaleFlags & QORGRAPH_SCALE_X_TICKS) != 0;
    GUI_SetFont(pt.props.flexProps.xScaleFont);
    GUI_SetColor(pt.props.flexProps.XScaleColor);
    GUI_SetPenSize(1);
    int top = pt.h - pt.props.bottomOffset;
    int labelY = top + (ticks ? kLabelGapTicks : kLabelGapPlain);
    TimeLabels labels(labelY, pt.w);
    char text[kTextBufSize];
    if (mode == QORGRAPH_SCALE_X_STEPS) {
        // The count limits the loop for a long axis with a short grid step; normally the test on
        // ax.end ends it.
        for (int k = 0; k < MAX_AXIS_STEPS; k++) {
            int64_t t = pt.ax.start + k * pt.ax.gridStep;
            if (t > pt.ax.end) {
                break;
            }
            int x = static_cast<int>(timeToX(pt.ax, pt.a, t));
            // Counted from the start of the axis, not from the full hour: with steps of 3600 and
            // 1800, an axis from 10:30 has labels at 10:30 and 11:30 and a short tick at 11:00.
            bool major = (t - pt.ax.start) % pt.ax.scaleStep == 0;
            if (ticks) {
                // The end row is included in the line, so the 1 taken off makes the tick exactly
                // its named length.
                GUI_DrawVLine(x, top, top + (major ? kMajorTick : kMinorTick) - 1);
            }
            if (major) {
                formatTime(text, t, pt.ax.scaleStep, true, t == pt.ax.end);
                labels.draw(text, x);
            }
        }
        return;
    }
    // _calcGraph moved the segment starts right by 1, so taking off 2 turns 81 into 79, the right
    // end of the segment before. The first segment was not moved.
    int gap = (pt.props.drawFlags & QORGRAPH_DRAW_GAP) ? 2 : 0;
    for (int i = 0; i < pt.numSeg; i++) {
        int x = pt.pts[i * POINTS_PER_SEGMENT].x - (i > 0 ? gap : 0);
        if (ticks) {
            GUI_DrawVLine(x, top, top + kMajorTick - 1);
        }
        formatTime(text, pt.s.pTime[i], pt.ax.scaleStep, false, false);
        labels.draw(text, x);
    }
}

// Takes the span in thousandths: 5000, five shown units, needs no decimals, while 400 needs two to
// tell neighbouring steps apart.
int valueDecimals(int64_t span) {
    if (span >= 5000) {
        return 0;
    }
    if (span >= 500) {
        return 1;
    }
    return span >= 50 ? 2 : 3;
}

// Value labels of one graph at most (one per datapoint).
constexpr int kMaxValueLabels = 255;

void drawValueLabel(const char* s, int y, int colRight) {
    int lineH = GUI_GetFontDistY();
    // One text line high around y: with a line height of 8, y 50 gives rows 46 to 53.
    GUI_RECT r = rectOf(0, y - lineH / 2, colRight, y - lineH / 2 + lineH - 1);
    GUI_DispStringInRect(s, &r, GUI_TA_RIGHT | GUI_TA_VCENTER);
}

void paintScaleY(const Painter& pt) {
    int mode = pt.props.scaleFlags & QORGRAPH_SCALE_Y_MASK;
    if (mode != QORGRAPH_SCALE_Y_STEPS && mode != QORGRAPH_SCALE_Y_DPS) {
        return;
    }
    bool ticks = (pt.props.scaleFlags & QORGRAPH_SCALE_Y_TICKS) != 0;
    GUI_SetFont(pt.props.flexProps.yScaleFont);
    GUI_SetColor(pt.props.flexProps.YScaleColor);
    GUI_SetPenSize(1);
    int edge = pt.props.leftOffset;
    // Ticks need their own room, so the label column ends 8 pixels from the scale with them and 4
    // without.
    int colRight = edge - (ticks ? 2 * kYLabelGap : kYLabelGap);
    if (pt.unit != nullptr && pt.unit[0] != 0) {
        GUI_RECT r = rectOf(0, 0, colRight, GUI_GetFontDistY() - 1);
        GUI_DispStringInRect(pt.unit, &r, GUI_TA_HCENTER | GUI_TA_TOP);
    }
    char text[kTextBufSize];
    auto tick = [&](int y) {
        if (ticks) {
            GUI_DrawHLine(y, edge - kMajorTick + 1, edge);
        }
    };
    if (mode == QORGRAPH_SCALE_Y_DPS) {
        // A label that would overlap one drawn before is left out (close
        // values of neighbouring datapoints).
        int lineH = GUI_GetFontDistY();
        int drawnY[kMaxValueLabels];
        int numDrawn = 0;
        for (int i = 0; i < pt.numSeg; i++) {
            const GUI_POINT* seg = pt.pts + i * POINTS_PER_SEGMENT;
            int64_t v = 0;
            // v comes with the offset added and limited to the axis bottom, so the label names the
            // height that is drawn.
            if (!segmentValid(seg) || !drawingValue(pt.s, i, pt.ay.min, &v)) {
                continue;
            }
            // The tick comes before the overlap test, so a datapoint whose label is left out still
            // has its tick.
            tick(seg[1].y);
            bool free = numDrawn < kMaxValueLabels;
            // Values rise and fall along the series, so the new label is compared with those
            // already drawn and not just with the last.
            for (int d = 0; d < numDrawn && free; d++) {
                free = std::abs(drawnY[d] - seg[1].y) >= lineH;
            }
            if (free) {
                formatNumber(text, sizeof text, static_cast<double>(v) / 1000, 1, pt.mark);
                drawValueLabel(text, seg[1].y, colRight);
                drawnY[numDrawn++] = seg[1].y;
            }
        }
        return;
    }
    int decimals = valueDecimals(pt.ay.max - pt.ay.min);
    for (int k = 0; k < MAX_AXIS_STEPS; k++) {
        int64_t v = pt.ay.min + k * pt.ay.step;
        int y = static_cast<int>(valueToY(pt.ay, pt.a, v));
        // Goes on while the value is below the top or the row is still inside the area. The second
        // part matters when the range is larger than max - min, as with equal values.
        if (!(v < pt.ay.max || y >= pt.a.y0)) {
            break;
        }
        tick(y);
        // Every second step has a label, and none sits on the top row. An axis from 18000 to 28000
        // in steps of 2000 shows 18, 22 and 26.
        if (k % 2 == 0 && y > pt.a.y0) {
            formatNumber(text, sizeof text, static_cast<double>(v) / 1000, decimals, pt.mark);
            drawValueLabel(text, y, colRight);
        }
    }
}

void paintGrid(const Painter& pt) {
    GUI_SetColor(pt.props.flexProps.GridColor);
    GUI_SetPenSize(1);
    for (int k = 0; (pt.props.drawFlags & QORGRAPH_DRAW_HGRID) && k < MAX_AXIS_STEPS; k++) {
        int64_t v = pt.ay.min + k * pt.ay.step;
        int y = static_cast<int>(valueToY(pt.ay, pt.a, v));
        // Stops once the line is above the area and its value beyond the axis. Both are required,
        // so an axis with max equal to min is still filled with lines up to the top.
        if (!(y >= pt.a.y0 || v <= pt.ay.max)) {
            break;
        }
        GUI_DrawHLine(y, pt.a.x0, pt.a.x1 - 1);
    }
    for (int k = 0; (pt.props.drawFlags & QORGRAPH_DRAW_VGRID) && k < MAX_AXIS_STEPS; k++) {
        int64_t t = pt.ax.start + k * pt.ax.gridStep;
        int x = static_cast<int>(timeToX(pt.ax, pt.a, t));
        if (!(x <= pt.a.x1 || t <= pt.ax.end)) {
            break;
        }
        GUI_DrawVLine(x, pt.a.y0, pt.a.y1);
    }
}

void fillQuad(GUI_POINT p0, GUI_POINT p1, GUI_POINT p2, GUI_POINT p3, bool antiAliased) {
    const GUI_POINT quad[] = {p0, p1, p2, p3};
    if (antiAliased) {
        GUI_AA_FillPolygon(quad, 4, 0, 0);
    } else {
        GUI_FillPolygon(quad, 4, 0, 0);
    }
}

// A 30-minute ramp from the previous value, then the flat part.
void paintRamp(const Painter& pt, int i, const GUI_POINT* seg) {
    const GUI_POINT* prev = seg - POINTS_PER_SEGMENT;
    // Without a drawable predecessor the ramp starts at its own height and is flat.
    I16 yPrev = (i > 0 && segmentValid(prev)) ? prev[1].y : seg[1].y;
    // Turns 30 minutes into pixels: with 240 columns over four hours the ramp is 30 wide. A
    // shorter segment cuts the width but not the height, so the ramp becomes steeper.
    auto r = static_cast<I16>(std::min<double>(
        std::trunc(seg[0].x + kRampSeconds * (pt.a.x1 - pt.a.x0) / static_cast<double>(pt.ax.span)),
        seg[2].x));
    I16 bottom = seg[0].y;
    fillQuad(seg[0], GUI_POINT{seg[0].x, yPrev}, GUI_POINT{r, seg[1].y}, GUI_POINT{r, bottom},
             true);
    auto e = static_cast<I16>(seg[2].x - 1);
    // A ramp that fills its whole segment leaves no flat part to draw.
    if (e >= r) {
        fillQuad(GUI_POINT{r, bottom}, GUI_POINT{r, seg[1].y}, GUI_POINT{e, seg[1].y},
                 GUI_POINT{e, bottom}, false);
    }
}

void paintGraph(const Painter& pt) {
    // Needed because pending times and values above a set maximum give corners far outside the
    // area.
    ClipTo clip(rectOf(pt.a.x0, pt.a.y0, pt.a.x1, pt.a.y1));
    GUI_SetPenSize(kSegmentPen);
    for (int i = 0; i < pt.numSeg; i++) {
        const GUI_POINT* seg = pt.pts + i * POINTS_PER_SEGMENT;
        // Reversed times give a segment ending before it starts: nothing to fill.
        if (!segmentValid(seg) || seg[2].x < seg[0].x) {
            continue;
        }
        GUI_SetColor(pt.props.flexProps.GraphColor[colourIndex(pt.props, i, pt.s.activeDp)]);
        switch (pt.props.graphType) {
        case QORGRAPH_TYPE_BARS:
            // The segment's own height is used at both ends, so the next value has no influence on
            // a bar.
            fillQuad(seg[0], seg[1], GUI_POINT{seg[2].x, seg[1].y}, seg[3], true);
            break;
        case QORGRAPH_TYPE_SLOPES:
            // Here the right corner has the next datapoint's height, so the tops join into one
            // line.
            fillQuad(seg[0], seg[1], seg[2], seg[3], true);
            break;
        case QORGRAPH_TYPE_RAMPS:
            paintRamp(pt, i, seg);
            break;
        default:
            break;
        }
    }
}

void paintShade(const Painter& pt) {
    if (pt.props.drawFlags & (QORGRAPH_DRAW_HGRID | QORGRAPH_DRAW_VGRID)) {
        return;
    }
    // The hatch covers the part before the first segment, or the whole area when the series is
    // empty.
    int right = pt.numSeg > 0 ? pt.pts[0].x - kShadeGap : pt.a.x1;
    if (right < pt.a.x0) {
        return;
    }
    ClipTo clip(rectOf(pt.a.x0, pt.a.y0, right, pt.a.y1));
    GUI_SetPenSize(kSegmentPen);
    GUI_SetColor(pt.props.flexProps.GraphColor[0]);
    for (int k = 0; k < MAX_AXIS_STEPS; k++) {
        int rise = kHatchFirst + kHatchPitch * k;
        // The line's x where it crosses the top of the area.
        int xTop = pt.a.x0 - 1 + rise - (pt.a.y1 - pt.a.y0);
        // Lines start further right as k grows, so once one passes the top beyond the right limit,
        // later ones would miss the hatch too. With height 80 and width 50, 17 lines are drawn.
        if (xTop > right + kSegmentPen) {
            break;
        }
        // Both differences are rise + 1, so the line falls at 45 degrees; its ends lie just
        // outside the area and are clipped.
        GUI_AA_DrawLine(pt.a.x0 - 1, pt.a.y1 - rise, pt.a.x0 + rise, pt.a.y1 + 1);
    }
}

void paintCursor(const Painter& pt) {
    int mode = pt.props.drawFlags & QORGRAPH_DRAW_CURSOR_MASK;
    int64_t t = pt.s.actTime;
    // A current time off the axis draws neither line nor label.
    if (mode == 0 || t < pt.ax.start || t > pt.ax.end) {
        return;
    }
    int x = static_cast<int>(timeToX(pt.ax, pt.a, t));
    GUI_SetBkColor(pt.props.flexProps.BkColor);
    // Wipes grid and segments beside the line, so the cursor stands out; it must therefore be
    // painted after them.
    GUI_ClearRect(x - kCursorBand, pt.a.y0, x + kCursorBand, pt.a.y1);
    GUI_SetColor(pt.props.flexProps.CursorColor);
    GUI_DrawVLine(x, pt.a.y0, pt.a.y1);
    bool withLabel = mode == QORGRAPH_DRAW_CURSOR_ABOVE || mode == QORGRAPH_DRAW_CURSOR_BELOW;
    // The label is left out while the time scale has labels of its own, since the two would share
    // the space.
    if (!withLabel || (pt.props.scaleFlags & QORGRAPH_SCALE_X_MASK) != 0) {
        return;
    }
    GUI_SetFont(pt.props.flexProps.xScaleFont);
    GUI_SetColor(pt.props.flexProps.XScaleColor);
    Clock c = toClock(t);
    char text[kTextBufSize];
    std::snprintf(text, sizeof text, "%02d:%02d", c.hour, c.minute);
    int f = pt.props.frameOffset;
    int y =
        mode == QORGRAPH_DRAW_CURSOR_ABOVE ? pt.a.y0 - GUI_GetFontDistY() - f - 1 : pt.a.y1 + f + 1;
    drawLabel(text, x, y, 0, pt.w);
}

void paintValues(const Painter& pt) {
    if (!(pt.props.drawFlags & QORGRAPH_DRAW_VALUES) || pt.numSeg == 0) {
        return;
    }
    GUI_SetFont(pt.props.flexProps.graphFont);
    int y = pt.a.y1 - 1 - GUI_GetFontDistY();
    for (int i = 0; i < pt.numSeg; i++) {
        const GUI_POINT* seg = pt.pts + i * POINTS_PER_SEGMENT;
        if (!segmentValid(seg)) {
            continue;
        }
        char full[kTextBufSize];
        char text[kMaxValueTextChars + 1];
        // Shows the value with its offset but not limited to the axis, unlike the labels of the
        // value scale.
        double v = static_cast<double>(pt.s.pValue[i] + offsetFor(pt.s, i)) / 1000;
        // %g drops trailing zeros and keeps six significant digits: 21500 gives 21.5.
        std::snprintf(full, sizeof full, "%g", v);
        if (char* point = std::strchr(full, '.')) {
            *point = pt.mark;
        }
        const size_t used = std::strlen(full);
        // The unit is added after the decimal mark was replaced, so a point inside the unit text
        // stays.
        std::snprintf(full + used, sizeof full - used, "%s", pt.unit != nullptr ? pt.unit : "");
        WIDGET__CopyText(text, sizeof text, full);
        int width = GUI_GetStringDistX(text);
        int room = seg[3].x - seg[0].x;
        // A text wider than its segment is left out, so it does not run into its neighbours.
        if (width > room) {
            continue;
        }
        GUI_SetColor(pt.props.flexProps.GraphTxtColor[colourIndex(pt.props, i, pt.s.activeDp)]);
        GUI_DispStringAt(text, seg[0].x + (room - width) / 2, y);
    }
}

void paintData(const Painter& pt) {
    // The order matters: segments cover the grid, the cursor clears its band through both, and the
    // value texts come last so that the band does not cut them.
    paintScaleX(pt);
    paintScaleY(pt);
    paintGrid(pt);
    paintGraph(pt);
    paintShade(pt);
    paintCursor(pt);
    paintValues(pt);
}

} // namespace

void QORGRAPH__Paint(WM_HWIN hObj) {
    const QORGRAPH_Obj* p = QORGRAPH__GetObj(hObj);
    int w = WM_GetWindowSizeX(hObj) - 1;
    int h = WM_GetWindowSizeY(hObj) - 1;
    GUI_AA_SetFactor(kAAFactor);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetBkColor(p->Props.flexProps.BkColor);
    GUI_ClearRect(0, 0, w, h);
    Area a = _graphArea(p->Props, w + 1, h + 1);
    Series s = QORGRAPH__GetSeries(p);
    // Without slots or drawing area the window still gets its background, which was cleared
    // before.
    if (s.pTime == nullptr || !hasArea(a)) {
        return;
    }
    XAxis ax = _getXResolution(s, a.x1 - a.x0);
    YAxis ay = _getYResolution(s, a.y1 - a.y0);
    // Uninitialised memory is enough, since the painting steps read the first numSeg segments and
    // _calcGraph writes those completely.
    GUI_HMEM hPoints = GUI_ALLOC_AllocNoInit(
        static_cast<I32>(s.numSlots * POINTS_PER_SEGMENT * sizeof(GUI_POINT)));
    auto* pts = static_cast<GUI_POINT*>(GUI_ALLOC_LockH(hPoints));
    // When memory is short the graph shows its bare background for this paint.
    if (pts == nullptr) {
        return;
    }
    int numSeg = _calcGraph(s, a, ax, ay, pts);
    const char* unit = static_cast<const char*>(GUI_ALLOC_LockH(p->hUnitText));
    paintData(Painter{p->Props, s, a, ax, ay, pts, numSeg, w, h, unit, p->decimalMark});
    // The corners are needed for one paint only and are computed anew each time.
    GUI_ALLOC_Free(hPoints);
}
