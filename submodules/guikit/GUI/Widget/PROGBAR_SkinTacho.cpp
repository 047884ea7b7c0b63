// PROGBAR gauge painter: a circular scale with marks, ticks and labels, and
// for every value of the bar a pair of value arcs, an arc pointer and a needle.

#include "PROGBAR_Private.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Paints a progress bar as a round gauge. The whole picture is drawn in answer to the frame
// command: the layout step derives centre, radius, sweep and a rounded scale from the item
// rectangle and the bar's properties, and then the scale, the value arcs and the needles are drawn
// in that order so that later items lie on top. Angles are in degrees and grow anticlockwise, so a
// rising value lowers the angle. The GUI's pen size, colour and font carry information between the
// helpers, and radial strokes take their length from the pen size. Each bar owns a copy of a
// shared default block, which the setters modify.
constexpr double kPi = 3.14159265358979323846;
// Applies both to GUI_AA_SetFactor and to the high-resolution coordinates in radialStroke; the two
// must agree, or strokes would land at the wrong place and size.
constexpr int kAAFactor = 3;
constexpr int kFullTurn = 360;
constexpr int kQuarterTurn = 90;
constexpr int kLabelGap = 5;                 // pixels between the scale and the widest label
constexpr double kStrokePenPerRadius = 0.02; // pen of a radial stroke per pixel of radius
constexpr double kDenseTicksFrom = 0.75;     // the last quarter gets ticks twice as dense
constexpr int kTicksPerMark = 8;             // ticks per mark step when they are densest
constexpr int kLabelSize = 24;               // "%lld" of any 64-bit value

// The scale of the default range 0..100.
constexpr PROGBAR_TACHO_SCALE kPercentScale = {0, 100, 10, 5};
// _calcScale brings the range into kScaledMin..kScaledMax and the mark step
// along with it from kMarkBase.
constexpr long long kScaledMin = 4000;
constexpr long long kScaledMax = 40000;
constexpr long long kCoarse = 10000; // above: marks at 5 x the base
constexpr long long kMedium = 5000;  // from here: marks at 2 x the base
constexpr double kMarkBase = 1000;

// Template for new gauges, of which PROGBAR_SetDefaultSkinTachoProps can replace skinProps. The
// per-value colours are left empty here because create derives them from skinProps.
PROGBAR_SKINTACHO_DATA s_tachoDefault = {{0x000000,
                                          {0x404040, 0x808080},
                                          0x808080,
                                          0x808080,
                                          0x808080,
                                          0xFFFFFF,
                                          &GUI_Font6x8,
                                          0x808080,
                                          &GUI_Font6x8,
                                          0xFFFFFF,
                                          0xFF000000,
                                          0xFFFFFF,
                                          0x404040,
                                          0x808080,
                                          0xFFFFFF,
                                          0xFFFFFF},
                                         200,
                                         340,
                                         2,
                                         10,
                                         5,
                                         2,
                                         {},
                                         {},
                                         {},
                                         {-5, -5, -5, -5},
                                         {10, 10, 10, 10},
                                         {5, 5, 5, 5},
                                         {10, 10, 10, 10},
                                         {}};

PROGBAR_SKINTACHO_DATA* tachoData(PROGBAR_Handle hObj) {
    return PROGBAR__GetSkinData<PROGBAR_SKINTACHO_DATA>(hObj, PROGBAR_DrawSkinTacho);
}

// Copies the one colour of each kind into the slots of all values, so that every value can later
// get its own. No needle is set at this point, so a new gauge shows arcs and arc pointers only.
void create(PROGBAR_Obj* p) {
    PROGBAR_SKINTACHO_DATA d = s_tachoDefault;
    std::fill(std::begin(d.arcStartColor), std::end(d.arcStartColor), d.skinProps.arcStartColor);
    std::fill(std::begin(d.arcEndColor), std::end(d.arcEndColor), d.skinProps.arcEndColor);
    std::fill(std::begin(d.arcPointerColor), std::end(d.arcPointerColor),
              d.skinProps.arcPointerColor);
    PROGBAR__ReplaceProps(p, &d, static_cast<int>(sizeof(d)));
}

long long floorToMultiple(long long v, long long step) {
    // Integer division cuts toward zero, which is already the floor for positive numbers but not
    // for negative ones: -7 with step 5 gives q = -1 and has to become -2, so the result is -10.
    long long q = v / step;
    return (v % step != 0 && v < 0 ? q - 1 : q) * step;
}

