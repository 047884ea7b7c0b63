// Window callbacks of screens, sub-windows and popups.

#include "screenCallbacks.h"

#include "UIaction.h"
#include "WINDOW.h"
#include "controls.h"
#include "uiLoaders.h"
#include "screenBuilder.h"
#include "vmHelper.h"

WM_HTIMER repeatTimer = 0;
GUI_HWIN repeatWidget = 0;
int repeatCount = 0;

namespace {

// Period of the press-and-hold repeat.
constexpr int REPEAT_PERIOD_MS = 200;

const sQorWidget* findRow(const sQorWidget* widgets, int count, int id) {
    // On duplicate IDs the first row wins; a null list simply finds nothing.
    for (int i = 0; i < count && widgets != nullptr; ++i) {
        if (widgets[i].ID == id) {
            return &widgets[i];
        }
    }
    return nullptr;
}

void runActions(const sQorWidget* row, WM_MESSAGE* pMsg, int call) {
    (void)processAllCARecursive(row, pMsg, row->clickActions, row->numActions, call);
}

// Clearing the handle makes handleTimer stop treating timer messages as repeats. repeatCount is
// kept; the next click resets it.
void stopRepeat() {
    if (repeatTimer != 0) {
        WM_DeleteTimer(repeatTimer);
    }
    repeatTimer = 0;
    repeatWidget = 0;
}

int handleNotification(WM_MESSAGE* pMsg, const sQorWidget* widgets, int count) {
    const sQorWidget* row = findRow(widgets, count, WM_GetId(pMsg->hWinSrc));
    if (row == nullptr) {
        return 1;
    }
    // The control kind's own callback runs before the row's actions and before repeatCount is
    // reset or the repeat is stopped.
    const tCallbackFunction notify = callbacks[row->type];
    if (notify != nullptr) {
        notify(row, pMsg);
    }
    switch (pMsg->Data.v) {
    case WM_NOTIFICATION_CLICKED:
        repeatCount = 0;
        runActions(row, pMsg, 0);
        break;
    case WM_NOTIFICATION_RELEASED:
    case WM_NOTIFICATION_MOVED_OUT:
        // The release still passes the count, so it must run before the repeat ends. Counting from
        // the click: the click passes 0, two timer ticks pass 0 and 1, and the release then passes
        // 2; a short tap releases with 0.
        runActions(row, pMsg, repeatCount);
        stopRepeat();
        break;
    default:
        runActions(row, pMsg, repeatCount);
        break;
    }
    return 0;
}

// The press-and-hold repeat: the held control's actions as if clicked again.
void repeatPress(const sQorWidget* widgets, int count) {
    // A control disabled while held, perhaps by its own action, ends the repeat instead of firing
    // on.
    if (!WM_IsEnabled(repeatWidget)) {
        stopRepeat();
        return;
    }
    const sQorWidget* row = findRow(widgets, count, WM_GetId(repeatWidget));
    if (row != nullptr) {
        // The made-up click goes straight to the actions, not through handleNotification, which
        // would reset repeatCount to 0 on every tick.
        WM_MESSAGE click{};
        click.MsgId = WM_NOTIFY_PARENT;
        click.hWinSrc = repeatWidget;
        click.Data.v = WM_NOTIFICATION_CLICKED;
        runActions(row, &click, repeatCount);
    }
    ++repeatCount;
    vmh_userAction();
    // The kit's timers fire once, so each tick has to arm the next one; 200 ms gives about five
    // repeats a second.
    WM_RestartTimer(repeatTimer, REPEAT_PERIOD_MS);
}

void handleTimer(WM_MESSAGE* pMsg, const sQorWidget* widgets, int count) {
    if (repeatTimer != 0 && pMsg->Data.v == repeatTimer) {
        repeatPress(widgets, count);
        return;
    }
    // Any other timer message is offered to every timer row without comparing handles here.
    const tCallbackFunction timerCallback = callbacks[OBJ_TIMER];
    for (int i = 0; i < count && widgets != nullptr && timerCallback != nullptr; ++i) {
        if (widgets[i].type == OBJ_TIMER) {
            timerCallback(&widgets[i], pMsg);
        }
    }
}

} // namespace

int processScreenCallback(WM_MESSAGE* pMsg, const sQorWidget* screenWidgets, int numOfWidgets) {
    switch (pMsg->MsgId) {
    case WM_NOTIFY_PARENT:
        return handleNotification(pMsg, screenWidgets, numOfWidgets);
    case WM_TIMER:
        handleTimer(pMsg, screenWidgets, numOfWidgets);
        return 0;
    default:
        WM_DefaultProc(pMsg);
        return 0;
    }
}

void WindowCallback(WM_MESSAGE* pMsg) {
    printMessage(pMsg, "WindowCallback");
    const sQorScreen* screen = nullptr;
    // The rows are looked up anew for each message, so activeScreenIndex must already name the
    // screen whose windows are receiving messages. Without a definition or with an index out of
    // range, notifications match no row, while other messages still get default handling.
    if (Application != nullptr && activeScreenIndex < Application->numOfScreens) {
        screen = &Application->screens[activeScreenIndex];
    }
    (void)processScreenCallback(pMsg, screen != nullptr ? screen->widgets : nullptr,
                                screen != nullptr ? screen->numOfWidgets : 0);
}

void screenPopupCallback(WM_MESSAGE* pMsg) {
    sPopupUserData userData{};
    const int size = static_cast<int>(sizeof(userData));
    // Messages can arrive while the window is being created, before its user data is stored; a
    // short read or a null popup therefore falls through to the default handling.
    if (WINDOW_GetUserData(pMsg->hWin, &userData, size) == size && userData.popup != nullptr) {
        (void)processScreenCallback(pMsg, userData.popup->widgets, userData.popup->numWidgets);
        return;
    }
    WM_DefaultProc(pMsg);
}

void printMessage(WM_MESSAGE*, const char*) {}
void setMHStatus(int) {}
void setMHStatusEx(int, const void*) {}
