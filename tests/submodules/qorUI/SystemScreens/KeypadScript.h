#pragma once
// Drives the keypad dialog by touches from the kit's idle hook (the test
// port's clock advances with every modal pass), on a keypad layout built
// here. The rows become kit buttons and texts (list rows list controls)
// through stand-in factories (KeypadScript.cpp).

#include "GUITestPort.h"
#include "systemscreens.h"
#include "uiDefTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keypad {

enum : int32_t {
    ID_DIGIT_0 = 0x1001,
    ID_POINT = 0x100B,
    ID_SIGN = 0x100C,
    ID_BACKSPACE = 0x100D,
    ID_ENTRY = 0x100E,
    ID_CANCEL = 0x1012,
    ID_HELP = 0x1013,
    ID_OK = 0x1014,
    ID_TITLE = 0x1015,
};
// Ids of the keyboard dialog.
enum : int32_t {
    ID_TXT_ENTRY = 0x1081,
    ID_TXT_DELETE = 0x1082,
    ID_TXT_LAYOUT = 0x1083,
    ID_TXT_GROUP = 0x1084,
    ID_TXT_CANCEL = 0x1085,
    ID_TXT_OK = 0x1087,
    ID_TXT_TITLE = 0x1088,
    ID_TXT_SPACE = 0x108F,
    ID_TXT_KEY_0 = 0x1090,
};
// Language index of the test keyboard with letters, a one-shot layout of
// umlauts and a group of digits; the next index has keys without characters.
constexpr uint8_t kKeyboardLanguage = 1;
constexpr uint8_t kEmptyKeyboardLanguage = 2;

// After a touch: the entry, whether OK and the first character key are enabled.
struct Snapshot {
    std::string entry;
    bool ok;
    bool firstKey;
};

// An id that names no key: the script deletes the dialog window instead.
constexpr int32_t ID_DELETE_WINDOW = 0x0999;
// Passes a held key needs to reach 600 ms (10 ms and more each).
constexpr int kLongHold = 70;

// One touch: the key and how many passes it stays pressed.
struct Touch {
    int32_t id;
    int hold;
};
inline Touch tap(int32_t id) { return {id, 1}; }
inline Touch digit(int n) { return tap(ID_DIGIT_0 + n); }

// A test with the keypad as the definition's numeric dialog over the
// desktop and the clicks counted.
class KeypadTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The touches the next dialog gets, in order.
    void play(std::vector<Touch> touches);
    // The entry at the dialog's start and after each touch.
    const std::vector<std::string>& shown() const { return m_shown; }
    // The keyboard's state after each touch.
    const std::vector<Snapshot>& states() const { return m_states; }
    // The dialog's title (UTF-8) at each pass.
    const std::vector<std::string>& titles() const { return m_titles; }
    static int clicks();
    // Error tones (piezoScream) since the start.
    static int screams();
    // One pass of the script; a test that looks into the dialogs as they
    // run installs its own idle hook and calls this from it.
    void onIdle();

    sQorApp m_app{};

  private:
    void snap(WM_HWIN dialog);

    std::vector<sQorWidget> m_rows;
    std::vector<sQorWidget> m_txtRows;
    const sQorWidget* m_txtRowsPtr = nullptr;
    uint8_t m_txtCount = 0;
    sDialog m_txtDialog{};
    std::vector<Snapshot> m_states;
    std::vector<std::string> m_titles;
    const sQorWidget* m_rowsPtr = nullptr;
    uint8_t m_count = 0;
    sDialog m_dialog{};
    const sQorApp* m_saved = nullptr;
    std::vector<Touch> m_touches;
    size_t m_next = 0;
    int m_held = -1;
    bool m_pendingText = false;
    int m_idleAfterScript = 0;
    std::vector<std::string> m_shown;
};

} // namespace keypad
