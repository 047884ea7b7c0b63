// The shipped panel's screens that act on their own controls, in the UI task
// on the harness with the real controls: Home's status table, the fan boost,
// the settings menu, the sensor screen and the Modbus screen.

#include <vector>

#include "BUTTON.h"
#include "ShippedScreenFixture.h"
#include "TEXT.h"
#include "UiHarness.h"
#include "hotlinkHelper.h"
#include "listTask.h"
#include "qorUIMain.h"
#include "screenVariable.h"
#include "showScreen.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The controls, as app/ui/screens names them.
constexpr int kStrip = 8224;
constexpr int kRightArrow = 8208;
constexpr int kLeftArrow = 8209;
constexpr int kStartOfTable = 8210;
constexpr int kBoost = 8208;
constexpr int kExtend = 8209;
constexpr int kStop = 8210;
constexpr int kServiceEntry = 8215;
constexpr int kFirstPreferencePage = 8208;
constexpr int kBusSettings = 8224;
constexpr int kSaveBus = 8208;
constexpr int kNextSensor = 8209;
constexpr int kSupplyAir = 8224;
constexpr int kModeName = 8241;
constexpr int kManual = 8242;
// Values of the controller and of the panel.
constexpr uint16_t kSupplyAirVar = 40290;
constexpr uint16_t kOperatingModeVar = 31566;
constexpr uint16_t kManualCoilVar = 10502;
constexpr uint16_t kSelectedSensorSv = 22;
constexpr uint16_t kSelectedFunctionSv = 20;
constexpr uint32_t kBoostMs = 30 * 60 * 1000;
const tDAP kBusConfiguration{0, 0, 0, 4126};

class ShippedScreens : public ShippedScreenFixture {
  protected:
    static int stripX() {
        GUI_RECT r{};
        WM_GetWindowRectEx(control(kStrip), &r);
        return r.x0;
    }
    // The variable's properties as the hotlink manager hands them on (the
    // helper task, which does so on the panel, does not run here).
    void handOnProperties(tDAP dap) {
        DataInfo info{};
        ASSERT_EQ(0, getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                               AllProperties, &info));
        vmh_managedCallback(1, &dap, &info);
        ui.pump();
    }
    template <typename T> void writeController(uint16_t var, T value) {
        ASSERT_EQ(0, setVMValueSized(0, 1, 0, var, &value, sizeof value, nullptr));
        ui.pump();
    }
    static std::string text(int id) {
        char buffer[50] = {};
        TEXT_GetText(control(id), buffer, sizeof(buffer));
        return buffer;
    }
    void elapse(uint32_t ms) {
        ui.ticks().advance(ms);
        ui.pump();
    }
};

TEST_F(ShippedScreens, HomeFollowsThePlantState) {
    open(13);
    const std::pair<uint8_t, const char*> modes[] = {{3, "Service"}, {1, "Auto"}};
    for (const auto& [mode, name] : modes) {
        writeController(kOperatingModeVar, mode);
        EXPECT_EQ(name, text(kModeName));
    }
    writeController(kManualCoilVar, uint8_t{1});
    EXPECT_TRUE(BUTTON_IsPressed(control(kManual)));
    writeController(kManualCoilVar, uint8_t{0});
    EXPECT_FALSE(BUTTON_IsPressed(control(kManual)));

    // A warm supply air keeps the text colour: red on the value's face would
    // be too faint to read.
    writeController(kSupplyAirVar, int16_t{280});
    const GUI_COLOR normal = BUTTON_GetTextColor(control(kSupplyAir), BUTTON_CI_UNPRESSED);
    writeController(kSupplyAirVar, int16_t{281}); // above 28.0 degC
    EXPECT_EQ(normal, BUTTON_GetTextColor(control(kSupplyAir), BUTTON_CI_UNPRESSED));
}

TEST_F(ShippedScreens, StatusTableScrollsBetweenItsEdges) {
    open(15);
    EXPECT_EQ(0, stripX());
    EXPECT_FALSE(enabled(kLeftArrow));
    EXPECT_TRUE(enabled(kRightArrow));
    const int expected[] = {-120, -240, -320};
    for (int x : expected) {
        tapOn(kRightArrow);
        EXPECT_EQ(x, stripX());
        EXPECT_TRUE(enabled(kLeftArrow));
    }
    EXPECT_FALSE(enabled(kRightArrow));
    tapOn(kStartOfTable);
    EXPECT_EQ(0, stripX());
    EXPECT_FALSE(enabled(kLeftArrow));
    EXPECT_TRUE(enabled(kRightArrow));
}

// The operator logs in elsewhere and then opens the fan screen, which binds
// its buttons at the level of that moment.
TEST_F(ShippedScreens, BoostButtonsNeedTheFanStagesWriteLevel) {
    for (const auto& [level, allowed] : {std::pair{2, false}, std::pair{3, true}}) {
        SCOPED_TRACE(level);
        setUserLevel(static_cast<uint8_t>(level));
        open(12);
        writeFanStage(2); // the controller's stage arrives
        EXPECT_EQ(allowed, enabled(kBoost));
        EXPECT_EQ(allowed, enabled(kExtend));
        EXPECT_EQ(allowed, enabled(kStop));
        open(13);
    }
}

