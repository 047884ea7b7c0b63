// PROGBAR gauge painter: the scale, its layout, value arcs, needles, and
// paints that end over degenerate and huge ranges.

#include "ProgbarScene.h"
#include "ProgbarTest.h"

#include <climits>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Colours that tell the gauge's parts apart in the trace.
constexpr GUI_COLOR kTick = 0x010101;
constexpr GUI_COLOR kMark = 0x020202;
constexpr GUI_COLOR kScale = 0x030303;
constexpr GUI_COLOR kLabelArc = 0x040404;
constexpr GUI_COLOR kArcStart = 0x050505;
constexpr GUI_COLOR kArcEnd = 0x060606;
constexpr GUI_COLOR kArcPointer = 0x070707;
// Pure green, because the needle is recognised by reading pixels, while the other parts are found
// by their colour in the trace.
constexpr GUI_COLOR kNeedle = 0x00FF00;
constexpr GUI_COLOR kAnchor = 0x080808;
constexpr GUI_COLOR kAnchorFrame = 0x090909;

class ProgbarTacho : public ProgbarTest {
  protected:
    // A gauge at (0, 0) with the part colours above.
    PROGBAR_Handle gauge(int xSize, int ySize, int Min, int Max, unsigned numValues = 1) {
        PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, xSize, ySize, 0, WM_CF_SHOW, 0, 1, numValues);
        PROGBAR_SetSkin(h, PROGBAR_DrawSkinTacho);
        PROGBAR_SKINTACHO_PROPS props;
        // Reads the current properties first, so those not set below keep their values when the
        // whole structure is written back.
        PROGBAR_GetSkinTachoProps(h, &props);
        props.scaleTickColor = kTick;
        props.scaleMarkColor = kMark;
        props.scaleColor[0] = kScale;
        props.labelArcColor = kLabelArc;
        props.needleInnerColor = kNeedle;
        props.anchorColor = kAnchor;
        props.anchorFrameColor = kAnchorFrame;
        PROGBAR_SetSkinTachoProps(h, &props);
        ProgbarScene_SetArcColours(h, numValues, kArcStart, kArcEnd, kArcPointer);
        PROGBAR_SetMinMax(h, Min, Max);
        // Starts at the minimum, where no filled arc is drawn, until a test sets a value.
        PROGBAR_SetValue(h, 0, Min);
        return h;
    }
};

// Angle of a radial stroke's outer point around the centre (cx, cy), in
// whole degrees; strokes are drawn in thirds of a pixel.
int strokeAngle(const GUI_TRACE_RECORD& r, int cx = 89, int cy = 89) {
    // Screen y grows downwards, so it is negated to get angles that run counterclockwise. The
    // centre is multiplied by 3 to match the unit of the stroke.
    double a = std::atan2(-(r.aArg[3] - 3 * cy), r.aArg[2] - 3 * cx) * 180 / kPi;
    // Brings negative angles into 0 to 359, for example -20 to 340.
    return (static_cast<int>(std::lround(a)) + 360) % 360;
}

// The sweep these tests rely on: from 200 degrees clockwise over 220 to -20, that is 340. A
// fraction of 0.25 gives 200 - 55 = 145, and parts of a degree are cut off.
int gaugeAngle(double fraction) {
    int a = static_cast<int>(200 - 220 * fraction);
    return (a + 360) % 360;
}

struct ScaleCase {
    int Min, Max;
    // Wider than int, because moving the full int range outwards ends at -3000000000 and
    // 3000000000.
    long long lo, hi, mark, tick;
};
// With a mark step of 20 the range 0..50 grows to 0..60, and with 10 the range -15..25 grows to
// -20..30. Ends that are already multiples stay put, as in -15..15 with 5. A tick step of 0 means
// no ticks.
const ScaleCase kScaleCases[] = {
    {0, 100, 0, 100, 10, 5},
    {0, 50, 0, 60, 20, 5},
    {10, 110, 0, 120, 20, 5},
    {-15, 25, -20, 30, 10, 2},
    {-15, 15, -15, 15, 5, 1},
    {0, 11, 0, 15, 5, 1},
    {0, 1, 0, 1, 1, 0}, // a mark step of 0 would divide by zero
    {0, 3, 0, 3, 1, 0},
    {0, 4, 0, 4, 1, 0},
    {0, 10, 0, 10, 2, 0},
    {2000000000, 2000000100, 2000000000, 2000000100, 20, 5},
    {INT_MIN, INT_MAX, -3000000000LL, 3000000000LL, 1000000000, 250000000},
};

