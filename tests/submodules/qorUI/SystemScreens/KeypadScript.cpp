#include "KeypadScript.h"

#include "BUTTON.h"
#include "GUI_TOUCH.h"
#include "TEXT.h"
#include "bsp.h"
#include "controls.h"
#include "qorUIMain.h"
#include "screenBuilder.h"
#include "showScreen.h"
#include "txtDLG.h"
#include "uiutils.h"
#include "eventDisplayFactory.h"
#include "vmListFactory.h"

#include <array>

namespace keypad {

namespace {

constexpr int kXSize = 480, kYSize = 272;
// Passes a dialog may go on after the script's last touch.
constexpr int kMaxIdleAfterScript = 200;
// The counters live outside the fixture because the piezo hook is a plain function without an
// object. SetUp zeroes them for each test.
int g_clicks = 0;
int g_screams = 0;

int countClicks(uint8_t cmd, uint32_t) {
    if (cmd == PIEZO_MODE_CLICK) {
        g_clicks++;
    } else if (cmd == PIEZO_MODE_TONE) {
        g_screams++;
    }
    return 1;
}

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

// The shipped keypad's positions.
std::vector<sQorWidget> keypadRows() {
    std::vector<sQorWidget> rows = {
        row(OBJ_BUTTON, 0, 10, 105, 60, ID_TITLE),      row(OBJ_BUTTON, 328, 1, 44, 41, ID_CANCEL),
        row(OBJ_TEXT, 25, 88, 64, 25, ID_ENTRY),        row(OBJ_BUTTON, 310, 178, 60, 60, ID_OK),
        row(OBJ_BUTTON, 70, 180, 55, 55, ID_BACKSPACE), row(OBJ_BUTTON, 130, 180, 55, 55, ID_POINT),
        row(OBJ_BUTTON, 190, 180, 55, 55, ID_DIGIT_0),  row(OBJ_BUTTON, 250, 180, 55, 55, ID_SIGN),
        row(OBJ_BUTTON, 10, 120, 55, 55, ID_HELP),
    };
    for (int n = 1; n <= 9; ++n) {
        // The digits fill three columns 60 apart and three rows 55 apart. Digit 5 has column 1 and
        // row 1, so it lands at x 190, y 70.
        rows.push_back(row(OBJ_BUTTON, 130 + 60 * ((n - 1) % 3), 15 + 55 * ((n - 1) / 3), 55, 55,
                           ID_DIGIT_0 + n));
    }
    return rows;
}

// The keyboard's rows: the shipped positions and a layout-switch key.
std::vector<sQorWidget> keyboardRows() {
    std::vector<sQorWidget> rows = {
        row(OBJ_BUTTON, 0, 0, 480, 35, ID_TXT_TITLE),
        row(OBJ_BUTTON, 443, 1, 37, 38, ID_TXT_CANCEL),
        row(OBJ_BUTTON, 394, 211, 68, 60, ID_TXT_OK),
        row(OBJ_TEXT, 65, 35, 350, 35, ID_TXT_ENTRY),
        row(OBJ_BUTTON, 29, 219, 60, 48, ID_TXT_DELETE),
        row(OBJ_BUTTON, 401, 160, 61, 45, ID_TXT_GROUP),
        row(OBJ_BUTTON, 10, 160, 45, 45, ID_TXT_LAYOUT),
        row(OBJ_BUTTON, 99, 218, 289, 52, ID_TXT_SPACE),
    };
    // The three rows hold 10, 9 and 7 keys, 26 in all, with ids running on from ID_TXT_KEY_0 to
    // 0x10A9. This order matches the 26 characters of a full layout string, so the first key gets
    // its first character.
    const struct { int y, x0, count; } keyRows[] = {{70, 11, 10}, {115, 33, 9}, {160, 79, 7}};
    int32_t id = ID_TXT_KEY_0;
    for (const auto& r : keyRows) {
        for (int k = 0; k < r.count; ++k) {
            rows.push_back(row(OBJ_BUTTON, r.x0 + 46 * k, r.y, 45, 45, id++));
        }
    }
    return rows;
}

// The umlauts are single bytes, so the key count of 3 is also the length of the string.
const sTxtLayout kLetters[] = {
    {static_cast<BitmapID>(0), 0, 0, 26, "qwertzuiopasdfghjklyxcvbnm"},
    {static_cast<BitmapID>(0), 0, TXTDLG_ONE_SHOT, 3, "\xE4\xF6\xFC"},
};
const sTxtLayout kDigits[] = {
    {static_cast<BitmapID>(0), 0, 0, 26, "1234567890#%&*-+/()!\"':;.?"},
};
const sTxtLayout kNoKeys[] = {{static_cast<BitmapID>(0), 0, 0, 0, ""}};
const sTxtLayoutGroup kGroups[] = {
    {static_cast<BitmapID>(0), 0, 2, kLetters},
    {static_cast<BitmapID>(0), 0, 1, kDigits},
};
// The first group has no characters and the second has 26, so a switch of group leads from an
// empty keyboard to a filled one.
const sTxtLayoutGroup kEmptyGroups[] = {
    {static_cast<BitmapID>(0), 0, 1, kNoKeys},
    {static_cast<BitmapID>(0), 0, 1, kDigits},
};
const sTxtDlgConfig kKeyboards[] = {
    {kKeyboardLanguage, 2, kGroups},
    {kEmptyKeyboardLanguage, 2, kEmptyGroups},
};

std::string entryText(WM_HWIN dialog) {
    // The window id tells the keyboard from the keypad, as the two keep their entry under
    // different ids.
    const int32_t entry =
        WM_GetId(dialog) == DLG_BASE_TEXT ? int32_t{ID_TXT_ENTRY} : int32_t{ID_ENTRY};
    char text[256] = {}; // the text dialog's entry holds up to 49 characters of UTF-8
    TEXT_GetText(WM_GetDialogItem(dialog, entry), text, sizeof(text));
    return text;
}

// Stand-ins for the button and text factories, which need rows of the
// definition: texts wrap at words, as the text factory does; a row that names
// its create flags keeps them (a key created hidden stays hidden), the tests'
// own rows name none.
GUI_HWIN standInText(const sQorWidget* w, GUI_HWIN parent) {
    const GUI_HWIN text =
        TEXT_CreateEx(w->xPos, w->yPos, w->xSize, w->ySize, parent, WM_CF_SHOW, 0, w->ID, "");
    TEXT_SetWrapMode(text, GUI_WRAPMODE_WORD);
    return text;
}
GUI_HWIN standInButton(const sQorWidget* w, GUI_HWIN parent) {
    // Zero flags mean the row names none, and the key is then created shown.
    const int flags = w->wFlags != 0 ? w->wFlags : WM_CF_SHOW;
    return BUTTON_CreateEx(w->xPos, w->yPos, w->xSize, w->ySize, parent, flags, 0, w->ID);
}
// Every kind a stand-in button but texts, the selection dialog's list
// control and the event overview's displays.
tWidgetFunction scriptFactory(int kind) {
    switch (kind) {
    case OBJ_TEXT:
        return standInText;
    case OBJ_LIST:
        return createVMList;
    case OBJ_EVENTDISPLAY:
        return createEventDisplay;
    default:
        return standInButton;
    }
}
// Filled for each kind below OBJ_NUM_TYPES, so a lookup by kind finds a function and no null
// entry.
const std::array<tWidgetFunction, OBJ_NUM_TYPES> kScriptFactories = [] {
    std::array<tWidgetFunction, OBJ_NUM_TYPES> table{};
    for (int kind = 0; kind < OBJ_NUM_TYPES; ++kind) {
        table[static_cast<size_t>(kind)] = scriptFactory(kind);
    }
    return table;
}();

} // namespace

void KeypadTest::SetUp() {
    GUITestPort_SetTime(0);
    ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
    m_rows = keypadRows();
    m_rowsPtr = m_rows.data();
    m_count = static_cast<uint8_t>(m_rows.size());
    // The dialog keeps the addresses of m_count and m_rowsPtr, not copies. m_rows must keep its
    // size while the dialog is in use, or m_rowsPtr would point at freed rows.
    m_dialog = {{75, 10, 375, 256}, 1, &m_count, &m_rowsPtr, 0, nullptr};
    m_saved = Application;
    // The copy keeps the rest of the definition, so just the two dialogs differ from it. Without a
    // definition m_app stays as it was initialised.
    if (m_saved != nullptr) {
        m_app = *m_saved;
    }
    m_app.dialogs.numDlgInfo = &m_dialog;
    m_txtRows = keyboardRows();
    m_txtRowsPtr = m_txtRows.data();
    m_txtCount = static_cast<uint8_t>(m_txtRows.size());
    m_txtDialog = {{0, 0, 480, 272}, 1, &m_txtCount, &m_txtRowsPtr, 2, kKeyboards};
    m_app.dialogs.textDlgInfo = &m_txtDialog;
    Application = &m_app;
    activeScreen = 0; // the desktop
    uiutils_piezoIoctl = countClicks;
    screenBuilderFactories = kScriptFactories.data();
    g_clicks = 0;
    g_screams = 0;
    GUITestPort_SetIdleHook([this] { onIdle(); });
}

void KeypadTest::TearDown() {
    // The hook calls into this fixture and reads its members, so it is taken out first.
    GUITestPort_SetIdleHook(nullptr);
    uiutils_piezoIoctl = PIEZO_Ioctl;
    screenBuilderFactories = factories;
    Application = m_saved;
    GUI_Exit();
}

void KeypadTest::play(std::vector<Touch> touches) {
    m_touches = std::move(touches);
    m_next = 0;
    m_held = -1;
    m_pendingText = false;
    m_idleAfterScript = 0;
    // An empty m_shown also tells onIdle() that the starting state has yet to be recorded.
    m_shown.clear();
    m_titles.clear();
    m_states.clear();
}

void KeypadTest::snap(WM_HWIN dialog) {
    const std::string text = entryText(dialog);
    m_shown.push_back(text);
    char title[256] = {};
    BUTTON_GetText(WM_GetDialogItem(dialog, WM_GetId(dialog) == DLG_BASE_TEXT
                                                ? int32_t{ID_TXT_TITLE}
                                                : int32_t{ID_TITLE}),
                   title, sizeof(title));
    m_titles.emplace_back(title);
    // Key states are recorded for the keyboard alone, so m_states stays empty on a keypad while
    // m_shown and m_titles grow with each snapshot.
    if (WM_GetId(dialog) == DLG_BASE_TEXT) {
        m_states.push_back({text, WM_IsEnabled(WM_GetDialogItem(dialog, ID_TXT_OK)) != 0,
                            WM_IsEnabled(WM_GetDialogItem(dialog, ID_TXT_KEY_0)) != 0});
    }
}

int KeypadTest::clicks() { return g_clicks; }
int KeypadTest::screams() { return g_screams; }

void KeypadTest::onIdle() {
    const WM_HWIN dialog = WM_GetModal();
    if (dialog == 0) {
        return;
    }
    // Runs before the first touch, so shown()[0] is the initial entry and shown()[1] follows the
    // first touch, provided a dialog is still modal then.
    if (m_shown.empty()) {
        snap(dialog);
    }
    if (m_held >= 0) {
        // The press pass sets m_held to 0. With hold 1 the next pass counts 1 and keeps the key
        // down, and the one after counts 2 and releases it. kLongHold releases on the 71st pass
        // after the press.
        if (++m_held > m_touches[m_next].hold) {
            GUI_TOUCH_StoreState(-1, -1);
            m_held = -1;
            m_next++;
            m_pendingText = true;
        }
        return;
    }
    // The snapshot waits for the pass after the release, so that the dialog can handle the release
    // before its texts are read.
    if (m_pendingText) {
        snap(dialog);
        m_pendingText = false;
    }
    if (m_next >= m_touches.size()) {
        // A dialog the script did not end (a disabled key) is deleted, so
        // the test fails instead of hanging.
        if (++m_idleAfterScript > kMaxIdleAfterScript) {
            WM_DeleteWindow(dialog);
        }
        return;
    }
    const WM_HWIN key = WM_GetDialogItem(dialog, m_touches[m_next].id);
    // ID_DELETE_WINDOW ends up here because no control has that id. m_next stays put, so a dialog
    // left underneath is looked up with the same id on the next pass.
    if (key == 0) {
        WM_DeleteWindow(dialog);
        return;
    }
    // Touches 5 pixels inside the key's top left corner, in screen coordinates.
    GUI_TOUCH_StoreState(WM_GetWindowOrgX(key) + 5, WM_GetWindowOrgY(key) + 5);
    m_held = 0;
}

} // namespace keypad