long long ceilToMultiple(long long v, long long step) {
    // Here the correction is needed for positive numbers: 7 with step 5 goes from q = 1 to 2 and
    // gives 10, while -7 is already right at -5.
    long long q = v / step;
    return (v % step != 0 && v > 0 ? q + 1 : q) * step;
}

int normalise(long long a) {
    // The remainder of a negative number is negative in C++, so -20 stays -20 and is lifted to
    // 340. The result lies in 0 to 359.
    a %= kFullTurn;
    return static_cast<int>(a < 0 ? a + kFullTurn : a);
}

double toRadians(double degrees) { return degrees * kPi / 180; }

// A size truncated to a byte, as the needle and stroke sizes are kept.
int toByte(double v) { return static_cast<U8>(static_cast<long long>(v)); }

// A false result tells the caller to skip the item; the current colour is then unchanged.
bool setColor(GUI_COLOR Color) {
    if (PROGBAR__IsTransparent(Color)) {
        return false;
    }
    GUI_SetColor(Color);
    return true;
}

// The angles and geometry of one paint.
struct Gauge {
    int start, end, span; // degrees; the gauge runs clockwise from start to end
    int cx, cy, r;
    PROGBAR_TACHO_SCALE scale;

    // Angle of a value (or of an offset t from the scale's minimum).
    int angleAt(double fraction) const {
        // With start 200 and span 220, the fraction 0.5 gives 200 - 110 = 90, the top of the
        // gauge, and 1 gives -20, which is normalised to 340.
        return normalise(static_cast<long long>(start - span * fraction));
    }
    double fractionOf(double offset) const {
        return offset / static_cast<double>(scale.Max - scale.Min);
    }
    int valueAngle(int v) const { return angleAt(fractionOf(static_cast<double>(v - scale.Min))); }
};

// A radial stroke at radius r: the current pen size is its length; it is
// drawn thin, in high resolution, and high resolution is left as it was.
void radialStroke(int x, int y, int r, int angle) {
    // The segment is built on the x axis around r and then turned. With r 50 and a pen size of 10
    // it runs from 45 to 55, or 135 to 165 in high-resolution units.
    int len = GUI_GetPenSize();
    GUI_POINT seg[2] = {{static_cast<I16>((r - (len >> 1)) * kAAFactor), 0},
                        {static_cast<I16>((r + (len >> 1)) * kAAFactor), 0}};
    GUI_RotatePolygon(seg, seg, 2, static_cast<float>(toRadians(angle)));
    // The pen grows with the radius: 100 gives 2.5 and so 2 pixels. A radius of 20 gives 0.9,
    // which is cut to 0 and raised to 1 so that the stroke does not vanish.
    int pen = std::max(toByte(std::max(r, 0) * kStrokePenPerRadius + 0.5), 1);
    int wasHiRes = GUI_AA_EnableHiRes();
    GUI_SetPenSize(pen);
    GUI_AA_DrawLine(x * kAAFactor + seg[0].x, y * kAAFactor + seg[0].y, x * kAAFactor + seg[1].x,
                    y * kAAFactor + seg[1].y);
    // Callers such as drawTicks set the pen once before a loop, so the length must be put back or
    // the next stroke would be only as long as this one was thick.
    GUI_SetPenSize(len);
    if (!wasHiRes) {
        GUI_AA_DisableHiRes();
    }
}

// The clockwise sweep from a0 to a1 (equal angles: a radial stroke).
void drawArc(int x, int y, int r, int a0, int a1) {
    // GUI_AA_DrawArc runs from the smaller to the larger angle, so the clockwise sweep is passed
    // with its ends swapped. From 200 to 90 one call is enough; from 20 to 340 the sweep crosses 0
    // and is split into 0 to 20 and -20 to 0.
    a0 = normalise(a0);
    a1 = normalise(a1);
    if (a0 == a1) {
        radialStroke(x, y, r, a0);
    } else if (a0 > a1) {
        GUI_AA_DrawArc(x, y, r, r, a1, a0);
    } else {
        GUI_AA_DrawArc(x, y, r, r, 0, a0);
        GUI_AA_DrawArc(x, y, r, r, a1 - kFullTurn, 0);
    }
}

