// Golden images: a handful of primitives drawn on a 16 bpp display and
// compared pixel for pixel with the PNG files under golden/.
//
// GUIKIT_UPDATE_GOLDEN=1 rewrites the files instead of comparing (only on
// purpose, with the reason in the commit). A failing comparison writes
// actual-<name>.png and diff-<name>.png into the test's build directory.
// The text images depend on Debian 12's fonts-lato and python3-pil.

#include "BusyScene.h"
#include "GUI.h"
#include "GUIImage.h"
#include "GUITestBitmaps.h"
#include "GUITestPort.h"
#include "GUI_FontLato.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kXSize = 160; // size of every golden image but the busy scene
constexpr int kYSize = 120;
constexpr int kUnitsXSize = 200; // the unit lines at 18 px are wider
constexpr double kPi = 3.14159265358979323846;
constexpr GUI_COLOR kFrameColor = 0x606060; // outlines of the text rectangles

// Pens 1, 3 and 5, flat on the left, round on the right: anti-aliased lines
// above, plain lines below.
void drawLines() {
    const int pens[] = {1, 3, 5};
    const int shapes[] = {GUI_PS_FLAT, GUI_PS_ROUND};
    GUI_AA_SetFactor(3);
    for (int s = 0; s < 2; ++s) {
        GUI_SetPenShape(shapes[s]);
        for (int p = 0; p < 3; ++p) {
            int x = 10 + s * 80 + p * 24;
            GUI_SetPenSize(pens[p]);
            GUI_SetColor(0x40E0FF);
            GUI_AA_DrawLine(x, 10, x + 14, 50);
            GUI_AA_DrawLine(x, 56, x + 16, 56);
            GUI_SetColor(0xFFC040);
            GUI_DrawLine(x, 66, x + 14, 106);
            GUI_DrawLine(x, 112, x + 16, 112);
        }
    }
}

// The gauge band from 200 to 340 degrees with pens 2 and 10, flat ends above,
// round ends below.
void drawArcs() {
    const int pens[] = {2, 10};
    const int shapes[] = {GUI_PS_FLAT, GUI_PS_ROUND};
    GUI_SetColor(0x00A0FF);
    for (int s = 0; s < 2; ++s) {
        GUI_SetPenShape(shapes[s]);
        for (int p = 0; p < 2; ++p) {
            GUI_SetPenSize(pens[p]);
            GUI_AA_DrawArc(40 + p * 80, 14 + s * 56, 32, 30, 200, 340);
        }
    }
}

// A needle turned by 30 degrees with its outline and hub, and two circles
// of even and odd radius.
void drawNeedle() {
    const GUI_POINT needle[] = {{-5, 0}, {0, -50}, {5, 0}, {0, 10}};
    GUI_POINT turned[4];
    GUI_RotatePolygon(turned, needle, 4, static_cast<float>(kPi / 6));
    GUI_SetColor(0x2020E0);
    GUI_AA_FillPolygon(turned, 4, 80, 75);
    GUI_SetColor(GUI_WHITE);
    GUI_AA_DrawPolyOutline(turned, 4, 1, 80, 75);
    GUI_SetColor(0x808080);
    GUI_AA_FillCircle(80, 75, 4);
    GUI_SetColor(0x40C040);
    GUI_AA_FillCircle(25, 95, 8);
    GUI_AA_FillCircle(135, 95, 7);
}

// One tile: filled rounded rectangle, a gradient inset by d, rounded outline.
void drawTile(int x0, int y0, int x1, int y1, int r, int d, bool horizontal) {
    GUI_SetColor(0x303030);
    GUI_FillRoundedRect(x0, y0, x1, y1, r);
    if (horizontal) {
        GUI_DrawGradientH(x0 + d, y0 + d, x1 - d, y1 - d, 0x204060, 0x60C0FF);
    } else {
        GUI_DrawGradientV(x0 + d, y0 + d, x1 - d, y1 - d, 0xFF8040, 0x402010);
    }
    GUI_SetColor(0xC0C0C0);
    GUI_DrawRoundedRect(x0, y0, x1, y1, r);
}

// Tiles with both gradients and radii 0, 6, 12 and one larger than the tile.
void drawGradientTiles() {
    drawTile(4, 4, 76, 56, 0, 3, true);
    drawTile(84, 4, 155, 56, 6, 3, false);
    drawTile(4, 62, 76, 115, 12, 5, false);
    drawTile(84, 62, 155, 115, 100, 9, true); // radius clamped to 26
}

// All nine alignments of a short text in a 3 x 3 grid of framed rectangles.
void drawAlignments(const GUI_FONT* pFont) {
    const int horizontal[] = {GUI_TA_LEFT, GUI_TA_HCENTER, GUI_TA_RIGHT};
    const int vertical[] = {GUI_TA_TOP, GUI_TA_VCENTER, GUI_TA_BOTTOM};
    GUI_SetFont(pFont);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            GUI_RECT cell = {static_cast<I16>(col * 53 + 1), static_cast<I16>(row * 40 + 1),
                             static_cast<I16>(col * 53 + 51), static_cast<I16>(row * 40 + 38)};
            GUI_SetColor(kFrameColor);
            GUI_DrawRect(cell.x0 - 1, cell.y0 - 1, cell.x1 + 1, cell.y1 + 1);
            GUI_SetColor(GUI_WHITE);
            GUI_DispStringInRect("Ag\xC2\xB0", &cell, horizontal[col] | vertical[row]);
        }
    }
}

