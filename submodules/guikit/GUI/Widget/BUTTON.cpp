// BUTTON widget: messages, touch and keys, press and release, texts, state
// and user data.

#include "BUTTON_Private.h"

namespace {

// Runs every button through BUTTON_Callback, which checks the handle, lets the widget layer take
// the message first and then handles input, painting and deletion. Presses and releases from touch
// and keys meet in onButtonPressed and onButtonReleased, which change the pressed bit and notify
// the parent. Two handler pointers, shared by all buttons, choose how touch is read and are
// switched as a pair. Object fields are read under the kit lock, while the press and release code
// notifies the parent outside its own guard.
typedef void TOUCH_HANDLER(BUTTON_Handle hObj, const WM_MESSAGE* pMsg);

// The bit is set before the parent hears of the click, so a parent that asks for the state already
// sees the button pressed. A hidden button changes state without a notification.
void onButtonPressed(BUTTON_Handle hObj) {
    WIDGET_OrState(hObj, BUTTON_STATE_PRESSED);
    if (WM_IsVisible(hObj)) {
        WM_NotifyParent(hObj, WM_NOTIFICATION_CLICKED);
    }
}

// A latched button stays pressed and still reports the release.
void onButtonReleased(BUTTON_Handle hObj, int Notification) {
    // Copied out under the lock because the object is not touched again once the guard ends.
    int id = 0;
    {
        GUI_LockGuard lock;
        const BUTTON_Obj* b = BUTTON__GetObj(hObj);
        if (b == nullptr) {
            return;
        }
        id = b->Widget.Id;
        // A latching button keeps its bit. Its first touch reports CLICKED and RELEASED; later
        // touches find it already pressed and report only the release, until something clears the
        // bit.
        if (b->Type == 0) {
            WIDGET_AndState(hObj, BUTTON_STATE_PRESSED);
        }
    }
    // Only a true release stores the id as a key; moving out does not. The key is stored before
    // the parent is notified, and for a hidden button too.
    if (Notification == WM_NOTIFICATION_RELEASED) {
        GUI_StoreKey(id);
    }
    if (WM_IsVisible(hObj)) {
        WM_NotifyParent(hObj, Notification);
    }
}

bool isPressed(BUTTON_Handle hObj) { return (WIDGET_GetState(hObj) & BUTTON_STATE_PRESSED) != 0; }

// The pointer left the window, or was released over a pressed button.
void onTouchReactOnLevel(BUTTON_Handle hObj, const WM_MESSAGE* pMsg) {
    const auto* state = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
    // Presses are left to onPidStateChange. If that handler has already released a non-latching
    // button, the bit is clear and this test stays quiet; null data reports the move out whatever
    // the bit says.
    if (state == nullptr || (!state->Pressed && isPressed(hObj))) {
        onButtonReleased(hObj, WM_NOTIFICATION_MOVED_OUT);
    }
}

void onPidStateChange(BUTTON_Handle hObj, const WM_MESSAGE* pMsg) {
    const auto* info = static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p);
    if (info == nullptr) {
        return;
    }
    // Only edges count: 0 to 1 presses an unpressed button, 1 to 0 releases a pressed one, and 1
    // to 1 does nothing.
    if (info->StatePrev == 0 && info->State != 0 && !isPressed(hObj)) {
        onButtonPressed(hObj);
    } else if (info->StatePrev == 1 && info->State == 0 && isPressed(hObj)) {
        onButtonReleased(hObj, WM_NOTIFICATION_RELEASED);
    }
}

// Handles presses and releases from WM_TOUCH alone, so it needs no state change handler beside it.
// Checking the bit keeps repeated touch messages from notifying again while the pointer is held
// down.
void onTouchDefault(BUTTON_Handle hObj, const WM_MESSAGE* pMsg) {
    const auto* state = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
    if (state == nullptr) {
        onButtonReleased(hObj, WM_NOTIFICATION_MOVED_OUT);
    } else if (state->Pressed && !isPressed(hObj)) {
        onButtonPressed(hObj);
    } else if (!state->Pressed && isPressed(hObj)) {
        onButtonReleased(hObj, WM_NOTIFICATION_RELEASED);
    }
}

