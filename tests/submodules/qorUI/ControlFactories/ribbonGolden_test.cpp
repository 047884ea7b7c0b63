// The ribbon fixture's screen in the UI task: ribbon A over the zone
// function 32/0 with its five tiles, after one touch on its right button,
// against a reference image. The strips load as the screen opens.

#include "GUIImage.h"
#include "UiHarness.h"
#include "ribbonFactory.h"
#include "screenVariable.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint8_t kRibbonScreen = 70;
constexpr uint16_t kSelection = 24;
constexpr uint8_t kZoneGroup = 32; // the zone function 32/0
constexpr uint8_t kZoneFunction = 0;
constexpr uint8_t kEnglish = 1;
// Ribbon A: 480 x 60 at the top, buttons of 45 px.
constexpr int kRightButtonX = 480 - 45 / 2;
constexpr int kButtonY = 30;

TEST(RibbonGolden, FiveTilesAfterOneRightClick) {
    UiHarness ui;
    vmLang_installHooks();
    skin_testReset();
    ASSERT_EQ(0, ui.startUi());
    ASSERT_EQ(0, lang_SetLang(kEnglish));
    ASSERT_EQ(0, setFullScreenVar(kSelection, 0, kZoneGroup, kZoneFunction));
    showScreen(kRibbonScreen);
    ui.pump();
    ui.ticks().advance(RIBBON_LOAD_DELAY_MS);
    ui.pump();
    ui.ticks().advance(RIBBON_SHOW_DELAY_MS);
    ui.pump();
    const int16_t values[] = {215, 187, -52, 230, 199}; // variables 3, 5, 7, 9, 11
    for (uint16_t k = 0; k < 5; k++) {
        ASSERT_EQ(0, setVMValueSized(0, kZoneGroup, kZoneFunction, static_cast<uint16_t>(3 + 2 * k),
                                     &values[k], sizeof(values[k]), nullptr));
    }
    ui.pump();
    ui.tap(kRightButtonX, kButtonY);
    std::string message;
    EXPECT_TRUE(GUIImage_MatchGolden(std::string(UI_GOLDEN_DIR) + "/ribbon_fixture.png", &message))
        << message;
    (void)deleteOldScreen();
}

} // namespace
