#include "systemscreens.h"

#include "qorUIMain.h"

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

void execVMUpdateDialog(void) { (void)execVMUpdate(); }

int execDialog(GUI_HWIN dialog) { return GUI_ExecCreatedDialogEx(dialog, execVMUpdateDialog); }

void exitDialogOnDelete(GUI_HWIN dialog, int retval) {
    const GUI_DIALOG_STATE* status = GUI_GetDialogStatusPtr(dialog);
    if (status != nullptr && status->Done == 0) {
        GUI_EndDialog(dialog, retval);
    }
}