// Quadrant code of the start angle, the key of the layout tables.
int quadrantCode(int start) {
    // Expects a normalised angle. The four axis directions have codes of their own, apart from the
    // open quadrants between them, and each code has a row in both layout tables.
    if (start == 0) {
        return 10;
    }
    if (start < 90) {
        return 2;
    }
    if (start == 90) {
        return 3;
    }
    if (start < 180) {
        return 1;
    }
    if (start == 180) {
        return 5;
    }
    if (start < 270) {
        return 4;
    }
    return start == 270 ? 12 : 8;
}

// Centre as fractions of the item size, and the divisors of the sides that
// give the diameter.
struct LayoutFactors {
    int q;
    double fx, fy, dx, dy;
};

// A quarter circle (extent 90).
const LayoutFactors kQuarter[] = {
    {1, 1.0, 1.0, 0.5, 0.5},  {2, 0.0, 1.0, 0.5, 0.5},  {3, 0.0, 1.0, 0.5, 0.5},
    {4, 1.0, 0.0, 0.5, 0.5},  {5, 1.0, 1.0, 0.5, 0.5},  {8, 0.0, 0.0, 0.5, 0.5},
    {10, 0.0, 0.0, 0.5, 0.5}, {12, 1.0, 0.0, 0.5, 0.5},
};
// A half circle (extent 180).
const LayoutFactors kHalf[] = {
    {1, 0.5, 1.0, 1.0, 0.5},  {2, 0.0, 0.5, 0.5, 1.0},  {3, 0.0, 0.5, 0.5, 1.0},
    {4, 1.0, 0.5, 0.5, 1.0},  {5, 0.5, 1.0, 1.0, 0.5},  {8, 0.5, 0.0, 1.0, 0.5},
    {10, 0.5, 0.0, 1.0, 0.5}, {12, 1.0, 0.5, 0.5, 1.0},
};
// Used when the gauge touches more than a half circle, or when no table fits: the centre is in the
// middle and the shorter side limits the diameter.
constexpr LayoutFactors kWhole = {0, 0.5, 0.5, 1.0, 1.0};

LayoutFactors layoutFactors(int start, int end, int span) {
    // Widens the sweep outward to whole quadrants. From 150 to 30 the span of 120 gains 30 at
    // either end and makes 180, a half circle; from 200 to 340 the span of 220 gains 70 twice and
    // makes 360, so the whole layout applies.
    int extent = span + (start % kQuarterTurn != 0 ? kQuarterTurn - start % kQuarterTurn : 0) +
                 end % kQuarterTurn;
    int q = quadrantCode(start);
    const LayoutFactors* table = extent == 90 ? kQuarter : extent == 180 ? kHalf : nullptr;
    // Both tables have eight rows, so the size of one bounds the search in either.
    for (int i = 0; table != nullptr && i < static_cast<int>(std::size(kQuarter)); ++i) {
        if (table[i].q == q) {
            return table[i];
        }
    }
    return kWhole;
}

// Largest offset + width / 2 of a set of rings over the bar's values (at least 0).
int outerReach(const PROGBAR_Obj* p, const I8* offsets, const I8* widths) {
    // An offset of 5 with a width of 10 reaches 10 pixels beyond the radius. Starting from 0 means
    // that rings lying further inside never enlarge the gauge.
    int reach = 0;
    for (int i = 0; i < p->numValues; ++i) {
        reach = std::max(reach, offsets[i] + widths[i] / 2);
    }
    return reach;
}

// How far the value arcs reach inside the scale radius (at least 0).
int innerReach(const PROGBAR_Obj* p, const PROGBAR_SKINTACHO_DATA* d) {
    // An offset of -5 with a width of 10 reaches 10 pixels inward; drawScale moves the labels in
    // by this amount to clear the arcs.
    int reach = 0;
    for (int i = 0; i < p->numValues; ++i) {
        reach = std::max(reach, -(d->arcOffset[i] - d->arcWidth[i] / 2));
    }
    return reach;
}

