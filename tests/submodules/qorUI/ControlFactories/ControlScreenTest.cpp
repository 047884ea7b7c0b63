/*
 * Gives each test a small running UI and keeps the display-group hotlink requests as counts in one
 * file-wide record. SetUp resets the variable and language layers, swaps the two request hooks for
 * counters, starts the display and only then loads definition and skin and creates the window that
 * activeScreen names. TearDown undoes this and puts the default hooks back; tests read the counts
 * through groupHotlinks().
 */
#include "ControlScreenTest.h"

#include "GUI.h"
#include "qorUIMain.h"
#include "skinHelper.h"
#include "uiLoaders.h"
#include "vmHelperTask_extern.h"
#include "vmlang.h"

namespace {

constexpr uint8_t kControlScreen = 70;

GroupHotlinks g_groups;

std::string key(uint16_t unit, uint8_t fg, uint8_t func, uint16_t index) {
    return std::to_string(unit) + "/" + std::to_string(fg) + "/" + std::to_string(func) + "/" +
           std::to_string(index);
}

void paintWhite(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PAINT) {
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
    }
    WM_DefaultProc(pMsg);
}

} // namespace

GroupHotlinks& groupHotlinks() { return g_groups; }

namespace {

// The helper's display-group requests, counted instead of queued.
void countGroupAdded(uint16_t unit, uint8_t fg, uint8_t func, uint16_t index) {
    g_groups.held[key(unit, fg, func, index)]++;
    g_groups.added++;
}

void countGroupRemoved(uint16_t unit, uint8_t fg, uint8_t func, uint16_t index) {
    // A removal without an earlier request leaves a negative count, so it shows up just like a
    // missing removal; a balanced key stays in the map with 0.
    g_groups.held[key(unit, fg, func, index)]--;
    g_groups.removed++;
}

} // namespace

void ControlScreenTest::SetUp() {
    UiVmTest::SetUp();
    vmLang_installHooks();
    vmLang_testReset();
    ASSERT_EQ(0, lang_SetLang(kEnglish));
    // The record outlives a single test, so it is emptied before the counters are hooked in.
    g_groups = GroupHotlinks{};
    vmhHotlinkRequests.addDisplayGroupHotlink = countGroupAdded;
    vmhHotlinkRequests.remDisplayGroupHotlink = countGroupRemoved;
    skin_testReset();
    GUITestPort_SetTime(0);
    ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
    ASSERT_EQ(0, loadUIDef(&Application));
    ASSERT_EQ(0, loadSkin(0));
    m_screen = WM_CreateWindow(0, 0, kXSize, kYSize, WM_CF_SHOW, paintWhite, 0);
    activeScreen = m_screen;
    GUI_Exec();
}

void ControlScreenTest::TearDown() {
    activeScreen = 0;
    Application = nullptr;
    WM_DeleteWindow(m_screen);
    skin_testReset();
    GUI_Exit();
    vmLang_testReset();
    vmhHotlinkRequests.addDisplayGroupHotlink = vmh_defaultHotlinkRequests().addDisplayGroupHotlink;
    vmhHotlinkRequests.remDisplayGroupHotlink = vmh_defaultHotlinkRequests().remDisplayGroupHotlink;
    UiVmTest::TearDown();
}

const sQorWidget* ControlScreenTest::row(int32_t id) {
    const sQorScreen* screen = nullptr;
    if (findScreenByID(kControlScreen, &screen, nullptr) != 0) {
        return nullptr;
    }
    for (int i = 0; i < screen->numOfWidgets; i++) {
        if (screen->widgets[i].ID == id) {
            return &screen->widgets[i];
        }
    }
    return nullptr;
}

void ControlScreenTest::advance(int ms) {
    GUITestPort_Advance(ms);
    GUI_Exec();
}