// These two start as the pair that BUTTON_SetReactOnLevel installs.
TOUCH_HANDLER* s_pfOnTouch = onTouchReactOnLevel;
TOUCH_HANDLER* s_pfOnPidStateChange = onPidStateChange;

// 1 when the key was handled.
int onKey(BUTTON_Handle hObj, const WM_MESSAGE* pMsg) {
    const auto* key = static_cast<const WM_KEY_INFO*>(pMsg->Data.p);
    if (key == nullptr) {
        return 0;
    }
    // Enter does the whole click when it goes down. Its key-up is not handled here and goes on to
    // the default procedure.
    if (key->Key == GUI_KEY_ENTER && key->PressedCnt > 0) {
        onButtonPressed(hObj);
        onButtonReleased(hObj, WM_NOTIFICATION_RELEASED);
        return 1;
    }
    // Space follows the key instead: down presses, up releases.
    if (key->Key == GUI_KEY_SPACE) {
        if (key->PressedCnt > 0) {
            onButtonPressed(hObj);
        } else {
            onButtonReleased(hObj, WM_NOTIFICATION_RELEASED);
        }
        return 1;
    }
    return 0;
}

// Frees the button's own flex copies, texts and draw objects.
void onDelete(BUTTON_Handle hObj) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
        // Comparing pointers tells a private copy from the shared set, which must not be deleted.
        // A private copy has to come from new to match this delete.
        if (b->Props.flexProps[i] != BUTTON__apProps[i]) {
            delete b->Props.flexProps[i];
            // Pointing back to the shared set leaves no dangling pointer and makes a second pass
            // harmless.
            b->Props.flexProps[i] = BUTTON__apProps[i];
        }
    }
    GUI_ALLOC_FreePtr(&b->hpText);
    GUI_ALLOC_FreePtr(&b->hpLowerText);
    for (GUI_DRAW_HANDLE& h : b->ahDrawObj) {
        GUI_ALLOC_FreePtr(&h);
    }
}

void paint(BUTTON_Handle hObj) {
    const WIDGET_SKIN* skin = nullptr;
    {
        // The lock covers only the read of the skin pointer; this guard is gone when the painter
        // runs.
        GUI_LockGuard lock;
        skin = BUTTON__GetObj(hObj)->pWidgetSkin;
    }
    if (skin != nullptr && skin->pfPaint != nullptr) {
        skin->pfPaint(hObj);
    }
}

// Field selects the upper or the lower text handle, so both lines share one path. A negative
// result from GUI__SetText becomes 1, a positive one repaints, and 0 succeeds without a repaint.
int setText(BUTTON_Handle hObj, GUI_HMEM BUTTON_Obj::*Field, const char* s) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr) {
        return 1;
    }
    int r = GUI__SetText(&(b->*Field), s);
    if (r < 0) {
        return 1;
    }
    if (r > 0) {
        WM_InvalidateWindow(hObj);
    }
    return 0;
}

} // namespace

// The cast relies on the WIDGET part being the first member of BUTTON_Obj, so it must stay there.
BUTTON_Obj* BUTTON__GetObj(BUTTON_Handle hObj) {
    return reinterpret_cast<BUTTON_Obj*>(WIDGET__GetObj(hObj, BUTTON_Callback));
}

// Returns a pointer into the heap block, not a copy.
const char* BUTTON__Text(GUI_HMEM hText) {
    const char* s = static_cast<const char*>(GUI_ALLOC_LockH(hText));
    return s != nullptr ? s : "";
}

unsigned BUTTON__ColorIndex(BUTTON_Handle hObj, const BUTTON_Obj* pObj) {
    // Disabled wins over pressed: a latched button that is disabled gives 2, not 1.
    if (!WM_IsEnabled(hObj)) {
        return BUTTON_CI_DISABLED;
    }
    return (pObj->Widget.State & BUTTON_STATE_PRESSED) ? BUTTON_CI_PRESSED : BUTTON_CI_UNPRESSED;
}

