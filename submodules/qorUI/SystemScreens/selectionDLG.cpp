/*
 * Shows a modal list fed by an exchangeable data source and returns the chosen index, optionally
 * with a toggle that can lock the list. The open functions wrap variables, data points or texts in
 * options on their own stack and pass them to CreateSelectionDialog, which is possible because it
 * returns after the dialog has ended. It picks the layout variant, builds the window, and
 * attachSource creates, connects and initialises the source. While the dialog runs, selection
 * changes are passed on to the source, and OK reads the result back from it before the source is
 * removed. The static dlg carries this state, so one dialog can be open at a time.
 */
#include "selectionDLG.h"

#include "BUTTON.h"
#include "DIALOG.h"
#include "LISTBOX.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "screenBuilder.h"
#include "systemDialogs.h"
#include "systemscreens.h"
#include "uiutils.h"
#include "vmListFactory.h"
#include "vmListFactoryHelper.h"
#include "widgetProp.h"

#include <cstring>

namespace {

// These ids must match the control ids of the layout, as the controls are looked up and their
// notifications told apart by them.
constexpr int ID_BACK = DLG_BASE_SELECTION + 1;
constexpr int ID_MIDDLE = DLG_BASE_SELECTION + 2;
constexpr int ID_OK = DLG_BASE_SELECTION + 3;
constexpr int ID_TITLE = DLG_BASE_SELECTION + 4;
constexpr int ID_PREVIOUS = DLG_BASE_SELECTION + 16;
constexpr int ID_NEXT = DLG_BASE_SELECTION + 17;
constexpr int ID_LIST = DLG_BASE_SELECTION + 18;
constexpr int ID_TEXT = DLG_BASE_SELECTION + 19;
constexpr int ID_TOGGLE_ON = DLG_BASE_SELECTION + 20;
constexpr int ID_TOGGLE_OFF = DLG_BASE_SELECTION + 21;
// Layout variants: the framed list, the list with a text, the list with a toggle.
constexpr int kVariantText = 1;
constexpr int kVariantToggle = 2;
// Screen-variable id of a source without one.
constexpr uint16_t kNoScreenVar = 0xFFFF;

// finished is 1 while no dialog is open and guards against a nested opening. sourceData is the
// instance made by source->create and is released by removeSource; data belongs to the caller.
// selectedItem stays -1 until OK reads a valid selection, and listRow points into the layout.
struct SelectionDialog {
    uint8_t finished = 1;
    uint8_t mode = 0;
    uint8_t toggleVal = 0;
    int variant = 0;
    const vmDataSource* source = nullptr;
    void* sourceData = nullptr;
    void* data = nullptr;
    int selectedItem = -1;
    GUI_HWIN hWin = 0;
    const sDialog* selDlgData = nullptr;
    const sQorWidget* listRow = nullptr;
};

SelectionDialog dlg;

const GUI_WIDGET_CREATE_INFO kDialogCreate = {
    WINDOW_CreateIndirect, "selectionDlg", DLG_BASE_SELECTION, 0, 0, 0, 0, 0, 0, 0};

GUI_HWIN item(int id) { return WM_GetDialogItem(dlg.hWin, id); }

// The toggle modes share one layout and differ just in how setToggle treats the list. A mode that
// is neither list nor text also gets the toggle layout.
int variantOf(uint8_t mode) {
    if (mode == SELDLG_MODE_LIST) {
        return 0;
    }
    return mode == SELDLG_MODE_TEXT ? kVariantText : kVariantToggle;
}

bool hasToggle() {
    // Relies on the toggle modes having consecutive values between these two.
    return dlg.mode >= SELDLG_MODE_TOGGLE && dlg.mode <= SELDLG_MODE_TOGGLE_UNLOCKS;
}

const sListOptions* listOptions() {
    return dlg.listRow != nullptr ? static_cast<const sListOptions*>(dlg.listRow->data) : nullptr;
}

// A list row without options is not accepted. That is why attachSource may use listOptions()
// without a null check once the opening has got past this search.
const sQorWidget* findListRow() {
    const sQorWidget* rows = dlg.selDlgData->dialogControls[dlg.variant];
    for (int i = 0; rows != nullptr && i < dlg.selDlgData->numControls[dlg.variant]; ++i) {
        if (rows[i].ID == ID_LIST && rows[i].type == OBJ_LIST && rows[i].data != nullptr) {
            return &rows[i];
        }
    }
    return nullptr;
}

// Disables the list together with its two step buttons, so that a locked list cannot be moved by
// them. The selection frame is drawn only while the list is usable.
void setListUsable(bool usable) {
    const GUI_HWIN list = item(ID_LIST);
    const sListOptions* options = listOptions();
    setDialogItemEnabled(dlg.hWin, ID_LIST, usable);
    setDialogItemEnabled(dlg.hWin, ID_PREVIOUS, usable);
    setDialogItemEnabled(dlg.hWin, ID_NEXT, usable);
    if (list != 0) {
        LISTBOX_SetSeparator(list, usable && options != nullptr ? options->showSelectionFrame : 0);
    }
}

// The two states are two separate controls, one shown and the other hidden. A layout may leave out
// either.
void showToggle(bool on) {
    const GUI_HWIN shown = item(on ? ID_TOGGLE_ON : ID_TOGGLE_OFF);
    const GUI_HWIN hidden = item(on ? ID_TOGGLE_OFF : ID_TOGGLE_ON);
    if (shown != 0) {
        WM_ShowWindow(shown);
    }
    if (hidden != 0) {
        WM_HideWindow(hidden);
    }
}

// With flip false it just applies the current value, which sets up the controls at opening. A
// value of 1 disables the list in SELDLG_MODE_TOGGLE_LOCKS and enables it in
// SELDLG_MODE_TOGGLE_UNLOCKS; a value of 0 does the reverse.
void setToggle(bool flip) {
    if (flip) {
        dlg.toggleVal = dlg.toggleVal != 0 ? 0 : 1;
    }
    const bool on = dlg.toggleVal != 0;
    switch (dlg.mode) {
    case SELDLG_MODE_TOGGLE:
        showToggle(on);
        setListUsable(true);
        break;
    case SELDLG_MODE_TOGGLE_LOCKS:
        showToggle(on);
        setListUsable(!on);
        break;
    case SELDLG_MODE_TOGGLE_UNLOCKS:
        showToggle(on);
        setListUsable(on);
        break;
    default:
        setListUsable(true);
        break;
    }
}

// May be called repeatedly: clearing the pointer keeps finish, WM_DELETE and fail from removing
// the same instance twice.
void removeSource() {
    if (dlg.source != nullptr && dlg.sourceData != nullptr) {
        (void)dlg.source->remove(dlg.sourceData);
    }
    dlg.sourceData = nullptr;
}

void releaseControls() {
    deleteScreenWidgets(dlg.selDlgData->dialogControls[dlg.variant],
                        dlg.selDlgData->numControls[dlg.variant], dlg.hWin);
}

void finish(int result) {
    dlg.finished = 1;
    piezoClick();
    // The selection has to be read before removeSource, since it is kept by the source instance.
    // If the source refuses, -1 is stored and CreateSelectionDialog treats OK like a cancel.
    if (result == 0) {
        int selection = -1;
        dlg.selectedItem =
            dlg.source->config(dlg.sourceData, LS_CONFIG_GET_SELECTION, &selection) >= 0 ? selection
                                                                                         : -1;
    }
    removeSource();
    releaseControls();
    GUI_EndDialog(dlg.hWin, result);
}

void tellSelection(int selection) {
    (void)dlg.source->config(dlg.sourceData, LS_CONFIG_SET_SELECTION, &selection);
}

void stepSelection(int diff) {
    piezoClick();
    const GUI_HWIN list = item(ID_LIST);
    const int count = static_cast<int>(LISTBOX_GetNumItems(list));
    // An empty list has nothing to step through, and the modulo below would divide by zero.
    if (count == 0) {
        return;
    }
    // Wraps at both ends; adding count keeps the sum from going negative at the first entry. With
    // 5 entries, back from 0 gives (0 + 5 - 1) % 5 = 4, and forward from 4 gives 10 % 5 = 0. With
    // nothing selected (-1), forward gives 0.
    const int selection = (LISTBOX_GetSel(list) + count + diff) % count;
    LISTBOX_SetSel(list, selection < 0 ? 0 : selection);
    tellSelection(LISTBOX_GetSel(list));
}

// Keeps the source's selection equal to the list box's, which matters because OK asks the source,
// and then updates the scroll controls.
void selectionChanged() {
    const GUI_HWIN list = item(ID_LIST);
    tellSelection(LISTBOX_GetSel(list));
    const sListOptions* options = listOptions();
    if (options != nullptr) {
        setScrollerVisibility(options->incPosID, options->decPosID, options->shownEntries, list);
    }
}

void onRelease(int id) {
    switch (id) {
    case ID_BACK:
        finish(1);
        break;
    case ID_OK:
        finish(0);
        break;
    case ID_MIDDLE:
    // A tap on an entry just clicks here; the selection itself arrives as a separate SEL_CHANGED
    // notification.
    case ID_LIST:
        piezoClick();
        break;
    case ID_PREVIOUS:
    case ID_NEXT:
        stepSelection(id == ID_NEXT ? 1 : -1);
        break;
    case ID_TEXT:
    case ID_TOGGLE_ON:
    case ID_TOGGLE_OFF:
        // The text next to the toggle works as part of it, but in text mode the same control is
        // plain text and must not react.
        if (hasToggle()) {
            piezoClick();
            setToggle(true);
        }
        break;
    default:
        break;
    }
}

void selectionDialogCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        WM_Paint(pMsg->hWin);
        createWidgetsInWindow(dlg.selDlgData->dialogControls[dlg.variant],
                              dlg.selDlgData->numControls[dlg.variant], pMsg->hWin,
                              DLG_BASE_SELECTION);
        return;
    case WM_NOTIFY_PARENT: {
        const int id = WM_GetId(pMsg->hWinSrc);
        if (id == ID_LIST && pMsg->Data.v == WM_NOTIFICATION_SEL_CHANGED) {
            // The list can report a change before its source is attached or after it has been
            // removed; the source must not be called then.
            if (dlg.sourceData != nullptr) {
                selectionChanged();
            }
        } else if (pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            onRelease(id);
        }
        return;
    }
    case WM_DELETE:
        // Covers a window deleted without a button: the source is released here and the answer is
        // 1, the same as for the back button.
        removeSource();
        dlg.finished = 1;
        exitDialogOnDelete(pMsg->hWin, 1);
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

bool hasVariant() {
    const sDialog* d = dlg.selDlgData;
    // numDialogs must exceed the variant index, so the toggle layout (2) needs at least three
    // variants. The order of the tests keeps null pointers from being followed.
    return d != nullptr && d->numDialogs > dlg.variant && d->numControls != nullptr &&
           d->dialogControls != nullptr && d->dialogControls[dlg.variant] != nullptr;
}

// Creates the source on the list box and fills it; false on failure.
bool attachSource(GUI_HWIN list) {
    dlg.sourceData = dlg.source->create();
    if (dlg.sourceData == nullptr) {
        return false;
    }
    const sListOptions* options = listOptions();
    // Writes into the caller's options, so for this source data must be writable and start with
    // the 16-bit text id, as sListDapListOptions does here.
    if (dlg.source == &vmListListDap && options->data != nullptr && dlg.data != nullptr) {
        // The unnamed-entry text comes from the list control's own options.
        std::memcpy(dlg.data, options->data, sizeof(uint16_t));
    }
    connectListSource(list, dlg.source, dlg.sourceData, dlg.data);
    const vmListPrivate priv = {dlg.source, dlg.sourceData, dlg.listRow, options};
    // init comes last, when the source is connected and the list carries its user data. If either
    // call fails, the new instance is removed again.
    if (setUserData(list, &priv, sizeof(priv)) < 0 || dlg.source->init(dlg.sourceData) != 0) {
        removeSource();
        return false;
    }
    return true;
}

// Undoes a failed opening.
int fail() {
    // Released before the window, so the WM_DELETE handler finds no source left. Setting finished
    // afterwards lets the next opening through.
    removeSource();
    if (dlg.hWin != 0) {
        WM_DeleteWindow(dlg.hWin);
        dlg.hWin = 0;
    }
    dlg.finished = 1;
    return -1;
}

} // namespace

