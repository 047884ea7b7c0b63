// A shipped screen in the UI task on the harness with the real controls:
// opened as a navigation opens it, touched in the middle of its controls,
// with the fan stage of the controller at hand. The saver is off, since a
// fan boost outlasts its idle time.
#pragma once

#include "UiHarness.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

#include <cstdint>

class ShippedScreenFixture : public ::testing::Test {
  protected:
    static constexpr uint16_t kFanStageVar = 31567;

    void SetUp() override {
        ASSERT_EQ(0, ui.startUi());
        const uint8_t noSaver = 0;
        ASSERT_EQ(0, setVMValueSized(0, 80, 0, 51, &noSaver, sizeof noSaver, nullptr));
    }
    // The shown screen goes as a navigation would delete it.
    void TearDown() override {
        const sQorScreen& shown = Application->screens[activeScreenIndex];
        deleteScreenWidgets(shown.widgets, shown.numOfWidgets, activeScreen);
        WM_DeleteWindow(activeScreen);
        activeScreen = 0;
        ui.pump();
    }

    void open(uint8_t screen) {
        showScreen(screen);
        ui.pump();
    }
    void setUserLevel(uint8_t level) {
        ASSERT_EQ(0, setVMValueSized(0, 89, 0, 0, &level, sizeof level, nullptr));
        ui.pump();
    }
    static GUI_HWIN control(int id) { return WM_GetDialogItem(activeScreen, id); }
    static bool enabled(int id) { return WM_IsEnabled(control(id)) != 0; }
    // A tap in the middle of a control.
    void tapOn(int id) {
        GUI_RECT r{};
        WM_GetWindowRectEx(control(id), &r);
        ui.tap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        ui.pump();
    }
    void writeFanStage(uint8_t stage) {
        ASSERT_EQ(0, setVMValueSized(0, 1, 0, kFanStageVar, &stage, sizeof stage, nullptr));
        ui.pump();
    }
    static uint8_t fanStage() {
        uint8_t stage = 0;
        EXPECT_EQ(0, getVMValueSized(0, 1, 0, kFanStageVar, &stage, sizeof stage));
        return stage;
    }
    UiHarness ui;
};
