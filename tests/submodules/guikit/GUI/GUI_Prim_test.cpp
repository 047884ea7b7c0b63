// Drawing context, colours, clipping and the plain primitives.

#include "GUI.h"
#include "GUIImage.h"
#include "GUITestPort.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Exercises the drawing context and the plain primitives on a fresh 100 x 100 display at 32 bpp,
// mostly by drawing in one colour and then probing single pixels or counting exact matches in a
// snapshot. Context settings such as colour, pen, clip rectangle and alpha are shared state that
// later drawing calls pick up, so each test sets what it needs before it draws. Extreme sizes,
// inverted rectangles and null arguments are included to pin down what is clipped, clamped or
// ignored.
class GuikitPrim : public ::testing::Test {
  protected:
    void SetUp() override { GUITestPort_Start32(100, 100); }
    // Some tests end with alpha switched on, for example HalfTransparentFillBlends; this keeps the
    // setting from outlasting them.
    void TearDown() override { GUI_EnableAlpha(0); }

    // The match is exact, so partly covered edge pixels of anti-aliased shapes are not counted.
    static int countColor(GUI_COLOR c) {
        GUIImage img = GUIImage_Snapshot();
        return static_cast<int>(std::count(img.pixels.begin(), img.pixels.end(), c));
    }
    // Shift 0 gives red, 8 green and 16 blue.
    static int channel(GUI_COLOR c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
};

TEST_F(GuikitPrim, ContextDefaultsAndSettersReturnPrevious) {
    EXPECT_EQ(GUI_WHITE, GUI_GetColor());
    EXPECT_EQ(GUI_BLACK, GUI_GetBkColor());
    EXPECT_EQ(&GUI_Font6x8, GUI_GetFont());
    EXPECT_EQ(1, GUI_GetPenSize());
    EXPECT_EQ(GUI_PS_ROUND, GUI_GetPenShape());
    EXPECT_EQ(3, GUI_AA_GetFactor());
    EXPECT_EQ(GUI_WHITE, GUI_SetColor(GUI_RED));
    EXPECT_EQ(1, GUI_SetPenSize(0)); // clamped to 1
    // The returned 1 is the value stored by the previous call, which shows that 0 was raised to 1.
    // The 300 is then limited to 255, and the factor 9 below to 6.
    EXPECT_EQ(1, GUI_SetPenSize(300));
    EXPECT_EQ(255, GUI_GetPenSize());
    EXPECT_EQ(3, GUI_AA_SetFactor(9));
    EXPECT_EQ(6, GUI_AA_GetFactor());
    EXPECT_EQ(0, GUI_EnableAlpha(1));
    EXPECT_EQ(1, GUI_EnableAlpha(0));
    // A null font does not leave the context without one: GUI_Font6x8 is still selected
    // afterwards.
    EXPECT_EQ(&GUI_Font6x8, GUI_SetFont(nullptr));
    EXPECT_EQ(&GUI_Font6x8, GUI_GetFont());
    EXPECT_EQ(0, GUI_AA_EnableHiRes());
    EXPECT_EQ(1, GUI_AA_DisableHiRes());
}

TEST_F(GuikitPrim, HorizontalGradientHitsExactColours) {
    GUI_DrawGradientH(0, 0, 3, 0, 0x000000, 0xFFFFFF);
    // Four columns make three steps, and both end colours are included: 255 * 1 / 3 = 85 (0x55)
    // and 255 * 2 / 3 = 170 (0xAA).
    const GUI_COLOR expected[] = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(expected[x], GUI_GetPixelColor(x, 0)) << "column " << x;
    }
}

TEST_F(GuikitPrim, VerticalGradientRunsPerRow) {
    GUI_DrawGradientV(0, 10, 1, 12, GUI_RED, GUI_BLUE);
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(1, 10));
    // Halfway between 0 and 255 is 127.5, which is rounded up to 128 (0x80) in both channels.
    EXPECT_EQ(0x800080u, GUI_GetPixelColor(0, 11));
    EXPECT_EQ(GUI_BLUE, GUI_GetPixelColor(1, 12));
}

