// What the UI task draws by itself: the boot text and the full-screen
// message, compared with reference images.

#include "qorUIMain.h"

#include "GUI.h"
#include "GUIImage.h"
#include "UiHarness.h"
#include "UiServiceFakes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* buildDate() { return "Jan 18 2023"; }

void expectGolden(const char* name) {
    std::string message;
    EXPECT_TRUE(GUIImage_MatchGolden(std::string(UI_GOLDEN_DIR) + "/" + name, &message)) << message;
}

// The boot text with the fixture's values (the production date is a fixed
// day), the board's CPU name and the calibration hint of start-up reason 1.
TEST(UiGolden, BootText) {
    UiHarness ui;
    uiFakesReset();
    uiServices.buildDate = buildDate;
    ASSERT_EQ(0, setVMValueAsString(0, 0, 0, 20002, "Z7KT Panel", nullptr));
    ASSERT_EQ(0, setVMValueAsString(0, 0, 0, 20001, "A1234567", nullptr));
    const uint32_t productionDate = 1615125909; // 2021-03-07
    ASSERT_EQ(0, setVMValueSized(0, 0, 0, 20000, &productionDate, 4, nullptr));
    const uint16_t hardware = 3;
    ASSERT_EQ(0, setVMValueSized(0, 0, 0, 4093, &hardware, 2, nullptr));
    GUI_Init();
    showLoadingScreen();
    expectGolden("boot_text.png");
}

TEST(UiGolden, CriticalMessage) {
    UiHarness ui;
    GUI_Init();
    testing::internal::CaptureStdout();
    uiMessage("Could not load UI definition: version mismatch.", 1);
    (void)testing::internal::GetCapturedStdout();
    expectGolden("ui_message.png");
}

} // namespace
