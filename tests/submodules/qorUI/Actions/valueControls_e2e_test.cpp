// The value actions' controls on fixture screen 63 through the UI task:
// their enabled state follows permission, limits and choices from their
// creation on, and follows a login or logout at once.

#include "../VMHelper/FakeHelperTimers.h"
#include "PiezoCounter.h"
#include "UiHarness.h"
#include "posixOsQueue.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

int g_clicks = 0;
int g_screams = 0;

void countSound(PiezoSound sound) { (sound == PiezoSound::Click ? g_clicks : g_screams)++; }

constexpr uint8_t G_ACTIONS = 41;
constexpr uint16_t V_TENTHS = 1;     // -100..1000
constexpr uint16_t V_SPARSE = 6;     // choices 0, 2, 3, 5
constexpr uint16_t V_PROTECTED = 11; // write level 3
constexpr int kScreen = 63;
// The UI's user level (0, 89, 0, 0).
constexpr uint8_t kUserGroup = 89;
constexpr uint16_t kUserLevelVar = 0;
// Buttons of screen 63, 70 x 45, six to a row 80 apart, rows 50 apart.
enum : int {
    PLUS_TENTHS = 8750,
    PLUS_TENTHS_AT_LIMITS,
    PLUS_PROTECTED,
    PLUS_PROTECTED_KEPT,
    PLUS_PROTECTED_UNMANAGED,
    PLUS_SPARSE,
    MINUS_SPARSE,
};

class ValueControls : public ::testing::Test {
  protected:
    void SetUp() override {
        g_clicks = 0;
        g_screams = 0;
        piezoCounterInstall(countSound);
        helperTestStart();
        ASSERT_EQ(0, ui.startUi());
        ASSERT_EQ(0, vmHelper_init());
    }
    void TearDown() override {
        helperTestEnd();
        piezoCounterUninstall();
    }
    template <typename T> static void set(uint16_t var, T value) {
        ASSERT_LE(0, setVMValueSized(0, G_ACTIONS, 0, var, &value, sizeof value, nullptr));
    }
    template <typename T> static T get(uint16_t var) {
        T value{};
        EXPECT_EQ(0, getVMValueSized(0, G_ACTIONS, 0, var, &value, sizeof value));
        return value;
    }
    static bool enabled(int id) {
        const GUI_HWIN h = WM_GetDialogItem(activeScreen, id);
        EXPECT_NE(0, h) << id;
        return WM_IsEnabled(h) != 0;
    }
    void tap(int id) {
        const int n = id - PLUS_TENTHS;
        ui.tap(80 * (n % 6) + 35, 50 * (n / 6) + 22);
    }
    void show() {
        showScreen(kScreen);
        ui.pump();
        drainHelperCommands();
        ui.pump();
    }
    UiHarness ui;
};

TEST_F(ValueControls, StepKeysAtTheLimitAreDisabledUnlessKept) {
    set<int16_t>(V_TENTHS, 1000);
    set<uint8_t>(V_SPARSE, 3);
    show();
    EXPECT_FALSE(enabled(PLUS_TENTHS));
    EXPECT_TRUE(enabled(PLUS_TENTHS_AT_LIMITS));
    tap(PLUS_TENTHS_AT_LIMITS);
    ui.pump();
    EXPECT_EQ(1000, get<int16_t>(V_TENTHS)) << "clamped to Max";
    EXPECT_EQ(1, g_clicks);

    tap(MINUS_SPARSE);
    ui.pump();
    EXPECT_EQ(2, get<uint8_t>(V_SPARSE));
    set<uint8_t>(V_SPARSE, 3);
    ui.pump();
    tap(PLUS_SPARSE);
    ui.pump();
    EXPECT_EQ(5, get<uint8_t>(V_SPARSE));
    EXPECT_FALSE(enabled(PLUS_SPARSE)) << "no allowed choice above 5";
    EXPECT_TRUE(enabled(MINUS_SPARSE));
}

TEST_F(ValueControls, WritePermissionDecidesUnlessTheFlagsSayOtherwise) {
    set<int16_t>(V_PROTECTED, 0);
    show();
    EXPECT_FALSE(enabled(PLUS_PROTECTED)) << "write level 3 at level 0";
    EXPECT_TRUE(enabled(PLUS_PROTECTED_KEPT));
    EXPECT_TRUE(enabled(PLUS_PROTECTED_UNMANAGED)) << "as created";
    tap(PLUS_PROTECTED_KEPT);
    ui.pump();
    EXPECT_EQ(1, get<int16_t>(V_PROTECTED));
}

// A login or logout changes the look of the shown controls at once, without
// opening the screen again.
TEST_F(ValueControls, EnabledLookFollowsLoginAndLogout) {
    set<int16_t>(V_PROTECTED, 0);
    show();
    ASSERT_FALSE(enabled(PLUS_PROTECTED));
    const struct {
        uint8_t level;
        bool enabled;
    } steps[] = {{3, true}, {0, false}, {7, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        ASSERT_LE(0, setVMValueSized(0, kUserGroup, 0, kUserLevelVar, &step.level,
                                     sizeof step.level, nullptr));
        ui.pump();
        drainHelperCommands();
        ui.pump();
        EXPECT_EQ(step.enabled, enabled(PLUS_PROTECTED));
    }
}

// A control takes its look when it is created, before any update of its
// variable reached it: a refused one is disabled and a touch does nothing.
TEST_F(ValueControls, RefusedControlIsDisabledFromItsCreation) {
    set<int16_t>(V_PROTECTED, 0);
    showScreen(kScreen); // no update has come from the queue yet
    EXPECT_FALSE(enabled(PLUS_PROTECTED));
    tap(PLUS_PROTECTED);
    ui.pump();
    EXPECT_EQ(0, get<int16_t>(V_PROTECTED));
    EXPECT_EQ(0, g_clicks);
}

} // namespace
