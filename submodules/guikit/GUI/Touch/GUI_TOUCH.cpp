// Touch state, calibration and the pointer event queue, guarded by a small
// input lock of their own.

#include "GUI_TOUCH.h"
#include "GUI_X.h"

#include <mutex>

namespace {

struct Axis {
    int Log0 = 0, Log1 = 1, Phys0 = 0, Phys1 = 1; // identity
};

// A queued pointer event; a tap holds a press and its release in one slot,
// handed out one after the other.
struct Event {
    GUI_PID_STATE State;
    bool IsTap;
    GUI_PID_STATE Release; // when IsTap
};

struct Touch {
    std::mutex Lock;
    Axis aAxis[2];
    GUI_PID_STATE State{-1, -1, 0, 0};
    Event Queue[GUI_TOUCH_QUEUE_SIZE];
    int Head = 0;
    int Count = 0;
    // Pressed state of the newest queued event, or of the last delivered one.
    bool TailPressed = false;
    int xPhys = 0, yPhys = 0;
    int xSize = 0, ySize = 0;
};

Touch& touch() {
    static Touch s;
    return s;
}

int clampTo(int v, int size) {
    if (size <= 0) {
        return v;
    }
    return v < 0 ? 0 : (v >= size ? size - 1 : v);
}

Event& slot(Touch& t, int i) { return t.Queue[(t.Head + i) % GUI_TOUCH_QUEUE_SIZE]; }

bool isPress(const Event& e) { return e.State.Pressed && !e.IsTap; }
bool isRelease(const Event& e) { return !e.State.Pressed; }
// A pressed event after one that left the pointer pressed.
bool isMove(Touch& t, int i) { return i > 0 && isPress(slot(t, i)) && isPress(slot(t, i - 1)); }

void removeSlot(Touch& t, int i) {
    for (int j = i; j + 1 < t.Count; j++) {
        slot(t, j) = slot(t, j + 1);
    }
    t.Count--;
}

// Removes the oldest move; false when none.
bool dropOldestMove(Touch& t) {
    for (int i = 1; i < t.Count; i++) {
        if (isMove(t, i)) {
            removeSlot(t, i);
            return true;
        }
    }
    return false;
}

// Merges the oldest press and the release right after it into one tap; false
// when there is no such pair.
bool mergeOldestTap(Touch& t) {
    for (int i = 0; i + 1 < t.Count; i++) {
        if (isPress(slot(t, i)) && isRelease(slot(t, i + 1))) {
            slot(t, i).IsTap = true;
            slot(t, i).Release = slot(t, i + 1).State;
            removeSlot(t, i + 1);
            GUI_X_Warn("GUI_TOUCH: event queue full, oldest press and release merged into a tap");
            return true;
        }
    }
    return false;
}

void enqueue(Touch& t, const GUI_PID_STATE& s) {
    bool move = s.Pressed && t.TailPressed;
    if (move && isMove(t, t.Count - 1)) {
        slot(t, t.Count - 1).State = s; // moves merge
        return;
    }
    if (t.Count == GUI_TOUCH_QUEUE_SIZE && !dropOldestMove(t)) {
        if (move) {
            slot(t, t.Count - 1).State = s;
            return;
        }
        if (!mergeOldestTap(t)) {
            GUI_X_Warn("GUI_TOUCH: event queue full");
            return;
        }
    }
    slot(t, t.Count) = Event{s, false, {}};
    t.Count++;
    t.TailPressed = s.Pressed != 0;
}

// Stores a state with the lock held: presses clamped, releases at the last position.
void store(Touch& t, GUI_PID_STATE s) {
    if (s.Pressed) {
        s.x = clampTo(s.x, t.xSize);
        s.y = clampTo(s.y, t.ySize);
    } else if (s.x < 0 || s.y < 0) {
        s.x = t.State.x;
        s.y = t.State.y;
    } else {
        s.x = clampTo(s.x, t.xSize);
        s.y = clampTo(s.y, t.ySize);
    }
    if (!s.Pressed && !t.State.Pressed && !t.TailPressed) {
        t.State = s;
        return; // a release while released changes nothing
    }
    if (s.Pressed == t.State.Pressed && s.x == t.State.x && s.y == t.State.y &&
        s.Pressed == t.TailPressed) {
        return;
    }
    t.State = s;
    enqueue(t, s);
}

int apply(const Axis& a, int raw) {
    long long num = static_cast<long long>(raw - a.Phys0) * (a.Log1 - a.Log0);
    long long den = a.Phys1 - a.Phys0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    long long q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    return static_cast<int>(a.Log0 + q);
}

} // namespace

void GUI_TOUCH_StoreState(int x, int y) {
    GUI_PID_STATE s{x, y, static_cast<U8>(x >= 0 && y >= 0), 0};
    GUI_TOUCH_StoreStateEx(&s);
}

void GUI_TOUCH_StoreStateEx(const GUI_PID_STATE* pState) {
    if (pState == nullptr) {
        return;
    }
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    if (pState->Pressed) {
        t.xPhys = pState->x;
        t.yPhys = pState->y;
    }
    store(t, *pState);
}

void GUI_TOUCH_Exec(void) {
    GUI_TOUCH_X_ActivateX();
    int rawX = GUI_TOUCH_X_MeasureX();
    GUI_TOUCH_X_ActivateY();
    int rawY = GUI_TOUCH_X_MeasureY();
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    if (rawX < 0 || rawY < 0) {
        store(t, GUI_PID_STATE{-1, -1, 0, 0});
        return;
    }
    t.xPhys = rawX;
    t.yPhys = rawY;
    store(t, GUI_PID_STATE{apply(t.aAxis[GUI_COORD_X], rawX), apply(t.aAxis[GUI_COORD_Y], rawY), 1,
                           0});
}

int GUI_TOUCH_GetState(GUI_PID_STATE* pState) {
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    if (pState != nullptr) {
        *pState = t.State;
    }
    return t.State.Pressed;
}

int GUI_TOUCH_GetxPhys(void) {
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    return t.xPhys;
}

int GUI_TOUCH_GetyPhys(void) {
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    return t.yPhys;
}

int GUI_TOUCH_Calibrate(int Coord, int Log0, int Log1, int Phys0, int Phys1) {
    if ((Coord != GUI_COORD_X && Coord != GUI_COORD_Y) || Phys0 == Phys1) {
        return 1;
    }
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    t.aAxis[Coord] = Axis{Log0, Log1, Phys0, Phys1};
    return 0;
}

void GUI_TOUCH__SetScreenSize(int xSize, int ySize) {
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    t.xSize = xSize;
    t.ySize = ySize;
}

int GUI_TOUCH__GetEvent(GUI_PID_STATE* pState) {
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    if (t.Count == 0) {
        return 0;
    }
    Event& e = slot(t, 0);
    if (pState != nullptr) {
        *pState = e.State;
    }
    if (e.IsTap) {
        e = Event{e.Release, false, {}}; // the release comes next
        return 1;
    }
    t.Head = (t.Head + 1) % GUI_TOUCH_QUEUE_SIZE;
    t.Count--;
    return 1;
}

void GUI_TOUCH__Reset(void) {
    Touch& t = touch();
    std::lock_guard<std::mutex> guard(t.Lock);
    t.aAxis[0] = t.aAxis[1] = Axis{};
    t.State = GUI_PID_STATE{-1, -1, 0, 0};
    t.Head = t.Count = 0;
    t.TailPressed = false;
    t.xPhys = t.yPhys = 0;
}