Gauge layout(const WIDGET_ITEM_DRAW_INFO* pInfo, const PROGBAR_Obj* p,
             const PROGBAR_SKINTACHO_DATA* d) {
    Gauge g{};
    g.start = normalise(d->startAngle);
    g.end = normalise(d->endAngle);
    // Clockwise distance from start to end. The added turns keep the sum positive before the
    // remainder is taken: 200 - 340 + 720 = 580 gives 220. Equal angles give 0, not a full turn.
    g.span = (g.start - g.end + 2 * kFullTurn) % kFullTurn;
    g.scale = PROGBAR__CalcTachoScale(p->Min, p->Max);
    LayoutFactors f = layoutFactors(g.start, g.end, g.span);
    int w = pInfo->x1 - pInfo->x0;
    int h = pInfo->y1 - pInfo->y0;
    g.cx = pInfo->x0 + static_cast<int>(w * f.fx);
    g.cy = pInfo->y0 + static_cast<int>(h * f.fy);
    int reach = std::max(outerReach(p, d->arcOffset, d->arcWidth),
                         outerReach(p, d->arcPointerOffset, d->arcPointerWidth));
    // Dividing by 0.5 doubles a side of which the gauge shows only half its diameter. A half
    // circle in 200 by 100 gets min(200, 200) / 2 = 100, less the reach of the rings so that they
    // stay inside. The result can be zero or negative for small items.
    g.r = static_cast<int>(std::min(w / f.dx, h / f.dy) / 2) - reach;
    return g;
}

void formatLabel(char (&buf)[kLabelSize], long long v) {
    std::snprintf(buf, sizeof(buf), "%lld", v);
}

// Number of marks; the loops over them and the ticks are bounded by it.
long long markCount(const PROGBAR_TACHO_SCALE& s) { return (s.Max - s.Min) / s.MarkStep + 1; }

void drawTicks(const Gauge& g, const PROGBAR_SKINTACHO_DATA* d) {
    const PROGBAR_TACHO_SCALE& s = g.scale;
    // The tick step is a quarter of the mark step in whole numbers, so it is 0 for mark steps
    // below 4, and such scales have no ticks.
    if (d->scaleTickLength == 0 || s.TickStep == 0 || !setColor(d->skinProps.scaleTickColor)) {
        return;
    }
    GUI_SetPenSize(d->scaleTickLength);
    // Puts the outer end of the tick at the inner edge of the scale arc. With scale width 2 and
    // tick length 5 the centre is at r - 4, so the tick spans r - 6 to r - 2.
    int rt = g.r - 1 - (d->scaleWidth / 2 + d->scaleTickLength / 2);
    double halfStep = static_cast<double>(s.TickStep) / 2;
    double range = static_cast<double>(s.Max - s.Min);
    // Offsets from the minimum are counted in half tick steps, so no sum of
    // steps can stop growing at large magnitudes.
    long long halves = 0;
    // Two half steps make one tick; from three quarters of the range on, the stride drops to one.
    int stride = 2;
    // The count is an upper limit; normally passing the end of the range stops the loop. On the
    // scale 0 to 100 with tick step 5, there are 16 offsets from 0 to 75 and 10 more from 77.5 to
    // 100, well under the limit of 88.
    for (long long n = markCount(s) * kTicksPerMark; n > 0; --n) {
        double offset = static_cast<double>(halves) * halfStep;
        if (offset > range) {
            break;
        }
        double fraction = offset / range;
        // Positions on a mark are left out, because drawMarksAndLabels draws the longer mark
        // there.
        if (static_cast<long long>(offset) % s.MarkStep != 0) {
            radialStroke(g.cx, g.cy, rt, g.angleAt(fraction));
        }
        if (fraction >= kDenseTicksFrom) {
            stride = 1;
        }
        halves += stride;
    }
}

int widestLabel(const PROGBAR_TACHO_SCALE& s) {
    // Measures in the current font, so the label font has to be selected before the call.
    int w = 0;
    char buf[kLabelSize];
    for (long long i = 0, n = markCount(s); i < n; ++i) {
        formatLabel(buf, s.Min + i * s.MarkStep);
        w = std::max(w, GUI_GetStringDistX(buf));
    }
    return w;
}

// A text centred on the point at radius rl and the angle.
void drawLabel(const Gauge& g, int rl, int angle, const char* pText) {
    // Screen y grows downward, hence the minus before the sine. The text is centred horizontally
    // by the GUI call and vertically by taking off half the height of the current font.
    double a = toRadians(angle);
    int fh = GUI_GetYSizeOfFont(GUI_GetFont());
    GUI_DispStringHCenterAt(pText, static_cast<int>(g.cx + rl * std::cos(a)),
                            static_cast<int>(g.cy - rl * std::sin(a) - fh / 2));
}

