// Widget core: state, focus and disabled handling, effects and class helpers.

#include "WIDGET.h"

#include <algorithm>
#include <cstring>

namespace {

// Effect colours, see WIDGET_EFFECT_NUM_COLORS (initial values ours).
GUI_COLOR s_aSimpleColor[WIDGET_EFFECT_NUM_COLORS] = {0x404040, 0x404040, 0x404040, 0x404040,
                                                      0x404040};
GUI_COLOR s_a3DColor[WIDGET_EFFECT_NUM_COLORS] = {0xE7E7E7, 0xFFFFFF, 0x555555, 0x808080, 0x000000};
// Read by WIDGET__Init, so a change affects only widgets initialised afterwards.
const WIDGET_EFFECT* s_pDefaultEffect = &WIDGET_Effect_3D;

// Draws a frame one pixel wide. The bottom and right lines come second and so own the two shared
// corners, top right and bottom left.
void frame(const GUI_RECT* r, GUI_COLOR topLeft, GUI_COLOR bottomRight) {
    GUI_SetColor(topLeft);
    GUI_DrawHLine(r->y0, r->x0, r->x1);
    GUI_DrawVLine(r->x0, r->y0, r->y1);
    GUI_SetColor(bottomRight);
    GUI_DrawHLine(r->y1, r->x0, r->x1);
    GUI_DrawVLine(r->x1, r->y0, r->y1);
}

// The sums are int, and brace initialisation forbids implicit narrowing, hence the casts. A
// negative d would grow the rectangle.
GUI_RECT inset(const GUI_RECT* r, int d) {
    return GUI_RECT{static_cast<I16>(r->x0 + d), static_cast<I16>(r->y0 + d),
                    static_cast<I16>(r->x1 - d), static_cast<I16>(r->y1 - d)};
}

void noFrame(const GUI_RECT* pRect) { (void)pRect; }

void simpleUp(const GUI_RECT* r) { frame(r, s_aSimpleColor[0], s_aSimpleColor[0]); }
void simpleDown(const GUI_RECT* r) { frame(r, s_aSimpleColor[2], s_aSimpleColor[2]); }
void simpleFlat(const GUI_RECT* r) { frame(r, s_aSimpleColor[4], s_aSimpleColor[4]); }

// Two nested rings, light at the top left and dark at the bottom right, give the raised look. They
// fill the two pixels declared as the effect's size.
void up3D(const GUI_RECT* r) {
    frame(r, s_a3DColor[0], s_a3DColor[2]);
    GUI_RECT in = inset(r, 1);
    frame(&in, s_a3DColor[1], s_a3DColor[3]);
}

// Uses the same colours as up3D with the sides swapped, so the light seems to fall into the frame.
void down3D(const GUI_RECT* r) {
    frame(r, s_a3DColor[2], s_a3DColor[0]);
    GUI_RECT in = inset(r, 1);
    frame(&in, s_a3DColor[3], s_a3DColor[1]);
}

void flat3D(const GUI_RECT* r) {
    frame(r, s_a3DColor[4], s_a3DColor[4]);
    GUI_RECT in = inset(r, 1);
    frame(&in, s_a3DColor[4], s_a3DColor[4]);
}

// Checks no class: the handle must belong to a window created with a WIDGET at its start.
// WIDGET__GetObj adds the class check.
WIDGET* widget(WM_HWIN h) { return reinterpret_cast<WIDGET*>(WM__GetObj(h)); }

bool isPointerOrKey(int MsgId) {
    return MsgId == WM_TOUCH || MsgId == WM_PID_STATE_CHANGED || MsgId == WM_KEY;
}

// Only the change from up to down counts, so a pointer that is held down does not request the
// focus again.
bool isPress(const WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PID_STATE_CHANGED) {
        const auto* info = static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p);
        return info != nullptr && info->State && !info->StatePrev;
    }
    return false;
}

} // namespace

const WIDGET_EFFECT WIDGET_Effect_None = {0, noFrame, noFrame, nullptr};
const WIDGET_EFFECT WIDGET_Effect_Simple = {1, simpleUp, simpleDown, simpleFlat};
// The first number must match the rings the painters draw, because WIDGET__GetInsideRect keeps
// content clear of the frame by that amount.
const WIDGET_EFFECT WIDGET_Effect_3D = {2, up3D, down3D, flat3D};

void WIDGET__Init(WIDGET* pWidget, int Id, U16 State) {
    if (pWidget == nullptr) {
        return;
    }
    pWidget->pEffect = s_pDefaultEffect;
    // The Id is kept twice, here as I16 and in the window as int, so it has to fit into I16 for
    // both to agree. WM_GET_ID is answered from this one.
    pWidget->Id = static_cast<I16>(Id);
    pWidget->State = State;
    pWidget->Win.Id = Id;
}