TEST_F(GuikitPrim, ClipRectLimitsFill) {
    const GUI_RECT clip = {10, 10, 19, 19};
    // Null as the previous rectangle means that no user clipping was set.
    EXPECT_EQ(nullptr, GUI_SetClipRect(&clip));
    GUI_SetColor(GUI_RED);
    GUI_FillRect(0, 0, 99, 99);
    // Clip edges are inclusive, so 10 to 19 leaves 10 x 10 pixels of the full-screen fill.
    EXPECT_EQ(100, countColor(GUI_RED));
    const GUI_RECT* prev = GUI_SetClipRect(nullptr);
    ASSERT_NE(nullptr, prev);
    EXPECT_EQ(19, prev->x1);
}

struct AlphaCase {
    const char* name;
    int alphaOn;
    GUI_COLOR color;
    GUI_COLOR expected; // over white
};

// The same colour 0xFF000000 vanishes with alpha on and paints black with alpha off, whereas
// GUI_INVALID_COLOR is skipped in both modes.
const AlphaCase kAlphaCases[] = {
    {"alpha on, fully transparent", 1, 0xFF000000, GUI_WHITE},
    {"alpha off ignores the alpha byte", 0, 0xFF000000, GUI_BLACK},
    {"invalid colour never draws, alpha on", 1, GUI_INVALID_COLOR, GUI_WHITE},
    {"invalid colour never draws, alpha off", 0, GUI_INVALID_COLOR, GUI_WHITE},
};

TEST_F(GuikitPrim, AlphaByteAndInvalidColour) {
    for (const auto& c : kAlphaCases) {
        SCOPED_TRACE(c.name);
        // The white base is painted with alpha off so that the previous case's setting cannot
        // affect it.
        GUI_EnableAlpha(0);
        GUI_SetColor(GUI_WHITE);
        GUI_FillRect(0, 0, 9, 9);
        GUI_EnableAlpha(c.alphaOn);
        GUI_SetColor(c.color);
        GUI_FillRect(0, 0, 9, 9);
        // The circle covers (5, 5) as well, so the plain and the anti-aliased path must both
        // follow the rule for the pixel to keep the expected colour.
        GUI_AA_FillCircle(5, 5, 3);
        EXPECT_EQ(c.expected, GUI_GetPixelColor(5, 5));
    }
}

TEST_F(GuikitPrim, InvalidBackgroundNeverClears) {
    GUI_SetColor(GUI_RED);
    GUI_FillRect(0, 0, 9, 9);
    // With this background both clearing calls become no-ops instead of painting some default
    // colour.
    GUI_SetBkColor(GUI_INVALID_COLOR);
    GUI_Clear();
    GUI_ClearRect(0, 0, 9, 9);
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(5, 5));
}

TEST_F(GuikitPrim, HalfTransparentFillBlends) {
    GUI_SetColor(GUI_WHITE);
    GUI_FillRect(0, 0, 9, 9);
    GUI_EnableAlpha(1);
    GUI_SetColor(0x800000FF);
    GUI_FillRect(0, 0, 9, 9);
    GUI_COLOR c = GUI_GetPixelColor(3, 3);
    // Red is 255 in both colours and cannot change. Green and blue keep 128/255 of the white, with
    // a tolerance of 1 for rounding.
    EXPECT_EQ(255, channel(c, 0));
    EXPECT_NEAR(128, channel(c, 8), 1);
    EXPECT_NEAR(128, channel(c, 16), 1);
}

