/*
 * Runs a modal keypad whose keys and OK button follow what may be typed next. CreateNumDialog
 * fills the one static dlg, builds the window, loads the caller's text and waits in execDialog.
 * Meanwhile the window callback turns key releases into edits of the shown text, and each edit
 * ends in checkEntry, which passes the entry to verifyInput and enables the keys from the
 * resulting mask. The text has to be saved in dlg before the controls are deleted, because
 * writeResult runs after the dialog has ended. The entry buffers are wiped once the answer has
 * been handed over.
 */
#include "numDLG.h"

#include "BUTTON.h"
#include "DIALOG.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "decimalMark.h"
#include "screenBuilder.h"
#include "systemscreens.h"
#include "uiProbe.h"
#include "uiutils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Decimal mark of the entry of an address, and of a number where the UI
// definition names no mark for the language.
constexpr char kAddressMark = '.';
constexpr char kNumberMark = ',';
// The limits' mark there: the variable manager's text form.
constexpr char kLimitMark = '.';
// An address has three marks; an octet reaches at most 255.
constexpr int kAddressMarks = 3;
constexpr unsigned kOctetAnyDigit = 24;  // up to 24 any digit may follow
constexpr unsigned kOctetLowDigits = 25; // after 25 only 0..5
constexpr uint16_t kDigitsZeroToFive = 0x3F;
constexpr unsigned kDecimalBase = 10;

// Judges an unfinished address by its last octet, since earlier ones are closed by a mark. For
// "192.168.25" there are two marks and the octet is 25, so the digits 0 to 5 and the mark are
// allowed and OK stays off. An empty entry or one ending in a mark needs a digit next.
int verifyAddress(const char* entry, sNumKeyState* state) {
    if (entry[0] == '\0') {
        state->keyMask = NUMDLG_KEYS_DIGITS;
        state->okEnabled = false;
        return 0;
    }
    int marks = 0;
    unsigned octet = 0;
    for (const char* c = entry; *c != '\0'; ++c) {
        if (*c == kAddressMark) {
            ++marks;
            octet = 0;
        } else if (octet <= kOctetLowDigits) {
            // Saturates above 25: every larger value allows no further digit.
            octet = octet * kDecimalBase + static_cast<unsigned>(*c - '0');
        }
    }
    if (entry[std::strlen(entry) - 1] == kAddressMark) {
        state->keyMask = NUMDLG_KEYS_DIGITS;
        state->okEnabled = false;
        return 0;
    }
    uint16_t mask = 0;
    // From 1 to 24 a further digit gives at most 249. After 25 a digit up to 5 gives at most 255.
    // An octet of 0 takes no further digit, which rules out leading zeros, and neither does one
    // above 25.
    if (octet >= 1 && octet <= kOctetAnyDigit) {
        mask = NUMDLG_KEYS_DIGITS;
    } else if (octet == kOctetLowDigits) {
        mask = kDigitsZeroToFive;
    }
    if (marks < kAddressMarks) {
        mask |= NUMDLG_KEY_POINT;
    }
    state->keyMask = mask;
    // Three marks with a digit after the last one make the address complete; a trailing mark has
    // already returned above.
    state->okEnabled = marks == kAddressMarks;
    return 0;
}

