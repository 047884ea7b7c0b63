// PROGBAR widget: values and texts, the skin frame, the classic face and the
// flex painter.

#include "ProgbarScene.h"
#include "ProgbarTest.h"

#include <climits>
#include <deque>
#include <cstring>

namespace {

// Tests the bar widget at three levels: stored values and their text, the rectangles the skin
// frame hands to a painter, and the pixels or drawing calls that result. Frame tests install a
// painter that only logs its commands, while the flex tests paint under a trace hook and compare
// the recorded calls. Both logs are global because the callbacks are plain functions, so they are
// emptied before a new recording. Class defaults outlive a window, so the fixture reads them
// before a test and writes them back afterwards.
constexpr int kXSize = 480;
constexpr int kYSize = 272;

// A painter that only records what the skin frame asks of it.
struct PainterCall {
    int Cmd;
    GUI_RECT r;
    // -1 if the command came without skin info.
    int Index;
};
// Shared by recordingPainter, which appends, and paintCalls, which clears and filters.
std::vector<PainterCall> s_painterCalls;

// Installed with PROGBAR_SetSkin in place of a real painter. It copies the rectangle and index out
// of the draw info during the call instead of keeping the pointer, and it draws nothing.
int recordingPainter(const WIDGET_ITEM_DRAW_INFO* p) {
    const auto* info = static_cast<const PROGBAR_SKIN_INFO*>(p->p);
    s_painterCalls.push_back(PainterCall{p->Cmd,
                                         GUI_RECT{static_cast<I16>(p->x0), static_cast<I16>(p->y0),
                                                  static_cast<I16>(p->x1), static_cast<I16>(p->y1)},
                                         info != nullptr ? info->Index : -1});
    return 0;
}

// Forces one fresh paint and returns the commands of one kind in the order they came. The log is
// cleared first, so earlier paints, such as those for another Cmd, are not counted again. It
// paints through GUI_Exec, so the bar must be visible.
std::vector<PainterCall> paintCalls(PROGBAR_Handle h, int Cmd) {
    s_painterCalls.clear();
    WM_InvalidateWindow(h);
    GUI_Exec();
    std::vector<PainterCall> calls;
    for (const PainterCall& c : s_painterCalls) {
        if (c.Cmd == Cmd) {
            calls.push_back(c);
        }
    }
    return calls;
}

// Takes screen coordinates with both corners included. Only the low 24 bits are compared, so Color
// must have its top byte clear or it can never match.
bool anyPixel(int x0, int y0, int x1, int y1, GUI_COLOR Color) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if ((GUI_GetPixelColor(x, y) & 0xFFFFFF) == Color) {
                return true;
            }
        }
    }
    return false;
}

// Tells something about a particular call only if GUI_Exec has cleared the flag beforehand.
bool isInvalid(WM_HWIN h) { return (WM__GetObj(h)->Status & WM_SF_INVALID) != 0; }

std::string textOf(PROGBAR_Handle h) { return PROGBAR__GetTextLocked(ProgbarObj(h)); }

void expectRect(const GUI_RECT& expected, const GUI_RECT& actual) {
    EXPECT_EQ(expected.x0, actual.x0);
    EXPECT_EQ(expected.y0, actual.y0);
    EXPECT_EQ(expected.x1, actual.x1);
    EXPECT_EQ(expected.y1, actual.y1);
}

} // namespace

// Runs as the trace hook while trace() is active and appends a copy to Records(). Only pText is
// duplicated; pName keeps the pointer it came with.
void ProgbarTest::record(const GUI_TRACE_RECORD* r) {
    // The text of a call lives only during the call: keep a copy.
    static std::deque<std::string> texts;
    GUI_TRACE_RECORD copy = *r;
    if (r->pText != nullptr) {
        texts.emplace_back(r->pText);
        copy.pText = texts.back().c_str();
    }
    Records().push_back(copy);
}

std::vector<GUI_TRACE_RECORD>& ProgbarTest::Records() {
    static std::vector<GUI_TRACE_RECORD> records;
    return records;
}

// Returns copies in drawing order, which the tests rely on when they compare whole lists or pick a
// call by position.
std::vector<GUI_TRACE_RECORD> ProgbarTest::Calls(const std::string& name, GUI_COLOR color) {
    std::vector<GUI_TRACE_RECORD> out;
    for (const GUI_TRACE_RECORD& r : Records()) {
        if (name == r.pName && (color == kAnyColor || r.Color == color)) {
            out.push_back(r);
        }
    }
    return out;
}