// Calls the calculation directly, with no gauge or display, so a plain TEST is enough.
TEST(ProgbarTachoScale, MovesTheRangeOutToMultiplesOfTheMarkStep) {
    for (const ScaleCase& c : kScaleCases) {
        SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max));
        PROGBAR_TACHO_SCALE s = PROGBAR__CalcTachoScale(c.Min, c.Max);
        EXPECT_EQ(c.lo, s.Min);
        EXPECT_EQ(c.hi, s.Max);
        EXPECT_EQ(c.mark, s.MarkStep);
        EXPECT_EQ(c.tick, s.TickStep);
    }
}

struct StrokeCase {
    int Min, Max;
    size_t marks, ticks;
};
// Marks are the widened range over the mark step plus one: 6e9 / 1e9 + 1 = 7 for the full int
// range. Its ticks are three between each pair of marks, 6 * 3 = 18, and six more where the last
// quarter halves the step, which makes 24.
const StrokeCase kStrokeCases[] = {
    {0, 100, 11, 15},
    {0, 1, 2, 0},
    {0, 3, 4, 0},
    {0, 4, 5, 0},
    {0, 10, 6, 0},
    {2000000000, 2000000100, 6, 20}, // steps added to 2e9 in single precision never arrive
    {INT_MIN, INT_MAX, 7, 24},
};

// Besides the counts, this shows that the loops over the scale finish at all, for tick steps of 0
// as well as for values too large for small steps in single precision.
TEST_F(ProgbarTacho, PaintsEndOverEveryRange) {
    for (const StrokeCase& c : kStrokeCases) {
        SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max));
        PROGBAR_Handle h = gauge(180, 180, c.Min, c.Max);
        PROGBAR_SetValue(h, 0, c.Max);
        paintTraced(h);
        EXPECT_EQ(c.marks, Calls("GUI_AA_DrawLine", kMark).size());
        EXPECT_EQ(c.ticks, Calls("GUI_AA_DrawLine", kTick).size());
        // Removes the gauge so that the next case is painted alone at the same place.
        WM_DeleteWindow(h);
    }
}

TEST_F(ProgbarTacho, TicksGetDenserInTheLastQuarterAndSkipMarks) {
    PROGBAR_Handle h = gauge(180, 180, 0, 100);
    PROGBAR_SetShowValues(h, 1);
    paintTraced(h);
    std::vector<int> expected;
    // Steps of 5 up to 75 and of 2.5 after that. Multiples of 10 are left out since marks stand
    // there, so 80 and 90 are missing from the dense part too.
    for (double t : {5.0, 15.0, 25.0, 35.0, 45.0, 55.0, 65.0, 75.0, 77.5, 82.5, 85.0, 87.5, 92.5,
                     95.0, 97.5}) {
        expected.push_back(gaugeAngle(t / 100));
    }
    std::vector<int> ticks;
    for (const GUI_TRACE_RECORD& r : Calls("GUI_AA_DrawLine", kTick)) {
        ticks.push_back(strokeAngle(r));
    }
    // Compares the order as well as the angles, so ticks have to be drawn from the minimum
    // upwards.
    EXPECT_EQ(expected, ticks);
    std::vector<std::string> labels;
    for (const GUI_TRACE_RECORD& r : Calls("GUI_DispStringHCenterAt")) {
        labels.push_back(r.pText);
    }
    EXPECT_EQ((std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90",
                                        "100"}),
              labels);
}

TEST_F(ProgbarTacho, LabelsAndUnitFollowTheirSwitchesNotTheVerticalFlag) {
    PROGBAR_Handle h = gauge(180, 180, -15, 15);
    PROGBAR_SetUnitText(h, "%");
    auto texts = [] {
        std::vector<std::string> out;
        for (const GUI_TRACE_RECORD& r : Calls("GUI_DispStringHCenterAt")) {
            out.push_back(r.pText);
        }
        return out;
    };
    paintTraced(h);
    // Setting a unit text alone shows nothing; the unit has a switch of its own.
    EXPECT_TRUE(texts().empty());
    // Clears the pending repaint, or the check of the invalid bit below would see an older one.
    GUI_Exec();
    PROGBAR_SetShowUnit(h, 1);
    PROGBAR_SetShowValues(h, 1);
    EXPECT_FALSE(WM__GetObj(h)->Status & WM_SF_INVALID); // the switches only take effect
    paintTraced(h);
    EXPECT_EQ((std::vector<std::string>{"-15", "-10", "-5", "0", "5", "10", "15", "%"}), texts());
    // The unit is the last text drawn, after the labels.
    auto unit = Calls("GUI_DispStringHCenterAt").back();
    EXPECT_EQ(89, unit.aArg[0]); // centred on the gauge, above the centre
    EXPECT_LT(unit.aArg[1], 89);
    // Keeps a copy of the records, because the next traced paint brings new ones to compare with.
    std::vector<GUI_TRACE_RECORD> upright = Records();
    // Sets the flag in the object itself, so that nothing but this bit differs between the two
    // paints.
    ProgbarObj(h)->Flags |= PROGBAR_CF_VERTICAL;
    paintTraced(h);
    ASSERT_EQ(upright.size(), Records().size());
    for (size_t i = 0; i < upright.size(); ++i) {
        // Compares the arguments of each call in turn, so a gauge that swapped its axes for the
        // vertical flag would fail here.
        EXPECT_EQ(std::vector<int>(upright[i].aArg, upright[i].aArg + upright[i].NumArgs),
                  std::vector<int>(Records()[i].aArg, Records()[i].aArg + Records()[i].NumArgs));
    }
}

