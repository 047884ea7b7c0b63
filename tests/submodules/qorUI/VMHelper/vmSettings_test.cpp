// The display settings: language and skin switches in the UI task (the
// switch functions answered by the test), their error boxes, the piezo
// settings and the initial names of remote panels.

#include "PreferenceVars.h"
#include "UiHarness.h"
#include "VmHookRecorder.h"
#include "bsp.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "skinHelper.h"
#include "systemDialogs.h"
#include "systemscreens.h"
#include "uiProbe.h"
#include "uiutils.h"
#include "vmHooks.h"
#include "vmInterface.h"
#include "vmSettings.h"
#include "vmlang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the display settings by writing preferences and checks what comes out through replacement
// functions. Error boxes, piezo commands and requested switch indices land in file-level lists,
// which the base fixture clears before a test so that its checks see only its own entries. The
// switch tests run the UI through a harness: a written preference takes effect only when the loop
// runs, so pump() comes between a write and its checks. The piezo tests need no UI and hand the
// changed address straight to the settings callback.
std::vector<std::string> g_boxes;

} // namespace

namespace {

// The error box: records its text and answers at once (in place of the kit's
// modal box).
int answerErrorBox(const char* caption, const char* text, const char* button, const char*, int) {
    EXPECT_STREQ("Error", caption);
    EXPECT_STREQ("OK", button);
    g_boxes.emplace_back(text);
    return 0;
}

} // namespace

namespace {

constexpr uint8_t kOtherScreen = 13;

using Piezo = std::vector<std::pair<uint8_t, uint32_t>>;
Piezo g_piezo;
int recordPiezo(uint8_t cmd, uint32_t arg) {
    g_piezo.emplace_back(cmd, arg);
    return 1;
}

// What fakeSwitch answers: 1 and 2 each lead to an error box and a restored index, while 9 leads
// to neither.
int g_switchAnswer = 0;
std::vector<uint8_t> g_switches;
int fakeSwitch(uint8_t index) {
    g_switches.push_back(index);
    return g_switchAnswer;
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_boxes.clear();
        g_piezo.clear();
        g_switches.clear();
        uiutils_piezoIoctl = recordPiezo;
        uiProbe_setMessageBox(answerErrorBox);
    }
    void TearDown() override {
        // Puts the board's own function back, so the recorder does not stay installed after the
        // test.
        uiutils_piezoIoctl = PIEZO_Ioctl;
        uiProbe_setMessageBox(nullptr);
    }
};

// ---------------------------------------------------------------------------
// Language and skin in the UI task
// ---------------------------------------------------------------------------

class SwitchTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_EQ(0, ui.startUi());
        ui.pump();
        showScreen(kOtherScreen);
        ui.pump();
        // Replaced only after the start and the screen change, so a switch requested during those
        // steps does not show up in g_switches.
        uiServices.setLang = fakeSwitch;
        uiServices.setSkin = fakeSwitch;
    }
    // activeScreenIndex is a position in the screens table, not an ID, so the ID has to be looked
    // up before it is compared with kOtherScreen.
    static uint8_t shownScreen() { return Application->screens[activeScreenIndex].screenID; }

    UiHarness ui;
};

struct SwitchCase {
    uint8_t variable; // 0 language, 1 skin
    uint8_t index;
    int answer;
    // Also decides the expected preference: with a text the active index must be back, with null
    // the failed index stays.
    const char* box; // null: none
};

// Traced for the first case: the language preference becomes 7, the pump calls fakeSwitch(7),
// which answers 1, the preference reads the old index again and the box names lang7.lng. The shown
// screen must survive every failure.
TEST_F(SwitchTest, FailedSwitchRestoresTheIndexAndTellsTheOperator) {
    const SwitchCase cases[] = {
        {0, 7, 1, "Language-File \"lang7.lng\" not found."},
        {0, 3, 2, "Wrong Version in Language-File \"lang3.lng\"."},
        {1, 5, 1, "Skin-File \"skin5.skn\" not found."},
        {1, 4, 2, "Wrong Version in Skin-File \"skin4.skn\"."},
        {0, 3, 9, nullptr}, // another failure: nothing written back, no box
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.index);
        // Read before the write, as the value that a failed switch has to bring back.
        const uint8_t active = c.variable == 0 ? currentLangIndex : currentSkinIndex;
        g_boxes.clear();
        g_switches.clear();
        g_switchAnswer = c.answer;
        setPreference<uint8_t>(0, c.variable, c.index); // raises the flag on this task
        ui.pump();
        EXPECT_EQ(std::vector<uint8_t>{c.index}, g_switches);
        EXPECT_EQ(c.box != nullptr ? active : c.index, getPreferenceByte(0, c.variable));
        EXPECT_EQ(c.box != nullptr ? std::vector<std::string>{c.box} : std::vector<std::string>{},
                  g_boxes);
        EXPECT_EQ(kOtherScreen, shownScreen());
        // The case answered with 9 leaves its index in the preference, so the active one is
        // written back by hand. Anything this records is dropped when the next round clears the
        // lists.
        setPreference<uint8_t>(0, c.variable, active);
        ui.pump();
    }
}