// Starts the display, then reads the class defaults through a throwaway bar, since the getters
// answer for a bar and not for the class. The flex properties have to be read before the bar is
// switched to the gauge painter, because each getter refuses a bar with the other painter.
// Afterwards the bar is gone and the classic face is the default.
void ProgbarTest::SetUp() {
    GUITestPort_SetTime(0);
    GUITestPort_Start32(kXSize, kYSize);
    WIDGET_DRAW_ITEM_FUNC* old = PROGBAR_SetDefaultSkin(PROGBAR_DrawSkinFlex);
    PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, 10, 10, 0, 0, 0, 0, 1);
    PROGBAR_GetSkinFlexProps(h, &m_flexDefault);
    PROGBAR_SetSkin(h, PROGBAR_DrawSkinTacho);
    PROGBAR_GetSkinTachoProps(h, &m_tachoDefault);
    WM_DeleteWindow(h);
    PROGBAR_SetDefaultSkin(old);
    PROGBAR_SetDefaultSkinClassic();
    GUI_Exec();
}

// Removes the hook first, in case a test ended while it was set, and puts the defaults back before
// the scene is closed. Without this, DefaultsReachNewBarsAndColoursReachOneValue would pass its
// made-up colours on to later tests.
void ProgbarTest::TearDown() {
    GUI_TRACE_SetHook(nullptr);
    PROGBAR_SetDefaultSkinFlexProps(&m_flexDefault, 0);
    PROGBAR_SetDefaultSkinTachoProps(&m_tachoDefault, 0);
    PROGBAR_SetDefaultSkin(nullptr);
    PROGBAR_SetDefaultSkinClassic();
    ProgbarScene_Exit();
}

// Uses EXPECT because the ASSERT macros need a function returning void. A null object is therefore
// reported but still returned, and a caller that dereferences it will crash.
PROGBAR_Obj* ProgbarObj(PROGBAR_Handle h) {
    PROGBAR_Obj* p = PROGBAR__GetObj(h);
    EXPECT_NE(nullptr, p);
    return p;
}

namespace {

using ProgbarValues = ProgbarTest;

TEST_F(ProgbarValues, KeepsAtMostFourValuesAndIgnoresOthers) {
    PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 6);
    PROGBAR_Obj* p = ProgbarObj(h);
    EXPECT_EQ(4, p->numValues);
    EXPECT_EQ("0%", textOf(h));
    PROGBAR_SetValue(h, 3, 40);
    // Painting clears the invalid flag, so the flag checked below can only come from the call with
    // index 4. That call changes neither the values nor the text, yet it still requests a repaint.
    GUI_Exec();
    PROGBAR_SetValue(h, 4, 70);
    EXPECT_TRUE(isInvalid(h));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 40}), std::vector<int>(p->v, p->v + 4));
    EXPECT_EQ("40%", textOf(h));
}

struct PercentCase {
    int Min, Max, v;
    const char* text;
};
// Percentages are cut off, not rounded. For -1 in the full int range the distance from Min is
// 2147483647 out of 4294967295, about 49.99999998 percent, which gives 49%.
const PercentCase kPercentCases[] = {
    {0, 200, 50, "25%"},
    {0, 100, 150, "100%"}, // clamped to Max
    {10, 20, 5, "0%"},     // clamped to Min
    {-50, 50, 0, "50%"},
    {INT_MIN, INT_MAX, -1, "49%"}, // the full range needs 64 bits
    {INT_MIN, INT_MAX, INT_MAX, "100%"},
};

// The bar has two values and only index 1 is set, so the text must follow the last value written
// and not the first one, which is still 0.
TEST_F(ProgbarValues, TextIsThePercentageOfTheValueSetLast) {
    for (const PercentCase& c : kPercentCases) {
        SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max) + " v " +
                     std::to_string(c.v));
        PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 2);
        PROGBAR_SetMinMax(h, c.Min, c.Max);
        PROGBAR_SetValue(h, 1, c.v);
        EXPECT_EQ(c.text, textOf(h));
        WM_DeleteWindow(h);
    }
}

