/*
 * Takes the picture of a system dialog from the kit's idle hook while the dialog's modal loop
 * blocks the test. SetUp builds a display with a window and a text for the dialog to cover. A test
 * calls shootThenCancel or shootThenDelete before it opens the dialog, because the hook must be in
 * place when the loop runs.
 */
#include "DialogGolden.h"

#include "GUIImage.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "UIres/qorUIDef.h"
#include "hotlinkHelper.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <string>

namespace {
constexpr uint8_t kEnglish = 1;
constexpr int kXSize = 480;
constexpr int kYSize = 272;
} // namespace

void DialogGolden::SetUp() {
    vm_testReset();
    vmh_testReset();
    vmHelper_testReset();
    vmLang_installHooks();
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

void DialogGolden::TearDown() {
    // The hook holds this fixture's address, so it is removed before the fixture goes.
    GUITestPort_SetIdleHook(nullptr);
    activeScreen = 0;
    Application = m_saved;
    vmh_testReset();
    skin_testReset();
    GUI_Exit();
    vmLang_testReset();
}

void DialogGolden::shootThenCancel(const char* name) { shoot(name, false); }

void DialogGolden::shootThenDelete(const char* name) { shoot(name, true); }

void DialogGolden::shoot(const char* name, bool deleteWindow) {
    m_name = name;
    m_passes = 0;
    GUITestPort_SetIdleHook([this, deleteWindow] {
        const WM_HWIN dialog = WM_GetModal();
        // Passes without a modal dialog are not counted. Counts 1 and 2 return here, 3 takes the
        // picture, and a later pass returns again.
        if (dialog == 0 || ++m_passes != kPassesBeforeShot) {
            return;
        }
        std::string message;
        EXPECT_TRUE(GUIImage_MatchGolden(std::string(QOR_UI_GOLDEN_DIR "/") + m_name, &message))
            << message;
        if (deleteWindow) {
            WM_DeleteWindow(dialog);
        } else {
            GUI_EndDialog(dialog, -1);
        }
    });
}