void drawMarksAndLabels(const Gauge& g, const PROGBAR_Obj* p, const PROGBAR_SKINTACHO_DATA* d,
                        int rl, int labelWidth) {
    const PROGBAR_TACHO_SCALE& s = g.scale;
    // Labels closer to the centre than half the widest one would run into it, so all of them are
    // dropped together.
    bool labels = rl >= labelWidth / 2 && (p->Flags & PROGBAR_CF_SHOW_VALUES) != 0;
    // As with the ticks, the outer end of a mark meets the inner edge of the scale arc.
    int rm = g.r - 1 - (d->scaleWidth / 2 + d->scaleMarkLength / 2);
    char buf[kLabelSize];
    for (long long i = 0, n = markCount(s); i < n; ++i) {
        long long m = s.Min + i * s.MarkStep;
        int angle = g.angleAt(g.fractionOf(static_cast<double>(m - s.Min)));
        // The colour is set anew in every round because marks and labels alternate.
        if (d->scaleMarkLength != 0 && setColor(d->skinProps.scaleMarkColor)) {
            GUI_SetPenSize(d->scaleMarkLength);
            radialStroke(g.cx, g.cy, rm, angle);
        }
        if (labels && setColor(d->skinProps.labelTextColor)) {
            formatLabel(buf, m);
            drawLabel(g, rl, angle, buf);
        }
    }
}

void drawUnit(const Gauge& g, const PROGBAR_Obj* p, const PROGBAR_SKINTACHO_DATA* d, int rl) {
    if (!(p->Flags & PROGBAR_CF_SHOW_UNIT) || !setColor(d->skinProps.unitTextColor)) {
        return;
    }
    // Replaces the label font, which is why the unit comes after all labels.
    GUI_SetFont(d->skinProps.unitFont);
    const char* pUnit = PROGBAR__GetUnitTextLocked(p);
    // The unit sits at two thirds of the label radius in the middle of the sweep, for example at
    // 40 when the labels are at 60. It is left out when half its width does not fit within that
    // radius.
    int ru = rl * 2 / 3;
    if (ru > GUI_GetStringDistX(pUnit) / 2) {
        drawLabel(g, ru, g.angleAt(0.5), pUnit);
    }
}

// Scale arc, ticks, label arc, marks, labels and unit.
void drawScale(const Gauge& g, const PROGBAR_Obj* p, const PROGBAR_SKINTACHO_DATA* d) {
    if (setColor(d->skinProps.scaleColor[0])) {
        GUI_SetPenSize(d->scaleWidth);
        // Drawing the centre line half a width inside puts the outer edge of the arc on the gauge
        // radius.
        drawArc(g.cx, g.cy, g.r - d->scaleWidth / 2, g.start, g.end);
    }
    drawTicks(g, d);
    GUI_SetFont(d->skinProps.labelFont);
    int labelWidth = widestLabel(g.scale);
    // With radius 100, a widest label of 24 and arcs reaching 10 inward, the labels are centred at
    // 100 - 5 - 12 - 10 = 73. In a small gauge this is held at 0, which also suppresses the label
    // arc.
    int rl = std::max(g.r - kLabelGap - labelWidth / 2 - innerReach(p, d), 0);
    if (rl > 0 && d->labelArcWidth > 0 && setColor(d->skinProps.labelArcColor)) {
        GUI_SetPenSize(d->labelArcWidth);
        drawArc(g.cx, g.cy, rl, g.start, g.end);
    }
    drawMarksAndLabels(g, p, d, rl, labelWidth);
    drawUnit(g, p, d, rl);
}

void drawValueArcs(const Gauge& g, const PROGBAR_SKINTACHO_DATA* d, int i, int angle) {
    // Offsets of the arcs and the pointer count from the middle line of the scale arc; negative
    // ones lead toward the centre.
    int base = g.r - d->scaleWidth / 2;
    GUI_SetPenSize(d->arcWidth[i]);
    int ri = std::max(base + d->arcOffset[i], 0);
    // drawArc turns equal angles into a stroke, so an empty arc must be skipped here: at the start
    // angle there is no start arc, and at the end angle no end arc.
    if (angle != g.start && setColor(d->arcStartColor[i])) {
        drawArc(g.cx, g.cy, ri, g.start, angle);
    }
    if (angle != g.end && setColor(d->arcEndColor[i])) {
        drawArc(g.cx, g.cy, ri, angle, g.end);
    }
    if (d->arcPointerWidth[i] > 0 && setColor(d->arcPointerColor[i])) {
        // For the pointer the pen size is its length along the radius, since radialStroke chooses
        // the thickness itself.
        GUI_SetPenSize(d->arcPointerWidth[i]);
        radialStroke(g.cx, g.cy, std::max(base + d->arcPointerOffset[i], 0), angle);
    }
}

I16 scaled(int v, double f) { return static_cast<I16>(std::lround(v * f)); }