// The magnitude of v without overflow (also for the smallest value).
uint64_t magnitude(int64_t v) {
    // Negating in the unsigned type is defined even for INT64_MIN, where it gives 2^63; negating
    // the signed value would overflow.
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// The OK rule: a multiple of the step (a step of 0 or less: any value)
// within the limits. The 64-bit values hold the entry's signedness.
bool withinLimitsAndStep(bool isSigned, const uint64_t raw[4]) {
    // The order of raw is fixed by verifyInput: value, minimum, maximum, step.
    const uint64_t value = raw[0];
    const uint64_t min = raw[1];
    const uint64_t max = raw[2];
    const uint64_t step = raw[3];
    if (isSigned) {
        const int64_t v = static_cast<int64_t>(value);
        const int64_t s = static_cast<int64_t>(step);
        // Steps count from zero, not from the minimum: with a minimum of 3 and a step of 5, 10 is
        // accepted and 8 is not. The magnitude makes -15 a multiple of 5 just like 15.
        const bool onStep = s <= 0 || magnitude(v) % static_cast<uint64_t>(s) == 0;
        return onStep && static_cast<int64_t>(min) <= v && v <= static_cast<int64_t>(max);
    }
    const bool onStep = step == 0 || value % step == 0;
    return onStep && min <= value && value <= max;
}

// Allows digits until the decimals are used up. With one decimal, "21," still takes a digit, while
// "21,5" takes none. Once a mark is present the mark key is off, and without decimals it is not
// offered at all. Both kinds of mark are recognised, so the rule holds whichever one the keypad
// types.
uint16_t keyMaskFor(const char* entry, bool isSigned, uint8_t decimals) {
    uint16_t mask = isSigned ? NUMDLG_KEY_SIGN : 0;
    const char* mark = std::strchr(entry, kNumberMark);
    if (mark == nullptr) {
        mark = std::strchr(entry, kAddressMark);
    }
    if (mark != nullptr) {
        if (std::strlen(mark + 1) < decimals) {
            mask |= NUMDLG_KEYS_DIGITS;
        }
    } else {
        mask |= decimals > 0 ? NUMDLG_KEYS_DIGITS | NUMDLG_KEY_POINT : NUMDLG_KEYS_DIGITS;
    }
    return mask;
}

} // namespace

int verifyInput(const char* entry, VariableType type, uint8_t decimals, const void* min,
                const void* max, const void* step, sNumKeyState* state) {
    if (entry == nullptr || state == nullptr) {
        return -1;
    }
    // Handled before the limits are looked at, so an address may come with null limits and a null
    // step.
    if (type == VMT_IPV4) {
        return verifyAddress(entry, state);
    }
    if (min == nullptr || max == nullptr || step == nullptr) {
        return -1;
    }
    const bool isSigned = isSignedType(type) != 0;
    if (entry[0] == '\0') {
        state->keyMask = NUMDLG_KEYS_DIGITS | (decimals > 0 ? NUMDLG_KEY_POINT : 0) |
                         (isSigned ? NUMDLG_KEY_SIGN : 0);
        state->okEnabled = false;
        return 0;
    }
    // Working in the widest type of the same signedness lets a single comparison serve the numeric
    // types, whatever the size of the variable.
    const VariableType wide = isSigned ? VMT_LINT : VMT_ULINT;
    // The entry, the limits and the step in one 64-bit type.
    uint64_t raw[4] = {};
    const int8_t converted = convertCharPtrToValuePtr(&raw[0], entry, wide, 1, decimals);
    // A positive result means a number out of range: the check itself succeeded, so 0 is returned
    // with OK off. A negative one means the text is no number. In both cases keyMask is left as it
    // was.
    if (converted != 0) {
        state->okEnabled = false;
        return converted < 0 ? -1 : 0;
    }
    if (setValueFromValuePtr(&raw[1], wide, 0, min, type, 0) != 0 ||
        setValueFromValuePtr(&raw[2], wide, 0, max, type, 0) != 0 ||
        setValueFromValuePtr(&raw[3], wide, 1, step, type, 1) != 0) {
        state->okEnabled = false;
        return -1;
    }
    state->okEnabled = withinLimitsAndStep(isSigned, raw);
    state->keyMask = keyMaskFor(entry, isSigned, decimals);
    return 0;
}

// ---------------------------------------------------------------------------
// The keypad window
// ---------------------------------------------------------------------------

