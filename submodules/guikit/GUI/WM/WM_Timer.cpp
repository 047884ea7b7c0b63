// One-shot timers of windows, in creation order. Times are compared as the
// signed difference of unsigned ticks, so the wrap at 2^32 is harmless.

#include "WM_Intern.h"

#include <algorithm>

namespace {

// Keeps window timers as typed blocks of the kit heap, chained by handle from the window manager
// state. A timer is armed on creation or restart; WM__FireNextTimer picks the most overdue one,
// disarms it and sends WM_TIMER to its window. A fired timer stays in the list, unarmed, until it
// is restarted or deleted. WM_GetTimeToNextTimer walks the same list to tell how long nothing will
// be due.
struct Timer {
    WM_HWIN hWin;
    int UserId;
    int Period;
    U32 Expire;
    int Armed;
    WM_HTIMER hNext;
};

// Null when the block is not typed as a timer, so the public functions can turn down a wrong
// handle before touching the list.
Timer* timer(WM_HTIMER h) {
    if (GUI_ALLOC__GetType(h) != GUI_ALLOC_TYPE_TIMER) {
        return nullptr;
    }
    return static_cast<Timer*>(GUI_ALLOC_LockH(h));
}

U32 now() { return static_cast<U32>(GUI_X_GetTime()); }

// With Expire 5 and tick 0xFFFFFFFB the difference is -10, so the timer is not due although the
// tick is the larger number.
bool isDue(const Timer* t, U32 tick) { return t->Armed && static_cast<I32>(tick - t->Expire) >= 0; }

void unlinkTimer(WM_HTIMER hTimer) {
    WM_State& s = WM__State();
    Timer* t = timer(hTimer);
    // The head has no predecessor to patch, so it is handled apart from the walk.
    if (s.hFirstTimer == hTimer) {
        s.hFirstTimer = t->hNext;
        return;
    }
    for (WM_HTIMER h = s.hFirstTimer; h != 0; h = timer(h)->hNext) {
        if (timer(h)->hNext == hTimer) {
            timer(h)->hNext = t->hNext;
            return;
        }
    }
}

void appendTimer(WM_HTIMER hTimer) {
    WM_State& s = WM__State();
    if (s.hFirstTimer == 0) {
        s.hFirstTimer = hTimer;
        return;
    }
    WM_HTIMER h = s.hFirstTimer;
    while (timer(h)->hNext != 0) {
        h = timer(h)->hNext;
    }
    timer(h)->hNext = hTimer;
}

} // namespace

WM_HTIMER WM_CreateTimer(WM_HWIN hWin, int UserId, int Period, int Mode) {
    (void)Mode;
    WM_LOCK();
    if (WM__GetObj(hWin) == nullptr) {
        return 0;
    }
    WM_HTIMER h = GUI_ALLOC__AllocTyped(static_cast<I32>(sizeof(Timer)), GUI_ALLOC_TYPE_TIMER);
    Timer* t = timer(h);
    // This also catches a failed allocation, before anything is linked.
    if (t == nullptr) {
        return 0;
    }
    // A negative period counts as 0, which makes the timer due at once.
    int period = Period > 0 ? Period : 0;
    *t = Timer{hWin, UserId, period, now() + static_cast<U32>(period), 1, 0};
    appendTimer(h);
    return h;
}

void WM_DeleteTimer(WM_HTIMER hTimer) {
    WM_LOCK();
    if (timer(hTimer) == nullptr) {
        return;
    }
    unlinkTimer(hTimer);
    GUI_ALLOC_Free(hTimer);
}

void WM_RestartTimer(WM_HTIMER hTimer, int Period) {
    WM_LOCK();
    Timer* t = timer(hTimer);
    if (t == nullptr) {
        return;
    }
    // A period of 0 or less restarts with the stored one.
    if (Period > 0) {
        t->Period = Period;
    }
    t->Expire = now() + static_cast<U32>(t->Period);
    t->Armed = 1;
}

int WM_GetTimerId(WM_HTIMER hTimer) {
    WM_LOCK();
    const Timer* t = timer(hTimer);
    return t != nullptr ? t->UserId : 0;
}

int WM_GetTimeToNextTimer(void) {
    WM_LOCK();
    WM_State& s = WM__State();
    if (!s.Active) {
        return -1;
    }
    const U32 tick = now();
    I32 soonest = -1;
    for (WM_HTIMER h = s.hFirstTimer; h != 0; h = timer(h)->hNext) {
        const Timer* t = timer(h);
        if (!t->Armed) {
            continue;
        }
        const I32 left = std::max<I32>(static_cast<I32>(t->Expire - tick), 0);
        // Overdue timers count as 0, so a negative soonest can only mean that none was found yet.
        if (soonest < 0 || left < soonest) {
            soonest = left;
        }
    }
    return soonest;
}

int WM__FireNextTimer(void) {
    WM_State& s = WM__State();
    if (!s.Active) {
        return 0;
    }
    U32 tick = now();
    WM_HTIMER hBest = 0;
    for (WM_HTIMER h = s.hFirstTimer; h != 0; h = timer(h)->hNext) {
        const Timer* t = timer(h);
        // The strict comparison lets the older timer win when two expire on the same tick.
        if (isDue(t, tick) &&
            (hBest == 0 || static_cast<I32>(t->Expire - timer(hBest)->Expire) < 0)) {
            hBest = h;
        }
    }
    if (hBest == 0) {
        return 0;
    }
    Timer* t = timer(hBest);
    // Disarmed before the message goes out, so a handler that restarts this timer keeps its new
    // expiry.
    t->Armed = 0;
    WM_DispatchScope scope;
    WM_MESSAGE msg = {};
    msg.MsgId = WM_TIMER;
    msg.Data.v = hBest;
    WM_SendMessage(t->hWin, &msg);
    return 1;
}

void WM__DeleteTimersOf(WM_HWIN hWin) {
    WM_State& s = WM__State();
    for (WM_HTIMER h = s.hFirstTimer; h != 0;) {
        // Read before the block is freed, since the link lives inside it.
        WM_HTIMER hNext = timer(h)->hNext;
        if (timer(h)->hWin == hWin) {
            unlinkTimer(h);
            GUI_ALLOC_Free(h);
        }
        h = hNext;
    }
}

void WM__ResetTimers(void) { WM__State().hFirstTimer = 0; }