TEST_F(SwitchTest, TheActiveIndexChangesNothing) {
    setPreference<uint8_t>(0, 0, currentLangIndex);
    setPreference<uint8_t>(0, 1, currentSkinIndex);
    ui.pump();
    EXPECT_TRUE(g_switches.empty());
    EXPECT_EQ(kOtherScreen, shownScreen());
}

// A language written (as the bus would) while the picker is open waits: the
// screen under the picker stays, and the switch comes at the first loop pass
// after the picker returned.
TEST_F(SwitchTest, LanguageWrittenUnderThePickerSwitchesAfterIt) {
    // The fixture ships no picker: one of a back key in each variant.
    sQorWidget back{};
    back.type = OBJ_BUTTON;
    back.xPos = 440;
    back.xSize = 40;
    back.ySize = 35;
    back.ID = 4353;
    back.wFlags = 0x2;
    // One entry per screen variant; all three can share the widget because they need nothing
    // different.
    const sQorWidget* variants[] = {&back, &back, &back};
    uint8_t counts[] = {1, 1, 1};
    const uint8_t config[10] = {};
    // The picker is hooked into a copy, so the application definition itself stays unchanged.
    sQorApp app = *Application;
    const sDialog picker = {{0, 0, 480, 272}, 3, counts, variants, 1, config};
    app.dialogs.timeDlgInfo = &picker;
    const sQorApp* const shipped = Application;
    Application = &app;

    // Any index but the active one will do, since writing the active one requests no switch.
    const uint8_t other = currentLangIndex == 0 ? 1 : 0;
    const WM_HWIN screen = activeScreen;
    bool screenKept = false;
    // Starts with a dummy entry: finding it empty later proves that the second callback ran and
    // saw no switch.
    std::vector<uint8_t> switchesWhileOpen{99};
    const portTickType start = ui.ticks().now();
    // Both steps are scheduled beforehand because CreateTimeDialog returns only once the picker is
    // closed. The write comes 450 ticks before the close, while the picker is open.
    ui.at(start + 50, [&] { setPreference<uint8_t>(0, 0, other); });
    ui.at(start + 500, [&] {
        screenKept = activeScreen == screen;
        switchesWhileOpen = g_switches;
        // The 1 given here is the result that CreateTimeDialog returns below.
        GUI_EndDialog(WM_GetModal(), 1);
    });
    char text[11] = "0";
    EXPECT_EQ(1, CreateTimeDialog("t", VMT_DT, nullptr, nullptr, text, nullptr));
    // app and the picker are locals, so the pointer must go back before they go out of scope.
    Application = shipped;
    EXPECT_TRUE(screenKept);
    EXPECT_TRUE(switchesWhileOpen.empty());
    EXPECT_TRUE(g_switches.empty()) << "not before the next loop pass";
    ui.pump();
    EXPECT_EQ(std::vector<uint8_t>{other}, g_switches);
    setPreference<uint8_t>(0, 0, currentLangIndex);
    ui.pump();
}

// ---------------------------------------------------------------------------
// Piezo
// ---------------------------------------------------------------------------

class PiezoTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        vm_testReset();
    }
    // Takes the address by value so that a braced list can be passed. The callback gets only the
    // address and reads the value from the stored preference, so setPreference has to come first.
    static void changed(tDAP dap) { vmSettingsUpdateCb(&dap, 0, nullptr); }
};

