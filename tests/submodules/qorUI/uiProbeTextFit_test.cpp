#include "uiProbeTextFit.h"

#include "BUTTON.h"
#include "GUITestPort.h"
#include "GUI_FontLato.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kXSize = 480, kYSize = 272;
// The keypad's title: 105 x 60, its text 20 px from the left edge, in the
// 18 px font, which draws 19 px lines.
constexpr int kTitleWidth = 105, kTitleHeight = 60, kTitleOffset = 20;

class TextFit : public ::testing::Test {
  protected:
    void SetUp() override {
        GUITestPort_SetTime(0);
        ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
    }
    void TearDown() override { GUI_Exit(); }

    // A flex-painted title button holding text, as the panel builds one.
    BUTTON_Handle title(const char* text, int offset) {
        const BUTTON_SKINFLEX_PROPS plain = {{0, 0, 0}, {0, 0}, {0, 0}, 0, 0, 0, 0, 0};
        BUTTON_Handle h = BUTTON_CreateEx(0, 0, kTitleWidth, kTitleHeight, WM_GetDesktopWindow(),
                                          WM_CF_SHOW, 0, 1);
        BUTTON_SetSkin(h, BUTTON_DrawSkinFlex);
        for (int state = 0; state < BUTTON_SKINFLEX_NUM_STATES; ++state) {
            BUTTON_SetWidgetSkinFlexProps(h, &plain, state);
        }
        BUTTON_SetFont(h, &GUI_FontLato_REGULAR_18px);
        BUTTON_SetTextAlign(h, GUI_TA_LEFT | GUI_TA_VCENTER);
        BUTTON_SetWrapMode(h, GUI_WRAPMODE_WORD);
        BUTTON_SetTextOffset(h, offset, 0);
        BUTTON_SetText(h, text);
        return h;
    }
};

// The title is wrapped in the width after its text offset, and a word may
// break after its hyphen as the wrap does.
TEST_F(TextFit, ButtonTextIsMeasuredInTheAreaThePainterDrawsInto) {
    const struct {
        const char* text;
        int offset;
        const char* finding; // "" when it fits
    } cases[] = {
        {"Frostschutz", 0, ""}, // 92 px in the whole 105 px
        {"Frostschutz", kTitleOffset, "id 1: \"Frostschutz\" breaks inside a word, box 85x60"},
        {"Frost-schutz", kTitleOffset, ""}, // "Frost-" / "schutz"
        {"Sollwert Zuluft", kTitleOffset, ""},
        // Four lines of 19 px are more than the box's 60 px.
        {"Alarm Zuluft Raum Abluft", kTitleOffset,
         "id 1: \"Alarm Zuluft Raum Abluft\" needs 4 lines, box 85x60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " offset " + std::to_string(c.offset));
        BUTTON_Handle h = title(c.text, c.offset);
        std::vector<std::string> findings;
        uiProbe_measureTextFit(h, &findings);
        EXPECT_EQ(c.finding[0] == '\0' ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.finding},
                  findings);
        WM_DeleteWindow(h);
    }
}

} // namespace
