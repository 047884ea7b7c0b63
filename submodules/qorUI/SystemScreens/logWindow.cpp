// The developer's Log window.

#include "logWindow.h"

#include "BUTTON.h"
#include "CHECKBOX.h"
#include "DevelScreen.h"
#include "FRAMEWIN.h"
#include "LISTBOX.h"
#include "TEXT.h"
#include "posixOs.h"
#include "posixOsMutex.h"
#include "screenBuilder.h"

#include <cstring>
#include <deque>
#include <string>

namespace {

// Longest wait for logSem. A lock call that returns 0 did not get the mutex, and the clearing,
// moving and adding of lines then give up instead of blocking the task any longer.
constexpr int kLockWaitMs = 100;
constexpr int kDetailsSize = 150;
constexpr unsigned long kPlainMutex = 0;
constexpr const char* kUiTask = "ui_main";
constexpr const char* kHint = "Log-Eintrag anklicken um hier Details zu sehen.";

GUI_HWIN logFrame = 0;
GUI_HWIN logWindow = 0; // the frame's client
GUI_HWIN lBox = 0;
GUI_HWIN lText = 0;
WM_HTIMER pendingTimer = 0;
uint8_t enabled = 1;
// Held while a line goes into pending or the list box and while the list box is replaced. It stays
// null until the Log window is first opened, and ui_addLog drops lines until then.
xSemaphoreHandle logSem = nullptr;
// Lines of other tasks, moved into the list box by the window's timer.
std::deque<std::string> pending;

// The UI task is recognised by its name alone, so kUiTask must match the name that task is created
// with. Under another name its lines would take the detour through pending.
bool onUiTask() { return std::strcmp(pcTaskGetTaskName(nullptr), kUiTask) == 0; }

GUI_HWIN createList(void) {
    constexpr int kW = 222, kH = 245, kScrollbarWidth = 30;
    GUI_HWIN box = LISTBOX_CreateEx(0, 0, kW, kH, logWindow, WM_CF_SHOW, 0, LOG_ID_LIST, nullptr);
    LISTBOX_SetAutoScrollV(box, 1);
    LISTBOX_SetScrollbarWidth(box, kScrollbarWidth);
    return box;
}

// With no selection (a negative index) line stays empty, so the details are cleared. Longer
// entries are cut to fit the 150 bytes.
void showSelectedLine(void) {
    char line[kDetailsSize] = "";
    const int sel = LISTBOX_GetSel(lBox);
    if (sel >= 0) {
        LISTBOX_GetItemText(lBox, static_cast<unsigned>(sel), line, sizeof(line));
    }
    TEXT_SetText(lText, line);
}

// Empties the list by replacing the whole control. The lock covers both steps, so ui_addLog and
// movePending cannot meet the deleted handle in lBox.
void clearLog(void) {
    if (posixOs_mutex_lock(logSem, kLockWaitMs) == 0) {
        return;
    }
    WM_DeleteWindow(lBox);
    lBox = createList();
    posixOs_mutex_unlock(logSem);
}

// Appends the waiting lines in the order they arrived. If the lock is not obtained they stay in
// pending, and the next timer round tries again.
void movePending(void) {
    if (posixOs_mutex_lock(logSem, kLockWaitMs) == 0) {
        return;
    }
    for (const std::string& line : pending) {
        LISTBOX_AddString(lBox, line.c_str());
    }
    pending.clear();
    posixOs_mutex_unlock(logSem);
}

// The window is gone: no task may reach its list box any more.
void forgetWindow(void) {
    const int locked = posixOs_mutex_lock(logSem, kLockWaitMs);
    logFrame = logWindow = lBox = lText = 0;
    pendingTimer = 0;
    pending.clear();
    // The handles are reset even when the wait for the lock timed out, so the unlock has to depend
    // on whether it was taken.
    if (locked != 0) {
        posixOs_mutex_unlock(logSem);
    }
}

void onNotify(const WM_MESSAGE* pMsg) {
    const int id = WM_GetId(pMsg->hWinSrc);
    if (id == LOG_ID_LIST && pMsg->Data.v == WM_NOTIFICATION_SEL_CHANGED) {
        showSelectedLine();
    } else if (id == LOG_ID_CLEAR && pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
        clearLog();
    } else if (id == LOG_ID_ENABLE && pMsg->Data.v == WM_NOTIFICATION_VALUE_CHANGED) {
        enabled = static_cast<uint8_t>(CHECKBOX_GetState(pMsg->hWinSrc));
    }
}

void logWinCallback(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_NOTIFY_PARENT:
        onNotify(pMsg);
        return;
    case WM_TIMER:
        // Timer messages of other timers fall through to the default handling. The test against 0
        // keeps a cleared pendingTimer from matching.
        if (pMsg->Data.v == pendingTimer && pendingTimer != 0) {
            movePending();
            // A window manager timer fires once, so without the restart pending would be emptied a
            // single time and then fill up to its limit.
            WM_RestartTimer(pendingTimer, LOG_PENDING_PERIOD_MS);
            return;
        }
        break;
    case WM_DELETE:
        forgetWindow();
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

void createControls(void) {
    lBox = createList();
    GUI_HWIN clear = BUTTON_CreateEx(383, 216, 80, 20, logWindow, WM_CF_SHOW, 0, LOG_ID_CLEAR);
    BUTTON_SetText(clear, "Clear log");
    develScreen_setPlainFace(clear);
    GUI_HWIN check = CHECKBOX_CreateEx(232, 216, 130, 20, logWindow, WM_CF_SHOW, 0, LOG_ID_ENABLE);
    CHECKBOX_SetText(check, "Enable log");
    CHECKBOX_SetState(check, 1);
    lText = TEXT_CreateEx(230, 0, 200, 150, logWindow, WM_CF_SHOW, 0, LOG_ID_DETAILS, kHint);
    // The hint and long lines are wider than the text: wrapped, not cut off.
    TEXT_SetWrapMode(lText, GUI_WRAPMODE_WORD);
}

} // namespace

void openLogWindow(void) {
    // One mutex for the whole run: replacing it could pull it away from a
    // task that holds it.
    if (logSem == nullptr) {
        logSem = posixOs_mutex_create(kPlainMutex);
    }
    // A second call reuses the open window, which keeps its lines and its selection.
    if (logFrame != 0 && WM_IsWindow(logFrame)) {
        FRAMEWIN_Restore(logFrame);
        WM_BringToTop(logFrame);
        return;
    }
    if (activeScreen > 0) {
        WM_SetStayOnTop(activeScreen, 0);
    }
    constexpr int kW = 480, kH = 260;
    logFrame = FRAMEWIN_CreateEx(0, 0, kW, kH, WM_GetDesktopWindow(), WM_CF_SHOW | WM_CF_STAYONTOP,
                                 FRAMEWIN_CF_MOVEABLE, LOG_ID_WINDOW, "Log", logWinCallback);
    if (logFrame == 0) {
        return;
    }
    FRAMEWIN_AddMinButton(logFrame, FRAMEWIN_BUTTON_RIGHT, 0);
    FRAMEWIN_AddCloseButton(logFrame, FRAMEWIN_BUTTON_RIGHT, 0);
    FRAMEWIN_SetFont(logFrame, &GUI_Font6x8);
    FRAMEWIN_SetTextAlign(logFrame, GUI_TA_HCENTER);
    WM_BringToTop(logFrame);
    logWindow = WM_GetClientWindow(logFrame);
    createControls();
    // Started last, when lBox exists, because movePending adds to it without a check.
    pendingTimer = WM_CreateTimer(logWindow, 0, LOG_PENDING_PERIOD_MS, 0);
}

void ui_addLog(const char* text) {
    if (text == nullptr || enabled == 0 || logSem == nullptr) {
        return;
    }
    // The UI task holds the kit's lock through every modal dialog, so other
    // tasks never call the kit here: they leave the line for the timer.
    const bool uiTask = onUiTask();
    if (posixOs_mutex_lock(logSem, kLockWaitMs) == 0) {
        return;
    }
    if (uiTask) {
        if (lBox != 0) {
            LISTBOX_AddString(lBox, text);
        }
    } else if (logWindow != 0 && pending.size() < LOG_MAX_PENDING) {
        // Copies the text, so the caller may reuse its buffer at once. With 64 lines already
        // waiting, the 65th is dropped; at one round per 250 ms that allows about 256 lines a
        // second.
        pending.emplace_back(text);
    }
    posixOs_mutex_unlock(logSem);
}

#ifdef QOR_TEST_BUILD
// Deleting the frame already runs forgetWindow through WM_DELETE; the second call finds nothing
// left and does no harm. The mutex is kept.
void logWindow_testReset(void) {
    if (logFrame != 0) {
        WM_DeleteWindow(logFrame);
    }
    forgetWindow();
    enabled = 1;
}
#endif
