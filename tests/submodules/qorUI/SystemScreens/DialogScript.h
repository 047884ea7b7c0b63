#pragma once
// Drives the system dialogs by a script run from the kit's idle hook: each
// step taps a control of the dialog that is modal at that moment (so nested
// dialogs are reached too) or runs a check or an outside event. Layouts are
// built here from plain rows (buttons and texts, KeypadScript.cpp).

#include "KeypadScript.h"

#include <functional>
#include <vector>

namespace dlgscript {

// One step: tap id (hold passes pressed) or, with act set, run act on the
// modal dialog.
struct Step {
    int32_t id;
    std::function<void(WM_HWIN)> act;
    int passes = 0;
};
inline Step tap(int32_t id) { return {id, nullptr}; }
inline Step at(std::function<void(WM_HWIN)> act) { return {0, std::move(act)}; }
// A step that lets passes modal passes go by (the test port's clock runs).
Step wait(int passes);
// A step that deletes the modal dialog's window.
Step deleteWindow();

// A layout row.
sQorWidget row(eWidgetType type, int x, int y, int w, int h, int32_t id);

// A dialog layout of variants kept alive by the test.
struct Layout {
    std::vector<std::vector<sQorWidget>> variants;
    std::vector<const sQorWidget*> pointers;
    std::vector<uint8_t> counts;
    sDialog dialog{};
    void build(GUI_RECT rect, uint8_t numData, const void* data);
};

// The keypad test's frame (numeric and text dialogs, click counter) with
// the script player.
class DialogTest : public keypad::KeypadTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    void script(std::vector<Step> steps);
    // Whether the modal dialog's control id is enabled (false when missing).
    static bool enabled(WM_HWIN dialog, int32_t id);
    // The text of a text control or button.
    static std::string text(WM_HWIN dialog, int32_t id);

  private:
    void onIdle();
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_held = -1;
    int m_idle = 0;
};

} // namespace dlgscript
