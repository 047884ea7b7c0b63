// Value texts on the panel's display: a number with lowered fraction and
// raised unit, a date, a time of day and an address in Lato 14, compared
// with golden/value_texts.png (GUIKIT_UPDATE_GOLDEN=1 rewrites it).

#include "GUI.h"
#include "GUIImage.h"
#include "GUI_FontLato.h"
#include "TEXT.h"
#include "UiHarness.h"
#include "uiutils.h"
#include "vmInterface.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint8_t G_VALUES = 10;
constexpr uint8_t F_FORMATS = 1;
constexpr GUI_COLOR kWhite = 0x00FFFFFF;
constexpr GUI_COLOR kBlack = 0x00000000;

WM_HWIN textAt(int y) {
    WM_HWIN text =
        TEXT_CreateEx(20, y, 440, 30, WM_GetDesktopWindow(), WM_CF_SHOW, GUI_TA_LEFT, 1, "");
    TEXT_SetFont(text, &GUI_FontLato_REGULAR_14px);
    TEXT_SetTextColor(text, kBlack);
    TEXT_SetBkColor(text, kWhite);
    return text;
}

std::string valueText(uint16_t var, uint8_t lowered, uint8_t raised) {
    char data[UI_VALUE_TEXT_SIZE] = {};
    EXPECT_EQ(0, ui_getVMValueAsStringEx(0, G_VALUES, F_FORMATS, var, data, 0, raised, 0, -1,
                                         lowered, raised, 0, nullptr));
    return data;
}

TEST(ValueTextGolden, NumberDateTimeAndAddress) {
    UiHarness ui;
    vmLang_installHooks(); // the unit texts
    const int16_t temperature = 215;
    const uint32_t date = 1615125909; // 2021-03-07 14:05:09 UTC
    const uint32_t timeOfDay = 14 * 3600 + 5 * 60 + 9;
    const uint32_t address = 0xC0A80001;
    ASSERT_EQ(0, setVMValueSized(0, G_VALUES, F_FORMATS, 0, &temperature, 2, nullptr));
    ASSERT_EQ(0, setVMValueSized(0, G_VALUES, F_FORMATS, 3, &date, 4, nullptr));
    ASSERT_EQ(0, setVMValueSized(0, G_VALUES, F_FORMATS, 2, &timeOfDay, 4, nullptr));
    ASSERT_EQ(0, setVMValueSized(0, G_VALUES, F_FORMATS, 8, &address, 4, nullptr));
    GUI_Init();
    WM_SetDesktopColor(kWhite);
    WM_InvalidateWindow(WM_GetDesktopWindow());

    // The number's text is UTF-8 already (private-range characters); the
    // others are plain ASCII and go through the 8-bit path.
    TEXT_SetText(textAt(20), valueText(0, 1, 1).c_str());
    setTextEncoded(textAt(60), valueText(3, 0, 0).c_str());
    setTextEncoded(textAt(100), valueText(2, 0, 0).c_str());
    setTextEncoded(textAt(140), valueText(8, 0, 0).c_str());
    GUI_Exec();

    std::string message;
    EXPECT_TRUE(GUIImage_MatchGolden(std::string(UI_GOLDEN_DIR) + "/value_texts.png", &message))
        << message;
}

} // namespace
