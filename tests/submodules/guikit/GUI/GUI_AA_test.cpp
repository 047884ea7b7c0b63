// Anti-aliased drawing and the drawing trace.

#include "GUI.h"
#include "GUIImage.h"
#include "GUITestPort.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts each test on a 100 x 100 display of 32 bits with white as the drawing colour. Anything
// that is not black counts as drawn, partly covered edge pixels included.
class GuikitAA : public ::testing::Test {
  protected:
    void SetUp() override {
        GUITestPort_Start32(100, 100);
        GUI_SetColor(GUI_WHITE);
    }
    static int changedPixels() {
        GUIImage img = GUIImage_Snapshot();
        return static_cast<int>(img.pixels.size() -
                                std::count(img.pixels.begin(), img.pixels.end(), GUI_BLACK));
    }
};

TEST_F(GuikitAA, DegeneratePolygonDrawsAtMostOnePixel) {
    const GUI_POINT same[] = {{20, 20}, {20, 20}, {20, 20}, {20, 20}};
    GUI_AA_FillPolygon(same, 4, 0, 0);
    EXPECT_LE(changedPixels(), 1);
    // All three points lie on one row between x = 10 and x = 60, so the shape has no area and may
    // touch at most 60 - 10 + 1 = 51 pixels.
    const GUI_POINT line[] = {{10, 10}, {60, 10}, {30, 10}};
    GUI_AA_FillPolygon(line, 3, 0, 0);
    EXPECT_LE(changedPixels(), 51);
}

TEST_F(GuikitAA, PolygonOrientationDoesNotMatter) {
    const GUI_POINT cw[] = {{10, 10}, {60, 20}, {55, 70}, {5, 50}};
    const GUI_POINT ccw[] = {{5, 50}, {55, 70}, {60, 20}, {10, 10}};
    GUI_AA_FillPolygon(cw, 4, 3, 4);
    GUIImage a = GUIImage_Snapshot();
    GUI_Clear();
    GUI_AA_FillPolygon(ccw, 4, 3, 4);
    GUIImage b = GUIImage_Snapshot();
    // Guards against two equal but empty pictures. The polygon's area is 2325 pixels, so 1500
    // leaves ample room for the edges.
    EXPECT_GT(changedPixels(), 1500);
    EXPECT_TRUE(a.pixels == b.pixels);
}

TEST_F(GuikitAA, ArcFromZeroTo360IsAFullRing) {
    GUI_SetPenSize(4);
    GUI_AA_DrawArc(50, 50, 30, 30, 0, 360);
    // Four points on the axes at radius 30 and one on the diagonal: 30 x cos 45° is about 21,
    // which gives 50 + 21 = 71 and 50 - 21 = 29.
    const int probes[][2] = {{80, 50}, {20, 50}, {50, 20}, {50, 80}, {71, 29}};
    for (const auto& p : probes) {
        EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(p[0], p[1])) << p[0] << "," << p[1];
    }
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(50, 50));
    GUI_Clear();
    // An end angle below the start angle is not wrapped round; it draws nothing.
    GUI_AA_DrawArc(50, 50, 30, 30, 360, 0);
    EXPECT_EQ(0, changedPixels());
}

TEST_F(GuikitAA, ArcRunsCounterClockwiseWithScreenYUp) {
    GUI_SetPenSize(3);
    GUI_SetPenShape(GUI_PS_FLAT);
    GUI_AA_DrawArc(50, 50, 30, 30, 0, 90); // right to top
    // Screen rows grow downwards, so y = 29 is above the centre and (71, 29) is the middle of the
    // upper right quarter.
    EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(71, 29));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(71, 71));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(29, 29));
    GUI_Clear();
    GUI_AA_DrawArc(50, 50, 30, 30, -90, 0); // bottom to right
    EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(71, 71));
}

