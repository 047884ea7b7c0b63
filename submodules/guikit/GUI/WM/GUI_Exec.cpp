// The kit lock and the execution loop.

#include "WM_Intern.h"

#include <atomic>

namespace {

struct Lock {
    std::atomic<int> Enabled{0};
    std::atomic<U32> Owner{0};
    std::atomic<int> Count{0};
};

Lock& lock() {
    static Lock s;
    return s;
}

} // namespace

void GUI__EnableLock(int OnOff) { lock().Enabled = OnOff != 0; }

void GUI_Lock(void) {
    Lock& l = lock();
    if (!l.Enabled) {
        return;
    }
    U32 id = GUI_X_GetTaskId();
    if (l.Count > 0 && l.Owner == id) {
        l.Count++;
        return;
    }
    GUI_X_Lock();
    l.Owner = id;
    l.Count = 1;
}

void GUI_Unlock(void) {
    Lock& l = lock();
    if (!l.Enabled || l.Count == 0) {
        return;
    }
    if (--l.Count == 0) {
        l.Owner = 0;
        GUI_X_Unlock();
    }
}

int GUI_Exec1(void) {
    WM_LOCK();
    if (WM__HandlePointer()) {
        return 1;
    }
    if (WM__FireNextTimer()) {
        return 1;
    }
    return WM__PaintNext();
}

int GUI_Exec(void) {
    int n = 0;
    while (n < GUI_EXEC_MAX_UNITS && GUI_Exec1()) {
        n++;
    }
    return n;
}

void GUI_Delay(int ms) {
    U32 end = static_cast<U32>(GUI_X_GetTime()) + static_cast<U32>(ms > 0 ? ms : 0);
    for (;;) {
        I32 left = static_cast<I32>(end - static_cast<U32>(GUI_X_GetTime()));
        if (left <= 0) {
            return;
        }
        if (!GUI_Exec1()) {
            GUI_X_Delay(left < GUI_DELAY_STEP_MS ? left : GUI_DELAY_STEP_MS);
        }
    }
}