// The needle scaled by the gauge radius over its height (to the nearest
// pixel, so that gauges smaller than the needle's height still show it),
// turned to the value's angle. Returns the scale factor.
double drawNeedle(const Gauge& g, const PROGBAR_Needle* n, const PROGBAR_SKINTACHO_DATA* d,
                  int angle) {
    // With radius 50 and a needle height of 100 the factor is 0.5, and a coordinate of 31 becomes
    // 15.5, rounded to 16.
    double f = static_cast<double>(g.r) / n->_height;
    // The points are copied to a fixed array on the stack, so any beyond its size are dropped.
    int count = std::min<int>(n->_numNeedleDots, PROGBAR_MAX_NEEDLE_DOTS);
    GUI_POINT pts[PROGBAR_MAX_NEEDLE_DOTS];
    for (int k = 0; k < count; ++k) {
        pts[k] = GUI_POINT{scaled(n->_NeedleDots[k].x, f), scaled(n->_NeedleDots[k].y, f)};
    }
    // radialStroke turns a segment on the positive x axis by the angle alone. The extra quarter
    // turn here means that a needle has to be defined pointing down the screen to end up at its
    // value.
    GUI_RotatePolygon(pts, pts, count, static_cast<float>(toRadians(angle + kQuarterTurn)));
    if (setColor(d->skinProps.needleInnerColor)) {
        GUI_AA_FillPolygon(pts, count, g.cx, g.cy);
    }
    // Cut to whole pixels, so a frame of 1 at factor 0.5 becomes 0 and the outline is omitted.
    int frame = static_cast<int>(n->_NeedleFrame * f);
    if (frame != 0 && setColor(d->skinProps.needleOuterColor)) {
        GUI_AA_DrawPolyOutline(pts, count, frame, g.cx, g.cy);
    }
    return f;
}

void drawAnchor(const Gauge& g, const PROGBAR_Needle* n, double f,
                const PROGBAR_SKINTACHO_DATA* d) {
    int ra = toByte(n->_AnchorRadius * f);
    int rf = toByte(n->_AnchorFrame * f);
    if (ra == 0) {
        return;
    }
    // The ring comes from two discs: with a radius of 10 and a frame of 2, one of 10 is painted
    // first and one of 8 over it. The order matters, as the larger would hide the smaller.
    if (setColor(d->skinProps.anchorFrameColor)) {
        GUI_AA_FillCircle(g.cx, g.cy, ra);
    }
    if (setColor(d->skinProps.anchorColor)) {
        GUI_AA_FillCircle(g.cx, g.cy, ra - rf);
    }
}

// A needle needs points and a height to be scaled by.
bool isDrawable(const PROGBAR_Needle* n) {
    // The height is a divisor in drawNeedle, so zero must be rejected before that call.
    return n != nullptr && n->_NeedleDots != nullptr && n->_numNeedleDots > 0 && n->_height > 0;
}

// All arcs are drawn in a first pass and the needles in a second, so the arcs of a later value
// cannot cover an earlier needle. The anchor is drawn once on top, with the sizes and scale factor
// of the last needle drawn; without a drawable needle there is none.
void drawValues(const Gauge& g, const PROGBAR_Obj* p, const PROGBAR_SKINTACHO_DATA* d) {
    for (int i = 0; i < p->numValues; ++i) {
        drawValueArcs(g, d, i, g.valueAngle(p->v[i]));
    }
    const PROGBAR_Needle* last = nullptr;
    double f = 0;
    for (int i = 0; i < p->numValues; ++i) {
        if (isDrawable(d->needle[i])) {
            last = d->needle[i];
            f = drawNeedle(g, last, d, g.valueAngle(p->v[i]));
        }
    }
    if (last != nullptr) {
        drawAnchor(g, last, f, d);
    }
}

void drawGauge(const WIDGET_ITEM_DRAW_INFO* pInfo, const PROGBAR_Obj* p,
               const PROGBAR_SKINTACHO_DATA* d) {
    GUI_AA_SetFactor(kAAFactor);
    Gauge g = layout(pInfo, p, d);
    if (setColor(d->skinProps.bkColor)) {
        GUI_SetBkColor(d->skinProps.bkColor);
        GUI_ClearRect(pInfo->x0, pInfo->y0, pInfo->x1, pInfo->y1);
    }
    // Checked after clearing, so an item too small for a gauge still gets its background.
    if (g.r <= 0) {
        return;
    }
    GUI_SetPenShape(GUI_PS_FLAT);
    GUI_SetTextMode(GUI_TM_TRANS);
    drawScale(g, p, d);
    drawValues(g, p, d);
}