// Returns 0 for OK with a selection, 1 for back, a deleted window or OK without a selection, and
// -1 if it could not open. The caller's selectedItem and toggleVal are written only for 0.
int CreateSelectionDialog(const vmDataSource* source, void* data, int* selectedItem,
                          int currentSelected, const char* title, uint8_t mode, uint8_t* toggleVal,
                          const char* addText) {
    // Refuses a second dialog while one is open, as it would overwrite the dlg that the first one
    // still uses.
    if (dlg.finished == 0 || source == nullptr) {
        return -1;
    }
    dlg.mode = mode;
    dlg.variant = variantOf(mode);
    dlg.toggleVal = toggleVal != nullptr ? *toggleVal : 0;
    dlg.source = source;
    dlg.sourceData = nullptr;
    dlg.data = data;
    dlg.selectedItem = -1;
    dlg.hWin = 0;
    dlg.finished = 0;
    dlg.selDlgData = getDialogData(DLG_BASE_SELECTION);
    if (!hasVariant()) {
        return fail();
    }
    dlg.hWin = createSystemDialog(dlg.selDlgData, kDialogCreate, selectionDialogCallback);
    dlg.listRow = dlg.hWin != 0 ? findListRow() : nullptr;
    const GUI_HWIN list = item(ID_LIST);
    if (dlg.hWin == 0 || dlg.listRow == nullptr || list == 0) {
        return fail();
    }
    setTextEncoded(item(ID_TITLE), title);
    setTextEncoded(item(ID_TEXT), addText);
    setToggle(false);
    if (!attachSource(list)) {
        return fail();
    }
    LISTBOX_SetSel(list, currentSelected);
    // Sends the start selection through the same path as a user's change, so the source knows it
    // even if the operator presses OK at once.
    WM_NotifyParent(list, WM_NOTIFICATION_SEL_CHANGED);
    const int answer = execDialog(dlg.hWin, dlg.variant);
    GUI_Clear();
    dlg.hWin = 0;
    dlg.finished = 1;
    if (answer != 0) {
        return answer;
    }
    if (dlg.selectedItem < 0) {
        // OK without an entry: nothing to hand back.
        return 1;
    }
    // The toggle is worked on as a copy in dlg and handed back here, so going back discards its
    // changes.
    if (toggleVal != nullptr) {
        *toggleVal = dlg.toggleVal;
    }
    if (selectedItem != nullptr) {
        *selectedItem = dlg.selectedItem;
    }
    return 0;
}

