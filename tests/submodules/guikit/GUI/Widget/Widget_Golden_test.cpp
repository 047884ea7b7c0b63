// Reference images of the slider, list box and tile widgets, drawn with the
// classes' initial defaults and GUI_Font6x8 on a 16 bpp display and compared
// pixel for pixel with the PNG files under golden/ (GUIKIT_UPDATE_GOLDEN=1
// rewrites them).

#include "ComboScene.h"
#include "GUITestPort.h"
#include "LISTBOX.h"
#include "SLIDER.h"
#include "WidgetGolden.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr GUI_COLOR kDesktop = 0xE0E0E0;
constexpr GUI_COLOR kSelectedText = 0xA00000; // the class default is white on white

WM_HWIN flexSlider(int x0, int y0, int xSize, int ySize, int ExFlags, int v) {
    WM_HWIN h = SLIDER_CreateEx(x0, y0, xSize, ySize, 0, WM_CF_SHOW, ExFlags, 0);
    SLIDER_SetSkin(h, SLIDER_DrawSkinFlex);
    SLIDER_ShowThumb(h, 1);
    SLIDER_SetValue(h, v);
    return h;
}

// Pointed thumb with 6 ticks unpressed and pressed, a round thumb on a
// vertical slider and a slider without thumb.
void drawSliders() {
    WM_HWIN h = flexSlider(10, 10, 140, 30, SLIDER_CF_HORIZONTAL, 40);
    SLIDER_SetNumTicks(h, 6);
    h = flexSlider(10, 45, 140, 30, SLIDER_CF_HORIZONTAL, 40);
    SLIDER_SetNumTicks(h, 6);
    WIDGET_OrState(h, SLIDER_STATE_PRESSED);
    h = flexSlider(170, 10, 23, 100, SLIDER_CF_VERTICAL, 70);
    SLIDER_SetNumTicks(h, 6);
    SLIDER_SetSkinFlexThumbType(h, SLIDER_THUMB_CIRCLE);
    h = flexSlider(10, 80, 140, 30, SLIDER_CF_HORIZONTAL, 40);
    SLIDER_ShowThumb(h, 0);
}

// Eight items of room for two lines each, the selection frame on item 2, a long item
// that wraps and the vertical scroll bar.
void drawListBox() {
    static const char* const kItems[] = {
        "Supply air",    "Extract air", "Outdoor air temperature sensor",
        "Heat recovery", "Filter",      "Supply fan",
        "Extract fan",   "Frost guard", nullptr};
    WM_HWIN h = LISTBOX_CreateEx(10, 10, 160, 94, 0, WM_CF_SHOW, 0, 0, kItems);
    LISTBOX_SetItemSpacing(h, 10); // 18 px: two text lines and room for the frame
    LISTBOX_SetAutoScrollV(h, 1);
    LISTBOX_SetSeparator(h, 1);
    LISTBOX_SetTextColor(h, LISTBOX_CI_SEL, kSelectedText);
    LISTBOX_SetSel(h, 2);
}

struct GoldenCase {
    const char* name; // file stem under golden/ and test name
    int xSize, ySize;
    void (*draw)(void);
};

const GoldenCase kGoldens[] = {
    {"sliders", 210, 120, drawSliders},
    {"listbox", 180, 120, drawListBox},
    {"combodisplay_0", 150, 80, [] { ComboScene_CreateTile(0, 0, 0, true); }},
    {"combodisplay_1", 150, 80, [] { ComboScene_CreateTile(0, 0, 1, true); }},
    {"combodisplay_2", 150, 80, [] { ComboScene_CreateTile(0, 0, 2, true); }},
    {"combodisplay_3", 150, 80, [] { ComboScene_CreateTile(0, 0, 3, true); }},
    {"combodisplay_0_nobitmap", 150, 80, [] { ComboScene_CreateTile(0, 0, 0, false); }},
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class WidgetGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(WidgetGolden, MatchesReferenceImage) {
    const GoldenCase& c = GetParam();
    GUITestPort_SetTime(0);
    ASSERT_EQ(0, WidgetGolden_Start(c.xSize, c.ySize));
    WM_SetDesktopColor(kDesktop);
    WM_InvalidateWindow(WM_GetDesktopWindow());
    c.draw();
    std::string message;
    EXPECT_TRUE(WidgetGolden_PaintAndMatch(c.name, &message)) << message;
    GUI_Exit();
}

INSTANTIATE_TEST_SUITE_P(Images, WidgetGolden, ::testing::ValuesIn(kGoldens),
                         WidgetGolden_CaseName());

} // namespace
