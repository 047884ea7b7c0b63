// Ribbons over a function of 1,000 variables in the UI task, with the real
// VM helper (its commands drained on the test thread, its timers fakes) and
// the real update queue: the load fills both strips, and neither the load
// nor a resync after lost updates overflows the queue or restarts a load.

#include "../VMHelper/FakeHelperTimers.h"
#include "UiHarness.h"
#include "qorUIMain.h"
#include "ribbonFactory.h"
#include "screenVariable.h"
#include "showScreen.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t kLargeScreen = 71;
constexpr int kGroupRibbon = 9010; // display group 0: every tenth variable
constexpr int kWholeRibbon = 9011; // every variable, tiles of 100 px
constexpr uint16_t kGroupSelection = 24;
constexpr uint16_t kWholeSelection = 18;
constexpr uint8_t kZoneGroup = 32;
constexpr uint8_t kLargeFunction = 3;
constexpr int kVariables = 1000;
constexpr int kGroupTiles = kVariables / 10;
constexpr int kWholeTiles = 32767 / 100; // as many as the kit's coordinates hold

int tilesOf(int id) {
    const GUI_HWIN ribbon = WM_GetDialogItem(activeScreen, id);
    const GUI_HWIN inner = WM_GetFirstChild(WM_GetFirstChild(ribbon));
    if (ribbon == 0 || inner == 0 || !WM_IsVisible(inner)) {
        return 0;
    }
    int count = 0;
    for (GUI_HWIN h = WM_GetFirstChild(inner); h != 0; h = WM_GetNextSibling(h)) {
        ++count;
    }
    return count;
}

class LargeRibbonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        helperTestStart();
        ASSERT_EQ(0, ui.startUi());
        ASSERT_EQ(0, vmHelper_init());
        ASSERT_EQ(0, setFullScreenVar(kGroupSelection, 0, kZoneGroup, kLargeFunction));
        ASSERT_EQ(0, setFullScreenVar(kWholeSelection, 0, kZoneGroup, kLargeFunction));
        settle();
    }
    void TearDown() override {
        (void)deleteOldScreen();
        helperTestEnd();
    }
    // The helper runs what the UI asked of it, the UI what came back; the
    // clock moves on by ms between rounds.
    void settle(int rounds = 3, int ms = 0) {
        for (int i = 0; i < rounds; ++i) {
            drainHelperCommands();
            ui.pump();
            ui.ticks().advance(ms);
        }
        drainHelperCommands();
        ui.pump();
    }
    UiHarness ui;
};

TEST_F(LargeRibbonTest, BothRibbonsFillAndTheQueueKeepsUp) {
    showScreen(kLargeScreen);
    settle(4, RIBBON_LOAD_DELAY_MS + RIBBON_SHOW_DELAY_MS);
    EXPECT_EQ(kGroupTiles, tilesOf(kGroupRibbon));
    EXPECT_EQ(kWholeTiles, tilesOf(kWholeRibbon));
    EXPECT_EQ(0u, uiQueueOverflow.load());
    // Shown for a while, the screen stays as it is.
    settle(5, 1000);
    EXPECT_EQ(kGroupTiles, tilesOf(kGroupRibbon));
    EXPECT_EQ(kWholeTiles, tilesOf(kWholeRibbon));
    EXPECT_EQ(0u, uiQueueOverflow.load());
}

// Updates another producer lost make the UI send the shown values again,
// the selections among them: that reloads neither ribbon.
TEST_F(LargeRibbonTest, AResyncKeepsTheLoadedStrips) {
    showScreen(kLargeScreen);
    settle(4, RIBBON_LOAD_DELAY_MS + RIBBON_SHOW_DELAY_MS);
    ASSERT_EQ(kGroupTiles, tilesOf(kGroupRibbon));
    uiQueueOverflow.fetch_add(1);
    ui.pump();
    EXPECT_EQ(kGroupTiles, tilesOf(kGroupRibbon));
    EXPECT_EQ(kWholeTiles, tilesOf(kWholeRibbon));
    EXPECT_EQ(0u, vmHelperCmds != nullptr ? posixOs_queue_get_num_messages(vmHelperCmds) : 0u);
    settle(3, 1000);
    EXPECT_EQ(1u, uiQueueOverflow.load());
}

} // namespace