TEST_F(GuikitPrim, HalfTransparentFillAt16BppQuantises) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, 10, 10});
    GUI_SetColor(GUI_WHITE);
    GUI_FillRect(0, 0, 9, 9);
    GUI_EnableAlpha(1);
    GUI_SetColor(0x800000FF);
    GUI_FillRect(0, 0, 9, 9);
    GUI_COLOR c = GUI_GetPixelColor(3, 3);
    // The blended 128 is cut to 32 in six green bits and 16 in five blue bits, which read back as
    // 130 (0x82) and 132 (0x84); red stays 255.
    EXPECT_EQ(0x848284u | 0xFFu, c); // green 130, blue 132 after RGB565
    GUI_EnableAlpha(0);
    GUI_SetColor(0x555555);
    GUI_DrawPixel(0, 0);
    // 0x55 is 85: five bits keep 10, which expands to 0x52, while the six green bits keep 21,
    // which expands back to 0x55.
    EXPECT_EQ(0x525552u, GUI_GetPixelColor(0, 0));
}

TEST_F(GuikitPrim, EmptyInvertedAndHugeRectangles) {
    GUI_SetColor(GUI_RED);
    GUI_FillRect(20, 20, 10, 30); // inverted
    GUI_DrawRect(20, 20, 10, 10);
    GUI_FillRoundedRect(50, 50, 40, 60, 5);
    // The right edge is just one less than the left, the smallest inverted case.
    GUI_DrawGradientH(5, 5, 4, 5, GUI_RED, GUI_RED);
    EXPECT_EQ(0, countColor(GUI_RED));
    // The width of this rectangle does not fit in an int, so it has to be clipped before any size
    // is computed.
    GUI_FillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(100 * 100, countColor(GUI_RED));
}

// Sizes near the int range: what can touch the screen is drawn, the rest
// clipped away before rasterising (the sanitizer build fails on overflow).
TEST_F(GuikitPrim, HugeAndNegativeSizesDrawWhatTouchesTheScreen) {
    constexpr int kAll = 100 * 100;
    struct SizeCase {
        const char* name;
        void (*draw)();
        int expected; // red pixels
    };
    // Static storage lets the lambdas below use the triangle without capturing it; a capture would
    // stop them from converting to plain function pointers.
    static const GUI_POINT kTriangle[] = {{0, 0}, {10, 0}, {0, 10}};
    // Every case expects all or nothing. A huge filled shape covers the screen, while a huge
    // outline lies wholly outside it. A negative radius removes a circle, but a filled rounded
    // rectangle is still drawn in full, with square corners.
    const SizeCase kCases[] = {
        {"filled circle, radius INT_MAX", [] { GUI_FillCircle(50, 50, INT_MAX); }, kAll},
        {"filled circle, radius 100000", [] { GUI_FillCircle(50, 50, 100000); }, kAll},
        {"filled circle, radius INT_MIN", [] { GUI_FillCircle(50, 50, INT_MIN); }, 0},
        {"circle, radius INT_MAX", [] { GUI_DrawCircle(50, 50, INT_MAX); }, 0},
        {"circle, radius 10^9", [] { GUI_DrawCircle(50, 50, 1000000000); }, 0},
        {"circle, radius -1", [] { GUI_DrawCircle(50, 50, -1); }, 0},
        {"AA filled circle, radius INT_MAX", [] { GUI_AA_FillCircle(50, 50, INT_MAX); }, kAll},
        {"AA filled circle, radius INT_MIN", [] { GUI_AA_FillCircle(50, 50, INT_MIN); }, 0},
        {"filled rounded rect, all INT",
         [] { GUI_FillRoundedRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX); }, kAll},
        {"rounded rect, all INT",
         [] { GUI_DrawRoundedRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX); }, 0},
        {"filled rounded rect, radius INT_MIN", [] { GUI_FillRoundedRect(0, 0, 99, 99, INT_MIN); },
         kAll},
        {"AA ring, radii INT_MAX", [] { GUI_AA_DrawArc(50, 50, INT_MAX, INT_MAX, 0, 360); }, 0},
        {"AA ring, radius -1", [] { GUI_AA_DrawArc(50, 50, -1, 5, 0, 360); }, 0},
        {"focus rect, distance INT_MIN",
         [] {
             GUI_RECT r{0, 0, 99, 99};
             GUI_DrawFocusRect(&r, INT_MIN);
         },
         0},
        {"polygon moved by INT_MAX", [] { GUI_FillPolygon(kTriangle, 3, INT_MAX, INT_MAX); }, 0},
        {"AA outline, thickness INT_MAX",
         [] { GUI_AA_DrawPolyOutline(kTriangle, 3, INT_MAX, 50, 50); }, kAll},
    };
    for (const SizeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from black; otherwise red from an earlier one would be counted.
        GUI_SetBkColor(GUI_BLACK);
        GUI_Clear();
        GUI_SetColor(GUI_RED);
        c.draw();
        EXPECT_EQ(c.expected, countColor(GUI_RED));
    }
}