TEST_F(ShippedScreens, FanBoostRunsItsTimer) {
    setUserLevel(3);
    open(12);
    tapOn(kBoost);
    EXPECT_EQ(3, fanStage());
    // The UI loop's passes take a few milliseconds of the fake clock each,
    // so the checks keep a second's distance from the deadlines.
    elapse(kBoostMs - 1000);
    tapOn(kExtend); // a new full boost time from here
    elapse(kBoostMs - 1000);
    EXPECT_EQ(3, fanStage());
    elapse(2000);
    EXPECT_EQ(2, fanStage());

    // The timer's own actions stopped it: the next boost starts it again,
    // and stop ends it at once.
    tapOn(kBoost);
    EXPECT_EQ(3, fanStage());
    tapOn(kStop);
    EXPECT_EQ(2, fanStage());
    elapse(kBoostMs);
    EXPECT_EQ(2, fanStage());
}

// The timer's actions write whatever level is logged in.
TEST_F(ShippedScreens, BoostEndsAlthoughTheLevelDroppedMeanwhile) {
    setUserLevel(3);
    open(12);
    tapOn(kBoost);
    setUserLevel(0);
    elapse(kBoostMs);
    EXPECT_EQ(2, fanStage());
}

// The settings' Service entry and preference pages, and Live values' key to
// the function browser and its lower ribbon, show from the service level on.
TEST_F(ShippedScreens, ServiceEntriesShowFromTheServiceLevel) {
    const int kPreferencePages = 7;
    const int kLiveValuesFunctionsKey = 8193;
    const int kLiveValuesLowerRibbon = 8225;
    std::vector<int> settingsEntries = {kServiceEntry};
    for (int page = 0; page < kPreferencePages; ++page)
        settingsEntries.push_back(kFirstPreferencePage + page);
    const std::pair<int, std::vector<int>> screens[] = {
        {34, settingsEntries}, {48, {kLiveValuesFunctionsKey, kLiveValuesLowerRibbon}}};
    for (const auto& [screen, entries] : screens) {
        open(screen);
        for (int level : {0, 2, 3, 2}) {
            setUserLevel(level);
            for (int entry : entries) {
                SCOPED_TRACE(testing::Message() << "screen " << screen << ", level " << level
                                                << ", control " << entry);
                EXPECT_EQ(level >= 3, WM_IsVisible(control(entry)));
            }
        }
    }
}

// The preference pages point the selected function at their function: the
// first by its address, the others by their entry of the preference list.
TEST_F(ShippedScreens, PreferencePagesSelectTheirFunction) {
    setUserLevel(3);
    listTestReset();
    ASSERT_EQ(0, listTaskSetup());
    listTaskFirstScan(0);
    const std::pair<int, uint8_t> pages[] = {
        {kFirstPreferencePage, 0}, {kFirstPreferencePage + 1, 1}, {kFirstPreferencePage + 6, 8}};
    for (const auto& [button, function] : pages) {
        SCOPED_TRACE(button);
        open(34);
        tapOn(button);
        uint16_t unit = 0xFFFF;
        uint8_t group = 0;
        uint8_t selected = 0xFF;
        ASSERT_EQ(0, getFullScreenVar(kSelectedFunctionSv, &unit, &group, &selected));
        EXPECT_EQ(0, unit);
        EXPECT_EQ(80, group);
        EXPECT_EQ(function, selected);
        EXPECT_EQ(47, Application->screens[activeScreenIndex].screenID);
    }
    listTestReset();
}

TEST_F(ShippedScreens, SensorScreenStepsThroughTheSensors) {
    open(43);
    ASSERT_EQ(0, getScreenVar(kSelectedSensorSv));
    for (int sensor : {1, 2, 3, 3}) {
        tapOn(kNextSensor);
        EXPECT_EQ(sensor, getScreenVar(kSelectedSensorSv));
    }
}

TEST_F(ShippedScreens, BusSettingsAreLockedWhileTheBusRuns) {
    setUserLevel(6);
    open(39);
    ASSERT_EQ(39, Application->screens[activeScreenIndex].screenID);
    const uint8_t off = 0;
    const uint8_t on = 1;
    ASSERT_EQ(0, setVMValueSized(0, 251, 0, 0, &on, sizeof on, nullptr));
    ui.pump();
    EXPECT_FALSE(enabled(kBusSettings));
    ASSERT_EQ(0, setVMValueSized(0, 251, 0, 0, &off, sizeof off, nullptr));
    ui.pump();
    EXPECT_TRUE(enabled(kBusSettings));
    // Saving needs level 7, the configuration's write level.
    handOnProperties(kBusConfiguration);
    EXPECT_FALSE(enabled(kSaveBus));
    setUserLevel(7);
    handOnProperties(kBusConfiguration);
    EXPECT_TRUE(enabled(kSaveBus));
}

} // namespace