int WIDGET_HandleActive(WM_HWIN hObj, WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    WIDGET* w = widget(hObj);
    if (w == nullptr || pMsg == nullptr) {
        return 1;
    }
    switch (pMsg->MsgId) {
    case WM_GET_ID:
        pMsg->Data.v = w->Id;
        return 0;
    case WM_SET_FOCUS:
        if (pMsg->Data.v) {
            WIDGET_OrState(hObj, WIDGET_STATE_FOCUS);
        } else {
            // The bit is cleared before the parent is notified, so a parent that reads the state
            // already sees the focus gone.
            WIDGET_AndState(hObj, WIDGET_STATE_FOCUS);
            WM_NotifyParent(hObj, WM_NOTIFICATION_LOST_FOCUS);
        }
        return 0;
    default:
        break;
    }
    // Comes after the id and focus cases, so a disabled widget still handles those, and before the
    // press test, so a press cannot focus it.
    if (isPointerOrKey(pMsg->MsgId) && !WM_IsEnabled(hObj)) {
        return 0;
    }
    // Falls through to return 1, so the class's pointer handler also gets the press that set the
    // focus.
    if (isPress(pMsg) && (w->State & WIDGET_STATE_FOCUSSABLE)) {
        WM_SetFocus(hObj);
    }
    return 1;
}

void WIDGET_SetState(WM_HWIN hObj, int State) {
    GUI_LockGuard lock;
    WIDGET* w = widget(hObj);
    // Compares in U16, the stored width; higher bits in State would otherwise look like a change
    // on each call and repaint for nothing.
    if (w != nullptr && w->State != static_cast<U16>(State)) {
        w->State = static_cast<U16>(State);
        WM_InvalidateWindow(hObj);
    }
}

int WIDGET_GetState(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const WIDGET* w = widget(hObj);
    return w != nullptr ? w->State : 0;
}

void WIDGET_OrState(WM_HWIN hObj, int State) {
    GUI_LockGuard lock;
    WIDGET_SetState(hObj, WIDGET_GetState(hObj) | State);
}

// Clears rather than masks: state 0x11 with State 0x1 becomes 0x10. The repaint comes from
// WIDGET_SetState, and only if a bit really changed.
void WIDGET_AndState(WM_HWIN hObj, int State) {
    GUI_LockGuard lock;
    WIDGET_SetState(hObj, WIDGET_GetState(hObj) & ~State);
}

const WIDGET_EFFECT* WIDGET_SetDefaultEffect(const WIDGET_EFFECT* pEffect) {
    GUI_LockGuard lock;
    const WIDGET_EFFECT* old = s_pDefaultEffect;
    // Null keeps the current default, so new widgets always get an effect.
    if (pEffect != nullptr) {
        s_pDefaultEffect = pEffect;
    }
    return old;
}

const WIDGET_EFFECT* WIDGET_GetDefaultEffect(void) {
    GUI_LockGuard lock;
    return s_pDefaultEffect;
}

void WIDGET_SetEffect(WM_HWIN hObj, const WIDGET_EFFECT* pEffect) {
    GUI_LockGuard lock;
    WIDGET* w = widget(hObj);
    if (w != nullptr && pEffect != nullptr && w->pEffect != pEffect) {
        w->pEffect = pEffect;
        WM_InvalidateWindow(hObj);
    }
}

void WIDGET_SetEffectColor_Simple(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    // Index is unsigned, so a negative argument turns into a large number and fails this one test.
    // No window is invalidated; the colour shows at the next paint.
    if (Index < WIDGET_EFFECT_NUM_COLORS) {
        s_aSimpleColor[Index] = Color;
    }
}

void WIDGET_SetEffectColor_3D(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    if (Index < WIDGET_EFFECT_NUM_COLORS) {
        s_a3DColor[Index] = Color;
    }
}

int WIDGET_GetEffectSize(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const WIDGET* w = widget(hObj);
    return (w != nullptr && w->pEffect != nullptr) ? w->pEffect->EffectSize : 0;
}

WM_HWIN WIDGET__Create(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                       WM_CALLBACK* cb, int ObjSize, int NumUserBytes, int Id, U16 State) {
    GUI_LockGuard lock;
    NumUserBytes = std::max(0, NumUserBytes);
    // ObjSize already contains the WM_Obj that the window manager allocates itself, so only the
    // rest is requested. With an ObjSize of 100, a WM_Obj of 60 and 8 user bytes, that is 48.
    int extra = ObjSize - static_cast<int>(sizeof(WM_Obj)) + NumUserBytes;
    // The class callback must not see the window before the object is set
    // up: create without callback, then attach it.
    WM_HWIN h = WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, WinFlags, nullptr, extra);
    WIDGET* w = widget(h);
    if (w == nullptr) {
        return 0;
    }
    // Counts only the caller's bytes, not the widget's own fields that share the extra space.
    WM__SetUserDataSize(h, NumUserBytes);
    WIDGET__Init(w, Id, State);
    w->Win.cb = cb;
    return h;
}

WIDGET* WIDGET__GetObj(WM_HWIN hObj, WM_CALLBACK* cb) {
    WIDGET* w = widget(hObj);
    // The callback is the class identity, so a window whose callback was replaced no longer counts
    // as a member of its class.
    return (w != nullptr && w->Win.cb == cb) ? w : nullptr;
}