struct LayoutCase {
    int start, end, xSize, ySize;
    int cx, cy, r;
    std::vector<int> firstArc; // a0, a1 of the scale arc's first kit arc
};
// In the first case the centre is 179 / 2 = 89 and the radius 89 - 10 = 79. With a height of 120
// the shorter side decides: 59 - 10 = 49. The upper half puts its centre on row 100 and gets 90 -
// 10 = 80 from the width.
const LayoutCase kLayoutCases[] = {
    // Extent 360: centre in the middle, radius half the shorter side less
    // the arc pointers' reach of 10.
    {200, 340, 180, 180, 89, 89, 79, {0, 200}},
    {200, 340, 180, 120, 89, 59, 49, {0, 200}},
    {180, 0, 181, 101, 90, 100, 80, {0, 180}},  // upper half: bottom row
    {180, 90, 100, 100, 99, 99, 89, {90, 180}}, // upper-left quarter: bottom-right corner
};

TEST_F(ProgbarTacho, LayoutFollowsTheCoveredQuadrants) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(std::to_string(c.start) + "/" + std::to_string(c.end));
        PROGBAR_Handle h = gauge(c.xSize, c.ySize, 0, 100);
        PROGBAR_SetTachoStartAngle(h, c.start);
        PROGBAR_SetTachoEndAngle(h, c.end);
        paintTraced(h);
        auto arcs = Calls("GUI_AA_DrawArc", kScale);
        // Stops the test before arcs[0] is read from an empty list.
        ASSERT_FALSE(arcs.empty());
        const GUI_TRACE_RECORD& a = arcs[0];
        // The scale arc runs one pixel inside the gauge's radius, hence r - 1 for both half axes.
        EXPECT_EQ((std::vector<int>{c.cx, c.cy, c.r - 1, c.r - 1}),
                  std::vector<int>(a.aArg, a.aArg + 4));
        EXPECT_EQ(c.firstArc, std::vector<int>(a.aArg + 4, a.aArg + 6));
        WM_DeleteWindow(h);
    }
}

TEST_F(ProgbarTacho, ValueArcsMeetAtTheValueAngle) {
    PROGBAR_Handle h = gauge(180, 180, 0, 100);
    paintTraced(h); // at min: only the remainder
    EXPECT_TRUE(Calls("GUI_AA_DrawArc", kArcStart).empty());
    EXPECT_FALSE(Calls("GUI_AA_DrawArc", kArcEnd).empty());
    PROGBAR_SetValue(h, 0, 100);
    paintTraced(h); // at max: only the filled sweep
    EXPECT_FALSE(Calls("GUI_AA_DrawArc", kArcStart).empty());
    EXPECT_TRUE(Calls("GUI_AA_DrawArc", kArcEnd).empty());
    PROGBAR_SetValue(h, 0, 50); // 200 - 110 = 90 degrees
    paintTraced(h);
    auto start = Calls("GUI_AA_DrawArc", kArcStart);
    auto end = Calls("GUI_AA_DrawArc", kArcEnd);
    ASSERT_EQ(1u, start.size());
    // The rest runs from 90 degrees down through 0 to 340. It crosses 0 and so needs two kit arcs,
    // while the filled part from 200 to 90 needs one.
    ASSERT_EQ(2u, end.size());
    // Radius 79 - 1 - 5 in pixels, pens of 10.
    EXPECT_EQ((std::vector<int>{89, 89, 73, 73, 90, 200}),
              std::vector<int>(start[0].aArg, start[0].aArg + 6));
    EXPECT_EQ(10, start[0].PenSize);
    EXPECT_EQ((std::vector<int>{89, 89, 73, 73, 0, 90}),
              std::vector<int>(end[0].aArg, end[0].aArg + 6));
    auto pointer = Calls("GUI_AA_DrawLine", kArcPointer);
    ASSERT_EQ(1u, pointer.size());
    // The pointer stands at the angle where the two arcs meet.
    EXPECT_EQ(90, strokeAngle(pointer[0]));
}