TEST_F(ProgbarValues, CallerTextStaysUntilItIsDropped) {
    PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 1);
    PROGBAR_SetText(h, "abc");
    PROGBAR_SetValue(h, 0, 70);
    EXPECT_EQ("abc", textOf(h));
    EXPECT_EQ(70, ProgbarObj(h)->v[0]);
    // Dropping the caller's text does not rewrite what is shown: "abc" stays until the next
    // PROGBAR_SetValue builds a percentage again, here 100 of 0..200, or 50%.
    PROGBAR_SetText(h, nullptr);
    EXPECT_EQ("abc", textOf(h));
    PROGBAR_SetMinMax(h, 0, 200);
    PROGBAR_SetValue(h, 0, 100);
    EXPECT_EQ("50%", textOf(h));
}

TEST_F(ProgbarValues, RangeNeedsMaxAboveMinAndKeepsStoredValues) {
    PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 1);
    PROGBAR_Obj* p = ProgbarObj(h);
    PROGBAR_SetMinMax(h, 10, 10);
    EXPECT_EQ(0, p->Min);
    EXPECT_EQ(100, p->Max);
    PROGBAR_SetValue(h, 0, 80);
    PROGBAR_SetMinMax(h, 0, 50);
    EXPECT_EQ(50, p->Max);
    EXPECT_EQ(80, p->v[0]);
    EXPECT_EQ(100, PROGBAR__Value2Pos(p, p->v[0])); // drawn clamped, kept as stored
    PROGBAR_SetMinMax(h, 0, 100);
    EXPECT_EQ(80, PROGBAR__Value2Pos(p, p->v[0]));
}

TEST_F(ProgbarValues, CreationWithoutRoomForTheTextLeavesNoWindow) {
    // Every handle but one taken: the window gets it, its text block none.
    std::vector<GUI_HMEM> taken;
    // One-byte blocks are taken until the allocator returns 0, so it is the handles that run out.
    // Giving back the last block leaves exactly one free.
    for (GUI_HMEM h = GUI_ALLOC_AllocZero(1); h != 0; h = GUI_ALLOC_AllocZero(1)) {
        taken.push_back(h);
    }
    GUI_ALLOC_Free(taken.back());
    taken.pop_back();
    EXPECT_EQ(0, PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 1));
    // No other window exists in this test, so any child of the desktop would be a half-built bar.
    EXPECT_EQ(0, WM_GetFirstChild(WM_GetDesktopWindow()));
    GUI_HMEM again = GUI_ALLOC_AllocZero(1);
    EXPECT_NE(0, again); // the window's handle came back
    GUI_ALLOC_Free(again);
    // Hands the blocks back so that the fixture's teardown and later tests can allocate again.
    for (GUI_HMEM h : taken) {
        GUI_ALLOC_Free(h);
    }
}

TEST_F(ProgbarValues, IndirectBarHasOneValueTheRowsFlagsAndUserBytes) {
    // The final 8 is the number of user bytes, just enough for the uint64_t written and read back
    // below.
    static const GUI_WIDGET_CREATE_INFO kRow = {PROGBAR_CreateIndirect, "", 7, 5, 6, 50, 20,
                                                PROGBAR_CF_VERTICAL,    0,  8};
    PROGBAR_Handle h = PROGBAR_CreateIndirect(&kRow, 0, 10, 10, nullptr);
    PROGBAR_Obj* p = ProgbarObj(h);
    EXPECT_EQ(1, p->numValues);
    EXPECT_EQ(PROGBAR_CF_VERTICAL, p->Flags);
    EXPECT_EQ(7, WM_GetId(h));
    const uint64_t record = 0x1122334455667788ULL;
    uint64_t back = 0;
    EXPECT_EQ(8, PROGBAR_SetUserData(h, &record, sizeof(record)));
    EXPECT_EQ(8, PROGBAR_GetUserData(h, &back, sizeof(back)));
    EXPECT_EQ(record, back);
}

using ProgbarSkinFrame = ProgbarTest;

