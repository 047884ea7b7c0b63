#pragma once
// Fixture of the value-control tests: a fresh variable manager with English
// texts, the kit on its 480 x 272 test display and a parent window that
// stands for the shown screen (its notifications go through the rows the
// test names). Value changes reach the controls through the UI's dispatch of
// one update, as the UI task hands it on.

#include "GUITestPort.h"
#include "UIaction.h"
#include "hotlinkHelper.h"
#include "qorUIMain.h"
#include "screenCallbacks.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "uiLoaders.h"
#include "vmHelper.h"
#include "vmInterface.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class ValueControlTest : public ::testing::Test {
  public:
    static constexpr int kXSize = 480, kYSize = 272;
    static constexpr uint8_t kEnglish = 1;
    static constexpr uint8_t kValueUpdate = 0; // update command of a value change

  protected:
    void SetUp() override {
        vm_testReset();
        vmLang_installHooks();
        vmLang_testReset();
        ASSERT_EQ(0, lang_SetLang(kEnglish));
        vmHelper_testReset();
        vmh_testReset();
        uiaction_useShippedActions();
        GUITestPort_SetTime(0);
        ASSERT_EQ(0, startDisplay());
        s_rows = nullptr;
        s_numRows = 0;
        m_parent = WM_CreateWindow(0, 0, kXSize, kYSize, WM_CF_SHOW, parentCallback, 0);
        activeScreen = m_parent;
    }
    void TearDown() override {
        skin_testReset();
        activeScreen = 0;
        WM_DeleteWindow(m_parent);
        vmh_testReset();
        vmHelper_testReset();
        GUI_Exit();
        vmLang_testReset();
    }

    // The linked UI definition with skin 0, and its screen with that id.
    static void loadScreen(uint8_t id, const sQorScreen** screen) {
        skin_testReset();
        ASSERT_EQ(0, loadUIDef(&Application));
        ASSERT_EQ(0, skin_SetSkin(0));
        uint8_t index = 0;
        ASSERT_EQ(0, findScreenByID(id, screen, &index));
    }

    // The kit's display: 32 bpp; reference images take 16 bpp.
    virtual int startDisplay() { return GUITestPort_Start32(kXSize, kYSize); }
    // The rows whose notifications the parent hands to their actions.
    static void routeNotifications(const sQorWidget* rows, int count) {
        s_rows = rows;
        s_numRows = count;
    }
    // A value change of dap as the UI task dispatches it.
    static void update(tDAP dap) {
        updateCommand cmd{};
        cmd.commandType = kValueUpdate;
        cmd.arguments.dap = dap;
        vmh_updatePermissions(&dap);
        vmh_processVMUpdate(&cmd);
    }
    // The UI's user level, set as the login does it (0/89/0/0).
    static void setPermission(uint8_t level) {
        ASSERT_EQ(0, setVMValueSized(0, 89, 0, 0, &level, 1, nullptr));
        update(tDAP{0, 89, 0, 0});
    }
    template <typename T> static void setValue(tDAP dap, T value) {
        ASSERT_EQ(0, setVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                                     &value, sizeof(value), nullptr));
        update(dap);
    }

    // Notification codes the parent received.
    static std::vector<int>& notifications() {
        static std::vector<int> codes;
        return codes;
    }

    GUI_HWIN m_parent = 0;

  private:
    static void parentCallback(WM_MESSAGE* pMsg) {
        if (pMsg->MsgId == WM_PAINT) {
            GUI_SetBkColor(GUI_WHITE);
            GUI_Clear();
            return;
        }
        if (pMsg->MsgId == WM_NOTIFY_PARENT) {
            notifications().push_back(pMsg->Data.v);
        }
        (void)processScreenCallback(pMsg, s_rows, s_numRows);
    }
    static inline const sQorWidget* s_rows = nullptr;
    static inline int s_numRows = 0;
};