TEST_F(ProgbarTacho, EveryValueGetsItsArcsAndPointer) {
    // Six values are asked for, but only indices 0 to 3 take effect. The loop also writes index 4,
    // whose value of 100 would add a pointer at 340 degrees.
    PROGBAR_Handle h = gauge(180, 180, 0, 100, 6); // four kept
    for (unsigned i = 0; i < 5; ++i) {
        PROGBAR_SetValue(h, i, 25 * static_cast<int>(i));
    }
    paintTraced(h);
    std::vector<int> pointers;
    for (const GUI_TRACE_RECORD& r : Calls("GUI_AA_DrawLine", kArcPointer)) {
        pointers.push_back(strokeAngle(r));
    }
    // Values 0, 25, 50 and 75 each move the pointer on by 220 / 4 = 55 degrees.
    EXPECT_EQ((std::vector<int>{200, 145, 90, 35}), pointers);
}

TEST_F(ProgbarTacho, StrokesLeaveHighResolutionAsItWas) {
    PROGBAR_Handle h = gauge(180, 180, 0, 100);
    PROGBAR_SetValue(h, 0, 50);
    PROGBAR_SetTachoNeedle(h, 0, &kPanelNeedle);
    // Fills in the draw request by hand to call the painter directly, so the resolution mode on
    // entry is the one this test sets.
    WIDGET_ITEM_DRAW_INFO info = {};
    info.hWin = h;
    info.Cmd = WIDGET_ITEM_DRAW_FRAME;
    info.x1 = 179;
    info.y1 = 179;
    GUI_AA_DisableHiRes();
    trace([&] { EXPECT_EQ(0, PROGBAR_DrawSkinTacho(&info)); });
    // GUI_AA_DisableHiRes returns the previous state, so it serves as the check: 0 means the
    // painter switched high resolution off again.
    EXPECT_EQ(0, GUI_AA_DisableHiRes());
    // Label arc and value arcs in pixels after the first strokes.
    auto labelArc = Calls("GUI_AA_DrawArc", kLabelArc);
    ASSERT_FALSE(labelArc.empty());
    // Coordinates left in thirds would give about three times the radius, well above 79.
    EXPECT_LT(labelArc[0].aArg[2], 79);
    EXPECT_EQ(73, Calls("GUI_AA_DrawArc", kArcStart).at(0).aArg[2]);
    GUI_AA_EnableHiRes();
    trace([&] { PROGBAR_DrawSkinTacho(&info); });
    // With the mode on before the call it must still be on after it. The check also switches it
    // off for what follows.
    EXPECT_EQ(1, GUI_AA_DisableHiRes());
}

// Green dominates where the needle is drawn.
bool isNeedle(int x, int y) {
    GUI_COLOR c = GUI_GetPixelColor(x, y);
    // Uses thresholds rather than the exact colour, so slightly blended pixels still count as
    // needle.
    return ((c >> 8) & 0xFF) > 0xC0 && (c & 0xFF) < 0x40;
}

TEST_F(ProgbarTacho, NeedleScalesWithTheRadiusAndPointsAtTheValue) {
    // Radius 80: the needle of height 100 is drawn at 0.8.
    PROGBAR_Handle h = gauge(181, 181, 0, 100);
    PROGBAR_SetTachoNeedle(h, 0, &kPanelNeedle);
    // Takes the label arc out of the picture, leaving the needle clear where the pixels are read.
    PROGBAR_SetTachoLabelArcWidth(h, 0);
    PROGBAR_SetValue(h, 0, 50); // straight up from (90, 90)
    paintTraced(h);
    EXPECT_TRUE(isNeedle(89, 90 - 30));
    EXPECT_TRUE(isNeedle(89, 90 - 60));
    // At a scale of 0.8 the tip ends between 60 and 64 pixels from the centre, so a needle drawn
    // at full height would show up here.
    EXPECT_FALSE(isNeedle(89, 90 - 64));
    auto anchor = Calls("GUI_AA_FillCircle");
    ASSERT_EQ(2u, anchor.size());
    EXPECT_EQ((std::vector<int>{90, 90, 12}), std::vector<int>(anchor[0].aArg, anchor[0].aArg + 3));
    // The frame colour comes first and the inner circle is painted over it; in the other order the
    // frame would cover the anchor.
    EXPECT_EQ(kAnchorFrame, anchor[0].Color);
    EXPECT_EQ(kAnchor, anchor[1].Color);

    // 200 - 220 * 0.25 = 145, a slanted position that also tests the rotation.
    PROGBAR_SetValue(h, 0, 25); // 145 degrees
    paintTraced(h);
    double a = 145 * kPi / 180;
    // Turns a distance from the centre into the pixel along the needle's axis. The sine is
    // subtracted because screen y grows downwards.
    auto at = [&](double d) {
        return isNeedle(static_cast<int>(std::lround(90 + d * std::cos(a))),
                        static_cast<int>(std::lround(90 - d * std::sin(a))));
    };
    EXPECT_TRUE(at(40));
    EXPECT_TRUE(at(59));
    EXPECT_FALSE(at(65));
}

} // namespace