struct SplitCase {
    const char* name;
    int flags, xSize, ySize;
    int v0, v1;
    // Corners are inclusive and relative to the window.
    GUI_RECT filled, rest;
};
// The split pixel belongs to the left or upper rectangle. At 25 of 100 the horizontal bar fills x
// 1..26 and the rest starts at 27. The vertical bar fills from the bottom: 25 percent up is 75
// from the top, so the rest ends at y 76 and the filled part is 77..98. For the same reason an
// empty horizontal bar still gets a filled rectangle one pixel wide.
const SplitCase kSplitCases[] = {
    {"horizontal", 0, 100, 20, 25, 0, {1, 1, 26, 18}, {27, 1, 98, 18}},
    {"vertical", PROGBAR_CF_VERTICAL, 20, 100, 25, 0, {1, 77, 18, 98}, {1, 1, 18, 76}},
    {"empty", 0, 100, 20, 0, 0, {1, 1, 1, 18}, {2, 1, 98, 18}},
    // Only the first value splits the bar.
    {"second value not drawn", 0, 100, 20, 25, 90, {1, 1, 26, 18}, {27, 1, 98, 18}},
};

// The frame command covers the whole window, while the two background commands stay one pixel
// inside it. The filled part comes first with index 0, also in a vertical bar where it lies below
// the rest.
TEST_F(ProgbarSkinFrame, SplitsTheInsideAtTheFirstValue) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, c.xSize, c.ySize, 0, WM_CF_SHOW, c.flags, 1, 2);
        PROGBAR_SetSkin(h, recordingPainter);
        PROGBAR_SetValue(h, 0, c.v0);
        PROGBAR_SetValue(h, 1, c.v1);
        std::vector<PainterCall> frame = paintCalls(h, WIDGET_ITEM_DRAW_FRAME);
        ASSERT_EQ(1u, frame.size());
        expectRect(GUI_RECT{0, 0, static_cast<I16>(c.xSize - 1), static_cast<I16>(c.ySize - 1)},
                   frame[0].r);
        std::vector<PainterCall> bar = paintCalls(h, WIDGET_ITEM_DRAW_BACKGROUND);
        ASSERT_EQ(2u, bar.size());
        EXPECT_EQ(0, bar[0].Index);
        expectRect(c.filled, bar[0].r);
        EXPECT_EQ(1, bar[1].Index);
        expectRect(c.rest, bar[1].r);
        WM_DeleteWindow(h);
    }
}

TEST_F(ProgbarSkinFrame, TextRectangleFollowsAlignmentAndOffset) {
    PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 1);
    PROGBAR_SetSkin(h, recordingPainter);
    PROGBAR_SetValue(h, 0, 25); // "25%": 18 x 8 in the 6 x 8 font
    std::vector<PainterCall> text = paintCalls(h, WIDGET_ITEM_DRAW_TEXT);
    ASSERT_EQ(1u, text.size());
    // Centred in 100 x 20: (100 - 18) / 2 = 41 and (20 - 8) / 2 = 6.
    expectRect(GUI_RECT{41, 6, 58, 13}, text[0].r);
    PROGBAR_SetTextAlign(h, GUI_TA_RIGHT);
    PROGBAR_SetTextPos(h, -2, 3);
    text = paintCalls(h, WIDGET_ITEM_DRAW_TEXT);
    ASSERT_EQ(1u, text.size());
    // Right alignment ends the text at x 98, inside the border, and the offset of -2 moves that to
    // 96. Vertically the text is still centred, so 6 + 3 = 9.
    expectRect(GUI_RECT{79, 9, 96, 16}, text[0].r);
    // An empty text suppresses the text command altogether, not just its output.
    PROGBAR_SetText(h, "");
    EXPECT_TRUE(paintCalls(h, WIDGET_ITEM_DRAW_TEXT).empty());
}

TEST_F(ProgbarSkinFrame, SkinsAndPainters) {
    PROGBAR_Handle flex = PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 1);
    EXPECT_EQ(nullptr, PROGBAR_GetSkin(flex)); // the class starts with the classic face
    EXPECT_EQ(&PROGBAR__SkinClassic, ProgbarObj(flex)->pWidgetSkin);
    // The setter returns the previous default, null standing for the classic face. Only bars
    // created later pick up the new one: flex keeps its face until PROGBAR_SetSkin is called on
    // it.
    EXPECT_EQ(nullptr, PROGBAR_SetDefaultSkin(PROGBAR_DrawSkinFlex));
    PROGBAR_Handle flex2 = PROGBAR_CreateEx(0, 30, 100, 20, 0, WM_CF_SHOW, 0, 1, 1);
    EXPECT_EQ(PROGBAR_DrawSkinFlex, PROGBAR_GetSkin(flex2));
    EXPECT_EQ(&PROGBAR__Skin, ProgbarObj(flex2)->pWidgetSkin);
    PROGBAR_SetSkin(flex, PROGBAR_DrawSkinTacho);
    EXPECT_EQ(PROGBAR_DrawSkinTacho, PROGBAR_GetSkin(flex));
    EXPECT_EQ(nullptr, PROGBAR_GetSkin(0));
}