void BUTTON_Callback(WM_MESSAGE* pMsg) {
    BUTTON_Handle h = pMsg->hWin;
    {
        GUI_LockGuard lock;
        if (BUTTON__GetObj(h) == nullptr) {
            return;
        }
    }
    // A result of 0 ends the handling here, and the default procedure is not called either.
    if (WIDGET_HandleActive(h, pMsg) == 0) {
        return;
    }
    switch (pMsg->MsgId) {
    case WM_DELETE:
        onDelete(h);
        break;
    case WM_TOUCH:
        // Either handler may be null; BUTTON_SetReactOnTouch clears the state change one.
        if (s_pfOnTouch != nullptr) {
            s_pfOnTouch(h, pMsg);
        }
        return;
    case WM_KEY:
        if (onKey(h, pMsg)) {
            return;
        }
        break;
    case WM_PAINT:
        paint(h);
        return;
    case WM_PID_STATE_CHANGED:
        if (s_pfOnPidStateChange != nullptr) {
            s_pfOnPidStateChange(h, pMsg);
        }
        return;
    case WM_NOTIFY_ENABLE:
        // Disabling drops the pressed bit, even of a latched button, without reporting a release.
        if (pMsg->Data.v == 0) {
            WIDGET_AndState(h, BUTTON_STATE_PRESSED);
            WM_InvalidateWindow(h);
        }
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}

int BUTTON_SetText(BUTTON_Handle hObj, const char* s) {
    return setText(hObj, &BUTTON_Obj::hpText, s);
}

int BUTTON_SetLowerText(BUTTON_Handle hObj, const char* s) {
    return setText(hObj, &BUTTON_Obj::hpLowerText, s);
}

// Changes the bit only: no notification to the parent and no stored key, unlike a press by touch
// or key.
void BUTTON_SetPressed(BUTTON_Handle hObj, int State) {
    GUI_LockGuard lock;
    if (BUTTON__GetObj(hObj) == nullptr) {
        return;
    }
    if (State) {
        WIDGET_OrState(hObj, BUTTON_STATE_PRESSED);
    } else {
        WIDGET_AndState(hObj, BUTTON_STATE_PRESSED);
    }
}

void BUTTON_SetToggleMode(BUTTON_Handle hObj, int Mode) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b != nullptr) {
        // Only the mode changes. A button that is latched when the mode is switched off stays
        // pressed until a release or a call clears the bit.
        b->Type = static_cast<U8>(Mode != 0);
    }
}

void BUTTON_SetState(BUTTON_Handle hObj, int State) {
    GUI_LockGuard lock;
    if (BUTTON__GetObj(hObj) != nullptr) {
        WIDGET_SetState(hObj, State);
    }
}

void BUTTON_SetFocussable(BUTTON_Handle hObj, int State) {
    GUI_LockGuard lock;
    if (BUTTON__GetObj(hObj) == nullptr) {
        return;
    }
    if (State) {
        WIDGET_OrState(hObj, WIDGET_STATE_FOCUSSABLE);
    } else {
        WIDGET_AndState(hObj, WIDGET_STATE_FOCUSSABLE);
    }
}

void BUTTON_SetReactOnLevel(void) {
    GUI_LockGuard lock;
    s_pfOnTouch = onTouchReactOnLevel;
    s_pfOnPidStateChange = onPidStateChange;
}

void BUTTON_SetReactOnTouch(void) {
    GUI_LockGuard lock;
    // onTouchDefault covers both press and release, so the state change handler is switched off
    // with it.
    s_pfOnTouch = onTouchDefault;
    s_pfOnPidStateChange = nullptr;
}

int BUTTON_SetUserData(BUTTON_Handle hObj, const void* pSrc, int NumBytes) {
    return WM__SetUserDataEx(hObj, pSrc, NumBytes, 0);
}

int BUTTON_GetUserData(BUTTON_Handle hObj, void* pDest, int NumBytes) {
    return WM__GetUserDataEx(hObj, pDest, NumBytes, 0);
}