namespace {

// Control ids above the keypad's base.
constexpr int ID_DIGIT_0 = DLG_BASE_NUM + 1; // digits 0..9 follow
// The mark and the sign must directly follow the ten digits, because checkEntry adds the bit
// number to ID_DIGIT_0: bit 10 (0x400) lands on ID_POINT and bit 11 (0x800) on ID_SIGN.
constexpr int ID_POINT = DLG_BASE_NUM + 11;
constexpr int ID_SIGN = DLG_BASE_NUM + 12;
constexpr int ID_BACKSPACE = DLG_BASE_NUM + 13;
constexpr int ID_ENTRY = DLG_BASE_NUM + 14;
constexpr int ID_MIN = DLG_BASE_NUM + 15;
constexpr int ID_MAX = DLG_BASE_NUM + 16;
constexpr int ID_CANCEL = DLG_BASE_NUM + 18;
constexpr int ID_HELP = DLG_BASE_NUM + 19;
constexpr int ID_OK = DLG_BASE_NUM + 20;
constexpr int ID_TITLE = DLG_BASE_NUM + 21;
constexpr int kNumKeys = 12; // digits, mark and sign: the bits of the key mask
constexpr int kDigits = 10;
// Longest entry: 15 characters of an address, 20 digits of a number, plus
// a sign and a mark.
constexpr size_t kAddressChars = 15;
constexpr size_t kNumberChars = 20;
// Characters of an entry read as a VMT_WPTEMP value.
constexpr size_t kHalfDegreeChars = 15;
constexpr double kHalvesPerDegree = 2.0;
constexpr char kHiddenChar = '*';
const char kNoLimit[] = "---";

// State of the one keypad. In hidden mode textNumSec holds the real characters while the control
// shows stars; textNum is the copy that gets checked. The pointers min, max and step belong to the
// caller and are read again at each check, so they must stay valid until CreateNumDialog returns.
struct NumDialog {
    const sDialog* data = nullptr;
    GUI_HWIN hWin = 0;
    WM_HTIMER timer = 0;
    char textNum[NUMDLG_TEXT_SIZE] = {};
    char textNumSec[NUMDLG_TEXT_SIZE] = {};
    VariableType type = VMT_NOTYPE;
    const void* min = nullptr;
    const void* max = nullptr;
    const void* step = nullptr;
    uint8_t decimal = 0;
    uint8_t mode = NUMDLG_NORMAL;
    char point = kNumberMark;
    tNumHelpCb getHelpTextCb = nullptr;
    sNumKeyState keys{};
};

NumDialog dlg;

const GUI_WIDGET_CREATE_INFO kDialogCreate = {
    WINDOW_CreateIndirect, "numDialog", DLG_BASE_NUM, 0, 0, 0, 0, 0, 0, 0};

// Wipes the entry buffers (they may hold a password).
void wipeEntries() {
    // explicit_bzero is used because a plain memset of a buffer that is not read again may be
    // optimised away.
    explicit_bzero(dlg.textNum, sizeof(dlg.textNum));
    explicit_bzero(dlg.textNumSec, sizeof(dlg.textNumSec));
}

GUI_HWIN item(int id) { return WM_GetDialogItem(dlg.hWin, id); }

void setEnabled(int id, bool enabled) { setDialogItemEnabled(dlg.hWin, id, enabled); }

// Leaves text untouched when the layout has no entry control, so callers pass a buffer that
// already holds a valid string.
void shownText(char* text) {
    const GUI_HWIN entry = item(ID_ENTRY);
    if (entry != 0) {
        TEXT_GetText(entry, text, NUMDLG_TEXT_SIZE);
    }
}

void showText(const char* text) {
    const GUI_HWIN entry = item(ID_ENTRY);
    if (entry != 0) {
        TEXT_SetText(entry, text);
    }
}

// Must run after each change of the entry, as it alone brings the keys and OK into line with it.
// In hidden mode the real characters are checked, since the stars on screen would not pass as a
// number.
int checkEntry() {
    if (dlg.mode == NUMDLG_HIDDEN) {
        std::memcpy(dlg.textNum, dlg.textNumSec, sizeof(dlg.textNum));
    } else {
        shownText(dlg.textNum);
    }
    const int result =
        verifyInput(dlg.textNum, dlg.type, dlg.decimal, dlg.min, dlg.max, dlg.step, &dlg.keys);
    for (int key = 0; key < kNumKeys; ++key) {
        setEnabled(ID_DIGIT_0 + key, (dlg.keys.keyMask & (1u << key)) != 0);
    }
    setEnabled(ID_OK, dlg.keys.okEnabled);
    return result;
}

// The limit applies to the shown text: 20 characters for a number, plus one each for a sign and a
// mark already present, so at most 22, which fits the 25 bytes with its terminator. The click and
// the check follow even when the character is refused.
void appendChar(char c) {
    char shown[NUMDLG_TEXT_SIZE] = {};
    shownText(shown);
    size_t limit = dlg.type == VMT_IPV4 ? kAddressChars : kNumberChars;
    limit += std::strchr(shown, '-') != nullptr ? 1 : 0;
    limit += std::strchr(shown, dlg.point) != nullptr ? 1 : 0;
    const size_t length = std::strlen(shown);
    if (length < limit && length + 1 < sizeof(shown)) {
        if (dlg.mode == NUMDLG_HIDDEN) {
            // No terminator is written: the buffer was zeroed at the start, backspace puts zeros
            // back, and the bound keeps the last byte free.
            const size_t hidden = std::strlen(dlg.textNumSec);
            if (hidden + 1 < sizeof(dlg.textNumSec)) {
                dlg.textNumSec[hidden] = c;
            }
            c = kHiddenChar;
        }
        shown[length] = c;
        shown[length + 1] = '\0';
        showText(shown);
    }
    // The local copy is wiped as well, because it would otherwise remain on the stack.
    explicit_bzero(shown, sizeof(shown));
    checkEntry();
    piezoClick();
}

// Turns "5" into "-5", then " 5", then "-5" again. The minus is replaced by a space rather than
// removed, so later toggles need no shifting.
void toggleSign() {
    char shown[NUMDLG_TEXT_SIZE + 1] = {};
    shownText(shown);
    if (shown[0] == '\0' || shown[0] == ' ') {
        shown[0] = '-';
    } else if (shown[0] == '-') {
        shown[0] = ' ';
    } else {
        // Shifts the text right by one to make room for the sign; the extra byte of the buffer
        // takes the last character, which the terminator below then cuts off.
        std::memmove(shown + 1, shown, NUMDLG_TEXT_SIZE - 1);
        shown[0] = '-';
        shown[NUMDLG_TEXT_SIZE - 1] = '\0';
    }
    showText(shown);
    checkEntry();
    piezoClick();
}

void deleteTimer() { deleteDialogTimer(&dlg.timer); }

void backspaceReleased() {
    // Letting go ends the hold. After a long press has cleared the entry, the length is 0 here and
    // the release does nothing more.
    deleteTimer();
    char shown[NUMDLG_TEXT_SIZE] = {};
    shownText(shown);
    const size_t length = std::strlen(shown);
    if (length == 0) {
        return;
    }
    shown[length - 1] = '\0';
    showText(shown);
    explicit_bzero(shown, sizeof(shown));
    // Removes one hidden character for one star, so both texts keep the same length.
    if (dlg.mode == NUMDLG_HIDDEN) {
        const size_t hidden = std::strlen(dlg.textNumSec);
        if (hidden > 0) {
            dlg.textNumSec[hidden - 1] = '\0';
        }
    }
    checkEntry();
    piezoClick();
}

// Reached from the timer while backspace is still held down. The timer is deleted first, so one
// long press clears once.
void clearEntry() {
    deleteTimer();
    wipeEntries();
    showText("");
    checkEntry();
    piezoClick();
}

// Ends execDialog with result. The timer goes first, so it cannot fire for a dialog that is
// closing, and the controls are deleted while the window still exists.
void finish(int result, bool operatorAction) {
    deleteTimer();
    if (operatorAction) {
        piezoClick();
    }
    deleteScreenWidgets(dlg.data->dialogControls[0], dlg.data->numControls[0], dlg.hWin);
    GUI_EndDialog(dlg.hWin, result);
}

void onRelease(int id) {
    if (id >= ID_DIGIT_0 && id < ID_DIGIT_0 + kDigits) {
        appendChar(static_cast<char>('0' + (id - ID_DIGIT_0)));
    } else if (id == ID_POINT) {
        appendChar(dlg.point);
    } else if (id == ID_SIGN) {
        toggleSign();
    } else if (id == ID_BACKSPACE) {
        backspaceReleased();
    } else if (id == ID_CANCEL) {
        finish(-1, true);
    } else if (id == ID_OK) {
        // The shown text must be fetched before finish deletes the entry control. In hidden mode
        // this copies the stars, which does not matter because writeResult then takes textNumSec.
        shownText(dlg.textNum);
        finish(0, true);
    } else if (id == ID_HELP && dlg.getHelpTextCb != nullptr) {
        uiProbe_messageBox("Help", dlg.getHelpTextCb(), "OK", nullptr, 0);
    }
}

void onPress(int id) {
    if (id != ID_BACKSPACE) {
        return;
    }
    // Backspace acts twice: the press starts the hold timer, and the release deletes one
    // character.
    startDialogHoldTimer(dlg.hWin, &dlg.timer);
}

void numDialogCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        WM_Paint(pMsg->hWin);
        createWidgetsInWindow(dlg.data->dialogControls[0], dlg.data->numControls[0], pMsg->hWin,
                              DLG_BASE_NUM);
        return;
    case WM_NOTIFY_PARENT: {
        const int id = WM_GetId(pMsg->hWinSrc);
        if (pMsg->Data.v == WM_NOTIFICATION_CLICKED) {
            onPress(id);
        } else if (pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            onRelease(id);
        }
        return;
    }
    case WM_TIMER:
        // The button is asked again, because the clearing applies only if it is still held when
        // the timer fires.
        if (dlg.timer != 0 && BUTTON_IsPressed(item(ID_BACKSPACE)) == 1) {
            clearEntry();
        }
        return;
    case WM_DELETE:
        exitDialogOnDelete(pMsg->hWin, -1);
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

void showLimit(int id, const void* limit) {
    const GUI_HWIN h = item(id);
    if (h == 0) {
        return;
    }
    // Limits mean nothing for an address, and for a password they would hint at its value.
    if (dlg.mode == NUMDLG_HIDDEN || dlg.type == VMT_IPV4) {
        WM_HideWindow(h);
        return;
    }
    char text[NUMDLG_TEXT_SIZE] = {};
    bool shown = limit != nullptr;
    if (shown && dlg.type == VMT_WPTEMP) {
        // A VMT_WPTEMP limit is one byte in half degrees: 43 is shown as 21.5, with the decimal
        // mark then localised.
        const double degrees = *static_cast<const uint8_t*>(limit) / kHalvesPerDegree;
        std::snprintf(text, sizeof(text), "%03.1f", degrees);
        ui_localiseDecimalMark(text, kNumberMark);
    } else if (shown) {
        shown = convertValuePtrToCharPtr(text, sizeof(text), limit, dlg.type, 0, dlg.decimal, 0,
                                         dlg.decimal, 0) == 0;
        ui_localiseDecimalMark(text, kLimitMark);
    }
    // A null limit and a failed conversion both show "---".
    TEXT_SetText(h, shown ? text : kNoLimit);
}

void setUpControls(const char* title) {
    char face[2] = {};
    for (int digit = 0; digit < kDigits; ++digit) {
        char label[4] = {};
        std::snprintf(label, sizeof(label), "%u", static_cast<unsigned>(digit));
        BUTTON_SetText(item(ID_DIGIT_0 + digit), label);
    }
    face[0] = dlg.point;
    BUTTON_SetText(item(ID_POINT), face);
    BUTTON_SetText(item(ID_SIGN), "-");
    setTextEncoded(item(ID_TITLE), title);
    const bool help = dlg.getHelpTextCb != nullptr;
    setEnabled(ID_HELP, help);
    // A layout may keep the help key hidden for callers without help.
    if (help && item(ID_HELP) != 0) {
        WM_ShowWindow(item(ID_HELP));
    }
}

// The OK text of the entry for the caller's buffer.
void writeResult(char* result) {
    // Copies the full 25 bytes, so the caller's buffer must have that size whatever the length of
    // the entry.
    if (dlg.mode == NUMDLG_HIDDEN) {
        std::memcpy(result, dlg.textNumSec, NUMDLG_TEXT_SIZE);
        return;
    }
    if (dlg.type == VMT_WPTEMP) {
        // Undoes the half-degree display: "21,5" becomes "21.5", is read as 21.5, doubled to 43
        // and written as "043". The zeroed extra byte terminates the 15 copied characters.
        char number[kHalfDegreeChars + 1] = {};
        std::memcpy(number, dlg.textNum, kHalfDegreeChars);
        char* mark = std::strchr(number, kNumberMark);
        if (mark != nullptr) {
            *mark = '.';
        }
        std::snprintf(result, NUMDLG_TEXT_SIZE, "%03.0f",
                      std::strtod(number, nullptr) * kHalvesPerDegree);
        return;
    }
    std::memcpy(result, dlg.textNum, NUMDLG_TEXT_SIZE);
    result[NUMDLG_TEXT_SIZE - 1] = '\0';
}

} // namespace