TEST_F(ProgbarSkinFrame, ClassicFaceSplitsItsColoursAtTheValue) {
    PROGBAR_Handle h = PROGBAR_CreateEx(10, 10, 100, 20, 0, WM_CF_SHOW, 0, 1, 1);
    PROGBAR_SetValue(h, 0, 50);
    GUI_Exec();
    // Row 12 lies above the text, so these two samples cannot hit a glyph.
    EXPECT_EQ(0x555555u, GUI_GetPixelColor(15, 12) & 0xFFFFFF);
    EXPECT_EQ(0xAAAAAAu, GUI_GetPixelColor(100, 12) & 0xFFFFFF);
    // "50%" at x 51..68, y 16..23: white over the filled part, black over the rest.
    EXPECT_TRUE(anyPixel(51, 16, 59, 23, 0xFFFFFF));
    // The colour changes at screen x 60, the bar's 10 plus position 50, which cuts the 18 pixel
    // text into two halves of nine columns.
    EXPECT_FALSE(anyPixel(51, 16, 59, 23, 0x000000));
    EXPECT_TRUE(anyPixel(60, 16, 68, 23, 0x000000));
}

using ProgbarFlex = ProgbarTest;

// Reduces calls to their argument lists, so one comparison checks number, order and coordinates of
// the lines.
std::vector<std::vector<int>> lineArgs(const std::vector<GUI_TRACE_RECORD>& calls) {
    std::vector<std::vector<int>> out;
    for (const GUI_TRACE_RECORD& r : calls) {
        out.push_back(std::vector<int>(r.aArg, r.aArg + r.NumArgs));
    }
    return out;
}

TEST_F(ProgbarFlex, ScaleBandMarksEndsQuartersAndHalvingDistances) {
    // Length 100 (x1 - x0), band of 10 at the top.
    PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, 101, 30, 0, WM_CF_SHOW, 0, 1, 1);
    PROGBAR_SetSkin(h, PROGBAR_DrawSkinFlex);
    PROGBAR_SKINFLEX_PROPS props;
    ASSERT_EQ(0, PROGBAR_GetSkinFlexProps(h, &props));
    // Two different colours let the trace tell separator lines from scale lines.
    props.ColorFrame = 0x102030;
    props.ColorScale = 0x405060;
    ASSERT_EQ(0, PROGBAR_SetSkinFlexProps(h, &props));
    paintTraced(h);
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 11, 99, 11}, {1, 12, 99, 12}}),
              lineArgs(Calls("GUI_DrawLine", 0x102030)));
    std::vector<std::vector<int>> scale;
    // Pairs are listed in drawing order, from the ends at 1 and 99 inwards by 25, 12, 6 and 3: 1 +
    // 25 = 26 and 99 - 25 = 74, then 13 and 87, 7 and 93, 4 and 96. Each distance is half the one
    // before, rounded down.
    for (int x : {1, 99, 26, 74, 13, 87, 7, 93, 4, 96}) {
        scale.push_back({x, 0, x, 10});
    }
    EXPECT_EQ(scale, lineArgs(Calls("GUI_DrawLine", 0x405060)));
}

struct BandCase {
    int flags;
    std::vector<int> separator; // the first separator line
    std::vector<int> scaleEnd;  // the scale line at the start of the bar
};
// The near band takes pixels 0..10 with the separator at 11. The far band mirrors this from the
// last pixel: for height 40 it is 29..39 with the separator at 28, for width 80 it is 69..79 with
// the separator at 68.
const BandCase kBandCases[] = {
    {0, {1, 11, 78, 11}, {1, 0, 1, 10}},
    {PROGBAR_CF_SCALE_FAR, {1, 28, 78, 28}, {1, 29, 1, 39}},
    {PROGBAR_CF_VERTICAL, {11, 1, 11, 38}, {0, 1, 10, 1}},
    {PROGBAR_CF_VERTICAL | PROGBAR_CF_SCALE_FAR, {68, 1, 68, 38}, {69, 1, 79, 1}},
};

