/*
 * Plays a list of steps against whichever dialog is modal, one action per idle pass, while the
 * call that opened the dialog blocks the test. A test hands over the steps with script() before
 * opening the dialog; onIdle() then walks them by m_next. A tap takes two passes, a press and a
 * release.
 */
#include "DialogScript.h"

#include "BUTTON.h"
#include "GUI_TOUCH.h"
#include "TEXT.h"

namespace dlgscript {

namespace {
// Passes a dialog may go on after the script's last step.
constexpr int kMaxIdleAfterScript = 200;
constexpr int32_t kDeleteId = -2;
constexpr int32_t kWaitId = -3;
} // namespace

Step deleteWindow() { return {kDeleteId, nullptr}; }
Step wait(int passes) { return {kWaitId, nullptr, passes}; }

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

void Layout::build(GUI_RECT rect, uint8_t numData, const void* data) {
    pointers.clear();
    counts.clear();
    for (const auto& v : variants) {
        pointers.push_back(v.empty() ? nullptr : v.data());
        counts.push_back(static_cast<uint8_t>(v.size()));
    }
    // The dialog points into counts and pointers, and those point into variants, so build() must
    // run again after the variants change or the layout is copied.
    dialog = {rect, static_cast<uint8_t>(variants.size()), counts.data(), pointers.data(), numData,
              data};
}

void DialogTest::SetUp() {
    KeypadTest::SetUp();
    // Replaces the hook that the base SetUp has just installed, so this must come second.
    GUITestPort_SetIdleHook([this] { onIdle(); });
}

void DialogTest::TearDown() { KeypadTest::TearDown(); }

void DialogTest::script(std::vector<Step> steps) {
    m_steps = std::move(steps);
    m_next = 0;
    m_held = -1;
    m_idle = 0;
}

bool DialogTest::enabled(WM_HWIN dialog, int32_t id) {
    const WM_HWIN h = WM_GetDialogItem(dialog, id);
    return h != 0 && WM_IsEnabled(h) != 0;
}

std::string DialogTest::text(WM_HWIN dialog, int32_t id) {
    const WM_HWIN h = WM_GetDialogItem(dialog, id);
    char buffer[128] = {};
    // An empty or failed text read falls through to the button read, so one call serves both kinds
    // of control.
    if (h != 0 && TEXT_GetText(h, buffer, sizeof(buffer)) >= 0 && buffer[0] != '\0') {
        return buffer;
    }
    if (h != 0) {
        BUTTON_GetText(h, buffer, sizeof(buffer));
    }
    return buffer;
}

void DialogTest::onIdle() {
    const WM_HWIN dialog = WM_GetModal();
    if (dialog == 0) {
        return;
    }
    if (m_held >= 0) {
        GUI_TOUCH_StoreState(-1, -1);
        m_held = -1;
        m_next++;
        return;
    }
    if (m_next >= m_steps.size()) {
        // A dialog the script did not end is deleted, so the test fails
        // instead of hanging.
        if (++m_idle > kMaxIdleAfterScript) {
            WM_DeleteWindow(dialog);
        }
        return;
    }
    Step& step = m_steps[m_next];
    if (step.act) {
        // Advanced before the call, since act may open a nested dialog whose passes come back into
        // onIdle().
        m_next++;
        step.act(dialog);
        return;
    }
    if (step.id == kWaitId) {
        // wait(3) counts 2, 1, 0 over three passes, and the next step runs on the fourth.
        if (--step.passes <= 0) {
            m_next++;
        }
        return;
    }
    if (step.id == kDeleteId) {
        m_next++;
        WM_DeleteWindow(dialog);
        return;
    }
    const WM_HWIN key = WM_GetDialogItem(dialog, step.id);
    if (key == 0) {
        ADD_FAILURE() << "no control " << step.id << " in dialog " << WM_GetId(dialog);
        WM_DeleteWindow(dialog);
        return;
    }
    GUI_TOUCH_StoreState(WM_GetWindowOrgX(key) + 5, WM_GetWindowOrgY(key) + 5);
    m_held = 0;
}

} // namespace dlgscript
