// Pointer and key input: hit testing, touch ownership, capture, modality,
// focus and the key buffer.

#include "WM_Intern.h"

namespace {

WM_Obj* obj(WM_HWIN h) { return WM__GetObj(h); }

// Both edges are inclusive: with x0 = 10 and x1 = 19, x = 19 is inside and x = 20 is not.
bool contains(const GUI_RECT& r, int x, int y) {
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

// Topmost shown window under the point within hWin's subtree, 0 when none.
WM_HWIN hitTest(WM_HWIN hWin, int x, int y) {
    const WM_Obj* w = obj(hWin);
    // Failing here skips the whole subtree, so a child part that sticks out of its parent cannot
    // be hit.
    if (w == nullptr || !(w->Status & WM_SF_ISVIS) || !contains(w->Rect, x, y)) {
        return 0;
    }
    WM_HWIN hit = hWin;
    // Siblings are linked bottom to top, so the loop must not stop at the first hit: a later one
    // lies above it and replaces it.
    for (WM_HWIN h = w->hFirstChild; h != 0; h = obj(h)->hNext) {
        WM_HWIN found = hitTest(h, x, y);
        if (found != 0) {
            hit = found;
        }
    }
    return hit;
}

// aModal is used as a stack: the last entry is in force, and removing it puts the one before it
// back in force.
WM_HWIN modalWindow() {
    WM_State& s = WM__State();
    return s.NumModal > 0 ? s.aModal[s.NumModal - 1] : 0;
}

// A null pState sends WM_TOUCH with a null data pointer, which handleMove uses when the pointer
// leaves the window. Otherwise the data is a local copy, so a receiver must not keep the pointer.
void sendTouch(WM_HWIN hWin, const GUI_PID_STATE* pState) {
    const WM_Obj* w = obj(hWin);
    if (w == nullptr) {
        return;
    }
    GUI_PID_STATE rel;
    WM_MESSAGE msg = {};
    msg.MsgId = WM_TOUCH;
    if (pState != nullptr) {
        rel = *pState;
        // Screen to window coordinates: x = 100 in a window with x0 = 40 becomes 60.
        rel.x -= w->Rect.x0;
        rel.y -= w->Rect.y0;
        msg.Data.p = &rel;
    }
    WM_SendMessage(hWin, &msg);
}

void sendStateChanged(WM_HWIN hWin, const GUI_PID_STATE& state, U8 prev) {
    const WM_Obj* w = obj(hWin);
    if (w == nullptr) {
        return;
    }
    WM_PID_STATE_CHANGED_INFO info{state.x - w->Rect.x0, state.y - w->Rect.y0, state.Pressed, prev};
    WM_MESSAGE msg = {};
    msg.MsgId = WM_PID_STATE_CHANGED;
    msg.Data.p = &info;
    WM_SendMessage(hWin, &msg);
}

void handlePress(const GUI_PID_STATE& state) {
    WM_State& s = WM__State();
    // A live capture window takes the press wherever it lands, bypassing both hit testing and the
    // modal window.
    WM_HWIN target = obj(s.hCapture) != nullptr ? s.hCapture : 0;
    if (target == 0) {
        WM_HWIN hRoot = modalWindow() != 0 ? modalWindow() : s.hDesktop;
        // hitTest looks only from hRoot downwards, so hidden ancestors of a modal window have to
        // be ruled out here.
        target = WM__IsVisibleChain(hRoot) ? hitTest(hRoot, state.x, state.y) : 0;
    }
    if (target == 0 || !WM__IsEnabledChain(target)) {
        return; // the press is dropped: no fallback to a parent
    }
    // Ownership is set before the message because the handler may delete the window or deactivate
    // the manager. Either clears hTouchOwner, and the check below then withholds the touch.
    s.hTouchOwner = target;
    sendStateChanged(target, state, 0);
    if (s.hTouchOwner == target) {
        sendTouch(target, &state);
    }
}

void handleMove(const GUI_PID_STATE& state) {
    WM_State& s = WM__State();
    WM_HWIN owner = s.hTouchOwner;
    if (obj(owner) == nullptr) {
        s.hTouchOwner = 0;
        return;
    }
    if (contains(obj(owner)->Rect, state.x, state.y) || s.hCapture == owner) {
        sendTouch(owner, &state);
        return;
    }
    // Without capture, leaving the window ends ownership for the rest of this press. Sliding back
    // in does not restore it, since moves never run a hit test.
    s.hTouchOwner = 0;
    sendTouch(owner, nullptr);
}

void handleRelease(const GUI_PID_STATE& state) {
    WM_State& s = WM__State();
    WM_HWIN owner = s.hTouchOwner;
    s.hTouchOwner = 0;
    if (obj(owner) != nullptr) {
        sendStateChanged(owner, state, 1);
        sendTouch(owner, &state);
    }
    // Done even when no owner was left to receive the release, so an automatic capture cannot
    // outlast the press.
    if (s.CaptureAutoRelease) {
        s.hCapture = 0;
        s.CaptureAutoRelease = 0;
    }
}

} // namespace

int WM__HandlePointer(void) {
    GUI_PID_STATE state;
    if (!GUI_TOUCH__GetEvent(&state)) {
        return 0;
    }
    WM_State& s = WM__State();
    int wasDown = s.PointerDown;
    // Recorded even while deactivated: if the pointer is still down after WM_Activate, the next
    // event counts as a move without an owner, not as a new press.
    s.PointerDown = state.Pressed;
    if (!s.Active) {
        s.hTouchOwner = 0;
        return 1; // only the touch state changes while deactivated
    }
    WM_DispatchScope scope;
    if (state.Pressed && !wasDown) {
        handlePress(state);
    } else if (state.Pressed) {
        handleMove(state);
    } else if (wasDown) {
        handleRelease(state);
    }
    return 1;
}

void WM__ForgetInput(WM_HWIN hWin) {
    WM_State& s = WM__State();
    if (s.hTouchOwner == hWin) {
        s.hTouchOwner = 0;
    }
    if (s.hCapture == hWin) {
        s.hCapture = 0;
        s.CaptureAutoRelease = 0;
    }
    if (s.hFocus == hWin) {
        s.hFocus = 0;
    }
    // Compacts the stack in place, keeping its order: removing B from A, B, C leaves A, C and
    // NumModal 2.
    int n = 0;
    for (int i = 0; i < s.NumModal; i++) {
        if (s.aModal[i] != hWin) {
            s.aModal[n++] = s.aModal[i];
        }
    }
    s.NumModal = n;
}

WM_HWIN WM_SetCapture(WM_HWIN hWin, int AutoRelease) {
    WM_LOCK();
    WM_State& s = WM__State();
    WM_HWIN old = s.hCapture;
    if (obj(hWin) != nullptr) {
        s.hCapture = hWin;
        s.CaptureAutoRelease = AutoRelease != 0;
    }
    return old;
}

void WM_ReleaseCapture(void) {
    WM_LOCK();
    WM__State().hCapture = 0;
    WM__State().CaptureAutoRelease = 0;
}

WM_HWIN WM_GetCapture(void) {
    WM_LOCK();
    return WM__State().hCapture;
}

void WM_MakeModal(WM_HWIN hWin) {
    WM_LOCK();
    WM_State& s = WM__State();
    if (hWin == 0) {
        s.NumModal = 0;
        return;
    }
    if (obj(hWin) == nullptr) {
        return;
    }
    // A window already on the stack is taken out first, so it moves to the top instead of
    // appearing twice.
    int n = 0;
    for (int i = 0; i < s.NumModal; i++) {
        if (s.aModal[i] != hWin) {
            s.aModal[n++] = s.aModal[i];
        }
    }
    s.NumModal = n;
    // When full, the oldest entry is dropped: 16 entries become 15, and the new window goes to
    // index 15.
    if (s.NumModal == WM_MAX_MODAL) {
        for (int i = 1; i < WM_MAX_MODAL; i++) {
            s.aModal[i - 1] = s.aModal[i];
        }
        s.NumModal--;
    }
    s.aModal[s.NumModal++] = hWin;
}

WM_HWIN WM_GetModal(void) {
    WM_LOCK();
    return modalWindow();
}

WM_HWIN WM_SetFocus(WM_HWIN hWin) {
    WM_LOCK();
    WM_State& s = WM__State();
    WM_HWIN old = s.hFocus;
    if (obj(hWin) == nullptr || hWin == old) {
        return old;
    }
    WM_DispatchScope scope;
    // Focus changes before either message, so both handlers already see the new window as focused.
    // The old one is told first, with 0, then the new one with 1.
    s.hFocus = hWin;
    WM_MESSAGE msg = {};
    msg.MsgId = WM_SET_FOCUS;
    msg.Data.v = 0;
    WM_SendMessage(old, &msg);
    msg = WM_MESSAGE{};
    msg.MsgId = WM_SET_FOCUS;
    msg.Data.v = 1;
    WM_SendMessage(hWin, &msg);
    return old;
}

int WM_HasFocus(WM_HWIN hWin) {
    WM_LOCK();
    return hWin != 0 && WM__State().hFocus == hWin && obj(hWin) != nullptr;
}

WM_HWIN WM_GetFocussedWindow(void) {
    WM_LOCK();
    return obj(WM__State().hFocus) != nullptr ? WM__State().hFocus : 0;
}

void GUI_SendKeyMsg(int Key, int PressedCnt) {
    WM_LOCK();
    WM_State& s = WM__State();
    if (!s.Active || obj(s.hFocus) == nullptr) {
        return;
    }
    WM_KEY_INFO info{Key, PressedCnt};
    WM_MESSAGE msg = {};
    msg.MsgId = WM_KEY;
    msg.Data.p = &info;
    WM_SendMessage(s.hFocus, &msg);
}

// The buffer holds one key: a second key stored before GUI_GetKey runs replaces the first. Reading
// resets it to 0, which therefore means no key.
void GUI_StoreKey(int Key) {
    WM_LOCK();
    WM__State().Key = Key;
}

int GUI_GetKey(void) {
    WM_LOCK();
    int key = WM__State().Key;
    WM__State().Key = 0;
    return key;
}

void WM_Deactivate(void) {
    WM_LOCK();
    WM__State().Active = 0;
    // The press in progress is abandoned, while capture, focus and the modal stack stay as they
    // are.
    WM__State().hTouchOwner = 0;
    WM__UpdateDirectClip();
}

void WM_Activate(void) {
    WM_LOCK();
    WM__State().Active = 1;
    WM__UpdateDirectClip();
}

int WM_IsActive(void) {
    WM_LOCK();
    return WM__State().Active;
}
