/*
 * Starts, restarts and stops a window timer through pairs of prepare and exec actions that share
 * the timer handle sTimerInfo points to. A prepare tests the pointers, and its exec then
 * dereferences them without a test, so exec may run only after its prepare returned 0. A nonzero
 * handle means running: start stores it, stop clears it, and the prepares of start and restart
 * judge by it.
 */
#include "timerAction.h"

namespace {

bool hasHandles(const sTimerInfo* info) {
    return info != nullptr && info->timer != nullptr && info->parent != nullptr;
}

// Dereferences without a test, so hasHandles must come first in the && chain; hasParent relies on
// the same order.
bool isRunning(const sTimerInfo* info) { return *info->timer != 0; }

bool hasParent(const sTimerInfo* info) { return *info->parent != 0; }

} // namespace

QOR_CLICK_ACTION(ca_starttimer_prepare) {
    const auto* info = static_cast<const sTimerInfo*>(arg);
    return hasHandles(info) && !isRunning(info) && hasParent(info) ? 0 : -1;
}

QOR_CLICK_ACTION(ca_starttimer_exec) {
    const auto* info = static_cast<const sTimerInfo*>(arg);
    *info->timer = WM_CreateTimer(*info->parent, 0, info->delay, 0);
    return *info->timer != 0 ? 1 : -1;
}

QOR_CLICK_ACTION(ca_resettimer_prepare) {
    const auto* info = static_cast<const sTimerInfo*>(arg);
    return hasHandles(info) && isRunning(info) && hasParent(info) ? 0 : -1;
}

QOR_CLICK_ACTION(ca_resettimer_exec) {
    const auto* info = static_cast<const sTimerInfo*>(arg);
    WM_RestartTimer(*info->timer, info->delay);
    return 1;
}

QOR_CLICK_ACTION(ca_stoptimer_prepare) {
    return hasHandles(static_cast<const sTimerInfo*>(arg)) ? 0 : -1;
}

// The kit ignores stale handles, so a timer whose window went away is safe
// to delete here.
QOR_CLICK_ACTION(ca_stoptimer_exec) {
    const auto* info = static_cast<const sTimerInfo*>(arg);
    WM_DeleteTimer(*info->timer);
    *info->timer = 0;
    return 1;
}
