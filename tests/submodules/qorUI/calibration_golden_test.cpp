// The first calibration point as the operator sees it, compared pixel for
// pixel with golden/calibration_point.png (GUIKIT_UPDATE_GOLDEN=1 rewrites it).

#include "CalibrationFakes.h"
#include "GUIImage.h"
#include "LCDConf_TouchSS.h"
#include "UiHarness.h"
#include "calibration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CalibrationGolden, FirstPoint) {
    calibrationFakesInstall();
    UiHarness ui;
    ASSERT_EQ(0, ui.startUi());
    ui.pump();
    ProductionMode = 0;
    const portTickType from = ui.ticks().now();
    // Continue, the upper-left cross, the lower-right cross; the picture is
    // taken while the first cross waits.
    struct Step {
        portTickType at;
        bool pressed;
        int rawX, rawY;
    };
    for (const Step& s :
         {Step{1100, true, 2000, 2000}, Step{1200, false, 0, 0}, Step{1300, true, 100, 200},
          Step{1360, false, 0, 0}, Step{1500, true, 3900, 3800}, Step{1560, false, 0, 0}}) {
        ui.at(from + s.at, [s] { feedTouch(s.pressed, s.rawX, s.rawY); });
    }
    std::string message;
    bool matched = false;
    ui.at(from + 1280, [&] {
        matched =
            GUIImage_MatchGolden(std::string(UI_GOLDEN_DIR "/calibration_point.png"), &message);
    });
    calibrateScreen("First time touch screen calibration.");
    EXPECT_TRUE(matched) << message;
}

} // namespace
