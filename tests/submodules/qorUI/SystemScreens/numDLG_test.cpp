// The keypad dialog driven by touches from the kit's idle hook (the test
// port's clock advances with every modal pass), on a keypad layout built
// here. The control registry has no button and text factories yet, so the
// rows become kit buttons and texts through the stand-in at the end.
#include "BUTTON.h"
#include "GUITestPort.h"
#include "GUI_TOUCH.h"
#include "TEXT.h"
#include "bsp.h"
#include "numDLG.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "systemscreens.h"
#include "uiutils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kXSize = 480, kYSize = 272;
enum : int32_t {
    ID_DIGIT_0 = 0x1001,
    ID_POINT = 0x100B,
    ID_SIGN = 0x100C,
    ID_BACKSPACE = 0x100D,
    ID_ENTRY = 0x100E,
    ID_CANCEL = 0x1012,
    ID_OK = 0x1014,
    ID_TITLE = 0x1015,
};
// Passes a held backspace needs to reach 600 ms (10 ms and more each).
constexpr int kLongHold = 70;

sQorWidget row(eWidgetType type, int x, int y, int w, int h, int32_t id) {
    sQorWidget r{};
    r.type = type;
    r.xPos = static_cast<int16_t>(x);
    r.yPos = static_cast<int16_t>(y);
    r.xSize = static_cast<uint16_t>(w);
    r.ySize = static_cast<uint16_t>(h);
    r.ID = id;
    return r;
}

std::vector<sQorWidget> keypadRows() {
    std::vector<sQorWidget> rows = {
        row(OBJ_BUTTON, 0, 10, 105, 60, ID_TITLE),      row(OBJ_BUTTON, 328, 1, 44, 41, ID_CANCEL),
        row(OBJ_TEXT, 25, 88, 64, 25, ID_ENTRY),        row(OBJ_BUTTON, 310, 178, 60, 60, ID_OK),
        row(OBJ_BUTTON, 70, 180, 55, 55, ID_BACKSPACE), row(OBJ_BUTTON, 130, 180, 55, 55, ID_POINT),
        row(OBJ_BUTTON, 190, 180, 55, 55, ID_DIGIT_0),  row(OBJ_BUTTON, 250, 180, 55, 55, ID_SIGN),
    };
    for (int n = 1; n <= 9; ++n) {
        rows.push_back(row(OBJ_BUTTON, 130 + 60 * ((n - 1) % 3), 15 + 55 * ((n - 1) / 3), 55, 55,
                           ID_DIGIT_0 + n));
    }
    return rows;
}

// One touch of the script: the key and how many passes it stays pressed.
struct Touch {
    int32_t id;
    int hold;
};

int g_clicks = 0;
int countClicks(uint8_t cmd, uint32_t) {
    if (cmd == PIEZO_MODE_CLICK) {
        g_clicks++;
    }
    return 1;
}

class NumDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GUITestPort_SetTime(0);
        ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
        m_rows = keypadRows();
        m_rowsPtr = m_rows.data();
        m_count = static_cast<uint8_t>(m_rows.size());
        m_dialog = {{75, 10, 375, 256}, 1, &m_count, &m_rowsPtr, 0, nullptr};
        m_app.dialogs.numDlgInfo = &m_dialog;
        m_saved = Application;
        Application = &m_app;
        activeScreen = 0; // the desktop
        uiutils_piezoIoctl = countClicks;
        g_clicks = 0;
    }
    void TearDown() override {
        GUITestPort_SetIdleHook(nullptr);
        uiutils_piezoIoctl = PIEZO_Ioctl;
        Application = m_saved;
        GUI_Exit();
    }

    // Plays the touches, then leaves the dialog running (a script must end
    // it); shownAfter collects the entry after each touch.
    int run(const char* title, VariableType type, const void* min, const void* max,
            const void* step, char* result, uint8_t decimals, uint8_t mode,
            const std::vector<Touch>& touches) {
        size_t next = 0;
        int held = -1;
        m_shown.clear();
        GUITestPort_SetIdleHook([&] {
            const WM_HWIN dialog = WM_GetModal();
            if (dialog == 0) {
                return;
            }
            if (m_shown.empty()) {
                m_shown.push_back(entryText(dialog));
            }
            if (held >= 0) {
                if (++held > touches[next].hold) {
                    GUI_TOUCH_StoreState(-1, -1);
                    held = -1;
                    next++;
                    m_pendingText = true;
                }
                return;
            }
            if (m_pendingText) {
                m_shown.push_back(entryText(dialog));
                m_pendingText = false;
            }
            if (next >= touches.size()) {
                return;
            }
            const WM_HWIN key = WM_GetDialogItem(dialog, touches[next].id);
            if (key == 0) {
                WM_DeleteWindow(dialog); // a script naming no key deletes the dialog
                return;
            }
            GUI_TOUCH_StoreState(WM_GetWindowOrgX(key) + 5, WM_GetWindowOrgY(key) + 5);
            held = 0;
        });
        return CreateNumDialog(title, type, min, max, step, result, nullptr, decimals, mode);
    }
    static std::string entryText(WM_HWIN dialog) {
        char text[64] = {};
        TEXT_GetText(WM_GetDialogItem(dialog, ID_ENTRY), text, sizeof(text));
        return text;
    }

    std::vector<sQorWidget> m_rows;
    const sQorWidget* m_rowsPtr = nullptr;
    uint8_t m_count = 0;
    sDialog m_dialog{};
    sQorApp m_app{};
    const sQorApp* m_saved = nullptr;
    std::vector<std::string> m_shown; // the entry at the start and after each touch
    bool m_pendingText = false;
};

