/*
 * Runs one modal keyboard window whose whole state sits in a single static record, so only one can
 * be open at a time. The opening function validates its input, fills that record, creates the
 * window and then labels and enables the keys; after that the window callback drives everything.
 * Each key release edits the text held by the entry widget, which is the only copy of the current
 * input, and then re-checks its length to enable or disable keys. Confirming converts the entry
 * back and writes the caller's buffer before the widgets are deleted.
 */
#include "txtDLG.h"

#include "BUTTON.h"
#include "DIALOG.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "screenBuilder.h"
#include "stringconversion.h"
#include "systemscreens.h"
#include "uiutils.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <cstring>

namespace {

constexpr int ID_ENTRY = DLG_BASE_TEXT + 1;
constexpr int ID_DELETE = DLG_BASE_TEXT + 2;
constexpr int ID_LAYOUT = DLG_BASE_TEXT + 3;
constexpr int ID_GROUP = DLG_BASE_TEXT + 4;
constexpr int ID_CANCEL = DLG_BASE_TEXT + 5;
constexpr int ID_OK = DLG_BASE_TEXT + 7;
constexpr int ID_TITLE = DLG_BASE_TEXT + 8;
constexpr int ID_SPACE = DLG_BASE_TEXT + 15;
constexpr int ID_KEY_0 = DLG_BASE_TEXT + 16;
constexpr int kCharKeys = 26;
// Characters of the caller's 8-bit buffer, one byte each.
constexpr int kLongestText = TXTDLG_TEXT_SIZE - 1;
// A character of a key takes at most this many bytes of UTF-8.
constexpr int kKeyBytes = 5;
// The entry is edited in UTF-8: room for the longest text in characters of
// the widest encoding, so no character of the caller's text is cut.
constexpr int kEntrySize = kLongestText * (kKeyBytes - 1) + 1;
const char kNoText[] = "---";

// Filled before the window is created, because the callback already reads data while handling
// WM_INIT_DIALOG. returnText is the caller's buffer and must stay valid until the dialog ends.
// currentLayoutIndex counts within the current group only.
struct TxtDialog {
    const sDialog* data = nullptr;
    GUI_HWIN hWin = 0;
    WM_HTIMER timer = 0;
    const sTxtLayoutGroup* layoutGroups = nullptr;
    uint8_t numLayoutGroups = 0;
    uint8_t currentLayoutGroupIndex = 0;
    uint8_t currentLayoutIndex = 0;
    uint8_t minNumCharacters = 0;
    uint8_t maxNumCharacters = 0;
    char* returnText = nullptr;
};

TxtDialog dlg;

const GUI_WIDGET_CREATE_INFO kDialogCreate = {
    WINDOW_CreateIndirect, "txtDialog", DLG_BASE_TEXT, 0, 0, 0, 0, 0, 0, 0};

GUI_HWIN item(int id) { return WM_GetDialogItem(dlg.hWin, id); }

void setEnabled(int id, bool enabled) { setDialogItemEnabled(dlg.hWin, id, enabled); }

const sTxtLayoutGroup& currentGroup() { return dlg.layoutGroups[dlg.currentLayoutGroupIndex]; }

// Null for a group without layouts, so callers must check. The index is not checked here: whoever
// changes the group has to reset it.
const sTxtLayout* currentLayout() {
    const sTxtLayoutGroup& group = currentGroup();
    return group.numLayouts > 0 && group.layouts != nullptr ? &group.layouts[dlg.currentLayoutIndex]
                                                            : nullptr;
}

// The key k of the current layout, or NUL when it has none.
char keyChar(int k) {
    const sTxtLayout* layout = currentLayout();
    // Key positions beyond the layout's characters yield NUL, which leaves them with an empty
    // label and disabled.
    if (layout == nullptr || layout->keys == nullptr || k >= layout->numKeys) {
        return '\0';
    }
    return layout->keys[k];
}

// Text needs kEntrySize bytes. It is emptied first, so a missing entry widget reads as an empty
// text.
void entryText(char* text) {
    text[0] = '\0';
    const GUI_HWIN entry = item(ID_ENTRY);
    if (entry != 0) {
        TEXT_GetText(entry, text, kEntrySize);
    }
}

void cfgButton(int id, BitmapID bitmap, uint16_t stringId) {
    const GUI_HWIN h = item(id);
    if (h == 0) {
        return;
    }
    setButtonWidgetImage(h, bitmap);
    char text[TXTDLG_TEXT_SIZE] = {};
    BUTTON_SetText(h, ui_getLDString(getActLang(), stringId, text, sizeof(text)) == 0 ? text
                                                                                      : kNoText);
}

// Optionally replaces the entry, then derives every key's state from its number of characters;
// null only re-checks. With limits 2..5, one character leaves OK disabled, five disable space and
// all character keys but keep OK enabled, and a starting text of seven disables OK until two are
// deleted.
void verifyInput(const char* overrideTxt) {
    const GUI_HWIN entry = item(ID_ENTRY);
    if (overrideTxt != nullptr && entry != 0) {
        TEXT_SetText(entry, overrideTxt);
    }
    const int chars = entry != 0 ? TEXT_GetNumChars(entry) : 0;
    const bool full = chars >= dlg.maxNumCharacters;
    setEnabled(ID_SPACE, !full);
    for (int k = 0; k < kCharKeys; ++k) {
        // Depends on the current layout as well as the length, so this must run again after every
        // layout change.
        setEnabled(ID_KEY_0 + k, keyChar(k) != '\0' && !full);
    }
    setEnabled(ID_OK, chars >= dlg.minNumCharacters && chars <= dlg.maxNumCharacters);
}

// Relabels the keys without enabling them; callers follow up with verifyInput. The layout and
// group buttons show what a press leads to, not what is active: with three layouts and index 2,
// the layout button carries the face of layout 0.
void showKeyboard() {
    const sTxtLayoutGroup& group = currentGroup();
    if (group.numLayouts > 0 && group.layouts != nullptr) {
        const sTxtLayout& next = group.layouts[(dlg.currentLayoutIndex + 1) % group.numLayouts];
        cfgButton(ID_LAYOUT, next.bmpID, next.stringID);
    }
    setEnabled(ID_LAYOUT, group.numLayouts > 1);
    const sTxtLayoutGroup& nextGroup =
        dlg.layoutGroups[(dlg.currentLayoutGroupIndex + 1) % dlg.numLayoutGroups];
    cfgButton(ID_GROUP, nextGroup.bmpID, nextGroup.stringID);
    setEnabled(ID_GROUP, dlg.numLayoutGroups > 1);
    for (int k = 0; k < kCharKeys; ++k) {
        // A layout stores one byte per key. NUL makes an empty string, which clears the label left
        // by the previous layout.
        const char face[2] = {keyChar(k), '\0'};
        setTextEncoded(item(ID_KEY_0 + k), face);
    }
}

// A one-shot layout returns to the previous one after a character.
void checkLayout() {
    const sTxtLayout* layout = currentLayout();
    if (layout == nullptr || layout->flags != TXTDLG_ONE_SHOT) {
        return;
    }
    const uint8_t count = currentGroup().numLayouts;
    // Stepping back wraps the same way stepping forward does: index 2 of three goes to 1, and
    // index 0 goes to 2.
    dlg.currentLayoutIndex =
        dlg.currentLayoutIndex == 0 ? static_cast<uint8_t>(count - 1) : dlg.currentLayoutIndex - 1;
    showKeyboard();
    verifyInput(nullptr);
}

// Characters of the entry.
int entryChars() {
    const GUI_HWIN entry = item(ID_ENTRY);
    return entry != 0 ? TEXT_GetNumChars(entry) : 0;
}

// The input is limited by characters; the entry's buffer holds the most
// characters in any encoding.
void appendChar(const char* add) {
    char text[kEntrySize] = {};
    entryText(text);
    const size_t length = std::strlen(text);
    const size_t added = std::strlen(add);
    // Two separate limits: the first counts characters, the second bytes including the terminator.
    // A two-byte letter uses one of the allowed characters but two bytes of the buffer. When
    // either limit is hit the entry stays unchanged and only the key states are refreshed.
    if (entryChars() < dlg.maxNumCharacters && length + added < kEntrySize) {
        std::memcpy(text + length, add, added);
        text[length + added] = '\0';
        terminateUTF8String(text, kEntrySize);
        verifyInput(text);
    } else {
        verifyInput(nullptr);
    }
    // Runs after the character is stored and also after a rejected one, so a one-shot layout lasts
    // for a single key press either way.
    checkLayout();
    piezoClick();
}

void deleteTimer() { deleteDialogTimer(&dlg.timer); }

// Stopping the timer first keeps a short press from also clearing the whole entry. An empty entry
// stays empty, so the release that follows a completed hold does no harm.
void deleteReleased() {
    deleteTimer();
    char text[kEntrySize] = {};
    entryText(text);
    const int length = static_cast<int>(std::strlen(text));
    if (length >= 1) {
        // A buffer of exactly the text's length loses its last character.
        terminateUTF8String(text, length);
    }
    verifyInput(text);
    piezoClick();
}

void finish(int result) {
    deleteTimer();
    piezoClick();
    // The widgets go before the dialog ends, so anything needed from the entry must have been read
    // by now.
    deleteScreenWidgets(dlg.data->dialogControls[0], dlg.data->numControls[0], dlg.hWin);
    GUI_EndDialog(dlg.hWin, result);
}

// The entry goes back to the caller as 8-bit text; an entry that does not
// fit the caller's buffer leaves it alone and fails.
void acceptEntry() {
    char text[kEntrySize] = {};
    entryText(text);
    // Converts in place, so text holds the 8-bit form afterwards. The length test guarantees a
    // terminator within the 50 bytes copied below.
    const bool fits =
        convertUTF8toASCII(text, kEntrySize) == 0 && std::strlen(text) <= kLongestText;
    if (fits) {
        std::memcpy(dlg.returnText, text, TXTDLG_TEXT_SIZE);
    }
    finish(fits ? 0 : -1);
}

void onRelease(int id) {
    if (id >= ID_KEY_0 && id < ID_KEY_0 + kCharKeys) {
        // The character comes from the button's own label, not from the layout table, so it is
        // already in the encoding of the entry. Four bytes plus the terminator fit.
        char face[kKeyBytes] = {};
        BUTTON_GetText(item(id), face, sizeof(face));
        appendChar(face);
    } else if (id == ID_SPACE) {
        appendChar(" ");
    } else if (id == ID_DELETE) {
        deleteReleased();
    } else if (id == ID_LAYOUT || id == ID_GROUP) {
        if (id == ID_LAYOUT) {
            const uint8_t count = currentGroup().numLayouts;
            // The zero test avoids a division by zero for a group without layouts.
            dlg.currentLayoutIndex =
                count == 0 ? 0 : static_cast<uint8_t>((dlg.currentLayoutIndex + 1) % count);
        } else {
            dlg.currentLayoutGroupIndex =
                static_cast<uint8_t>((dlg.currentLayoutGroupIndex + 1) % dlg.numLayoutGroups);
            // The new group may have fewer layouts than the old one, so the old index could point
            // past its end.
            dlg.currentLayoutIndex = 0;
        }
        showKeyboard();
        verifyInput(nullptr);
        piezoClick();
    } else if (id == ID_CANCEL) {
        finish(-1);
    } else if (id == ID_OK) {
        acceptEntry();
    }
}

void txtDialogCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        WM_Paint(pMsg->hWin);
        // Uses the message's window, because dlg.hWin is assigned only after creation returns.
        createWidgetsInWindow(dlg.data->dialogControls[0], dlg.data->numControls[0], pMsg->hWin,
                              DLG_BASE_TEXT);
        return;
    case WM_NOTIFY_PARENT: {
        const int id = WM_GetId(pMsg->hWinSrc);
        if (pMsg->Data.v == WM_NOTIFICATION_CLICKED && id == ID_DELETE) {
            // Holding delete clears the whole entry when this timer expires; a release before that
            // removes one character.
            startDialogHoldTimer(dlg.hWin, &dlg.timer);
        } else if (pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            onRelease(id);
        }
        return;
    }
    case WM_TIMER:
        // Both conditions guard against a late timer message: without a running timer, or with the
        // key no longer down, nothing is cleared.
        if (dlg.timer != 0 && BUTTON_IsPressed(item(ID_DELETE)) == 1) {
            deleteTimer();
            verifyInput("");
            piezoClick();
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

// The keyboard rows of the current language, or null.
const sTxtDlgConfig* keyboardOfLanguage(const sDialog& data) {
    const auto* rows = static_cast<const sTxtDlgConfig*>(data.data);
    // The first row with the current language wins; a null table skips the loop.
    for (uint8_t i = 0; rows != nullptr && i < data.numData; ++i) {
        if (rows[i].languageId == currentLangIndex) {
            return &rows[i];
        }
    }
    return nullptr;
}

} // namespace

// Every check and the text conversion come before the window exists, so these early failures leave
// nothing to clean up.
int CreateTxtDialog(const char* title, uint8_t minLen, uint8_t maxLen, char* result) {
    dlg.data = getDialogData(DLG_BASE_TEXT);
    if (dlg.data == nullptr || dlg.data->numData == 0 || dlg.data->numDialogs < 1) {
        return -1;
    }
    const sTxtDlgConfig* keyboard = keyboardOfLanguage(*dlg.data);
    // The caller's 8-bit text as the entry's UTF-8; the caller's buffer
    // changes only on OK.
    char start[kEntrySize] = {};
    if (keyboard == nullptr || keyboard->layoutGroups == nullptr ||
        keyboard->numLayoutGroups == 0 || result == nullptr) {
        return -1;
    }
    // Copies the full 50 bytes whatever the text's length, so the caller's buffer must really be
    // that large. The next line ends a text that lacks its terminator.
    std::memcpy(start, result, TXTDLG_TEXT_SIZE);
    start[kLongestText] = '\0';
    if (convertASCIItoUTF8(start, kEntrySize, 0) != 0) {
        return -1;
    }
    dlg.layoutGroups = keyboard->layoutGroups;
    dlg.numLayoutGroups = keyboard->numLayoutGroups;
    dlg.returnText = result;
    // Examples: maxLen 60 gives 49; minLen 10 with maxLen 5 gives exactly 5; maxLen 0 gives 0..49
    // and ignores minLen.
    dlg.maxNumCharacters = maxLen == 0 || maxLen > kLongestText ? kLongestText : maxLen;
    dlg.minNumCharacters =
        maxLen == 0 ? 0 : (minLen < dlg.maxNumCharacters ? minLen : dlg.maxNumCharacters);
    dlg.timer = 0;
    dlg.currentLayoutGroupIndex = 0;
    dlg.currentLayoutIndex = 0;

    dlg.hWin = createSystemDialog(dlg.data, kDialogCreate, txtDialogCallback);
    if (dlg.hWin == 0) {
        return -1;
    }
    setTextEncoded(item(ID_TITLE), title);
    // Labels first, then the starting text with the key states, all before the modal loop accepts
    // input.
    showKeyboard();
    verifyInput(start);
    const int answer = execDialog(dlg.hWin);
    GUI_Clear();
    return answer;
}
