// Timer control.

#include "timerFactory.h"

#include "UIaction.h"

namespace {

// Runs a row's click actions from a kit timer whose handle and window are kept in two cells the
// row points to. The options are handed out only when both cells exist, so the other functions use
// them without a check. createTimer fills the cells, cbTimer acts on the handle it finds there,
// and deleteTimer zeroes both.
const sTimerInfo* infoOf(const sQorWidget* widget) {
    if (widget == nullptr || widget->data == nullptr) {
        return nullptr;
    }
    const auto* info = static_cast<const sTimerInfo*>(widget->data);
    return (info->timer != nullptr && info->parent != nullptr) ? info : nullptr;
}

} // namespace

GUI_HWIN createTimer(const sQorWidget* widget, GUI_HWIN parent) {
    const sTimerInfo* info = infoOf(widget);
    if (info == nullptr) {
        return -1;
    }
    *info->parent = parent;
    *info->timer = 0;
    // A single shot leaves the timer cell 0, so cbTimer ignores every message until an action
    // starts it.
    if (info->mode == TIMER_MODE_REPEAT) {
        WM_HTIMER h = WM_CreateTimer(parent, widget->ID, info->delay, 0);
        WM_RestartTimer(h, info->delay);
        *info->timer = h;
    }
    return 0;
}

GUI_HWIN deleteTimer(const sQorWidget* widget, GUI_HWIN parent) {
    (void)parent;
    const sTimerInfo* info = infoOf(widget);
    if (info != nullptr) {
        WM_DeleteTimer(*info->timer);
        *info->timer = 0;
        *info->parent = 0;
    }
    return 0;
}

void cbTimer(const sQorWidget* widget, const WM_MESSAGE* pMsg) {
    const sTimerInfo* info = infoOf(widget);
    // The window can have other timers, so the message's handle must match the cell. A message
    // still waiting from a stopped timer finds 0 there and does nothing.
    if (info == nullptr || pMsg == nullptr || pMsg->MsgId != WM_TIMER || *info->timer == 0 ||
        pMsg->Data.v != *info->timer) {
        return;
    }
    if (widget->numActions > 0 && widget->clickActions != nullptr) {
        processAllCARecursiveCode(widget, pMsg->hWin, widget->clickActions, widget->numActions,
                                  CA_CALL_NO_TOUCH);
    }
    // The actions may have stopped the timer.
    if (info->mode == TIMER_MODE_REPEAT && *info->timer != 0) {
        WM_RestartTimer(*info->timer, info->delay);
    }
}
