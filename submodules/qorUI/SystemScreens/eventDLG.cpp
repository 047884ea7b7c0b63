/*
 * Runs a modal dialog for one event: it picks the layout whose index is the event's category,
 * fills in the name and two details lines, and returns how it was closed. All state sits in the
 * one static dlg, so a second call must not start before the first has returned. The data and
 * variant fields are set before the window is created, because the window callback builds the
 * controls from them. The acknowledge key starts disabled; callbacks on the target variable and on
 * the user level decide whether it can be used, and a successful write ends the dialog with 1.
 */
#include "eventDLG.h"

#include "BUTTON.h"
#include "DIALOG.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "eventDisplayHelper.h"
#include "hotlinkHelper.h"
#include "screenBuilder.h"
#include "systemscreens.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmProperties.h"
#include "vmevents.h"
#include "vmlang.h"

#include <cstring>

namespace {

constexpr int ID_CLOSE = DLG_BASE_EVENT + 1;
constexpr int ID_ACKNOWLEDGE = DLG_BASE_EVENT + 3;
constexpr int ID_FIRST_DETAILS = DLG_BASE_EVENT + 19;
constexpr int ID_NAME = DLG_BASE_EVENT + 21;
constexpr int ID_SECOND_DETAILS = DLG_BASE_EVENT + 23;
constexpr uint8_t kEmptyEntry = 0xFF;
const tDAP kNoDap = {0xFFFF, 0xFF, 0xFF, 0xFFFF};
// The user level: a login or logout while the dialog is open decides anew
// whether the acknowledge key may be used.
const tDAP kUserLevelDap = {0, USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR};
const sDataSourceInfo kUserLevelSrc = {0, 1, 0xFFFF, &kUserLevelDap};

struct EventDialog {
    const sDialog* data = nullptr;
    GUI_HWIN hWin = 0;
    tREPORT_ENTRY entry{};
    int variant = 0;
    // quitSrc holds a pointer to this field, so it must keep its place and value while the
    // callbacks are registered.
    tDAP quitDap = kNoDap;
    sDataSourceInfo quitSrc{};
    const void* quitVal = nullptr;
    // True while both callbacks are registered, so that several closing paths can call unregister
    // and the work is done once.
    bool registered = false;
};

EventDialog dlg;

const GUI_WIDGET_CREATE_INFO kDialogCreate = {
    WINDOW_CreateIndirect, "eventDialog", DLG_BASE_EVENT, 0, 0, 0, 0, 0, 0, 0};

GUI_HWIN item(int id) { return WM_GetDialogItem(dlg.hWin, id); }

// Searches the rows of the current variant; null when the layout lacks the control, which
// showDetails turns into an empty line.
const sQorWidget* rowOf(int id) {
    const sQorWidget* rows = dlg.data->dialogControls[dlg.variant];
    for (int i = 0; i < dlg.data->numControls[dlg.variant]; ++i) {
        if (rows[i].ID == id) {
            return &rows[i];
        }
    }
    return nullptr;
}

// A details line from the template named by the first u16 of the text
// control's options.
void showDetails(int id) {
    const sQorWidget* row = rowOf(id);
    uint16_t templateId = 0;
    if (row != nullptr && row->data != nullptr) {
        // Copied bytewise because the options are an untyped pointer that need not be aligned for
        // a u16.
        std::memcpy(&templateId, row->data, sizeof(templateId));
    }
    char text[EVENT_TEXT_SIZE] = {};
    // Id 0 stands for no template: the zeroed buffer is then shown as it is, so the line ends up
    // empty.
    if (templateId != 0) {
        _getDetailsText(text, &dlg.entry, getLDString(getActLang(), templateId), nullptr);
    }
    TEXT_SetText(item(id), text);
}

void unregister() {
    if (dlg.registered) {
        vmh_unregisterManagedDS(&dlg.quitSrc);
        vmh_unregisterManagedDS(&kUserLevelSrc);
        dlg.registered = false;
    }
}

// A null info counts as not writable, so the key is disabled whenever the target's properties are
// not known.
void enableAcknowledge(const DataInfo* info) {
    const bool writable =
        info != nullptr && vmh_hasPermission(info->Active, info->AccessLevelWrite) != 0;
    setDialogItemEnabled(dlg.hWin, ID_ACKNOWLEDGE, writable);
}

void quitValsCb(uint8_t, tDAP* dap, DataInfo* info, GUI_HWIN, const void*, void*,
                const sDataSourceInfo*) {
    enableAcknowledge(dap != nullptr ? info : nullptr);
}

// The level changed: the target's access is judged again from its properties.
void userLevelCb(uint8_t, tDAP*, DataInfo*, GUI_HWIN, const void*, void*, const sDataSourceInfo*) {
    const tDAP& d = dlg.quitDap;
    DataInfo info{};
    const bool known =
        getVMInfo(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, AllProperties, &info) == 0;
    enableAcknowledge(known ? &info : nullptr);
}

// A number, list or alarm of at most 8 bytes takes the acknowledge value.
bool takesCell(VariableType type) {
    const bool kind = (type >= VMT_BOOL && type <= VMT_ULINT) || type == VMT_ALARM ||
                      type == VMT_LIST || type == VMT_LIST255;
    // The upper bound keeps writeAcknowledge from reading past the value cell: a 2-byte type uses
    // the first two of its 8 bytes, while a 10-byte type is refused. A size of 0 is refused too.
    const uint16_t size = getSizeOfType(type, 1);
    return kind && size > 0 && size <= EVENTDLG_VALUE_SIZE;
}

bool writeAcknowledge() {
    const tDAP& d = dlg.quitDap;
    const VariableType type =
        getVMVariableType(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId);
    if (!takesCell(type)) {
        return false;
    }
    // The cell is little-endian, so its leading bytes are the value for a shorter integer as well:
    // a cell starting 01 00 00 00 writes 1 to a 1-, 2- or 4-byte variable.
    return setVMValueSized(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, dlg.quitVal,
                           getSizeOfType(type, 1), nullptr) >= 0;
}

// The callbacks go first, since they act on the acknowledge key, then the controls, and the window
// last. GUI_EndDialog hands result to the waiting execDialog.
void finish(int result) {
    piezoClick();
    unregister();
    deleteScreenWidgets(dlg.data->dialogControls[dlg.variant], dlg.data->numControls[dlg.variant],
                        dlg.hWin);
    GUI_EndDialog(dlg.hWin, result);
}

void acknowledge() {
    // registered is false when bindAcknowledge found no variable, value or key. In that case, or
    // when the write fails, the dialog stays open and sounds the error tone, so the user can retry
    // or close it.
    if (!dlg.registered || dlg.quitVal == nullptr || !writeAcknowledge()) {
        piezoScream();
        return;
    }
    finish(1);
}

void eventDialogCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_INIT_DIALOG:
        WM_Paint(pMsg->hWin);
        createWidgetsInWindow(dlg.data->dialogControls[dlg.variant],
                              dlg.data->numControls[dlg.variant], pMsg->hWin, DLG_BASE_EVENT);
        return;
    case WM_NOTIFY_PARENT:
        if (pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            const int id = WM_GetId(pMsg->hWinSrc);
            if (id == ID_CLOSE) {
                finish(0);
            } else if (id == ID_ACKNOWLEDGE) {
                acknowledge();
            }
        }
        return;
    case WM_DELETE:
        // Covers a window deleted from outside; after finish has run, the cleared flag makes this
        // call do nothing.
        unregister();
        exitDialogOnDelete(pMsg->hWin, 0);
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

// The category indexes the configuration rows as well as the layouts, so it must be below both
// counts: with 4 rows and 3 layouts, category 3 is refused. A layout without controls counts as
// missing.
bool hasVariant(int category) {
    const sDialog* d = dlg.data;
    return category < d->numData && category < d->numDialogs && d->data != nullptr &&
           d->numControls != nullptr && d->dialogControls != nullptr &&
           d->numControls[category] > 0 && d->dialogControls[category] != nullptr;
}

void bindAcknowledge(const sEventDlgConfig& row) {
    dlg.quitVal = row.quitEventVal;
    dlg.quitDap = kNoDap;
    // Disabled until a callback reports the access rights; where the function returns early, it
    // stays disabled.
    setDialogItemEnabled(dlg.hWin, ID_ACKNOWLEDGE, false);
    if (row.quitEventVarId == EVENTDLG_NO_VARIABLE || dlg.quitVal == nullptr ||
        item(ID_ACKNOWLEDGE) == 0) {
        return;
    }
    // The target lies in the function that raised the event: source 3, group 10, function 2 and a
    // row with variable 7 give the address {3, 10, 2, 7}.
    dlg.quitDap = {dlg.entry.Source, dlg.entry.FctGroup, dlg.entry.FctNumber, row.quitEventVarId};
    dlg.quitSrc = {0, 1, 0xFFFF, &dlg.quitDap};
    (void)vmh_registerManagedCallback(&dlg.quitSrc, quitValsCb, nullptr, dlg.hWin, nullptr);
    (void)vmh_registerManagedCallback(&kUserLevelSrc, userLevelCb, nullptr, dlg.hWin, nullptr);
    dlg.registered = true;
}

} // namespace