int CreateNumDialog(const char* title, VariableType varType, const void* minVal, const void* maxVal,
                    const void* stepVal, char* result, tNumHelpCb helpCb, uint8_t _decimal,
                    uint8_t dlgtype) {
    dlg.data = getDialogData(DLG_BASE_NUM);
    if (dlg.data == nullptr || result == nullptr || dlg.data->numDialogs < 1) {
        return -1;
    }
    // These fields must be set before the window is created, since its callback and the set-up
    // functions read them from dlg.
    dlg.type = varType;
    dlg.min = minVal;
    dlg.max = maxVal;
    dlg.step = stepVal;
    dlg.mode = dlgtype;
    dlg.decimal = _decimal;
    dlg.getHelpTextCb = helpCb;
    dlg.timer = 0;
    // An address is typed with "." in any language; a number uses the mark of the current one.
    dlg.point = varType == VMT_IPV4 ? kAddressMark : ui_decimalMark(kNumberMark);
    dlg.keys = {};

    dlg.hWin = createSystemDialog(dlg.data, kDialogCreate, numDialogCallback);
    if (dlg.hWin == 0) {
        return -1;
    }
    setUpControls(title);
    wipeEntries();
    // A hidden entry starts empty: the caller's text is neither shown nor counted as typed.
    if (dlg.mode != NUMDLG_HIDDEN) {
        // At most 24 characters of the caller's text, terminated.
        std::strncpy(dlg.textNum, result, NUMDLG_TEXT_SIZE - 1);
        if (dlg.type != VMT_IPV4) {
            ui_localiseDecimalMark(dlg.textNum, kNumberMark);
        }
        showText(dlg.textNum);
    }
    // Sets the keys for the starting text. A failure here means that the text or the limits cannot
    // be used, so the window is removed before it is ever run.
    if (checkEntry() != 0) {
        deleteScreenWidgets(dlg.data->dialogControls[0], dlg.data->numControls[0], dlg.hWin);
        WM_DeleteWindow(dlg.hWin);
        wipeEntries();
        return -1;
    }
    showLimit(ID_MIN, minVal);
    showLimit(ID_MAX, maxVal);
    const int answer = execDialog(dlg.hWin);
    GUI_Clear();
    // On cancel the caller's text stays as it was.
    if (answer == 0 && (dlg.mode == NUMDLG_NORMAL || dlg.mode == NUMDLG_HIDDEN)) {
        writeResult(result);
    }
    wipeEntries();
    return answer;
}

#ifdef QOR_TEST_BUILD
int numDlg_testEntriesWiped(void) {
    // Both buffers have the same size, so one index serves both.
    for (size_t i = 0; i < sizeof(dlg.textNum); ++i) {
        if (dlg.textNum[i] != 0 || dlg.textNumSec[i] != 0) {
            return 0;
        }
    }
    return 1;
}
#endif
