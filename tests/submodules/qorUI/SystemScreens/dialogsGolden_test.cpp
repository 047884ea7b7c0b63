// The shipped keypad and keyboard as the operator sees them: skin 0, the
// shipped layouts and English texts, each dialog over a screen, compared
// pixel for pixel with golden/keypad.png and golden/keyboard.png. The keys
// must be readable and the entry legible.
//
// GUIKIT_UPDATE_GOLDEN=1 rewrites the files instead of comparing (only on
// purpose, with the reason in the commit).

#include "GUIImage.h"
#include "GUITestPort.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "UIres/qorUIDef.h"
#include "numDLG.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "txtDLG.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint8_t kEnglish = 1;
constexpr int kXSize = 480;
constexpr int kYSize = 272;
// Kit passes before the picture is taken: the dialog and its keys painted.
constexpr int kPassesBeforeShot = 3;

class DialogGolden : public ::testing::Test {
  protected:
    void SetUp() override {
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(kEnglish));
        skin_testReset();
        ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
        ASSERT_EQ(0, skin_SetSkin(0));
        m_saved = Application;
        Application = &uidef;
        // A screen under the dialog: a window in the skin's colours with a line of text.
        m_screen = WINDOW_CreateEx(0, 0, kXSize, kYSize, 0, WM_CF_SHOW, 0, 0x2000, nullptr);
        TEXT_CreateEx(10, 10, 300, 30, m_screen, WM_CF_SHOW, 0, 0x2001,
                      "Supply air setpoint 21.5 \xC2\xB0"
                      "C");
        activeScreen = m_screen;
        GUI_Exec();
    }
    void TearDown() override {
        GUITestPort_SetIdleHook(nullptr);
        activeScreen = 0;
        Application = m_saved;
        skin_testReset();
        GUI_Exit();
        vmLang_testReset();
    }
    // Compares the screen with golden/<name> at the dialog's third modal
    // pass, then cancels the dialog.
    void shootThenCancel(const char* name) {
        m_name = name;
        m_passes = 0;
        GUITestPort_SetIdleHook([this] {
            const WM_HWIN dialog = WM_GetModal();
            if (dialog == 0 || ++m_passes != kPassesBeforeShot) {
                return;
            }
            std::string message;
            EXPECT_TRUE(GUIImage_MatchGolden(std::string(QOR_UI_GOLDEN_DIR "/") + m_name, &message))
                << message;
            GUI_EndDialog(dialog, -1);
        });
    }

    const sQorApp* m_saved = nullptr;
    WM_HWIN m_screen = 0;
    const char* m_name = "";
    int m_passes = 0;
};

TEST_F(DialogGolden, KeypadWithAnEntryOfTwoDecimals) {
    const int16_t min = -10000, max = 10000, step = 1;
    char entry[NUMDLG_TEXT_SIZE] = "12.3";
    shootThenCancel("keypad.png");
    EXPECT_EQ(-1, CreateNumDialog("Setpoint", VMT_INT, &min, &max, &step, entry, nullptr, 2,
                                  NUMDLG_NORMAL));
    EXPECT_EQ(kPassesBeforeShot, m_passes);
}

TEST_F(DialogGolden, EnglishKeyboard) {
    char text[TXTDLG_TEXT_SIZE] = "Service hotline";
    shootThenCancel("keyboard.png");
    EXPECT_EQ(-1, CreateTxtDialog("Contact info", 0, 0, text));
    EXPECT_EQ(kPassesBeforeShot, m_passes);
}

} // namespace
