#include "KeypadScript.h"

#include "BUTTON.h"
#include "GUI_TOUCH.h"
#include "TEXT.h"
#include "bsp.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "uiutils.h"

namespace keypad {

namespace {

constexpr int kXSize = 480, kYSize = 272;
// Passes a dialog may go on after the script's last touch.
constexpr int kMaxIdleAfterScript = 200;
int g_clicks = 0;

int countClicks(uint8_t cmd, uint32_t) {
    if (cmd == PIEZO_MODE_CLICK) {
        g_clicks++;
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
    };
    for (int n = 1; n <= 9; ++n) {
        rows.push_back(row(OBJ_BUTTON, 130 + 60 * ((n - 1) % 3), 15 + 55 * ((n - 1) / 3), 55, 55,
                           ID_DIGIT_0 + n));
    }
    return rows;
}

std::string entryText(WM_HWIN dialog) {
    char text[64] = {};
    TEXT_GetText(WM_GetDialogItem(dialog, ID_ENTRY), text, sizeof(text));
    return text;
}

} // namespace

void KeypadTest::SetUp() {
    GUITestPort_SetTime(0);
    ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
    m_rows = keypadRows();
    m_rowsPtr = m_rows.data();
    m_count = static_cast<uint8_t>(m_rows.size());
    m_dialog = {{75, 10, 375, 256}, 1, &m_count, &m_rowsPtr, 0, nullptr};
    m_saved = Application;
    if (m_saved != nullptr) {
        m_app = *m_saved;
    }
    m_app.dialogs.numDlgInfo = &m_dialog;
    Application = &m_app;
    activeScreen = 0; // the desktop
    uiutils_piezoIoctl = countClicks;
    g_clicks = 0;
    GUITestPort_SetIdleHook([this] { onIdle(); });
}

void KeypadTest::TearDown() {
    GUITestPort_SetIdleHook(nullptr);
    uiutils_piezoIoctl = PIEZO_Ioctl;
    Application = m_saved;
    GUI_Exit();
}

void KeypadTest::play(std::vector<Touch> touches) {
    m_touches = std::move(touches);
    m_next = 0;
    m_held = -1;
    m_pendingText = false;
    m_idleAfterScript = 0;
    m_shown.clear();
}

int KeypadTest::clicks() { return g_clicks; }

void KeypadTest::onIdle() {
    const WM_HWIN dialog = WM_GetModal();
    if (dialog == 0) {
        return;
    }
    if (m_shown.empty()) {
        m_shown.push_back(entryText(dialog));
    }
    if (m_held >= 0) {
        if (++m_held > m_touches[m_next].hold) {
            GUI_TOUCH_StoreState(-1, -1);
            m_held = -1;
            m_next++;
            m_pendingText = true;
        }
        return;
    }
    if (m_pendingText) {
        m_shown.push_back(entryText(dialog));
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
    if (key == 0) {
        WM_DeleteWindow(dialog);
        return;
    }
    GUI_TOUCH_StoreState(WM_GetWindowOrgX(key) + 5, WM_GetWindowOrgY(key) + 5);
    m_held = 0;
}

} // namespace keypad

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
