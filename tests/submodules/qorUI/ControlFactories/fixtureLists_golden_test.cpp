// The list fixture's first screen against its reference image: the browser
// lists, the value list and the paged variable list showing the first page
// of function 30/0 (an INT, a BOOL that is false, a STRING and a LIST value
// without set text), built by the real VM helper.

#include "../VMHelper/FakeHelperTimers.h"
#include "GUIImage.h"
#include "ScreenVarValues.h"
#include "UiHarness.h"
#include "showScreen.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint8_t kListScreen = 1;
constexpr uint16_t kFunctionSv = 20;
constexpr uint32_t kTestValues = 30u << 8; // unit 0, group 30, function 0

TEST(ListsGolden, PagedListShowsEachRowLayout) {
    helperTestStart();
    {
        UiHarness ui;
        vmLang_installHooks(); // names, units and set texts in the current language
        ASSERT_EQ(0, ui.startUi());
        ASSERT_EQ(0, vmHelper_init());
        showScreen(kListScreen);
        writeScreenVar<uint32_t>(kFunctionSv, kTestValues);
        // The function chosen as the screen opens is listed at once: the
        // helper builds and announces the list, the UI fills the rows.
        ui.pump();
        drainHelperCommands();
        ui.pump();
        drainHelperCommands();
        ui.pump();
        std::string message;
        EXPECT_TRUE(GUIImage_MatchGolden(std::string(UI_GOLDEN_DIR) + "/paged_list.png", &message))
            << message;
        drainHelperCommands(); // while the UI is still there
    }
    helperTestEnd();
}

} // namespace