void drawAlignments6x8() { drawAlignments(&GUI_Font6x8); }
void drawAlignmentsLato14() { drawAlignments(&GUI_FontLato_REGULAR_14px); }
void drawAlignmentsLato18() { drawAlignments(&GUI_FontLato_REGULAR_18px); }
void drawAlignmentsLato24() { drawAlignments(&GUI_FontLato_REGULAR_24px); }

// A word-wrapped paragraph with raised units (m + raised 3, raised k) and
// lowered fractions (21 + lowered ",5").
void drawParagraph() {
    const GUI_RECT para = {4, 4, 155, 115};
    GUI_SetColor(kFrameColor);
    GUI_DrawRect(para.x0 - 1, para.y0 - 1, para.x1 + 1, para.y1 + 1);
    GUI_SetFont(&GUI_FontLato_REGULAR_14px);
    GUI_SetColor(GUI_WHITE);
    GUI_DispStringInRectWrap(
        "Supply air 1250 m\xEE\x82\xB3/h at 21\xEF\x80\xAC\xEF\x80\xB5 \xC2\xB0"
        "C, fan power 1,2 \xEE\x81\xAB"
        "W, filter pressure 85 Pa and a heat recovery of 78 %.",
        &para, GUI_TA_LEFT | GUI_TA_TOP, GUI_WRAPMODE_WORD);
}

// Latin-1 text as UTF-8 with every character moved by offset, the way the
// panel turns unit texts into raised (0xE000) and fractions into lowered
// (0xF000) characters.
std::string withOffset(const char* latin1, U32 offset) {
    std::string out;
    for (const char* p = latin1; *p != 0; ++p) {
        U32 c = offset + static_cast<U8>(*p);
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

constexpr U32 kRaised = 0xE000;
constexpr U32 kLowered = 0xF000;

// One line of values: a number, then its unit raised or its fraction lowered.
struct ValueText {
    const char* value;
    const char* suffix; // Latin-1
    U32 offset;
};

void drawValues(const std::vector<ValueText>& values, int y) {
    int x = 4;
    for (const ValueText& v : values) {
        std::string text = std::string(v.value) + withOffset(v.suffix, v.offset);
        GUI_DispStringAt(text.c_str(), x, y);
        x = GUI_GetDispPosX() + 12;
    }
}

// Raised units after values and lowered fractions at 14 and 18 px, three
// lines per size.
void drawUnits() {
    const std::vector<ValueText> lines[] = {
        {{"1250 ", "m\xB3/h", kRaised}, {"45 ", "m\xB2", kRaised}, {"21 ", "\260C", kRaised}},
        {{"78 ", "%", kRaised}, {"12 ", "kWh", kRaised}, {"850 ", "\xB5S", kRaised}},
        {{"21", ",5", kLowered}, {"3", ".25", kLowered}},
    };
    const GUI_FONT* fonts[] = {&GUI_FontLato_REGULAR_14px, &GUI_FontLato_REGULAR_18px};
    GUI_SetColor(GUI_WHITE);
    int y = 2;
    for (const GUI_FONT* f : fonts) {
        GUI_SetFont(f);
        for (const auto& line : lines) {
            drawValues(line, y);
            y += f->YDist;
        }
    }
}

// The RLE test bitmaps with palette alpha over a gradient, and a
// half-transparent rectangle across them.
void drawBitmaps() {
    GUI_DrawGradientH(0, 0, kXSize - 1, kYSize - 1, 0x0000C0, 0xC0C000);
    GUI_DrawBitmap(&bmBadge, 10, 10);
    GUI_DrawBitmap(&bmFan, 60, 40);
    GUI_DrawBitmap(&bmStripes, 100, 90);
    GUI_EnableAlpha(1);
    GUI_SetColor(0x80FFFFFF);
    GUI_FillRect(20, 30, 130, 70);
}

struct GoldenCase {
    const char* name; // file stem under golden/ and test name
    int xSize, ySize;
    void (*draw)(void);
};

const GoldenCase kGoldens[] = {
    {"lines", kXSize, kYSize, drawLines},
    {"arcs", kXSize, kYSize, drawArcs},
    {"needle", kXSize, kYSize, drawNeedle},
    {"gradient_tiles", kXSize, kYSize, drawGradientTiles},
    {"text_font6x8", kXSize, kYSize, drawAlignments6x8},
    {"text_lato14", kXSize, kYSize, drawAlignmentsLato14},
    {"text_lato18", kXSize, kYSize, drawAlignmentsLato18},
    {"text_lato24", kXSize, kYSize, drawAlignmentsLato24},
    {"text_wrap", kXSize, kYSize, drawParagraph},
    {"text_units", kUnitsXSize, kYSize, drawUnits},
    {"bitmaps", kXSize, kYSize, drawBitmaps},
    {"busy_scene", kBusySceneXSize, kBusySceneYSize, BusyScene_Draw},
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class GuikitGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GuikitGolden, MatchesReferenceImage) {
    const GoldenCase& c = GetParam();
    ASSERT_EQ(0, GUITestPort_Start(
                     GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, c.xSize, c.ySize}));
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    c.draw();
    std::string message;
    EXPECT_TRUE(
        GUIImage_MatchGolden(std::string(GUIKIT_GOLDEN_DIR "/") + c.name + ".png", &message))
        << message;
}

INSTANTIATE_TEST_SUITE_P(Images, GuikitGolden, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
