// The shipped variable browser and Modbus screens in the UI task, with the
// real VM helper (its commands drained and its timers fired by hand) over
// the shipped tables.

#include "../VMHelper/FakeHelperTimers.h"
#include "BUTTON.h"
#include "ScreenVarValues.h"
#include "UiHarness.h"
#include "WINDOW.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmVarListFactory.h"
#include "vmlang.h"
#include "widgetProp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kVariablesScreen = 47;
constexpr uint8_t kModbusScreen = 39;
constexpr int kVariablesList = 8243;
constexpr int kModbusList = 8232;
constexpr uint16_t kFunctionSv = 20;
constexpr uint32_t kModbusFunction = 0x0000FB00; // unit 0, group 251, function 0
constexpr uint8_t kServiceLevel = 3;             // the browser and the Modbus screen need it
constexpr size_t kVariablesRows = 4;             // the variables screen's page
constexpr size_t kModbusRows = 5;

struct Row {
    std::string id, name;
};

// The Modbus settings 251/0/0 to 251/0/4, in definition order.
const std::vector<Row> kFirstPage = {{"00-000", "Task Enable"},
                                     {"00-001", "Task State"},
                                     {"00-002", "Master/Slave"},
                                     {"00-003", "Protocol"},
                                     {"00-004", "Error Recovery"}};

std::string text(GUI_HWIN h) {
    char buffer[100] = {};
    (void)getWidgetText(h, buffer, sizeof buffer);
    return buffer;
}

class ShippedListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        helperTestStart();
        ASSERT_EQ(0, ui.startUi());
        vmLang_installHooks(); // the variables' names and set texts
        ASSERT_EQ(0, vmHelper_init());
        ui.pump();
    }
    void TearDown() override { helperTestEnd(); }
    // The helper builds the requested list and announces it (message 1066):
    // a new list at once, a changed one when its timers run out.
    void buildList() {
        drainHelperCommands();
        fireArmed("varTmr");
        drainHelperCommands();
        fireArmed("tmrVRefr");
        ui.pump();
        drainHelperCommands(); // the frames' hotlinks
        ui.pump();
    }
    static void fireArmed(const char* name) {
        FakeTimer* timer = timerNamed(name);
        if (timer != nullptr && timer->active) {
            fire(timer);
        }
    }
    void show(uint8_t screen) {
        showScreen(screen);
        ui.pump();
    }
    // The paged list's record; the list and the windows holding it are shown.
    static sVMVarListPrivate* paged(int id) {
        const GUI_HWIN list = WM_GetDialogItem(activeScreen, id);
        sVMVarListPrivate* priv = nullptr;
        if (list == 0 || WINDOW_GetUserData(list, &priv, sizeof priv) != sizeof priv) {
            ADD_FAILURE() << "no paged list " << id;
            return nullptr;
        }
        for (GUI_HWIN h = list; h != 0 && h != activeScreen; h = WM_GetParent(h)) {
            EXPECT_TRUE(WM_IsVisible(h)) << "window " << WM_GetId(h) << " hidden";
        }
        return priv;
    }
    // The first page: the first rows of the Modbus settings, in order.
    static void expectFirstPage(const sVMVarListPrivate* priv, size_t rows) {
        ASSERT_EQ(rows, priv->numElements);
        for (size_t i = 0; i < rows; ++i) {
            SCOPED_TRACE(kFirstPage[i].name);
            const sVMVarListHandles& h = priv->handles[i];
            EXPECT_EQ(251, priv->shownDAPs[i].FunctionGroup);
            EXPECT_EQ(i, priv->shownDAPs[i].VariableId);
            EXPECT_EQ(kFirstPage[i].id, text(h.labelId));
            EXPECT_EQ(kFirstPage[i].name, text(h.labelName));
            // Every one is a list: its value is a set text.
            EXPECT_NE(0, h.varEdit);
            EXPECT_NE("", text(h.varEdit));
            EXPECT_EQ(std::string::npos, text(h.varEdit).find("---"));
        }
    }
    UiHarness ui;
};

TEST_F(ShippedListsTest, TheVariableBrowserListsTheSelectedFunction) {
    const uint8_t level = kServiceLevel;
    ASSERT_EQ(0, setVMValueSized(0, USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR, &level, 1, nullptr));
    ui.pump();
    show(kVariablesScreen);
    writeScreenVar<uint32_t>(kFunctionSv, kModbusFunction);
    ui.pump();
    buildList();
    const sVMVarListPrivate* priv = paged(kVariablesList);
    ASSERT_NE(nullptr, priv);
    expectFirstPage(priv, kVariablesRows);
}

// Opened on a function chosen before, or chosen by the touch that opens it
// (a preference page: its change reaches the list after the list was
// created), the browser shows its first page once the helper and the UI
// ran: no timer ran out.
TEST_F(ShippedListsTest, TheVariableBrowserOpensWithItsRows) {
    const uint8_t level = kServiceLevel;
    ASSERT_EQ(0, setVMValueSized(0, USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR, &level, 1, nullptr));
    for (bool chosenBefore : {true, false}) {
        SCOPED_TRACE(chosenBefore);
        writeScreenVar<uint32_t>(kFunctionSv, chosenBefore ? kModbusFunction : 0xFFFFFFFFu);
        ui.pump();
        if (!chosenBefore) {
            writeScreenVar<uint32_t>(kFunctionSv, kModbusFunction);
        }
        showScreen(kVariablesScreen);
        for (int round = 0; round < 2; ++round) {
            ui.pump();
            drainHelperCommands();
        }
        ui.pump();
        const sVMVarListPrivate* priv = paged(kVariablesList);
        ASSERT_NE(nullptr, priv);
        expectFirstPage(priv, kVariablesRows);
        show(kModbusScreen);
        buildList();
    }
}

TEST_F(ShippedListsTest, TheModbusScreenListsTheSettingsReadOnlyBelowTheirLevel) {
    const uint8_t level = kServiceLevel;
    ASSERT_EQ(0, setVMValueSized(0, USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR, &level, 1, nullptr));
    ui.pump();
    show(kModbusScreen);
    buildList();
    const sVMVarListPrivate* priv = paged(kModbusList);
    ASSERT_NE(nullptr, priv);
    expectFirstPage(priv, kModbusRows);
    const sVMVarListHandles* h = priv->handles;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(WM_IsEnabled(h[i].varEdit)); // write level 6 and 7
    }
    // Write level 7: no list bitmap on 251/0/1; level 6 keeps it.
    EXPECT_EQ(nullptr, BUTTON_GetBitmap(h[1].varEdit, BUTTON_BI_UNPRESSED));
    EXPECT_NE(nullptr, BUTTON_GetBitmap(h[0].varEdit, BUTTON_BI_UNPRESSED));
}

} // namespace