// A circle whose centre lies far off the screen keeps its geometry: its edge
// crosses the screen where it should.
TEST_F(GuikitPrim, HugeCircleCentredOffScreenKeepsItsEdge) {
    GUI_SetColor(GUI_RED);
    // The right edge on row 50 is at -30000 + 30050 = 50, so column 50 is the last one filled.
    GUI_FillCircle(-30000, 50, 30050);
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(50, 50));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(51, 50));
    // The filled disc has to go first, or the pixel checked inside the outline would still be red.
    GUI_Clear();
    GUI_DrawCircle(-30000, 50, 30050);
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(50, 50));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(40, 50)); // inside the outline
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(51, 50));
}

TEST_F(GuikitPrim, ClearFillsClipAreaAndHomesCursor) {
    // The cursor is moved away from the origin so that the zeros below prove that GUI_Clear reset
    // it.
    GUI_GotoXY(40, 50);
    GUI_SetBkColor(GUI_BLUE);
    GUI_Clear();
    EXPECT_EQ(100 * 100, countColor(GUI_BLUE));
    EXPECT_EQ(0, GUI_GetDispPosX());
    EXPECT_EQ(0, GUI_GetDispPosY());
}

TEST_F(GuikitPrim, RoundedRectRadiusIsClampedToHalfTheShorterSide) {
    GUI_SetColor(GUI_RED);
    GUI_FillRoundedRect(0, 0, 20, 10, 1000);
    // Radius 5: the middle row is full width, the corners are cut.
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(0, 5));
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(20, 5));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(0, 0));
    // The arcs take up five columns at each end, so the middle of the top row is straight and
    // filled.
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(10, 0));
}

TEST_F(GuikitPrim, OutlinesMatchTheirFilledShapes) {
    // The outline of a shape lies inside its filled area and encloses an interior.
    struct Shape {
        const char* name;
        void (*fill)();
        void (*draw)();
    };
    const Shape shapes[] = {
        {"circle", [] { GUI_FillCircle(50, 50, 20); }, [] { GUI_DrawCircle(50, 50, 20); }},
        {"rounded rect", [] { GUI_FillRoundedRect(10, 20, 80, 60, 9); },
         [] { GUI_DrawRoundedRect(10, 20, 80, 60, 9); }},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        GUI_SetBkColor(GUI_BLACK);
        GUI_Clear();
        GUI_SetColor(GUI_RED);
        s.fill();
        // The filled shape is saved before the screen is cleared, so both pictures can be compared
        // index by index.
        GUIImage filled = GUIImage_Snapshot();
        GUI_Clear();
        GUI_SetColor(GUI_WHITE);
        s.draw();
        GUIImage outline = GUIImage_Snapshot();
        for (size_t i = 0; i < filled.pixels.size(); ++i) {
            if (outline.pixels[i] == GUI_WHITE) {
                ASSERT_EQ(GUI_RED, filled.pixels[i]) << "outline pixel " << i << " outside";
            }
        }
        // This point lies well inside both shapes, so one probe serves the circle and the
        // rectangle.
        EXPECT_EQ(GUI_BLACK, outline.At(50, 45)); // hollow
    }
}