int openListDapSelectionDialogEx(const tDAP* tdap, int* selectedItem, int currentSelected,
                                 const char* title, uint8_t mode, uint8_t* toggleVal,
                                 const char* addText) {
    if (tdap == nullptr || selectedItem == nullptr) {
        return -1;
    }
    // The 0 is a placeholder for the text id, which attachSource replaces with the one from the
    // layout when the list control has it.
    sListDapListOptions options = {0, tdap};
    return CreateSelectionDialog(&vmListListDap, &options, selectedItem, currentSelected, title,
                                 mode, toggleVal, addText);
}

int openListDapSelectionDialog(const tDAP* tdap, int* selectedItem, int currentSelected,
                               const char* title) {
    return openListDapSelectionDialogEx(tdap, selectedItem, currentSelected, title,
                                        SELDLG_MODE_LIST, nullptr, nullptr);
}

int openDSSelectionDialogEx(int numItems, const tDAP* daps, int* selectedItem, int currentSelected,
                            const char* title, uint8_t mode, uint8_t* toggleVal,
                            const char* addText) {
    if (daps == nullptr || selectedItem == nullptr) {
        return -1;
    }
    // The count is stored in 8 bits, so numItems must lie within 0 to 255. Both structures are
    // locals and outlive the dialog, because the call below does not return before it has ended.
    const sDataSourceInfo source = {0, static_cast<uint8_t>(numItems), kNoScreenVar, daps};
    sDsListOptions options = {&source};
    return CreateSelectionDialog(&vmListDataSource, &options, selectedItem, currentSelected, title,
                                 mode, toggleVal, addText);
}

