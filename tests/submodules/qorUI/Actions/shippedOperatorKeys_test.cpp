// The shipped panel's keys that pick what they act on: the fan screen's Stop
// after a boost, the settings menu's preference pages and the operating
// mode's choices, in the UI task on the harness with the real controls.

#include "BUTTON.h"
#include "QORGRAPH.h"
#include "ShippedScreenFixture.h"
#include "UiHarness.h"
#include "qorUIMain.h"
#include "listSources.h"
#include "screenVariable.h"
#include "showScreen.h"
#include "uiutils.h"
#include "vmInterface.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kBoost = 8208;
constexpr int kStop = 8210;
constexpr int kFirstPreferencePage = 8208;
constexpr int kPreferencePages = 7;
constexpr uint16_t kOperatingModeVar = 31566;
constexpr uint16_t kSelectedFunctionSv = 20;
constexpr uint8_t kPreferences = 80;
constexpr uint8_t kVariablesScreen = 47;

class ShippedOperatorKeys : public ShippedScreenFixture {
  protected:
    void SetUp() override {
        ShippedScreenFixture::SetUp();
        vmLang_installHooks(); // the names and the list texts
    }
};

// Stop ends a boost on the stage that ran before it, also after a second
// boost tap and after the controller changed the stage before the boost.
TEST_F(ShippedOperatorKeys, StopReturnsToTheStageBeforeTheBoost) {
    setUserLevel(3);
    open(12);
    for (uint8_t before : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(before);
        writeFanStage(before);
        tapOn(kBoost);
        ASSERT_EQ(3, fanStage());
        tapOn(kBoost);
        tapOn(kStop);
        EXPECT_EQ(before, fanStage());
    }
}

std::string languageText(int id) {
    char text[UI_VALUE_TEXT_SIZE] = {};
    return id > 0 && ui_getLDString(getActLang(), static_cast<uint16_t>(id), text, sizeof text) == 0
               ? text
               : "(none)";
}

// Every preference page opens the variables of the function its label names.
TEST_F(ShippedOperatorKeys, PreferencePagesOpenTheFunctionTheirLabelNames) {
    setUserLevel(3);
    for (int page = 0; page < kPreferencePages; ++page) {
        SCOPED_TRACE(page);
        open(34);
        char label[UI_VALUE_TEXT_SIZE] = {};
        BUTTON_GetText(control(kFirstPreferencePage + page), label, sizeof label);
        ASSERT_NE('\0', label[0]);
        ASSERT_EQ(0, setFullScreenVar(kSelectedFunctionSv, 0xFFFF, 0, 0));
        tapOn(kFirstPreferencePage + page);
        uint16_t unit = 0xFFFF;
        uint8_t group = 0;
        uint8_t function = 0xFF;
        ASSERT_EQ(0, getFullScreenVar(kSelectedFunctionSv, &unit, &group, &function));
        EXPECT_EQ(0, unit);
        EXPECT_EQ(kPreferences, group);
        EXPECT_EQ(label, languageText(getFunctionStringId(0, kPreferences, function)));
        EXPECT_EQ(kVariablesScreen, Application->screens[activeScreenIndex].screenID);
    }
}

void noAdded(void*, int, void*) {}
void noRemoved(void*, int) {}
void noSelection(void*, int) {}
void noRebuild(void*) {}

// The operating mode's selection offers its four modes by name, under the
// variable's name.
TEST_F(ShippedOperatorKeys, OperatingModeChoicesAreTheModesByName) {
    const tDAP mode{0, 1, 0, kOperatingModeVar};
    sListDapListOptions options{0, &mode};
    void* list = vmListListDap.create();
    ASSERT_NE(nullptr, list);
    const std::pair<int, void*> settings[] = {
        {0, reinterpret_cast<void*>(noAdded)},
        {1, reinterpret_cast<void*>(noRemoved)},
        {2, reinterpret_cast<void*>(noSelection)},
        {3, reinterpret_cast<void*>(noRebuild)},
        {LS_CONFIG_OPTIONS, &options},
    };
    for (const auto& [param, argument] : settings) {
        ASSERT_EQ(0, vmListListDap.config(list, param, argument));
    }
    ASSERT_EQ(0, vmListListDap.init(list));
    std::vector<std::string> names;
    for (int n = 0; n < vmListListDap.getNumElements(list); ++n) {
        char text[UI_VALUE_TEXT_SIZE] = {};
        EXPECT_EQ(0, vmListListDap.getText(list, n, text, sizeof text));
        names.emplace_back(text);
    }
    EXPECT_EQ(0, vmListListDap.remove(list));
    EXPECT_EQ((std::vector<std::string>{"Off", "Auto", "Manual", "Service"}), names);

    char name[150] = {};
    ASSERT_EQ(0, getVMNameByIdEx(0, 1, 0, kOperatingModeVar, name, sizeof name));
    EXPECT_STREQ("Operating mode", name);
}

// Home's graph of today shows the stored comfort setpoints; while the
// setpoint shift moves the running one, its segment takes another colour.
TEST_F(ShippedOperatorKeys, TodaysGraphShowsStoredValuesAndMarksAShift) {
    constexpr int kTodaysGraph = 8192 + 200 + 1;
    constexpr uint16_t kSetpointShiftVar = 31044;
    const uint8_t monday = 1;
    ASSERT_EQ(0, setVMValueSized(0, 80, 6, 2, &monday, sizeof monday, nullptr));
    open(13);
    const GUI_HWIN graph = control(kTodaysGraph);
    ASSERT_NE(0, graph);
    std::vector<GUI_COLOR> running;
    for (int16_t shift : {int16_t{0}, int16_t{10}, int16_t{-5}, int16_t{0}}) {
        SCOPED_TRACE(shift);
        ASSERT_EQ(0, setVMValueSized(0, 1, 0, kSetpointShiftVar, &shift, sizeof shift, nullptr));
        ui.pump();
        EXPECT_EQ(0, QORGRAPH_getOffset(graph)) << "values are drawn as stored";
        QORGRAPH_SKINFLEX_PROPS props{};
        QORGRAPH_getFlexProps(graph, &props);
        running.push_back(props.GraphColor[1]);
    }
    EXPECT_NE(running[0], running[1]);
    EXPECT_EQ(running[1], running[2]);
    EXPECT_EQ(running[0], running[3]);
}

} // namespace
