// Dialog creation, the registry of created dialogs and the modal loop.

#include "DIALOG.h"
#include "WM_Intern.h"

namespace {

struct Dialog {
    WM_HWIN hDialog;     // 0: slot free
    WM_HWIN hOrigParent; // parent before exec raised it to the top layer, else 0
    GUI_DIALOG_STATE State;
    int Exec;
    int Gone; // deleted while its exec runs
};

Dialog s_aDialog[GUI_DIALOG_MAX];

// The innermost registered dialog that hWin belongs to.
Dialog* findDialog(WM_HWIN hWin) {
    for (WM_HWIN h = hWin; h != 0; h = WM_GetParent(h)) {
        for (Dialog& d : s_aDialog) {
            if (d.hDialog == h && !d.Gone) {
                return &d;
            }
        }
    }
    return nullptr;
}

void onDelete(WM_HWIN hWin) {
    for (Dialog& d : s_aDialog) {
        if (d.hDialog == 0) {
            continue;
        }
        if (d.hOrigParent == hWin) {
            d.hOrigParent = 0;
            WM_DeleteWindow(d.hDialog); // it went with its parent before being raised
        }
        if (d.hDialog == hWin) {
            if (d.Exec) {
                d.Gone = 1;
            } else {
                d = Dialog{};
            }
        }
    }
}

Dialog* registerDialog(WM_HWIN hDialog) {
    WM__SetDeleteHook(onDelete);
    for (Dialog& d : s_aDialog) {
        if (d.hDialog != 0 && !d.Exec && !WM_IsWindow(d.hDialog)) {
            d = Dialog{};
        }
    }
    for (Dialog& d : s_aDialog) {
        if (d.hDialog == 0) {
            d = Dialog{hDialog, 0, {0, 0}, 0, 0};
            return &d;
        }
    }
    return nullptr;
}

// A visible stay-on-top top-level window that is not the dialog's own.
bool coveredByTopLayer(WM_HWIN hDialog) {
    WM_HWIN hDesktop = WM_GetDesktopWindow();
    WM_HWIN hTop = hDialog;
    while (WM_GetParent(hTop) != hDesktop && WM_GetParent(hTop) != 0) {
        hTop = WM_GetParent(hTop);
    }
    for (WM_HWIN h = WM_GetFirstChild(hDesktop); h != 0; h = WM_GetNextSibling(h)) {
        if (h != hTop && WM_GetStayOnTop(h) && WM_IsVisible(h)) {
            return true;
        }
    }
    return false;
}

// Modal, stay-on-top and topmost; raised to the top layer when a stay-on-top
// window would cover it (it still goes when its parent is deleted).
void raise(Dialog* d) {
    WM_HWIN h = d->hDialog;
    WM_HWIN hParent = WM_GetParent(h);
    if (hParent != WM_GetDesktopWindow() && coveredByTopLayer(h)) {
        d->hOrigParent = hParent;
        WM_AttachWindow(h, 0);
    }
    WM_SetStayOnTop(h, 1);
    WM_BringToTop(h);
    WM_MakeModal(h);
}

// One pass of the modal loop; returns 0 once the dialog is done or gone.
bool stillRunning(const Dialog* d) { return !d->State.Done && !d->Gone; }

// Kit units until one reports no work, so that everything invalid (a new
// dialog with all its widgets) is painted in one pass; bounded, so that a
// window invalidating itself on every paint cannot starve the idle hook.
// Returns whether any unit ran.
bool runUnitsUntilIdle(const Dialog* d) {
    int n = 0;
    while (n < GUI_EXEC_MAX_UNITS && stillRunning(d) && GUI_Exec1()) {
        n++;
    }
    return n > 0;
}

} // namespace

WM_HWIN GUI_CreateDialogBox(const GUI_WIDGET_CREATE_INFO* paWidget, int NumWidgets, WM_CALLBACK* cb,
                            WM_HWIN hParent, int x0, int y0) {
    WM_LOCK();
    if (paWidget == nullptr || NumWidgets <= 0 || paWidget[0].pfCreateIndirect == nullptr) {
        return 0;
    }
    if (hParent != 0 && !WM_IsWindow(hParent)) {
        return 0;
    }
    WM_HWIN hDialog = paWidget[0].pfCreateIndirect(&paWidget[0], hParent, x0, y0, cb);
    if (hDialog == 0) {
        return 0;
    }
    if (registerDialog(hDialog) == nullptr) {
        WM_DeleteWindow(hDialog);
        return 0;
    }
    WM_HWIN hClient = WM_GetClientWindow(hDialog);
    for (int i = 1; i < NumWidgets; i++) {
        const GUI_WIDGET_CREATE_INFO* p = &paWidget[i];
        if (p->pfCreateIndirect != nullptr) {
            WM_ShowWindow(p->pfCreateIndirect(p, hClient, 0, 0, nullptr));
        }
    }
    WM_ShowWindow(hDialog);
    WM_MESSAGE msg = {};
    msg.MsgId = WM_INIT_DIALOG;
    WM_SendMessage(hClient, &msg);
    return WM_IsWindow(hDialog) ? hDialog : 0;
}

void GUI_EndDialog(WM_HWIN hWin, int r) {
    WM_LOCK();
    Dialog* d = findDialog(hWin);
    if (d == nullptr) {
        return;
    }
    d->State.Done = 1;
    d->State.ReturnValue = r;
    if (!WM__IsInDelete(d->hDialog)) {
        WM_DeleteWindow(d->hDialog);
    }
}

GUI_DIALOG_STATE* GUI_GetDialogStatusPtr(WM_HWIN hWin) {
    WM_LOCK();
    Dialog* d = findDialog(hWin);
    return (d != nullptr && d->Exec) ? &d->State : nullptr;
}

int GUI_ExecCreatedDialogEx(WM_HWIN hDialog, GUI_EXEC_IDLE_FUNC* pfIdle) {
    Dialog* d = nullptr;
    {
        WM_LOCK();
        d = WM_IsWindow(hDialog) ? findDialog(hDialog) : nullptr;
        if (d == nullptr || d->hDialog != hDialog || d->Exec) {
            return -1;
        }
        d->Exec = 1;
        raise(d);
    }
    while (stillRunning(d)) {
        GUI_X_Delay(GUI_DIALOG_POLL_MS);
        if (pfIdle != nullptr) {
            pfIdle();
            if (!stillRunning(d)) {
                break;
            }
        }
        if (!runUnitsUntilIdle(d)) {
            GUI_X_ExecIdle();
        }
    }
    WM_LOCK();
    int r = d->State.Done ? d->State.ReturnValue : -1;
    WM_HWIN h = d->hDialog;
    *d = Dialog{};
    WM_DeleteWindow(h);
    return r;
}

int GUI_ExecCreatedDialog(WM_HWIN hDialog) { return GUI_ExecCreatedDialogEx(hDialog, nullptr); }

int GUI_ExecDialogBox(const GUI_WIDGET_CREATE_INFO* paWidget, int NumWidgets, WM_CALLBACK* cb,
                      WM_HWIN hParent, int x0, int y0) {
    return GUI_ExecCreatedDialog(GUI_CreateDialogBox(paWidget, NumWidgets, cb, hParent, x0, y0));
}