TEST_F(ProgbarFlex, BandLiesOnTheSideTheFlagsName) {
    for (const BandCase& c : kBandCases) {
        SCOPED_TRACE(c.flags);
        PROGBAR_Handle h = PROGBAR_CreateEx(0, 0, 80, 40, 0, WM_CF_SHOW, c.flags, 1, 1);
        PROGBAR_SetSkin(h, PROGBAR_DrawSkinFlex);
        paintTraced(h);
        // Frame and scale lines share this colour by default, so both are in the list. The two
        // separator lines come first, which makes index 2 the first scale line.
        auto separators = lineArgs(Calls("GUI_DrawLine", 0xA0A0A0));
        ASSERT_GE(separators.size(), 4u);
        EXPECT_EQ(c.separator, separators[0]);
        EXPECT_EQ(c.scaleEnd, separators[2]);
        WM_DeleteWindow(h);
    }
}

// The property calls return 0 on success, 1 for a null handle or pointer and -1 if the bar has
// another painter. The simple setters return nothing, so the test compares the property block
// before and after instead.
TEST_F(ProgbarFlex, PropertiesBelongToFlexBarsOnly) {
    PROGBAR_Handle flex = PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 1);
    PROGBAR_SetSkin(flex, PROGBAR_DrawSkinFlex);
    PROGBAR_Handle gauge = PROGBAR_CreateEx(0, 30, 100, 100, 0, WM_CF_SHOW, 0, 2, 1);
    PROGBAR_SetSkin(gauge, PROGBAR_DrawSkinTacho);
    PROGBAR_Handle classic = PROGBAR_CreateEx(0, 140, 100, 20, 0, WM_CF_SHOW, 0, 3, 1);
    PROGBAR_SKINFLEX_PROPS flexProps;
    PROGBAR_SKINTACHO_PROPS tachoProps;
    EXPECT_EQ(0, PROGBAR_GetSkinFlexProps(flex, &flexProps));
    EXPECT_EQ(-1, PROGBAR_GetSkinFlexProps(gauge, &flexProps));
    EXPECT_EQ(-1, PROGBAR_SetSkinFlexProps(classic, &flexProps));
    EXPECT_EQ(1, PROGBAR_SetSkinFlexProps(flex, nullptr));
    EXPECT_EQ(1, PROGBAR_GetSkinFlexProps(0, &flexProps));
    EXPECT_EQ(-1, PROGBAR_GetSkinTachoProps(flex, &tachoProps));
    EXPECT_EQ(0, PROGBAR_GetSkinTachoProps(gauge, &tachoProps));
    EXPECT_EQ(1, PROGBAR_SetSkinTachoProps(gauge, nullptr));

    // A gauge setter leaves a flex bar's data alone, and the other way round.
    PROGBAR_SKINFLEX_DATA before =
        *static_cast<PROGBAR_SKINFLEX_DATA*>(GUI_ALLOC_LockH(ProgbarObj(flex)->hProps));
    PROGBAR_SetTachoStartAngle(flex, 180);
    PROGBAR_SetTachoArcStartColor(flex, 0, 0x123456);
    EXPECT_EQ(0, std::memcmp(&before, GUI_ALLOC_LockH(ProgbarObj(flex)->hProps), sizeof(before)));
    PROGBAR_SetFlexScaleWidth(gauge, 3);
    auto* tacho = static_cast<PROGBAR_SKINTACHO_DATA*>(GUI_ALLOC_LockH(ProgbarObj(gauge)->hProps));
    EXPECT_EQ(2, tacho->scaleWidth);

    // A painter installed again starts from its defaults.
    PROGBAR_SetTachoStartAngle(gauge, 180);
    EXPECT_EQ(180, tacho->startAngle);
    PROGBAR_SetSkin(gauge, PROGBAR_DrawSkinTacho);
    // Looked up again because installing a painter may put another block behind hProps.
    tacho = static_cast<PROGBAR_SKINTACHO_DATA*>(GUI_ALLOC_LockH(ProgbarObj(gauge)->hProps));
    EXPECT_EQ(200, tacho->startAngle);
}

