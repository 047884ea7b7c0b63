// Button widget: the skin-painter frame, the flex painter's face and text
// layout, and the ownership of the flex property sets.

#include "ButtonTest.h"

#include <cstring>
#include <new>

// Allocation failures of the C heap on demand: the flex copies are the only
// nothrow allocations of the kit.
namespace {
// Set only around the one call that is meant to fail, and cleared straight after it, so that other
// allocations are unaffected.
bool s_failNothrowNew = false;
} // namespace

// Defining this operator replaces the library's version for the whole test program, so it also
// serves the kit's code without a hook there.
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    if (s_failNothrowNew) {
        return nullptr;
    }
    // Going through the ordinary operator keeps the memory compatible with the ordinary delete.
    return ::operator new(Size);
}

namespace {

// The colours all differ, so a colour in a trace tells which part of the face was being drawn.
constexpr GUI_COLOR kOuter = 0x102030, kInner = 0x405060, kCorner = 0x708090;
constexpr GUI_COLOR kUpper0 = 0x111111, kUpper1 = 0x222222, kLower0 = 0x333333, kLower1 = 0x444444;

// Corners is a bit mask: 1 left top, 2 right top, 4 left bottom, 8 right bottom. So 0xF cuts all
// four and 0b0010 only the right top one.
BUTTON_SKINFLEX_PROPS props(U16 radius, U8 corners) {
    BUTTON_SKINFLEX_PROPS p = {
        {kOuter, kInner, kCorner}, {kUpper0, kUpper1}, {kLower0, kLower1}, radius, 0, 0, 0, 0};
    p.shapeLeftTop = corners & 1;
    p.shapeRightTop = (corners >> 1) & 1;
    p.shapeLeftBottom = (corners >> 2) & 1;
    p.shapeRightBottom = (corners >> 3) & 1;
    return p;
}

using Args = std::vector<std::vector<int>>;

// Keeps only the numeric arguments, so that a list of calls can be compared in one go; colours and
// texts are checked separately.
Args argsOf(const std::vector<TraceCall>& calls) {
    Args out;
    for (const TraceCall& c : calls) {
        out.push_back(c.Args);
    }
    return out;
}

class FlexTest : public ButtonTest {
  protected:
    // A flex button whose enabled face is p.
    BUTTON_Handle FlexButton(const BUTTON_SKINFLEX_PROPS& p, int xSize, int ySize) {
        BUTTON_Handle h = CreateButton(0, xSize, ySize);
        BUTTON_SetSkin(h, BUTTON_DrawSkinFlex);
        BUTTON_SetWidgetSkinFlexProps(h, &p, BUTTON_SKINFLEX_PI_ENABLED);
        return h;
    }
};

TEST_F(FlexTest, CutFaceDrawsTwoBevelledRingsCornerFillsAndGradients) {
    BUTTON_Handle h = FlexButton(props(4, 0xF), 100, 40);
    TraceRecorder trace;
    WM_Paint(h);
    // The first four lines are the outer ring's bevels and the next four the inner ring's, each
    // moved one pixel inwards. With radius 4 a bevel spans 5 pixels, as from 0, 34 to 5, 39.
    EXPECT_EQ((Args{{0, 34, 5, 39},
                    {94, 39, 99, 34},
                    {94, 0, 99, 5},
                    {0, 5, 5, 0},
                    {1, 33, 6, 38},
                    {93, 38, 98, 33},
                    {93, 1, 98, 6},
                    {1, 6, 6, 1}}),
              argsOf(trace.Of("GUI_AA_DrawLine")));
    // The arguments are the row, then the first and last column. The straight edges run from 5 to
    // 94, where the outer bevels end; rows 0 and 39 belong to the outer ring, 1 and 38 to the
    // inner.
    EXPECT_EQ((Args{{0, 5, 94}, {39, 5, 94}, {1, 5, 94}, {38, 5, 94}}),
              argsOf(trace.Of("GUI_DrawHLine")));
    EXPECT_EQ((Args{{99, 5, 34}, {0, 5, 34}, {98, 5, 34}, {1, 5, 34}}),
              argsOf(trace.Of("GUI_DrawVLine")));
    auto lines = trace.Of("GUI_AA_DrawLine");
    EXPECT_EQ(kOuter, lines[0].Color);
    EXPECT_EQ(kInner, lines[4].Color);
    auto polygons = trace.Of("GUI_FillPolygon");
    ASSERT_EQ(2u, polygons.size());
    EXPECT_EQ(kCorner, polygons[0].Color);
    auto gradients = trace.Of("GUI_DrawGradientV");
    ASSERT_EQ(2u, gradients.size());
    // The two rings take two rows at each end, which leaves rows 2 to 37: 18 for the upper
    // gradient and 18 for the lower.
    EXPECT_EQ((std::vector<int>{4, 2, 94, 19}),
              std::vector<int>(gradients[0].Args.begin(), gradients[0].Args.begin() + 4));
    EXPECT_EQ((std::vector<int>{4, 20, 94, 37}),
              std::vector<int>(gradients[1].Args.begin(), gradients[1].Args.begin() + 4));
    EXPECT_TRUE(trace.Of("GUI_DrawRect").empty());
}

TEST_F(FlexTest, CornerColumnsBetweenBevelAndGradientAreFilled) {
    FlexButton(props(4, 0xF), 100, 40);
    GUI_Exec();
    // The inner ring is at columns 1 and 98 and the gradients cover 4 to 94, so these columns
    // belong to neither and would show old pixels if the corner fill missed them.
    for (int x : {2, 3, 95, 97}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(kCorner, GUI_GetPixelColor(x, 20) & 0xFFFFFF);
    }
}

TEST_F(FlexTest, PlainFaceDrawsADoubleOutlineAndKeepsTheRightInsetOfCutSides) {
    BUTTON_Handle h = FlexButton(props(0, 0b0010), 60, 30);
    TraceRecorder trace;
    WM_Paint(h);
    // A cut corner of radius 0 has no bevel, so both rings are plain rectangles.
    EXPECT_EQ((Args{{0, 0, 59, 29}, {1, 1, 58, 28}}), argsOf(trace.Of("GUI_DrawRect")));
    EXPECT_TRUE(trace.Of("GUI_AA_DrawLine").empty());
    auto gradients = trace.Of("GUI_DrawGradientV");
    ASSERT_EQ(2u, gradients.size());
    // The gradient stops at column 56 although the inner outline is at 58, so one more column is
    // left free on the right than on the left. Rows 2 to 27 are split into 13 and 13.
    EXPECT_EQ((std::vector<int>{2, 2, 56, 14, int(kUpper0), int(kUpper1)}), gradients[0].Args);
    EXPECT_EQ((std::vector<int>{2, 15, 56, 27, int(kLower0), int(kLower1)}), gradients[1].Args);
}

struct LayoutCase {
    const char* name;
    int ySize, radius, lowerTextHeight, align, xPos;
    bool lower;        // the lower text's rectangle, else the upper's
    GUI_RECT expected; // of a 100-wide button
};

TEST_F(FlexTest, TextRectangleFollowsRadiusReservesAndOffsets) {
    constexpr int kCentre = GUI_TA_HCENTER | GUI_TA_VCENTER;
    constexpr int kLeft = GUI_TA_LEFT | GUI_TA_VCENTER;
    // A radius of 4 insets the sides to 4 and 95. A reserve of 20 ends the upper text at 57 - 20 =
    // 37. An offset on centred text moves one edge only: +10 gives 10 to 99 and -10 gives 0 to 89,
    // so the centre shifts by half of it.
    const LayoutCase cases[] = {
        {"radius 4", 40, 4, 0, kCentre, 0, false, {4, 2, 95, 37}},
        {"upper above the lower reserve", 60, 0, 20, kCentre, 0, false, {0, 2, 99, 37}},
        {"lower in its reserve", 60, 0, 20, kCentre, 0, true, {0, 41, 99, 57}},
        {"centred +10", 40, 0, 0, kCentre, 10, false, {10, 2, 99, 37}},
        {"centred -10", 40, 0, 0, kCentre, -10, false, {0, 2, 89, 37}},
        {"left +10", 40, 0, 0, kLeft, 10, false, {10, 2, 99, 37}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        BUTTON_Handle h =
            FlexButton(props(static_cast<U16>(c.radius), c.radius ? 0xF : 0), 100, c.ySize);
        BUTTON_SetText(h, "up");
        // Both texts are set in each case, even with no reserve, so the painter makes two text
        // calls, the upper one first. The index below relies on that order.
        BUTTON_SetLowerText(h, "low");
        BUTTON_SetLowerTextHeight(h, c.lowerTextHeight);
        BUTTON_SetTextAlign(h, c.align);
        BUTTON_SetTextOffset(h, c.xPos, 0);
        TraceRecorder trace;
        WM_Paint(h);
        auto texts = trace.Of("GUI_DispStringInRectWrap");
        ASSERT_EQ(2u, texts.size());
        const TraceCall& t = texts[c.lower ? 1 : 0];
        EXPECT_EQ(c.lower ? "low" : "up", t.Text);
        // The first four arguments are the rectangle; whatever follows them is not compared.
        EXPECT_EQ((std::vector<int>{c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1}),
                  std::vector<int>(t.Args.begin(), t.Args.begin() + 4));
        // What the fit checks measure against is the upper text's rectangle
        // the painter used.
        GUI_RECT told = {};
        // Asked after the paint and with the same settings, the query has to return 0 and the
        // rectangle just recorded.
        ASSERT_EQ(0, BUTTON_GetSkinFlexTextRect(h, &told));
        const TraceCall& upper = texts[0];
        EXPECT_EQ(std::vector<int>(upper.Args.begin(), upper.Args.begin() + 4),
                  (std::vector<int>{told.x0, told.y0, told.x1, told.y1}));
        WM_DeleteWindow(h);
    }
}

TEST_F(FlexTest, TextRectangleIsRefusedForButtonsTheFlexPainterDoesNotPaint) {
    GUI_RECT r = {};
    BUTTON_Handle classic = CreateButton(0, 100, 40);
    BUTTON_SetSkinClassic(classic);
    // A result of 1 means refused. The three ways to get it here are a button with the classic
    // skin, a null result pointer and a handle whose button has been deleted.
    EXPECT_EQ(1, BUTTON_GetSkinFlexTextRect(classic, &r));
    BUTTON_Handle flex = FlexButton(props(0, 0), 100, 40);
    EXPECT_EQ(1, BUTTON_GetSkinFlexTextRect(flex, nullptr));
    WM_DeleteWindow(flex);
    EXPECT_EQ(1, BUTTON_GetSkinFlexTextRect(flex, &r));
    WM_DeleteWindow(classic);
}

// Records the painter's commands and face states.
std::vector<std::pair<int, int>>& painted() {
    // A skin is a plain function without room for context, so its records go into this shared
    // list, which each case has to empty first.
    static std::vector<std::pair<int, int>> s;
    return s;
}

int recordingSkin(const WIDGET_ITEM_DRAW_INFO* d) {
    // Nothing is drawn; the command and the face index are all that is kept.
    painted().emplace_back(d->Cmd, d->ItemIndex);
    return 0;
}

TEST_F(ButtonTest, FramePaintsBackgroundBitmapTextFocusWithTheFaceState) {
    struct Case {
        const char* name;
        void (*prepare)(BUTTON_Handle);
        int index;
    };
    const Case cases[] = {
        {"disabled", [](BUTTON_Handle h) { WM_DisableWindow(h); }, 3},
        {"pressed", [](BUTTON_Handle h) { BUTTON_SetPressed(h, 1); }, 0},
        {"focussed", [](BUTTON_Handle h) { WM_SetFocus(h); }, 1},
        {"enabled", [](BUTTON_Handle) {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BUTTON_Handle h = CreateButton();
        BUTTON_SetSkin(h, recordingSkin);
        c.prepare(h);
        // Emptied after the preparation, so that only the paint that follows is compared.
        painted().clear();
        WM_Paint(h);
        // The background has to come first, since it would cover the rest. The focus command is
        // sent in each case, even for a button without the focus, and leaves the decision to the
        // painter.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{WIDGET_ITEM_DRAW_BACKGROUND, c.index},
                                                    {WIDGET_ITEM_DRAW_BITMAP, c.index},
                                                    {WIDGET_ITEM_DRAW_TEXT, c.index},
                                                    {WIDGET_ITEM_DRAW_FOCUS, c.index}}),
                  painted());
        WM_DeleteWindow(h);
    }
}

// Which self-draw object was drawn.
int s_drawn = -1;

TEST_F(FlexTest, BitmapCommandPicksThePressedOrDisabledObjectWhenPresent) {
    BUTTON_Handle h = FlexButton(props(0, 0), 100, 40);
    // There is no object for the disabled state, so a disabled button has to fall back to the
    // unpressed one.
    BUTTON_SetSelfDraw(h, BUTTON_BI_UNPRESSED, [] { s_drawn = 0; });
    BUTTON_SetSelfDraw(h, BUTTON_BI_PRESSED, [] { s_drawn = 1; });
    BUTTON_SetPressed(h, 1);
    WM_Paint(h);
    EXPECT_EQ(1, s_drawn);
    BUTTON_SetPressed(h, 0);
    WM_DisableWindow(h);
    WM_Paint(h);
    // The value was still 1 from the first paint, so 0 proves that the second paint drew the
    // unpressed object.
    EXPECT_EQ(0, s_drawn);
}

TEST_F(FlexTest, OwnCopiesAreReplacedAndFreedWithoutTouchingTheSharedSets) {
    BUTTON_SKINFLEX_PROPS shared;
    // Taken before the button exists, as the reference for the comparison after its deletion.
    BUTTON_GetSkinFlexProps(&shared, BUTTON_SKINFLEX_PI_ENABLED);
    BUTTON_Handle h = FlexButton(props(0, 0), 60, 30);
    // The sanitizer's leak check proves the first copy freed here and the
    // second at the deletion.
    BUTTON_SetWidgetSkinFlexProps(h, &shared, BUTTON_SKINFLEX_PI_ENABLED);
    WM_DeleteWindow(h);
    BUTTON_SKINFLEX_PROPS after;
    BUTTON_GetSkinFlexProps(&after, BUTTON_SKINFLEX_PI_ENABLED);
    EXPECT_EQ(0, std::memcmp(&shared, &after, sizeof(shared)));
}

TEST_F(FlexTest, FailedCopyKeepsThePreviousProperties) {
    BUTTON_Handle h = FlexButton(props(0, 0), 60, 30);
    // Differs from the button's present set in the outer frame colour only, so that one colour
    // tells which set was painted.
    BUTTON_SKINFLEX_PROPS red = props(0, 0);
    red.aColorFrame[0] = GUI_RED;
    s_failNothrowNew = true;
    BUTTON_SetWidgetSkinFlexProps(h, &red, BUTTON_SKINFLEX_PI_ENABLED);
    s_failNothrowNew = false;
    TraceRecorder trace;
    WM_Paint(h);
    // The outer outline is drawn first. Had the old set been dropped before the copy failed, its
    // colour would not appear here; at() also fails the test if nothing was drawn.
    EXPECT_EQ(kOuter, trace.Of("GUI_DrawRect").at(0).Color);
}

TEST_F(FlexTest, SharedSetChangesShowAtTheNextRepaintWithoutInvalidating) {
    BUTTON_Handle h = CreateButton(0, 60, 30);
    BUTTON_SetSkin(h, BUTTON_DrawSkinFlex);
    // Painting clears the invalid flag, so the check after the change can tell whether the setter
    // marked the button again.
    GUI_Exec();
    BUTTON_SKINFLEX_PROPS p = props(0, 0);
    BUTTON_SetSkinFlexProps(&p, BUTTON_SKINFLEX_PI_ENABLED);
    EXPECT_FALSE(WM__GetObj(h)->Status & WM_SF_INVALID);
    TraceRecorder trace;
    // The button has no set of its own and reads the shared one when it paints, so a direct paint
    // already shows the new colour.
    WM_Paint(h);
    EXPECT_EQ(kOuter, trace.Of("GUI_DrawRect").at(0).Color);
}

} // namespace