// Five notifications give five commands: mode 1 is tone and 0 is click, the next address triggers
// a sound without any stored value, and the last two pass on the frequency and the on-time.
TEST_F(PiezoTest, SettingsReachTheBoard) {
    setPreference<uint8_t>(7, 0, 1);
    changed({0, 80, 7, 0});
    setPreference<uint8_t>(7, 0, 0);
    changed({0, 80, 7, 0});
    changed({0, 80, 7, 1});
    setPreference<uint16_t>(7, 2, 1000);
    changed({0, 80, 7, 2});
    setPreference<uint16_t>(7, 3, 8);
    changed({0, 80, 7, 3});
    EXPECT_EQ((Piezo{{PIEZO_MODE_TONE, 0},
                     {PIEZO_MODE_CLICK, 0},
                     {PIEZO_EXEC, 0},
                     {PIEZO_SETFREQ, 1000},
                     {PIEZO_SETONTIME, 8}}),
              g_piezo);

    g_piezo.clear();
    // The same setting under 81 instead of 80, or under 258 instead of 0, must not reach the
    // board.
    changed({0, 81, 7, 1});
    changed({258, 80, 7, 1});
    EXPECT_TRUE(g_piezo.empty());
}

// No on-time is written here, so the 5 in the expected list is the default. The order is mode,
// frequency, on-time.
TEST_F(PiezoTest, StoredSettingsAreAppliedAtStart) {
    setPreference<uint8_t>(7, 0, 1);
    setPreference<uint16_t>(7, 2, 2000);
    setUIDefaultVars();
    EXPECT_EQ((Piezo{{PIEZO_MODE_TONE, 0}, {PIEZO_SETFREQ, 2000}, {PIEZO_SETONTIME, 5}}), g_piezo);
}

// ---------------------------------------------------------------------------
// Initial names and the error box
// ---------------------------------------------------------------------------

std::vector<std::pair<uint16_t, std::string>> g_remoteWrites;
// Reads the value as a terminated string, so it suits text variables only.
int8_t captureMirrorSet(const tDAP* dap, const void* value, uint8_t) {
    g_remoteWrites.emplace_back(dap->UnitId, static_cast<const char*>(value));
    return 0;
}

TEST_F(SettingsTest, InitialNamesGoToConnectedRemotePanelsOnly) {
    vm_testReset();
    vmLang_installHooks();
    vmLang_testReset();
    ASSERT_EQ(0, lang_SetLang(1));
    VmHookRecorder hooks;
    // Both units count as connected, the own one too, so only the check for the own id can keep
    // 257 out of the writes.
    hooks.connectedUnits = {257, 258};
    g_vmHooks.mirror.setValue = captureMirrorSet;
    g_remoteWrites.clear();
    setMyUnitId(257);
    setLdInitDaps();
    // Global state is put back before the ASSERT below, which would leave the test at once on
    // failure.
    setMyUnitId(0);
    vmLang_testReset();
    ASSERT_EQ(1u, g_remoteWrites.size());
    EXPECT_EQ(258, g_remoteWrites[0].first);
    EXPECT_EQ("Panel 1", g_remoteWrites[0].second);
    // The own id maps to the panel's own name, which stays as it was.
    std::vector<char> own(getSizeOfType(VMT_STRING, 1) + 1, '\0');
    ASSERT_EQ(0, getVMValue(0, 0, 0, 4005, own.data()));
    EXPECT_STREQ("", own.data());
}

// The second text is 300 bytes once converted, so the limit has to fall between characters: at
// most 50 of them fit.
TEST_F(SettingsTest, ErrorBoxKeepsAtMostOneHundredBytesOfWholeCharacters) {
    const std::string ascii(150, 'a');
    const std::string latin1(150, '\xE4'); // two bytes each in UTF-8
    showMsgBox(ascii.c_str());
    showMsgBox(latin1.c_str());
    ASSERT_EQ(2u, g_boxes.size());
    EXPECT_LE(g_boxes[0].size(), 100u);
    // 99 is accepted as well, which leaves open whether the limit counts the terminator.
    EXPECT_GE(g_boxes[0].size(), 99u);
    EXPECT_LE(g_boxes[1].size(), 100u);
    // An odd length would mean that the last character was cut in half; the loop then checks each
    // pair.
    EXPECT_EQ(0u, g_boxes[1].size() % 2);
    for (size_t i = 0; i < g_boxes[1].size(); i += 2) {
        EXPECT_EQ("\xC3\xA4", g_boxes[1].substr(i, 2));
    }
}

} // namespace
