// The factory-reset question as the shipped panel asks it: skin 0 pushed to
// the kit (its shared button faces all zero, its button texts transparent),
// the global configuration's texts in English, compared pixel for pixel with
// golden/reset_box.png. Both answers must be readable.
//
// GUIKIT_UPDATE_GOLDEN=1 rewrites the file instead of comparing (only on
// purpose, with the reason in the commit).

#include "GUIImage.h"
#include "GUITestPort.h"
#include "MESSAGEBOX.h"
#include "UIres/qorUIDef.h"
#include "skinHelper.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint8_t kEnglish = 1;
constexpr int kXSize = 480;
constexpr int kYSize = 272;
constexpr int kTextSize = 256;

std::string english(uint16_t id) {
    char text[kTextSize] = "";
    EXPECT_EQ(0, ui_getLDString(kEnglish, id, text, kTextSize));
    return text;
}

TEST(ResetBoxGolden, ShippedSkinAndTexts) {
    vmLang_testReset();
    ASSERT_EQ(0, lang_SetLang(kEnglish));
    skin_testReset();
    ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
    ASSERT_EQ(0, skin_SetSkin(0));
    WM_InvalidateWindow(WM_GetDesktopWindow()); // in the skin's desktop colour
    const sQorGlobalConfig& c = uidef.config;
    WM_HWIN hBox = MESSAGEBOX_CreateEx(
        english(c.resetBoxTitleStrId).c_str(), english(c.resetBoxTextStrId).c_str(),
        english(c.resetBoxAcceptStrId).c_str(), english(c.resetBoxDeclineStrId).c_str(), 0);
    ASSERT_NE(0, hBox);
    GUI_Exec();
    std::string message;
    EXPECT_TRUE(GUIImage_MatchGolden(std::string(QOR_UI_GOLDEN_DIR "/reset_box.png"), &message))
        << message;
    WM_DeleteWindow(hBox);
    skin_testReset();
    GUI_Exit();
    vmLang_testReset();
}

} // namespace
