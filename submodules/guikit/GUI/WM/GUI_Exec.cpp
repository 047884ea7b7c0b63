// The kit lock and the execution loop.

#include "WM_Intern.h"

#include <atomic>

namespace {

// Only the owning task ever finds its own id in Owner, so the fields need no
// ordering of their own: the port's mutex orders everything the lock guards
// (relaxed accesses also leave ThreadSanitizer only that mutex to reason with).
struct Lock {
    std::atomic<int> Enabled{0};
    std::atomic<U32> Owner{0};
    std::atomic<int> Count{0};
};

Lock& lock() {
    static Lock s;
    return s;
}

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

} // namespace

void GUI__EnableLock(int OnOff) { lock().Enabled.store(OnOff != 0, kRelaxed); }

void GUI_Lock(void) {
    Lock& l = lock();
    if (!l.Enabled.load(kRelaxed)) {
        return;
    }
    U32 id = GUI_X_GetTaskId();
    if (l.Owner.load(kRelaxed) == id) {
        l.Count.store(l.Count.load(kRelaxed) + 1, kRelaxed);
        return;
    }
    GUI_X_Lock();
    l.Owner.store(id, kRelaxed);
    l.Count.store(1, kRelaxed);
}

void GUI_Unlock(void) {
    Lock& l = lock();
    if (!l.Enabled.load(kRelaxed) || l.Owner.load(kRelaxed) != GUI_X_GetTaskId()) {
        return;
    }
    int count = l.Count.load(kRelaxed) - 1;
    l.Count.store(count, kRelaxed);
    if (count == 0) {
        l.Owner.store(0, kRelaxed);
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