// Field and value types are separate, so the int parameters of the public setters can go to fields
// of other types.
template <typename T, typename V>
void setField(PROGBAR_Handle hObj, T PROGBAR_SKINTACHO_DATA::*field, V value) {
    PROGBAR__SetSkinField(hObj, PROGBAR_DrawSkinTacho, field, value);
}

// The cast narrows the value to the element type. Offsets and widths are I8, so they must lie in
// -128 to 127 to be kept as given. Missing tacho data or an index out of range changes nothing and
// causes no repaint.
template <typename T, typename V>
void setItem(PROGBAR_Handle hObj, unsigned Index,
             T (PROGBAR_SKINTACHO_DATA::*field)[PROGBAR_MAX_VALUES], V value) {
    PROGBAR_SKINTACHO_DATA* d = tachoData(hObj);
    if (d != nullptr && Index < PROGBAR_MAX_VALUES) {
        (d->*field)[Index] = static_cast<T>(value);
        WM_InvalidateWindow(hObj);
    }
}

} // namespace

PROGBAR_TACHO_SCALE PROGBAR__CalcTachoScale(int Min, int Max) {
    // The general rule would give the range 100 a mark step of 20; this case keeps the usual
    // percent scale at 10.
    if (Min == kPercentScale.Min && Max == kPercentScale.Max) {
        return kPercentScale;
    }
    // Widening before the subtraction avoids overflow for extreme limits, and the minimum of 1 is
    // needed because a range of 0 would never reach kScaledMin by multiplying.
    long long range = std::max(static_cast<long long>(Max) - Min, 1LL);
    double f = kMarkBase;
    while (range >= kScaledMax) {
        range /= 10;
        f *= 10;
    }
    while (range < kScaledMin) {
        range *= 10;
        f /= 10;
    }
    // A range of 250 becomes 25000 with a base of 10 and gets 5 x 10 = 50; 60 becomes 6000 and
    // gets 20; 45 becomes 4500 and keeps 10.
    if (range > kCoarse) {
        f *= 5;
    } else if (range >= kMedium) {
        f *= 2;
    }
    // Ranges of 1 to 3 would give a mark step of 0.
    long long mark = std::max(static_cast<long long>(f), 1LL);
    // The limits are rounded outward to marks, so 3 to 247 is shown as 0 to 250 with a mark step
    // of 50 and a tick step of 12.
    return PROGBAR_TACHO_SCALE{floorToMultiple(Min, mark), ceilToMultiple(Max, mark), mark,
                               mark / 4};
}

// Answers only the creation and frame commands; the bar and text commands that the skin frame also
// sends return 0 without drawing. The result is 1 only when there is no info or no bar object.
int PROGBAR_DrawSkinTacho(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo) {
    GUI_LockGuard lock;
    PROGBAR_Obj* p = pDrawItemInfo != nullptr ? PROGBAR__GetObj(pDrawItemInfo->hWin) : nullptr;
    if (p == nullptr) {
        return 1;
    }
    if (pDrawItemInfo->Cmd == WIDGET_ITEM_CREATE) {
        create(p);
    } else if (pDrawItemInfo->Cmd == WIDGET_ITEM_DRAW_FRAME) {
        const PROGBAR_SKINTACHO_DATA* d = tachoData(pDrawItemInfo->hWin);
        if (d != nullptr) {
            drawGauge(pDrawItemInfo, p, d);
        }
    }
    return 0;
}

void PROGBAR_SetDefaultSkinTachoProps(const PROGBAR_SKINTACHO_PROPS* pProps, int Index) {
    GUI_LockGuard lock;
    // Only Index 0 is accepted. Angles, widths and offsets of the default are not touched, and
    // existing gauges keep their own copy.
    if (pProps != nullptr && Index == 0) {
        s_tachoDefault.skinProps = *pProps;
    }
}

int PROGBAR_SetSkinTachoProps(PROGBAR_Handle hObj, const PROGBAR_SKINTACHO_PROPS* pProps) {
    GUI_LockGuard lock;
    return PROGBAR__SetSkinProps<PROGBAR_SKINTACHO_DATA>(hObj, PROGBAR_DrawSkinTacho, pProps);
}