int openDSSelectionDialog(int numItems, const tDAP* daps, int* selectedItem, int currentSelected,
                          const char* title) {
    return openDSSelectionDialogEx(numItems, daps, selectedItem, currentSelected, title,
                                   SELDLG_MODE_LIST, nullptr, nullptr);
}

int openTextSelectionDialogEx(int numItems, const char* const* texts, int* selectedItem,
                              int currentSelected, const char* title, uint8_t mode,
                              uint8_t* toggleVal, const char* addText) {
    if (texts == nullptr || selectedItem == nullptr) {
        return -1;
    }
    sTextListOptions options = {numItems, texts};
    return CreateSelectionDialog(&vmListText, &options, selectedItem, currentSelected, title, mode,
                                 toggleVal, addText);
}

int openTextSelectionDialog(int numItems, const char* const* texts, int* selectedItem,
                            int currentSelected, const char* title) {
    return openTextSelectionDialogEx(numItems, texts, selectedItem, currentSelected, title,
                                     SELDLG_MODE_LIST, nullptr, nullptr);
}

#ifdef QOR_TEST_BUILD
// Resets the state alone, with finished back at 1; it neither closes a window nor removes a
// source.
void selectionDlg_testReset(void) { dlg = SelectionDialog{}; }
int selectionDlg_testFinished(void) { return dlg.finished; }
#endif
