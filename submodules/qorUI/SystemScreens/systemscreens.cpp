/*
 * Finds a system dialog's layout record in the active definition, creates its window at the
 * recorded place and runs it modally. Control passes from getDialogData through createSystemDialog
 * to execDialog, which returns once GUI_EndDialog has supplied an answer. The registered idle pass
 * is the one piece of state kept here, and it runs inside that modal loop.
 */
#include "systemscreens.h"

#include "screenBuilder.h"
#include "uiLoaders.h"
#include "uiProbe.h"

namespace {

tDialogIdlePass idlePass = nullptr;

void runIdlePass(void) {
    if (idlePass != nullptr) {
        idlePass();
    }
}

} // namespace

const sDialog* getDialogData(int dlgBaseId) {
    if (Application == nullptr) {
        return nullptr;
    }
    const sQorDialogs& dialogs = Application->dialogs;
    switch (dlgBaseId) {
    case DLG_BASE_NUM:
        return dialogs.numDlgInfo;
    case DLG_BASE_TEXT:
        return dialogs.textDlgInfo;
    case DLG_BASE_TIME:
        return dialogs.timeDlgInfo;
    case DLG_BASE_SELECTION:
        return dialogs.selectionDlgInfo;
    case DLG_BASE_EVENT_OVERVIEW:
        return dialogs.errorCollDlgInfo;
    case DLG_BASE_EVENT:
        return dialogs.eventDlgInfo;
    case DLG_BASE_GEO:
        return dialogs.geoDlgInfo;
    case DLG_BASE_HELP:
        return dialogs.helpDlgInfo;
    default:
        return nullptr;
    }
}

void setDialogIdlePass(tDialogIdlePass pass) { idlePass = pass; }

int execDialog(GUI_HWIN dialog, int variant) {
    // The previous probe state is held on the stack, so a dialog run from within another hands the
    // outer one's state back when it ends.
    const sUiProbeSystem previous = uiProbe_enterSystem(UIPROBE_DIALOG, WM_GetId(dialog), variant);
    const int answer = GUI_ExecCreatedDialogEx(dialog, runIdlePass);
    uiProbe_leaveSystem(previous);
    return answer;
}

void exitDialogOnDelete(GUI_HWIN dialog, int retval) {
    const GUI_DIALOG_STATE* status = GUI_GetDialogStatusPtr(dialog);
    // An answer already given stands: a window deletion that follows OK cannot turn its 0 into
    // retval.
    if (status != nullptr && status->Done == 0) {
        GUI_EndDialog(dialog, retval);
    }
}

GUI_HWIN createSystemDialog(const sDialog* data, GUI_WIDGET_CREATE_INFO create, WM_CALLBACK* cb) {
    create.x0 = static_cast<I16>(data->rect.x0);
    create.y0 = static_cast<I16>(data->rect.y0);
    // x1 and y1 are sizes, not corners, so x0 and y0 are not subtracted.
    create.xSize = static_cast<I16>(data->rect.x1);
    create.ySize = static_cast<I16>(data->rect.y1);
    return GUI_CreateDialogBox(&create, 1, cb, activeScreen, 0, 0);
}

void setDialogItemEnabled(GUI_HWIN dialog, int id, bool enabled) {
    const GUI_HWIN h = WM_GetDialogItem(dialog, id);
    if (h == 0) {
        return;
    }
    if (enabled) {
        WM_EnableWindow(h);
    } else {
        WM_DisableWindow(h);
    }
}

// Zeroing the handle makes a second call harmless and lets startDialogHoldTimer create a new timer
// rather than restart a deleted one.
void deleteDialogTimer(WM_HTIMER* timer) {
    if (*timer != 0) {
        WM_DeleteTimer(*timer);
        *timer = 0;
    }
}

void startDialogHoldTimer(GUI_HWIN dialog, WM_HTIMER* timer) {
    if (*timer != 0) {
        WM_RestartTimer(*timer, DLG_CLEAR_HOLD_MS);
    } else {
        *timer = WM_CreateTimer(dialog, 0, DLG_CLEAR_HOLD_MS, 0);
    }
}