int PROGBAR_GetSkinTachoProps(PROGBAR_Handle hObj, PROGBAR_SKINTACHO_PROPS* pProps) {
    GUI_LockGuard lock;
    return PROGBAR__GetSkinProps<PROGBAR_SKINTACHO_DATA>(hObj, PROGBAR_DrawSkinTacho, pProps);
}

// The angle is stored as given and normalised at each paint, so -20 and 340 look the same.
void PROGBAR_SetTachoStartAngle(PROGBAR_Handle hObj, int StartAngle) {
    GUI_LockGuard lock;
    setField(hObj, &PROGBAR_SKINTACHO_DATA::startAngle, StartAngle);
}

void PROGBAR_SetTachoEndAngle(PROGBAR_Handle hObj, int EndAngle) {
    GUI_LockGuard lock;
    setField(hObj, &PROGBAR_SKINTACHO_DATA::endAngle, EndAngle);
}

// Marks and ticks start at the inner edge of the scale arc, so a wider scale also pushes them
// inward.
void PROGBAR_SetTachoScaleWidth(PROGBAR_Handle hObj, int ScaleWidth) {
    GUI_LockGuard lock;
    setField(hObj, &PROGBAR_SKINTACHO_DATA::scaleWidth, ScaleWidth);
}

// A length of 0 turns the marks off; the labels remain.
void PROGBAR_SetTachoScaleMarkLength(PROGBAR_Handle hObj, int ScaleMarkLength) {
    GUI_LockGuard lock;
    setField(hObj, &PROGBAR_SKINTACHO_DATA::scaleMarkLength, ScaleMarkLength);
}

void PROGBAR_SetTachoScaleTickLength(PROGBAR_Handle hObj, int ScaleTickLength) {
    GUI_LockGuard lock;
    setField(hObj, &PROGBAR_SKINTACHO_DATA::scaleTickLength, ScaleTickLength);
}

// Zero or a negative width removes the arc behind the labels.
void PROGBAR_SetTachoLabelArcWidth(PROGBAR_Handle hObj, int LabelArcWidth) {
    GUI_LockGuard lock;
    setField(hObj, &PROGBAR_SKINTACHO_DATA::labelArcWidth, LabelArcWidth);
}

// A negative offset moves the arc inward and can push the labels in too; a positive one can shrink
// the whole gauge to make room.
void PROGBAR_SetTachoArcOffset(PROGBAR_Handle hObj, unsigned Index, int ArcOffset) {
    GUI_LockGuard lock;
    setItem(hObj, Index, &PROGBAR_SKINTACHO_DATA::arcOffset, ArcOffset);
}

void PROGBAR_SetTachoArcWidth(PROGBAR_Handle hObj, unsigned Index, int ArcWidth) {
    GUI_LockGuard lock;
    setItem(hObj, Index, &PROGBAR_SKINTACHO_DATA::arcWidth, ArcWidth);
}

void PROGBAR_SetTachoArcPointerOffset(PROGBAR_Handle hObj, unsigned Index, int ArcPointerOffset) {
    GUI_LockGuard lock;
    setItem(hObj, Index, &PROGBAR_SKINTACHO_DATA::arcPointerOffset, ArcPointerOffset);
}

// The pointer is drawn only for widths above 0.
void PROGBAR_SetTachoArcPointerWidth(PROGBAR_Handle hObj, unsigned Index, int ArcPointerWidth) {
    GUI_LockGuard lock;
    setItem(hObj, Index, &PROGBAR_SKINTACHO_DATA::arcPointerWidth, ArcPointerWidth);
}

// Replaces the colour that create copied from the properties, for this value only; a transparent
// colour hides its start arc.
void PROGBAR_SetTachoArcStartColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setItem(hObj, Index, &PROGBAR_SKINTACHO_DATA::arcStartColor, Color);
}

void PROGBAR_SetTachoArcEndColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setItem(hObj, Index, &PROGBAR_SKINTACHO_DATA::arcEndColor, Color);
}

void PROGBAR_SetTachoArcPointerColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setItem(hObj, Index, &PROGBAR_SKINTACHO_DATA::arcPointerColor, Color);
}

// Only the pointer is stored, so the needle and its points must stay valid as long as the bar can
// be painted with them. Null removes the needle.
void PROGBAR_SetTachoNeedle(PROGBAR_Handle hObj, unsigned Index, const PROGBAR_Needle* pNeedle) {
    GUI_LockGuard lock;
    setItem(hObj, Index, &PROGBAR_SKINTACHO_DATA::needle, pNeedle);
}