// With the 3D effect of size 2, a client rectangle of 0,0 to 99,19 becomes 2,2 to 97,17.
void WIDGET__GetInsideRect(WM_HWIN hObj, GUI_RECT* pRect) {
    WM_GetClientRectEx(hObj, pRect);
    int d = WIDGET_GetEffectSize(hObj);
    *pRect = inset(pRect, d);
}

void WIDGET__DrawEffect(WM_HWIN hObj, int Sunken) {
    const WIDGET* w = widget(hObj);
    if (w == nullptr || w->pEffect == nullptr || w->pEffect->EffectSize == 0) {
        return;
    }
    GUI_RECT r;
    WM_GetClientRectEx(hObj, &r);
    if (Sunken) {
        w->pEffect->pfDrawDownRect(&r);
    } else {
        w->pEffect->pfDrawUpRect(&r);
    }
}

int WIDGET__CopyText(char* pBuffer, int MaxLen, const char* s) {
    if (pBuffer == nullptr || MaxLen <= 0) {
        return 0;
    }
    if (s == nullptr) {
        s = "";
    }
    int n = static_cast<int>(std::strlen(s));
    // One byte is reserved for the terminator. For "aé", three bytes, and MaxLen 3, n becomes 2;
    // s[2] is a continuation byte, so n drops to 1 and only "a" is copied.
    if (n > MaxLen - 1) {
        n = MaxLen - 1;
        // Back up over continuation bytes so no character is split.
        while (n > 0 && (static_cast<U8>(s[n]) & 0xC0) == 0x80) {
            n--;
        }
    }
    std::memcpy(pBuffer, s, static_cast<size_t>(n));
    pBuffer[n] = 0;
    return n;
}

int WIDGET__NumChars(const char* s) {
    int n = 0;
    for (; s != nullptr && *s != 0; s++) {
        // Continuation bytes have the form 10xxxxxx; counting the others counts each character
        // once, so the three bytes of "aé" give 2.
        if ((static_cast<U8>(*s) & 0xC0) != 0x80) {
            n++;
        }
    }
    return n;
}

// Writes pX and pY only when the message carries pointer data; for WIDGET_POINTER_LEFT and
// unrelated messages they keep the caller's values.
int WIDGET__GetPointer(const WM_MESSAGE* pMsg, int* pX, int* pY) {
    if (pMsg->MsgId == WM_PID_STATE_CHANGED && pMsg->Data.p != nullptr) {
        const auto* info = static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p);
        *pX = info->x;
        *pY = info->y;
        if (info->State && !info->StatePrev) {
            return WIDGET_POINTER_PRESS;
        }
        // State still set here means it was set before too, which is no new press; movement is
        // reported through WM_TOUCH instead.
        return info->State ? WIDGET_POINTER_NONE : WIDGET_POINTER_RELEASE;
    }
    if (pMsg->MsgId != WM_TOUCH) {
        return WIDGET_POINTER_NONE;
    }
    const auto* state = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
    if (state == nullptr) {
        return WIDGET_POINTER_LEFT;
    }
    *pX = state->x;
    *pY = state->y;
    return state->Pressed ? WIDGET_POINTER_MOVE : WIDGET_POINTER_NONE;
}

WM_HWIN WIDGET__CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                               int y0, WIDGET_CREATE_USER_FUNC* pfCreate) {
    if (pCreateInfo == nullptr) {
        return 0;
    }
    // Only the position is shifted by x0 and y0; the size is taken as it stands, and WinFlags is
    // 0.
    return pfCreate(pCreateInfo->x0 + x0, pCreateInfo->y0 + y0, pCreateInfo->xSize,
                    pCreateInfo->ySize, hParent, 0, pCreateInfo->Flags, pCreateInfo->Id,
                    static_cast<int>(pCreateInfo->NumExtraBytes));
}

void WIDGET__Dispatch(WM_MESSAGE* pMsg, const WIDGET_CLASS* pClass) {
    WM_HWIN h = pMsg->hWin;
    // The class test runs first, so a foreign window's focus state is not touched. A 0 from
    // WIDGET_HandleActive means that any reply is already in pMsg.
    if (WIDGET__GetObj(h, pClass->cbClass) == nullptr || WIDGET_HandleActive(h, pMsg) == 0) {
        return;
    }
    switch (pMsg->MsgId) {
    case WM_PAINT:
        if (pClass->pfPaint != nullptr) {
            pClass->pfPaint(h);
            return;
        }
        break;
    case WM_PID_STATE_CHANGED:
    case WM_TOUCH:
        if (pClass->pfPointer != nullptr) {
            pClass->pfPointer(h, pMsg);
            return;
        }
        break;
    // Unlike painting and pointer input, deletion continues to WM_DefaultProc after the class has
    // released its own resources.
    case WM_DELETE:
        if (pClass->pfDelete != nullptr) {
            pClass->pfDelete(h);
        }
        break;
    default:
        break;
    }
    WM_DefaultProc(pMsg);
}
