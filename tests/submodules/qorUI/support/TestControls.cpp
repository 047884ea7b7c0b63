// The control registry for tests: OBJ_BUTTON a tap window that notifies its
// parent (1 pressed, 2 released inside, 3 the touch left), OBJ_TEXT a kit
// text, OBJ_TIMER a recording callback, every other kind a plain window with
// the row's id.

#include "TestControls.h"

#include "TEXT.h"
#include "WINDOW.h"
#include "controls.h"
#include "showScreen.h"
#include "uiDefTypes.h"

void (*testControlOnCreate)(int id) = nullptr;

// Built on first use, and handed out by reference so that a test can clear it; nothing here
// empties it.
std::vector<TestControlCall>& testControlLog() {
    static std::vector<TestControlCall> log;
    return log;
}

namespace {

// Create flags of the test controls: shown.
constexpr U32 kShown = WM_CF_SHOW;

// Stores screenStatus as it is during the call, so a later screen change does not alter the entry.
void logCall(const char* what, const sQorWidget* row, WM_HWIN parent, int message) {
    testControlLog().push_back({what, row->ID, row->type, screenStatus, parent, message});
}

// The tap window: remembers in its user data whether it is pressed.
void tapCallback(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId != WM_TOUCH) {
        WM_DefaultProc(pMsg);
        return;
    }
    // Stays 0, not pressed, if the user data cannot be read.
    unsigned char pressed = 0;
    (void)WINDOW_GetUserData(pMsg->hWin, &pressed, 1);
    const GUI_PID_STATE* state = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
    int notification = 0;
    // Only changes notify. A touch held over three messages gives one click, and a release with no
    // press seen by this window gives nothing. A null state means the touch has left the window.
    if (state != nullptr && state->Pressed != 0 && pressed == 0) {
        notification = WM_NOTIFICATION_CLICKED;
    } else if (state != nullptr && state->Pressed == 0 && pressed != 0) {
        notification = WM_NOTIFICATION_RELEASED;
    } else if (state == nullptr && pressed != 0) {
        notification = WM_NOTIFICATION_MOVED_OUT;
    }
    if (notification == 0) {
        return;
    }
    // Saved before the parent hears of it, since the parent's reaction may send further messages
    // here or delete the window. Released and moved out both store 0, so the next press counts as
    // a new click.
    pressed = notification == WM_NOTIFICATION_CLICKED ? 1 : 0;
    (void)WINDOW_SetUserData(pMsg->hWin, &pressed, 1);
    WM_NotifyParent(pMsg->hWin, notification);
}

GUI_HWIN createButton(const sQorWidget* row, GUI_HWIN parent) {
    logCall("create", row, parent, 0);
    // The final 1 reserves the byte of user data in which tapCallback keeps its pressed flag.
    const GUI_HWIN h = WINDOW_CreateUser(row->xPos, row->yPos, row->xSize, row->ySize, parent,
                                         kShown, 0, row->ID, tapCallback, 1);
    WINDOW_SetBkColor(h, GUI_INVALID_COLOR);
    return h;
}

GUI_HWIN createText(const sQorWidget* row, GUI_HWIN parent) {
    logCall("create", row, parent, 0);
    return TEXT_CreateEx(row->xPos, row->yPos, row->xSize, row->ySize, parent, kShown, 0, row->ID,
                         "");
}

GUI_HWIN createWindow(const sQorWidget* row, GUI_HWIN parent) {
    logCall("create", row, parent, 0);
    // The call is already logged by now, and create still runs the hook for this row.
    if (row->type == OBJ_SUBWINDOW) {
        return 0; // the screen opens sub-windows itself
    }
    return WINDOW_CreateEx(row->xPos, row->yPos, row->xSize, row->ySize, parent, kShown, 0, row->ID,
                           nullptr);
}

// Serves every slot of factories, so the row's type, not the slot index, picks the control.
GUI_HWIN create(const sQorWidget* row, GUI_HWIN parent) {
    GUI_HWIN h = 0;
    switch (row->type) {
    case OBJ_BUTTON:
        h = createButton(row, parent);
        break;
    case OBJ_TEXT:
        h = createText(row, parent);
        break;
    default:
        h = createWindow(row, parent);
        break;
    }
    // Runs once the control exists but before the caller receives its handle.
    if (testControlOnCreate != nullptr) {
        testControlOnCreate(row->ID);
    }
    return h;
}

GUI_HWIN destroy(const sQorWidget* row, GUI_HWIN parent) {
    // Only logs; no window is deleted here.
    logCall("destroy", row, parent, 0);
    return 0;
}

void notify(const sQorWidget* row, const WM_MESSAGE* pMsg) {
    // The parent field holds the window that received the message.
    logCall("callback", row, pMsg->hWin, pMsg->MsgId);
}

} // namespace

// One entry per widget kind. Too many would not compile; too few would leave null pointers at the
// end.
#define QOR_TEST_KINDS(f)                                                                          \
    { f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f }

// A const at namespace scope is local to its file by default; extern makes the three tables
// visible to the linker.
extern const tWidgetFunction factories[OBJ_NUM_TYPES] = QOR_TEST_KINDS(create);
extern const tWidgetFunction destroyer[OBJ_NUM_TYPES] = QOR_TEST_KINDS(destroy);
extern const tCallbackFunction callbacks[OBJ_NUM_TYPES] = QOR_TEST_KINDS(notify);