int CreateEventDialog(tREPORT_ENTRY _entry) {
    dlg.data = getDialogData(DLG_BASE_EVENT);
    dlg.entry = _entry;
    const int category = _entry.ErrorTyp;
    if (dlg.data == nullptr || category == kEmptyEntry || !hasVariant(category)) {
        return -1;
    }
    dlg.variant = category;
    dlg.registered = false;
    dlg.hWin = createSystemDialog(dlg.data, kDialogCreate, eventDialogCallback);
    if (dlg.hWin == 0) {
        return -1;
    }
    showDetails(ID_FIRST_DETAILS);
    setTextEncoded(item(ID_NAME), getEventText(_entry.Source, _entry.ErrorTyp, _entry.ErrorCode));
    showDetails(ID_SECOND_DETAILS);
    // Indexing by category is valid here because hasVariant has checked it against numData.
    bindAcknowledge(static_cast<const sEventDlgConfig*>(dlg.data->data)[category]);
    const int answer = execDialog(dlg.hWin, dlg.variant);
    GUI_Clear();
    // Catches an end of the dialog that passed through neither finish nor WM_DELETE, so no
    // callback stays registered for a window that is gone.
    unregister();
    dlg.hWin = 0;
    return answer;
}

#ifdef QOR_TEST_BUILD
void eventDlg_testReset(void) { dlg = EventDialog{}; }
#endif
