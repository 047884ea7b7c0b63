#pragma once
// Dialogs of the GUI kit: windows built from a table of create rows, run
// modally until GUI_EndDialog. Any window of a dialog stands for it. Values
// marked "ours" are this kit's choice.

#include "WM.h"

struct GUI_WIDGET_CREATE_INFO;
// Creates the window of one row at the row's position plus (x0, y0) in hParent.
typedef WM_HWIN GUI_WIDGET_CREATE_FUNC(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent,
                                       int x0, int y0, WM_CALLBACK* cb);

typedef struct GUI_WIDGET_CREATE_INFO {
    GUI_WIDGET_CREATE_FUNC* pfCreateIndirect;
    const char* pName;
    I16 Id;
    I16 x0, y0, xSize, ySize;
    U16 Flags;
    I32 Para;
    U32 NumExtraBytes;
} GUI_WIDGET_CREATE_INFO;

typedef struct {
    int Done;
    int ReturnValue;
} GUI_DIALOG_STATE;

// The hook a modal loop calls on every pass (ours in form).
typedef void GUI_EXEC_IDLE_FUNC(void);

inline constexpr int GUI_DIALOG_MAX = 32; // dialogs alive at once (ours)

// The first row's window is the dialog (cb becomes its callback, or its
// client's for a frame window); the other rows become children of its client
// window; all are shown; then WM_INIT_DIALOG once. Returns the dialog or 0.
WM_HWIN GUI_CreateDialogBox(const GUI_WIDGET_CREATE_INFO* paWidget, int NumWidgets, WM_CALLBACK* cb,
                            WM_HWIN hParent, int x0, int y0);
// Stores r, marks the dialog done and deletes it (inside its WM_DELETE only
// marks it done).
void GUI_EndDialog(WM_HWIN hWin, int r);
// {Done, ReturnValue} while the dialog runs modally, else null.
GUI_DIALOG_STATE* GUI_GetDialogStatusPtr(WM_HWIN hWin);
// Modal, stay-on-top and topmost until done; returns the value given to
// GUI_EndDialog, or -1 when the dialog disappeared without it.
int GUI_ExecCreatedDialog(WM_HWIN hDialog);
// As above; every pass waits 10 ms, calls pfIdle, then runs GUI_Exec1 units
// until one reports no work (at most GUI_EXEC_MAX_UNITS), so a new dialog is
// painted whole in one pass, and GUI_X_ExecIdle when none had work.
int GUI_ExecCreatedDialogEx(WM_HWIN hDialog, GUI_EXEC_IDLE_FUNC* pfIdle);
int GUI_ExecDialogBox(const GUI_WIDGET_CREATE_INFO* paWidget, int NumWidgets, WM_CALLBACK* cb,
                      WM_HWIN hParent, int x0, int y0);

inline constexpr int GUI_DIALOG_POLL_MS = 10; // wait of each modal pass
