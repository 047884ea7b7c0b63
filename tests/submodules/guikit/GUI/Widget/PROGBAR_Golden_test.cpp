// Reference images of bars and gauges on a 16 bpp display, compared pixel
// for pixel with golden/progbar_*.png (GUIKIT_UPDATE_GOLDEN=1 rewrites them).

#include "ProgbarScene.h"
#include "WidgetGolden.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr GUI_COLOR kBackground = 0x303030;

// Horizontal bars with the band at the top and the bottom, vertical bars
// with the band at the left and the right, all at 30 % in the class's
// defaults.
void drawFlexBars() {
    ProgbarScene_CreateFlexBar(10, 10, 140, 30, 0, 0);
    ProgbarScene_CreateFlexBar(10, 50, 140, 30, 0, PROGBAR_CF_SCALE_FAR);
    ProgbarScene_CreateFlexBar(170, 10, 30, 100, 0, PROGBAR_CF_VERTICAL);
    ProgbarScene_CreateFlexBar(210, 10, 30, 100, 0, PROGBAR_CF_VERTICAL | PROGBAR_CF_SCALE_FAR);
}

void drawAirGauge() { ProgbarScene_CreateAirGauge(0, 0, 0); }

// The upper half in the class's defaults with labels and a needle.
void drawHalfGauge() {
    PROGBAR_Handle h =
        PROGBAR_CreateEx(0, 0, 180, 100, 0, WM_CF_SHOW, PROGBAR_CF_SHOW_VALUES, 0, 1);
    PROGBAR_SetSkin(h, PROGBAR_DrawSkinTacho);
    PROGBAR_SetTachoStartAngle(h, 180);
    PROGBAR_SetTachoEndAngle(h, 0);
    PROGBAR_SetTachoNeedle(h, 0, &kPanelNeedle);
    PROGBAR_SetMinMax(h, -15, 25);
    PROGBAR_SetValue(h, 0, 12);
}

struct GoldenCase {
    const char* name;
    int xSize, ySize;
    void (*draw)(void);
};

const GoldenCase kGoldens[] = {
    {"progbar_flex", 250, 120, drawFlexBars},
    {"progbar_gauge_air", kAirGaugeSize, kAirGaugeSize, drawAirGauge},
    {"progbar_gauge_half", 180, 100, drawHalfGauge},
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class ProgbarGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ProgbarGolden, MatchesReferenceImage) {
    const GoldenCase& c = GetParam();
    ASSERT_EQ(0, WidgetGolden_Start(c.xSize, c.ySize));
    WM_SetDesktopColor(kBackground);
    c.draw();
    std::string message;
    EXPECT_TRUE(WidgetGolden_PaintAndMatch(c.name, &message)) << message;
    ProgbarScene_Exit();
}

INSTANTIATE_TEST_SUITE_P(Images, ProgbarGolden, ::testing::ValuesIn(kGoldens),
                         WidgetGolden_CaseName());

} // namespace