TEST_F(GuikitPrim, PenLinesCoverTheirWidth) {
    GUI_SetColor(GUI_RED);
    GUI_SetPenSize(3);
    GUI_SetPenShape(GUI_PS_FLAT);
    GUI_DrawLine(10, 10, 40, 10);
    // A pen of 3 covers the line's own row and one on each side, rows 9 to 11.
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(25, 9));
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(25, 11));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(25, 12));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(8, 10)); // flat: nothing beyond the end
    GUI_SetPenShape(GUI_PS_SQUARE);
    // Row 30 is far from the first line, so its pixels cannot influence the result.
    GUI_DrawLine(10, 30, 40, 30);
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(9, 30)); // square: half a pen beyond
}

TEST_F(GuikitPrim, FilledPolygonIncludesItsOutline) {
    const GUI_POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    GUI_SetColor(GUI_RED);
    GUI_FillPolygon(square, 4, 5, 5);
    // Both edges belong to the polygon, so a side from 0 to 10 covers 11 pixels, and 11 * 11 =
    // 121.
    EXPECT_EQ(121, countColor(GUI_RED));
    // A null point list and a count of zero have no result to check; the calls just have to
    // return.
    GUI_FillPolygon(nullptr, 4, 0, 0);
    GUI_FillPolygon(square, 0, 0, 0);
}

TEST_F(GuikitPrim, FocusRectIsDottedAndInset) {
    const GUI_RECT r = {10, 10, 20, 20};
    GUI_SetColor(GUI_RED);
    GUI_DrawFocusRect(&r, 1);
    // The distance of 1 moves the frame from (10, 10) to (11, 11). From there every second pixel
    // is drawn: 11 and 13, but not 12.
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(11, 11));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(12, 11));
    EXPECT_EQ(GUI_RED, GUI_GetPixelColor(13, 11));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(10, 10));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(15, 15));
    GUI_DrawFocusRect(nullptr, 1);
}

TEST_F(GuikitPrim, MagnifyRotateAndMoveRect) {
    const GUI_POINT src[] = {{0, 100}, {-3, 7}};
    GUI_POINT dst[2];
    // A quarter turn takes (0, 100) to (100, 0). Only one point is converted, so dst[1] is first
    // written by the magnify call below.
    GUI_RotatePolygon(dst, src, 1, static_cast<float>(M_PI / 2));
    EXPECT_EQ(100, dst[0].x);
    EXPECT_EQ(0, dst[0].y);
    // Factor 0 is accepted and collapses every point onto the origin.
    GUI_MagnifyPolygon(dst, src, 2, 0);
    EXPECT_EQ(0, dst[1].x);
    EXPECT_EQ(0, dst[1].y);
    GUI_MagnifyPolygon(dst, src, 2, 2);
    EXPECT_EQ(-6, dst[1].x);
    EXPECT_EQ(14, dst[1].y);
    GUI_MagnifyPolygon(dst, src, 2, INT_MAX); // clamped, no overflow
    // 100 * INT_MAX is far beyond a 16-bit coordinate, so the result stops at the largest one
    // instead of wrapping.
    EXPECT_EQ(INT16_MAX, dst[0].y);
    GUI_RECT r = {1, 2, 3, 4};
    // Both corners move by the same offset, which keeps the size: x goes from 1..3 to 11..13 and y
    // from 2..4 to 0..2.
    GUI_MoveRect(&r, 10, -2);
    EXPECT_EQ(11, r.x0);
    EXPECT_EQ(0, r.y0);
    EXPECT_EQ(13, r.x1);
    GUI_MoveRect(nullptr, 1, 1);
}

} // namespace