TEST_F(ProgbarFlex, DefaultsReachNewBarsAndColoursReachOneValue) {
    // Every number is different, so a field copied to the wrong place shows up in the checks
    // below.
    PROGBAR_SKINFLEX_PROPS props = {&GUI_Font6x8, 1, 2, {3, 4}, {5, 6}, {7, 8}, {9, 10}, 11, 12};
    PROGBAR_SetDefaultSkinFlexProps(&props, 1); // only index 0 exists
    PROGBAR_SetDefaultSkinFlexProps(nullptr, 0);
    // Gets its painter after the two ignored calls but before the valid one, so it must show the
    // built-in defaults.
    PROGBAR_Handle before = PROGBAR_CreateEx(0, 0, 100, 20, 0, WM_CF_SHOW, 0, 1, 1);
    PROGBAR_SetSkin(before, PROGBAR_DrawSkinFlex);
    PROGBAR_SetDefaultSkinFlexProps(&props, 0);
    PROGBAR_Handle after = PROGBAR_CreateEx(0, 30, 100, 20, 0, WM_CF_SHOW, 0, 2, 1);
    PROGBAR_SetSkin(after, PROGBAR_DrawSkinFlex);
    auto* d0 = static_cast<PROGBAR_SKINFLEX_DATA*>(GUI_ALLOC_LockH(ProgbarObj(before)->hProps));
    auto* d1 = static_cast<PROGBAR_SKINFLEX_DATA*>(GUI_ALLOC_LockH(ProgbarObj(after)->hProps));
    EXPECT_EQ(0xA0A0A0u, d0->skinProps.BkColor);
    EXPECT_EQ(0xCDFFCDu, d0->barStartUpperColor[3][0]);
    EXPECT_EQ(10, d0->scaleWidth);
    EXPECT_EQ(1u, d1->skinProps.BkColor);
    // All four slots are filled from the defaults although the bar was created with one value.
    for (int i = 0; i < PROGBAR_MAX_VALUES; ++i) {
        EXPECT_EQ(3u, d1->barStartUpperColor[i][0]);
        EXPECT_EQ(6u, d1->barStartLowerColor[i][1]);
        EXPECT_EQ(7u, d1->barEndUpperColor[i][0]);
        EXPECT_EQ(10u, d1->barEndLowerColor[i][1]);
    }
    PROGBAR_SetFlexBarStartColor(after, 2, 0x112233);
    PROGBAR_SetFlexBarEndColor(after, 4, 0x445566); // no fifth value
    // A start colour goes into both the upper and the lower gradient of its value; the
    // neighbouring value keeps the default 3.
    EXPECT_EQ(0x112233u, d1->barStartUpperColor[2][1]);
    EXPECT_EQ(0x112233u, d1->barStartLowerColor[2][0]);
    EXPECT_EQ(3u, d1->barStartUpperColor[1][0]);
}

TEST_F(ProgbarFlex, TransparentColoursAreNotDrawn) {
    // Red shows wherever the bar leaves its area unpainted: at its corner, and at x 80, well right
    // of the split at 30 percent.
    WM_SetDesktopColor(GUI_RED);
    PROGBAR_Handle h = PROGBAR_CreateEx(10, 10, 100, 30, 0, WM_CF_SHOW, 0, 1, 1);
    PROGBAR_SetSkin(h, PROGBAR_DrawSkinFlex);
    PROGBAR_SKINFLEX_PROPS props;
    PROGBAR_GetSkinFlexProps(h, &props);
    props.BkColor = GUI_TRANSPARENT;
    props.ColorText = GUI_TRANSPARENT;
    PROGBAR_SetSkinFlexProps(h, &props);
    PROGBAR_SetFlexBarEndColor(h, 0, GUI_TRANSPARENT);
    PROGBAR_SetValue(h, 0, 30);
    paintTraced(h);
    EXPECT_TRUE(Calls("GUI_ClearRect").empty());
    EXPECT_TRUE(Calls("GUI_DispString").empty());
    EXPECT_EQ(2u, Calls("GUI_DrawGradientV").size()); // the filled part's halves only
    EXPECT_EQ(static_cast<U32>(GUI_RED), GUI_GetPixelColor(10, 10) & 0xFFFFFF);
    EXPECT_EQ(static_cast<U32>(GUI_RED), GUI_GetPixelColor(80, 30) & 0xFFFFFF);
}

} // namespace