Touch tap(int32_t id) { return {id, 1}; }
Touch digit(int n) { return tap(ID_DIGIT_0 + n); }

TEST_F(NumDialogTest, HalfDegreesComeBackAsRawBytes) {
    const uint8_t min = 20, max = 60, step = 1;
    char result[25] = "21.5";
    EXPECT_EQ(0, run("t", VMT_WPTEMP, &min, &max, &step, result, 1, NUMDLG_NORMAL, {tap(ID_OK)}));
    EXPECT_STREQ("043", result);
    EXPECT_EQ("21,5", m_shown.front());
}

TEST_F(NumDialogTest, HiddenEntryShowsStarsAndIsWipedAfterwards) {
    const uint32_t min = 0, max = 99999999, step = 1;
    char result[50] = {};
    EXPECT_EQ(0, run("t", VMT_UDINT, &min, &max, &step, result, 0, NUMDLG_HIDDEN,
                     {digit(1), digit(2), digit(3), tap(ID_OK)}));
    EXPECT_STREQ("123", result);
    ASSERT_GE(m_shown.size(), 4u);
    EXPECT_EQ("***", m_shown[3]);
    EXPECT_EQ(1, numDlg_testEntriesWiped());
}

TEST_F(NumDialogTest, SignKeyTogglesBetweenMinusAndBlank) {
    const int16_t min = -100, max = 100, step = 1;
    char result[25] = "5";
    EXPECT_EQ(0, run("t", VMT_INT, &min, &max, &step, result, 0, NUMDLG_NORMAL,
                     {tap(ID_SIGN), tap(ID_SIGN), tap(ID_OK)}));
    ASSERT_GE(m_shown.size(), 3u);
    EXPECT_EQ("-5", m_shown[1]);
    EXPECT_EQ(" 5", m_shown[2]);
    EXPECT_STREQ(" 5", result);
}

TEST_F(NumDialogTest, LongEntriesStopAtTwentyDigits) {
    const uint64_t min = 0, max = UINT64_MAX, step = 1;
    char result[25] = {};
    std::vector<Touch> touches(21, digit(1));
    touches.push_back(tap(ID_CANCEL));
    EXPECT_EQ(-1, run("t", VMT_ULINT, &min, &max, &step, result, 0, NUMDLG_NORMAL, touches));
    EXPECT_EQ(20u, m_shown[21].size());
    EXPECT_STREQ("", result) << "a cancel leaves the caller's text";
}

TEST_F(NumDialogTest, HeldBackspaceClearsAndShortOneOnEmptyEntryIsSilent) {
    const int16_t min = 0, max = 1000, step = 1;
    char result[25] = "123";
    EXPECT_EQ(-1, run("t", VMT_INT, &min, &max, &step, result, 0, NUMDLG_NORMAL,
                      {{ID_BACKSPACE, kLongHold}, tap(ID_BACKSPACE), tap(ID_CANCEL)}));
    ASSERT_GE(m_shown.size(), 3u);
    EXPECT_EQ("", m_shown[1]);
    EXPECT_EQ(2, g_clicks) << "one for the clearing, one for the cancel";
}

TEST_F(NumDialogTest, CancelAndDeletionAnswerMinusOne) {
    const int16_t min = 0, max = 1000, step = 1;
    char result[25] = "7";
    EXPECT_EQ(-1, run("t", VMT_INT, &min, &max, &step, result, 0, NUMDLG_NORMAL, {tap(ID_CANCEL)}));
    EXPECT_EQ(-1, run("t", VMT_INT, &min, &max, &step, result, 0, NUMDLG_NORMAL, {tap(0x0999)}));
    EXPECT_STREQ("7", result);
}

TEST_F(NumDialogTest, CallerTextIsCutToTheEntryBuffer) {
    const uint64_t min = 0, max = UINT64_MAX, step = 0;
    char result[40] = "123456789012345678901234567890";
    EXPECT_EQ(-1,
              run("t", VMT_ULINT, &min, &max, &step, result, 0, NUMDLG_NORMAL, {tap(ID_CANCEL)}));
    EXPECT_EQ(24u, m_shown.front().size());
}

TEST_F(NumDialogTest, OpeningFailsWithoutLimitsLayoutOrResult) {
    const int16_t limit = 100;
    char result[25] = "5";
    EXPECT_EQ(-1, run("t", VMT_INT, &limit, &limit, nullptr, result, 0, NUMDLG_NORMAL, {}));
    EXPECT_EQ(0, WM_GetModal());
    EXPECT_EQ(-1, CreateNumDialog("t", VMT_INT, &limit, &limit, &limit, nullptr, nullptr, 0, 0));
    m_app.dialogs.numDlgInfo = nullptr;
    EXPECT_EQ(-1, CreateNumDialog("t", VMT_INT, &limit, &limit, &limit, result, nullptr, 0, 0));
}

} // namespace

// Stand-in for the button and text factories the control registry lacks.
extern "C" void __wrap__Z21createWidgetsInWindowPK10sQorWidgetiii(const sQorWidget* widgets,
                                                                  int count, GUI_HWIN parent, int) {
    for (int i = 0; i < count; ++i) {
        const sQorWidget& w = widgets[i];
        if (w.type == OBJ_TEXT) {
            TEXT_CreateEx(w.xPos, w.yPos, w.xSize, w.ySize, parent, WM_CF_SHOW, 0, w.ID, "");
        } else {
            BUTTON_CreateEx(w.xPos, w.yPos, w.xSize, w.ySize, parent, WM_CF_SHOW, 0, w.ID);
        }
    }
}
