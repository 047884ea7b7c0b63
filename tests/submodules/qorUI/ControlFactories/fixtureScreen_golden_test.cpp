// Fixture screen 60, one row of every basic control kind in the fixture's
// fonts, against its reference image.

#include "GUIImage.h"
#include "UiHarness.h"
#include "hotlinkHelper.h"
#include "showScreen.h"
#include "vmInterface.h"
#include "vmProperties.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tells the displays about the fixture's values of group 40, as the variable
// manager's first report after a hotlink does on the panel.
void deliverValues() {
    const uint32_t date = 1615125909; // 2021-03-07
    ASSERT_EQ(0, setVMValueSized(0, 40, 0, 5, &date, sizeof(date), nullptr));
    for (uint16_t var = 1; var <= 5; var++) {
        tDAP dap = {0, 40, 0, var};
        DataInfo info{};
        ASSERT_EQ(0, getVMInfo(0, 40, 0, var, AllProperties, &info));
        vmh_managedCallback(0, &dap, &info);
    }
}

TEST(ControlsGolden, EveryBasicKind) {
    UiHarness ui;
    vmLang_installHooks(); // names and units in the current language
    setMyUnitId(257);
    ASSERT_EQ(0, ui.startUi());
    showScreen(60);
    deliverValues();
    ui.pump();
    std::string message;
    EXPECT_TRUE(GUIImage_MatchGolden(std::string(UI_GOLDEN_DIR) + "/basic_controls.png", &message))
        << message;
    setMyUnitId(0);
}

} // namespace
