// The dialog frame under the UI task: while the keypad is open over fixture
// screen 6, a value written by another task still reaches the screen (its
// VM event opens popup 1), so the screen under a dialog stays current; a skin
// change waits until the dialog has closed.

#include "UiHarness.h"
#include "numDLG.h"
#include "popupActions.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "systemscreens.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace {

constexpr int kScreen = 6; // popup 1 open while (0, 10, 0, 1) is above 0
constexpr int kPopupWindow = POPUP_WINDOW_ID_BASE + 1;
constexpr int kEntry = DLG_BASE_NUM + 14;
constexpr int kCancel = DLG_BASE_NUM + 18;
// The keypad's place and its cancel key inside it.
constexpr int kDialogX = 75, kDialogY = 10;
constexpr int kCancelX = 328, kCancelY = 1, kCancelW = 44, kCancelH = 41;

// A keypad of its entry and its cancel key, made with the control factories.
const sQorWidget kRows[] = {
    {OBJ_TEXT, 25, 88, 64, 25, 0, nullptr, FontId{}, FontColorId{}, BitmapID{}, kEntry, WM_CF_SHOW,
     0, nullptr},
    {OBJ_BUTTON, kCancelX, kCancelY, kCancelW, kCancelH, 0, nullptr, FontId{}, FontColorId{},
     BitmapID{}, kCancel, WM_CF_SHOW, 0, nullptr},
};
const uint8_t kCount = 2;
const sQorWidget* const kVariant = kRows;
const sDialog kKeypad = {{kDialogX, kDialogY, 375, 256}, 1, &kCount, &kVariant, 0, nullptr};

bool popupOpen() { return WM_GetDialogItem(activeScreen, kPopupWindow) != 0; }

TEST(DialogFrameUnderTheUiTask, ScreenFollowsValuesUnderAnOpenKeypad) {
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    const sQorApp* fixture = Application;
    sQorApp app = *fixture;
    app.dialogs.numDlgInfo = &kKeypad;
    Application = &app;
    showScreen(kScreen);
    ui.pump();
    ASSERT_FALSE(popupOpen());

    const portTickType t = ui.ticks().now();
    bool openedUnderTheKeypad = false;
    bool skinWaited = false;
    ui.at(t + 50, [] { hasSkinUpdate.store(1); });
    ui.at(t + 100, [] {
        std::thread writer([] {
            const uint8_t value = 3;
            ASSERT_EQ(0, setVMValueSized(0, 10, 0, 1, &value, sizeof value, nullptr));
        });
        writer.join();
    });
    ui.at(t + 400, [&openedUnderTheKeypad, &skinWaited] {
        openedUnderTheKeypad = popupOpen() && WM_GetModal() != 0;
        skinWaited = hasSkinUpdate.load() == 1;
    });
    ui.at(t + 500, [&ui] {
        ui.press(kDialogX + kCancelX + kCancelW / 2, kDialogY + kCancelY + kCancelH / 2);
    });
    ui.at(t + 600, [&ui] { ui.release(); });
    const int16_t min = 0, max = 1000, step = 1;
    char result[NUMDLG_TEXT_SIZE] = "5";
    EXPECT_EQ(-1,
              CreateNumDialog("t", VMT_INT, &min, &max, &step, result, nullptr, 0, NUMDLG_NORMAL));
    EXPECT_TRUE(openedUnderTheKeypad);
    EXPECT_TRUE(skinWaited) << "no skin change under a dialog";
    EXPECT_EQ(0u, ui.pendingSteps());
    (void)qorUI_loopPass();
    EXPECT_EQ(0, hasSkinUpdate.load()) << "the first loop pass after the dialog applies it";
    Application = fixture;
}

} // namespace
