// The login action: the user level of the password entered on the hidden keypad.

#include "vmActions.h"

#include "numDLG.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <cstdio>
#include <cstring>

namespace {

// The password variables (0, 89, 1, 1..7); variable n grants level n.
constexpr uint8_t kUserGroup = 89;
constexpr uint8_t kPasswordFunction = 1;
// Both the number of password variables and the highest level that can be granted.
constexpr uint16_t kPasswords = 7;
// Upper limit given to the keypad: eight digits.
constexpr uint32_t kLongestCode = 99999999;
// The entry buffer of the login keypad.
constexpr size_t kCodeBytes = 50;

// The highest level whose active password equals code; 0 when none does.
uint16_t levelOfCode(const char* code) {
    // An empty entry must not reach the comparison, where it would equal an empty stored password.
    if (code[0] == '\0') {
        return 0;
    }
    // Runs downwards so that the higher level wins when two share a password: the same code on 3
    // and 5 gives 5. The comparison is of text, so 0123 and 123 differ.
    for (uint16_t level = kPasswords; level >= 1; --level) {
        uint8_t active = 0;
        char stored[UI_VALUE_TEXT_SIZE] = {};
        const bool matches =
            getVMInfo(0, kUserGroup, kPasswordFunction, level, Active, &active) == 0 &&
            active != 0 &&
            getVMValueAsString(0, kUserGroup, kPasswordFunction, level, stored) == 0 &&
            std::strcmp(stored, code) == 0;
        // The comparison is finished by now, so the stored password is wiped on each pass, whether
        // it matched or not.
        explicit_bzero(stored, sizeof(stored));
        if (matches) {
            return level;
        }
    }
    return 0;
}

} // namespace

int ca_inputuserlevel_prepare(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**,
                              GUI_HWIN) {
    const auto* args = static_cast<const sInputUserlevelInfo*>(arg);
    return args != nullptr && args->targetDap != nullptr ? 0 : -1;
}

int ca_inputuserlevel_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    const auto* args = static_cast<const sInputUserlevelInfo*>(arg);
    if (args == nullptr || args->targetDap == nullptr) {
        return -1;
    }
    char title[UI_VALUE_TEXT_SIZE] = {}; // 8-bit: the keypad converts it
    // A missing title does not stop the login; the keypad then opens with an empty one.
    if (ui_getLDText(getActLang(), args->titleStrId, title, sizeof(title)) != 0) {
        title[0] = '\0';
    }
    static const uint32_t kNone = 0;
    static const uint32_t kMax = kLongestCode;
    static const uint32_t kStep = 1;
    char code[kCodeBytes] = {};
    const int answer =
        CreateNumDialog(title, VMT_UDINT, &kNone, &kMax, &kStep, code, nullptr, 0, NUMDLG_HIDDEN);
    // The code has to be looked up before the wipe below, which also runs when the entry was
    // cancelled.
    const uint16_t level = answer == 0 ? levelOfCode(code) : 0;
    explicit_bzero(code, sizeof(code));
    // Cancelling leaves the target's level alone. A wrong code does not: it goes on with level 0,
    // which is written like any other, and the action still succeeds.
    if (answer != 0) {
        return -1;
    }
    // Room for the single digit of levels 0 to 7 and its terminator.
    char text[4] = {};
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(level));
    const tDAP& dap = *args->targetDap;
    return setVMValueAsString(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, text,
                              nullptr) < 0
               ? -1
               : 1;
}