TEST_F(GuikitAA, LineCoverageBlendsWithTheBackground) {
    GUI_SetPenSize(1);
    GUI_AA_DrawLine(10, 10, 90, 30);
    GUIImage img = GUIImage_Snapshot();
    bool partial = false;
    for (GUI_COLOR c : img.pixels) {
        // The line falls one row in four columns, so it crosses pixel borders and some pixels must
        // get a mix of both colours.
        partial = partial || (c != GUI_BLACK && c != GUI_WHITE);
    }
    EXPECT_TRUE(partial);
    EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(10, 10));
}

TEST_F(GuikitAA, HighResolutionCoordinatesAreInSubPixels) {
    GUI_AA_FillCircle(30, 30, 10);
    GUIImage plain = GUIImage_Snapshot();
    GUI_Clear();
    GUI_AA_EnableHiRes();
    // With three sub-pixels per pixel, centre 90 and radius 30 stand for 30 and 10, the same
    // circle as above.
    GUI_AA_FillCircle(90, 90, 30); // factor 3
    GUI_AA_DisableHiRes();
    EXPECT_TRUE(plain.pixels == GUIImage_Snapshot().pixels);
}

TEST_F(GuikitAA, PolyOutlineIsABandAroundTheEdges) {
    const GUI_POINT tri[] = {{0, 0}, {60, 0}, {30, 50}};
    GUI_AA_DrawPolyOutline(tri, 3, 4, 20, 20);
    // Shifted by 20, 20 the upper edge runs from (20, 20) to (80, 20). The point (50, 20) lies on
    // it, and (50, 35) is 15 rows further in, beyond a band of thickness 4.
    EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(50, 20));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(50, 35)); // inside stays free
    // A thickness of 0 and a missing point list must simply return; nothing is checked after them.
    GUI_AA_DrawPolyOutline(tri, 3, 0, 0, 0);
    GUI_AA_DrawPolyOutline(nullptr, 3, 2, 0, 0);
}

TEST_F(GuikitAA, HugeCoordinatesAndPensAreSafe) {
    GUI_SetPenSize(255);
    // The width of this line is 4000000000, more than a 32-bit int can hold, so differences and
    // products need wider arithmetic or earlier clipping.
    GUI_AA_DrawLine(-2000000000, -5, 2000000000, 5);
    GUI_AA_DrawArc(50, 50, 2000000000, 3, -100000, 100000);
    GUI_AA_FillCircle(0, 0, 2000000000);
    // The extremes of a 16-bit coordinate, combined below with an offset that alone is close to
    // the 32-bit limit.
    const GUI_POINT far[] = {{-32768, -32768}, {32767, 0}, {0, 32767}};
    GUI_AA_FillPolygon(far, 3, 2000000000, 2000000000);
    EXPECT_GT(changedPixels(), 0);
}

std::vector<GUI_TRACE_RECORD> g_records;
// Copies the record, so the test can examine it after the drawing call has returned.
void recordTrace(const GUI_TRACE_RECORD* r) { g_records.push_back(*r); }

TEST_F(GuikitAA, TraceReportsEachPublicCall) {
    g_records.clear();
    GUI_SetColor(0x123456);
    GUI_SetPenSize(4);
    GUI_TRACE_SetHook(recordTrace);
    GUI_AA_DrawLine(1, 2, 3, 4);
    // Removed before the second line, which must therefore leave no record. The hook is global and
    // would otherwise go on recording in later tests.
    GUI_TRACE_SetHook(nullptr);
    GUI_AA_DrawLine(1, 2, 3, 4);
    // Exactly one record also shows that drawing steps inside the call are not reported
    // separately.
    ASSERT_EQ(1u, g_records.size());
    const GUI_TRACE_RECORD& r = g_records[0];
    EXPECT_EQ(std::string("GUI_AA_DrawLine"), r.pName);
    ASSERT_EQ(4, r.NumArgs);
    EXPECT_EQ(1, r.aArg[0]);
    EXPECT_EQ(4, r.aArg[3]);
    EXPECT_EQ(0x123456u, r.Color);
    EXPECT_EQ(4, r.PenSize);
}

} // namespace
