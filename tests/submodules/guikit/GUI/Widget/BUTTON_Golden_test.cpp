// Golden images of the button family and the message box on the 16 bpp test
// display, in GUI_Font6x8 and the kit's initial button defaults.
//
// GUIKIT_UPDATE_GOLDEN=1 rewrites the files instead of comparing (only on
// purpose, with the reason in the commit).

#include "BUTTON.h"
#include "FRAMEWIN.h"
#include "GUIImage.h"
#include "GUITestPort.h"
#include "MESSAGEBOX.h"
#include "TEXT.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kXSize = 480;
constexpr int kYSize = 272;
constexpr GUI_COLOR kDesktop = 0x705838; // shows through the cut corners

class ButtonGoldenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GUITestPort_SetTime(0);
        GUITestPort_Start(
            GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kXSize, kYSize});
        WM_SetDesktopColor(kDesktop);
        WM_InvalidateWindow(WM_GetDesktopWindow());
        for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
            BUTTON_GetSkinFlexProps(&m_flex[i], i);
        }
        for (unsigned i = 0; i < BUTTON_CI_NUM; i++) {
            m_text[i] = BUTTON_GetDefaultTextColor(i);
        }
    }
    void TearDown() override {
        // Deleted windows free their own memory (the buttons' flex copies).
        while (WM_HWIN h = WM_GetFirstChild(WM_GetDesktopWindow())) {
            WM_DeleteWindow(h);
        }
        for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
            BUTTON_SetSkinFlexProps(&m_flex[i], i);
        }
        for (unsigned i = 0; i < BUTTON_CI_NUM; i++) {
            BUTTON_SetDefaultTextColor(m_text[i], i);
        }
        BUTTON_SetDefaultSkin(nullptr);
        BUTTON_SetDefaultSkinClassic();
        MESSAGEBOX_SetDefaultBkColor(0);
        GUI_Exit();
    }
    void ExpectGolden(const std::string& Name) {
        std::string message;
        EXPECT_TRUE(GUIImage_MatchGolden(std::string(GUIKIT_GOLDEN_DIR) + "/" + Name, &message))
            << message;
    }
    BUTTON_SKINFLEX_PROPS m_flex[BUTTON_SKINFLEX_NUM_STATES] = {};
    GUI_COLOR m_text[BUTTON_CI_NUM] = {};
};

// A flex button whose faces are the kit's sets with cut corners of radius 4.
BUTTON_Handle cutButton(int x, int y, int xSize, int ySize, int ExFlags, const char* s) {
    BUTTON_Handle h = BUTTON_CreateEx(x, y, xSize, ySize, 0, WM_CF_SHOW, ExFlags, 1);
    BUTTON_SetSkin(h, BUTTON_DrawSkinFlex);
    for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
        BUTTON_SKINFLEX_PROPS p;
        BUTTON_GetSkinFlexProps(&p, i);
        p.radius = 4;
        p.shapeLeftTop = p.shapeRightTop = p.shapeLeftBottom = p.shapeRightBottom = 1;
        BUTTON_SetWidgetSkinFlexProps(h, &p, i);
    }
    BUTTON_SetText(h, s);
    return h;
}

TEST_F(ButtonGoldenTest, Faces) {
    BUTTON_Handle flex = cutButton(20, 20, 140, 60, 0, "Supply fan");
    BUTTON_SetLowerText(flex, "Stage 2");
    BUTTON_SetLowerTextHeight(flex, 20);
    BUTTON_SetLowerTextColor(flex, BUTTON_CI_UNPRESSED, 0x806020);

    BUTTON_Handle plain = BUTTON_CreateEx(190, 20, 110, 40, 0, WM_CF_SHOW, 0, 2);
    BUTTON_SetSkin(plain, BUTTON_DrawSkinFlex);
    BUTTON_SKINFLEX_PROPS p;
    BUTTON_GetSkinFlexProps(&p, BUTTON_SKINFLEX_PI_ENABLED);
    p.shapeRightTop = 1; // radius 0: still a plain face
    BUTTON_SetWidgetSkinFlexProps(plain, &p, BUTTON_SKINFLEX_PI_ENABLED);
    BUTTON_SetText(plain, "Plain");

    BUTTON_Handle pressed = BUTTON_CreateEx(20, 110, 110, 40, 0, WM_CF_SHOW, 0, 3);
    BUTTON_SetText(pressed, "Pressed");
    BUTTON_SetPressed(pressed, 1);
    BUTTON_Handle disabled = BUTTON_CreateEx(150, 110, 110, 40, 0, WM_CF_SHOW, 0, 4);
    BUTTON_SetText(disabled, "Disabled");
    WM_DisableWindow(disabled);

    cutButton(280, 110, 110, 40, BUTTON_CF_TOGGLE, "Latched");
    GUI_Exec();
    ExpectGolden("button_faces.png");
}

// The shipped skin zeroes the shared flex sets and makes the default text
// colours transparent; the box's buttons must stay readable.
TEST_F(ButtonGoldenTest, MessageBoxUnderAZeroedSkin) {
    const BUTTON_SKINFLEX_PROPS zero = {};
    for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
        BUTTON_SetSkinFlexProps(&zero, i);
    }
    for (unsigned i = 0; i < BUTTON_CI_NUM; i++) {
        BUTTON_SetDefaultTextColor(GUI_TRANSPARENT, i);
    }
    BUTTON_SetDefaultSkin(BUTTON_DrawSkinFlex);
    MESSAGEBOX_SetDefaultBkColor(0xE8E8E8);
    ASSERT_NE(0, MESSAGEBOX_CreateEx("Reset EEPROM", "Reset all settings to the factory values?",
                                     "Yes", "No", 0));
    GUI_Exec();
    ExpectGolden("messagebox.png");
}

} // namespace
