// SLIDER widget: value, touch, the flex skin frame and painter, the classic face.

#include "SLIDER.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Lives in the memory that WIDGET__Create reserves. The pointer from WIDGET__GetObj is cast
// straight to this type, so Widget has to stay the first member. SLIDER_SetRange and setValue keep
// Min <= v <= Max, and the geometry and the clamps below rely on that.
struct SLIDER_Obj {
    WIDGET Widget;
    SLIDER_PROPS Props;
    // Points at one of the shared skin tables, not at a copy; the painter that belongs to this
    // slider alone sits in Props.SkinPrivate.
    const WIDGET_SKIN* pWidgetSkin;
    int Min, Max, v;
    int Flags;
    int NumTicks; // -1: automatic
    // Length of the thumb along the shaft in pixels. Half of it is also the margin between the
    // window edge and the ends of the scale.
    I16 Width;
};

constexpr int kDefaultWidth = 8;
constexpr int kDefaultMax = 100;
constexpr int kAutoTicks = -1;
constexpr int kFallbackTicks = 11;    // automatic count when the shaft is too short for range + 1
constexpr int kMinTickSpacing = 5;    // pixels per automatic tick
constexpr int kClassicTickLength = 3; // pixels
constexpr int kClassicShaftHalf = 2;  // the classic shaft is 5 pixels thick
constexpr int kCircleAAFactor = 3;

// Used while the slider is pressed. Both tables are writable because SLIDER_SetSkinFlexProps
// overwrites them, and they are shared by the sliders that SLIDER_DrawSkinFlex paints.
SLIDER_SKINFLEX_PROPS s_PropsPressed = {{0x8B622C, 0xBAB09E},
                                        {0xFCF4E5, 0xDBB368},
                                        {0x959595, 0xF3F3F3, 0xC0C0C0},
                                        0x404040,
                                        0x000000,
                                        3,
                                        3};
SLIDER_SKINFLEX_PROPS s_PropsUnpressed = {{0x707070, 0xFCFCFC},
                                          {0xF2F2F2, 0xBCBCBC},
                                          {0x959595, 0xF3F3F3, 0xC0C0C0},
                                          0x404040,
                                          0x000000,
                                          3,
                                          3};
// The order is the public Index of the flex property functions: 0 is pressed, 1 is unpressed.
SLIDER_SKINFLEX_PROPS* const s_apProps[] = {&s_PropsPressed, &s_PropsUnpressed};

// Gives null when the handle has no slider behind it. A notification can run code that deletes the
// window, so fetch the pointer again after one instead of keeping the old one.
SLIDER_Obj* slider(WM_HWIN h) {
    return reinterpret_cast<SLIDER_Obj*>(WIDGET__GetObj(h, SLIDER_Callback));
}

bool isVertical(const SLIDER_Obj* s) { return (s->Widget.State & SLIDER_STATE_VERTICAL) != 0; }

// Max - Min without overflow; 1 for an empty range.
int64_t rangeOf(const SLIDER_Obj* s) {
    int64_t range = static_cast<int64_t>(s->Max) - s->Min;
    return range == 0 ? 1 : range;
}

// Takes 64 bits so that a computed position can be clamped before it is narrowed to int.
// std::clamp needs Min <= Max, which SLIDER_SetRange ensures.
int clampToRange(const SLIDER_Obj* s, int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, s->Min, s->Max));
}

// Automatic ticks: one per value (as a signed byte), unless the shaft is too short.
int numTicksOf(const SLIDER_Obj* s, int size) {
    if (s->NumTicks >= 0) {
        return s->NumTicks;
    }
    // Range 0..10 gives 11, kept once the shaft has 55 pixels (55 / 5 = 11). Range 0..100 gives
    // 101, so a 90 pixel shaft (90 / 5 = 18) falls back to 11 ticks.
    int perValue = static_cast<I8>(static_cast<uint8_t>(rangeOf(s) + 1));
    return size / kMinTickSpacing < perValue ? kFallbackTicks : perValue;
}

// The common path for touch, keys and the API. A value that is unchanged after clamping causes
// neither a repaint nor a notification, so setting 150 on a 0..100 slider already at 100 does
// nothing.
void setValue(WM_HWIN h, int v, bool notify) {
    SLIDER_Obj* s = slider(h);
    if (s == nullptr) {
        return;
    }
    v = clampToRange(s, v);
    if (v != s->v) {
        s->v = v;
        WM_InvalidateWindow(h);
        if (notify) {
            // Comes last because the parent's handler may delete the slider; s must not be used
            // after it.
            WM_NotifyParent(h, WM_NOTIFICATION_VALUE_CHANGED);
        }
    }
}

// ---------------------------------------------------------------------------
// Flex skin frame
// ---------------------------------------------------------------------------
struct Geometry {
    GUI_RECT client;
    int size;    // usable length of the shaft
    int thumbAt; // first pixel of the thumb along the shaft
};

// Maps the value to a thumb position; h must be a valid slider. With a client width of 0..99 and
// Width 8, size is 90. On a range of 0..100, value 0 puts the thumb at 1, value 50 at 90 * 50 /
// 100 + 1 = 46 and value 100 at 91, so it ends at 98 and leaves one pixel free on both sides.
Geometry geometryOf(WM_HWIN h) {
    const SLIDER_Obj* s = slider(h);
    Geometry g{};
    WM_GetClientRectEx(h, &g.client);
    const GUI_RECT& r = g.client;
    int64_t range = rangeOf(s);
    if (isVertical(s)) {
        g.size = r.y1 - r.y0 - s->Width - 1;
        // Measured from Max, so the largest value is at the top. The product is formed in 64 bits
        // because pixels times a wide range can exceed an int.
        g.thumbAt = static_cast<int>(int64_t{r.y1 - r.y0 - 1 - s->Width} *
                                         (static_cast<int64_t>(s->Max) - s->v) / range +
                                     r.y0 + 1);
    } else {
        g.size = r.x1 - r.x0 - s->Width - 1;
        g.thumbAt = static_cast<int>(int64_t{r.x1 - r.x0 - 1 - s->Width} *
                                         (static_cast<int64_t>(s->v) - s->Min) / range +
                                     r.x0 + 1);
    }
    return g;
}

// GUI_RECT holds 16-bit coordinates, and the explicit casts let int expressions be used in its
// brace initializer.
GUI_RECT rectOf(int x0, int y0, int x1, int y1) {
    return GUI_RECT{static_cast<I16>(x0), static_cast<I16>(y0), static_cast<I16>(x1),
                    static_cast<I16>(y1)};
}

// One draw request to the painter, optionally clipped to the item rectangle.
void drawItem(WM_HWIN h, int Cmd, const GUI_RECT& r, SLIDER_SKINFLEX_INFO* pInfo, bool clip) {
    const SLIDER_Obj* s = slider(h);
    if (s->Props.SkinPrivate.pfDrawSkin == nullptr) {
        return;
    }
    const GUI_RECT* pOldClip = clip ? WM_SetUserClipRect(&r) : nullptr;
    // The old clip is copied before the painter runs, so restoring it does not depend on the
    // rectangle behind the returned pointer staying unchanged meanwhile.
    GUI_RECT savedClip = pOldClip != nullptr ? *pOldClip : GUI_RECT{};
    WIDGET_ITEM_DRAW_INFO info{h, Cmd, 0, r.x0, r.y0, r.x1, r.y1, pInfo};
    s->Props.SkinPrivate.pfDrawSkin(&info);
    if (clip) {
        // Null puts back the state without a user clip when there was none before.
        WM_SetUserClipRect(pOldClip != nullptr ? &savedClip : nullptr);
    }
}

// Sends the parts to the painter from back to front: shaft, thumb, ticks, focus. The info block is
// built once, so all requests describe the same geometry and state.
void paintSkin(WM_HWIN h) {
    const SLIDER_Obj* s = slider(h);
    Geometry g = geometryOf(h);
    const GUI_RECT& r = g.client;
    U16 state = s->Widget.State;
    SLIDER_SKINFLEX_INFO info{s->Width,
                              g.size,
                              static_cast<I8>(numTicksOf(s, g.size)),
                              static_cast<U8>((state & SLIDER_STATE_PRESSED) != 0),
                              static_cast<U8>(isVertical(s)),
                              static_cast<U8>((state & SLIDER_STATE_CIRCLE) != 0)};
    // One pixel smaller than the client area on each side, which leaves the border free for the
    // focus rectangle.
    GUI_RECT inner = rectOf(r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    drawItem(h, WIDGET_ITEM_DRAW_SHAFT, inner, &info, true);
    // Hiding the thumb hides the ticks too.
    if (s->Flags & SLIDER_FLAG_SHOW_THUMB) {
        int a = g.thumbAt;
        int b = g.thumbAt + s->Width - 1;
        GUI_RECT thumb =
            info.IsVertical ? rectOf(r.x0 + 1, a, r.x1 - 1, b) : rectOf(a, r.y0 + 1, b, r.y1 - 1);
        // The circle takes its radius from the size across the shaft and can be longer than Width,
        // so clipping to the thumb rectangle would cut it off.
        drawItem(h, WIDGET_ITEM_DRAW_THUMB, thumb, &info, !info.CircleThumb);
        drawItem(h, WIDGET_ITEM_DRAW_TICKS, inner, &info, true);
    }
    if (state & SLIDER_STATE_FOCUS) {
        drawItem(h, WIDGET_ITEM_DRAW_FOCUS, r, &info, false);
    }
}

// Tells the painter that the slider now exists. The request carries no rectangle and a null info
// pointer, so a painter must check the command before it reads either.
void createSkin(WM_HWIN h) {
    const SLIDER_Obj* s = slider(h);
    if (s->Props.SkinPrivate.pfDrawSkin != nullptr) {
        WIDGET_ITEM_DRAW_INFO info{h, WIDGET_ITEM_CREATE, 0, 0, 0, 0, 0, nullptr};
        s->Props.SkinPrivate.pfDrawSkin(&info);
    }
}

// ---------------------------------------------------------------------------
// Classic face
// ---------------------------------------------------------------------------
void paintClassic(WM_HWIN h) {
    const SLIDER_Obj* s = slider(h);
    Geometry g = geometryOf(h);
    const GUI_RECT& r = g.client;
    bool vertical = isVertical(s);
    // With GUI_INVALID_COLOR nothing is cleared and whatever lies behind the slider stays visible;
    // SLIDER_SetBkColor sets the transparency flag to match.
    if (s->Props.BkColor != GUI_INVALID_COLOR) {
        GUI_SetBkColor(s->Props.BkColor);
        GUI_Clear();
    }
    int mid = vertical ? (r.x0 + r.x1) / 2 : (r.y0 + r.y1) / 2;
    // The shaft runs from the middle of the thumb at one end to its middle at the other. Width 8
    // and size 90 give 4 to 94 in a client area that starts at 0.
    int start = (vertical ? r.y0 : r.x0) + s->Width / 2;
    int end = start + g.size;
    GUI_RECT shaft = vertical
                         ? rectOf(mid - kClassicShaftHalf, start, mid + kClassicShaftHalf, end)
                         : rectOf(start, mid - kClassicShaftHalf, end, mid + kClassicShaftHalf);
    s->Widget.pEffect->pfDrawDownRect(&shaft);
    int n = numTicksOf(s, g.size);
    GUI_SetColor(s->Props.TickColor);
    // The test n > 1 also protects the division by n - 1. Eleven ticks on a size of 90 are 9
    // pixels apart: 4, 13 and so on up to 94. They lie at the right or bottom edge, whereas the
    // flex painter puts horizontal ticks at the top.
    for (int i = 0; n > 1 && i < n; i++) {
        int at = start + i * g.size / (n - 1);
        if (vertical) {
            GUI_DrawHLine(at, r.x1 - kClassicTickLength + 1, r.x1);
        } else {
            GUI_DrawVLine(at, r.y1 - kClassicTickLength + 1, r.y1);
        }
    }
    int a = g.thumbAt;
    int b = g.thumbAt + s->Width - 1;
    GUI_RECT thumb = vertical ? rectOf(r.x0 + 1, a, r.x1 - 1, b) : rectOf(a, r.y0 + 1, b, r.y1 - 1);
    GUI_SetColor(s->Props.BarColor);
    GUI_FillRectEx(&thumb);
    s->Widget.pEffect->pfDrawUpRect(&thumb);
    if (s->Widget.State & SLIDER_STATE_FOCUS) {
        GUI_SetColor(s->Props.FocusColor);
        GUI_DrawFocusRect(&r, 0);
    }
}

void noCreate(WM_HWIN h) { (void)h; }

// ---------------------------------------------------------------------------
// Flex painter
// ---------------------------------------------------------------------------
void drawFlexShaft(const WIDGET_ITEM_DRAW_INFO* d, const SLIDER_SKINFLEX_PROPS* P, bool vertical) {
    int T = P->TickSize;
    int S = P->ShaftSize;
    if (vertical) {
        // For x from 1 to 18 with TickSize 3 and ShaftSize 3 this is 1 + (17 - 6) / 2 = 6, so the
        // shaft covers columns 6 to 8.
        int xs = d->x0 + (d->x1 - d->x0 - T - S) / 2;
        GUI_SetColor(P->aColorShaft[0]);
        GUI_DrawHLine(d->y0, xs, xs + S - 1);
        GUI_DrawVLine(xs, d->y0 + 1, d->y1);
        GUI_SetColor(P->aColorShaft[1]);
        GUI_DrawHLine(d->y1, xs + 1, xs + S - 2);
        GUI_DrawVLine(xs + S - 1, d->y0 + 1, d->y1);
        GUI_SetColor(P->aColorShaft[2]);
        GUI_FillRect(xs + 1, d->y0 + 1, xs + S - 2, d->y1 - 1);
    } else {
        // The extra T + 1 moves the shaft below the ticks. For y from 1 to 18 with both sizes 3
        // the result is 1 + 3 + 1 + 5 = 10.
        int ys = d->y0 + T + 1 + (d->y1 - d->y0 - T - S) / 2;
        GUI_SetColor(P->aColorShaft[0]);
        GUI_DrawVLine(d->x0, ys, ys + S - 1);
        GUI_DrawHLine(ys, d->x0 + 1, d->x1);
        GUI_SetColor(P->aColorShaft[1]);
        GUI_DrawVLine(d->x1, ys + 1, ys + S - 2);
        GUI_DrawHLine(ys + S - 1, d->x0 + 1, d->x1);
        GUI_SetColor(P->aColorShaft[2]);
        GUI_FillRect(d->x0 + 1, ys + 1, d->x1 - 1, ys + S - 2);
    }
}

void drawCircleThumb(const WIDGET_ITEM_DRAW_INFO* d, const SLIDER_SKINFLEX_PROPS* P,
                     bool vertical) {
    int T = P->TickSize;
    int R = 0, cx = 0, cy = 0;
    if (vertical) {
        R = (d->x1 - d->x0 - T) / 2;
        cx = d->x0 + T + R;
        cy = d->y0 + (d->y1 - d->y0) / 2 + 1;
    } else {
        // The radius follows the height left below the ticks, not the thumb width: y from 1 to 18
        // with TickSize 3 gives (17 - 3) / 2 = 7.
        R = (d->y1 - d->y0 - T) / 2;
        cx = d->x0 + (d->x1 - d->x0) / 2;
        cy = d->y0 + T + R + 1;
    }
    // The antialiasing factor is a global drawing setting, so the previous one is put back at the
    // end.
    int oldFactor = GUI_AA_SetFactor(kCircleAAFactor);
    GUI_SetColor(P->aColorFrame[0]);
    GUI_AA_FillCircle(cx, cy, R);
    GUI_SetColor(P->aColorInner[0]);
    // A second disc, one pixel smaller, leaves the first visible as the frame.
    GUI_AA_FillCircle(cx, cy, R - 1);
    GUI_AA_SetFactor(oldFactor);
}

// Point to the right, towards the ticks.
void drawPointedThumbV(const WIDGET_ITEM_DRAW_INFO* d, const SLIDER_SKINFLEX_PROPS* P, int h) {
    int x0 = d->x0, y0 = d->y0, y1 = d->y1;
    // Column of the tip. The ticks start at x1 - TickSize + 1, so one free column remains between
    // them and the tip.
    int t = d->x1 - P->TickSize - 1;
    int b = t - h + 1;
    GUI_SetColor(P->aColorFrame[0]);
    GUI_DrawLine(b, y0, t, y0 + h - 1);
    GUI_DrawLine(b, y1, t, y1 - h + 1);
    GUI_DrawHLine(y0, x0, t - h);
    GUI_DrawHLine(y1, x0, t - h);
    GUI_DrawVLine(x0, y0, y1);
    GUI_SetColor(P->aColorFrame[1]);
    GUI_DrawLine(b, y0 + 1, t - 1, y0 + h - 1);
    GUI_DrawLine(b, y1 - 1, t - 1, y1 - h + 1);
    GUI_DrawHLine(y0 + 1, x0 + 1, t - h);
    GUI_DrawHLine(y1 - 1, x0 + 1, t - h);
    GUI_DrawVLine(x0 + 1, y0 + 1, y1 - 1);
    GUI_DrawGradientH(x0 + 2, y0 + 2, b, y1 - 2, P->aColorInner[0], P->aColorInner[1]);
    GUI_SetColor(P->aColorInner[1]);
    // Fills the tapering head column by column in the end colour of the gradient, so body and head
    // join without a step. Starting at k = 2 spares both frame lines; for h below 4 there is
    // nothing left to fill.
    for (int k = 2; k <= h - 2; k++) {
        GUI_DrawVLine(t - k, y0 + h - k + 1, y1 - h + k - 1);
    }
}

// Point to the top, towards the ticks.
void drawPointedThumbH(const WIDGET_ITEM_DRAW_INFO* d, const SLIDER_SKINFLEX_PROPS* P, int h) {
    int x0 = d->x0, x1 = d->x1, y1 = d->y1;
    // Row of the tip, one free row below the ticks, which end at y0 + TickSize - 1.
    int t = d->y0 + P->TickSize + 1;
    GUI_SetColor(P->aColorFrame[0]);
    GUI_DrawLine(x0 + h - 1, t, x0, t + h - 1);
    GUI_DrawLine(x1 - h + 1, t, x1, t + h - 1);
    GUI_DrawVLine(x0, t + h, y1);
    GUI_DrawVLine(x1, t + h, y1);
    GUI_DrawHLine(y1, x0 + 1, x1 - 1);
    GUI_SetColor(P->aColorFrame[1]);
    GUI_DrawLine(x0 + h - 1, t + 1, x0 + 1, t + h - 1);
    GUI_DrawLine(x1 - h + 1, t + 1, x1 - 1, t + h - 1);
    GUI_DrawVLine(x0 + 1, t + h, y1 - 1);
    GUI_DrawVLine(x1 - 1, t + h, y1 - 1);
    GUI_DrawHLine(y1 - 1, x0 + 2, x1 - 2);
    GUI_DrawGradientV(x0 + 2, t + h - 1, x1 - 2, y1 - 2, P->aColorInner[0], P->aColorInner[1]);
    // The head lies at the start of the vertical gradient and so takes its first colour, unlike
    // the vertical slider, where it takes the last.
    GUI_SetColor(P->aColorInner[0]);
    for (int k = 2; k <= h - 2; k++) {
        GUI_DrawHLine(t + k, x0 + h - k + 1, x1 - h + k - 1);
    }
}

void drawFlexTicks(const WIDGET_ITEM_DRAW_INFO* d, const SLIDER_SKINFLEX_PROPS* P,
                   const SLIDER_SKINFLEX_INFO* info) {
    int n = info->NumTicks;
    // One tick or none draws no scale, and n - 1 must not be 0 below.
    if (n <= 1) {
        return;
    }
    GUI_SetColor(P->ColorTick);
    for (int i = 0; i < n; i++) {
        // Starting half a thumb in puts the end ticks under the middle of the thumb at Min and
        // Max. Width 8, Size 90 and 11 ticks give offsets 4, 13 and so on up to 94.
        int offset = info->Width / 2 + i * info->Size / (n - 1);
        if (info->IsVertical) {
            GUI_DrawHLine(d->y0 + offset, d->x1 - P->TickSize + 1, d->x1);
        } else {
            GUI_DrawVLine(d->x0 + offset, d->y0, d->y0 + P->TickSize - 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------
// The value under the pointer at p pixels along the shaft.
int64_t valueAt(const SLIDER_Obj* s, WM_HWIN h, int x, int y) {
    bool vertical = isVertical(s);
    int half = s->Width / 2 + 1;
    int length = vertical ? WM_GetWindowSizeY(h) : WM_GetWindowSizeX(h);
    int64_t L = length - 2 * half;
    int64_t p = (vertical ? y : x) - half;
    int64_t range = rangeOf(s);
    if (p < 1) {
        return vertical ? s->Max : s->Min;
    }
    // Also catches a window too short for its thumb: if L is 0 or less, each p that gets here is
    // at least L, so the division below has a positive divisor.
    if (p >= L) {
        return vertical ? s->Min : s->Max;
    }
    // Adding L / 2 before dividing rounds to the nearest value instead of down.
    int64_t along = (L / 2 + p * range) / L;
    return vertical ? s->Max - along : s->Min + along;
}

// Rounds to the nearest of the NumTicks ticks as they are drawn: the first
// at Min, the last at Max, the others evenly between (half-way rounds up).
// Fewer than two ticks draw no scale, so nothing snaps.
int64_t snapToTicks(const SLIDER_Obj* s, int64_t v) {
    // The automatic count of -1 ends here as well, so snapping needs a count set by
    // SLIDER_SetNumTicks. An empty range would make the divisor below 0.
    if (s->NumTicks < 2 || s->Max <= s->Min) {
        return v;
    }
    // 128 bits: a full int range times the tick count does not fit 64 bits.
    using Wide = __int128;
    const Wide intervals = s->NumTicks - 1;
    const Wide range = static_cast<Wide>(s->Max) - s->Min;
    const Wide offset = std::clamp<Wide>(static_cast<Wide>(v) - s->Min, 0, range);
    const Wide tick = (2 * offset * intervals + range) / (2 * range);
    // Rounds a tick that falls between two integers: with 4 ticks on 0..100, tick 1 becomes 33 and
    // tick 2 becomes 67.
    return static_cast<int64_t>(s->Min + (2 * tick * range + intervals) / (2 * intervals));
}

void notifyIfVisible(WM_HWIN h, int Notification) {
    if (WM_IsVisible(h)) {
        WM_NotifyParent(h, Notification);
    }
}

// Runs for the first touch and for each further pressed message of a drag. The parent gets the
// value change before the click, and the click once per press, because the pressed flag is already
// set on later calls.
void onPressed(WM_HWIN h, int x, int y) {
    SLIDER_Obj* s = slider(h);
    // Snapping comes before clamping, so the final value is within Min..Max even for an empty
    // range.
    int v = clampToRange(s, snapToTicks(s, valueAt(s, h, x, y)));
    if (s->Widget.State & WIDGET_STATE_FOCUSSABLE) {
        WM_SetFocus(h); // the window that loses the focus notifies its parent
        s = slider(h);
        // A focus handler may have deleted the slider; the capture must not be set for a window
        // that is gone.
        if (s == nullptr) {
            return;
        }
    }
    // The capture keeps touches coming here when the pointer is dragged off the slider.
    WM_SetCapture(h, 1);
    // Without a thumb, touching leaves the value alone but still takes the focus and reports click
    // and release.
    if (s->Flags & SLIDER_FLAG_SHOW_THUMB) {
        setValue(h, v, true);
    }
    // Looked up again because the handler for the value change may have deleted the slider.
    s = slider(h);
    if (s != nullptr && !(s->Widget.State & SLIDER_STATE_PRESSED)) {
        WIDGET_OrState(h, SLIDER_STATE_PRESSED);
        notifyIfVisible(h, WM_NOTIFICATION_CLICKED);
    }
}

void onTouch(WM_HWIN h, const WM_MESSAGE* pMsg) {
    const auto* state = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
    const SLIDER_Obj* s = slider(h);
    if (state == nullptr) {
        return;
    }
    if (state->Pressed) {
        onPressed(h, state->x, state->y);
    } else if (s->Widget.State & SLIDER_STATE_PRESSED) {
        WIDGET_AndState(h, SLIDER_STATE_PRESSED);
        notifyIfVisible(h, WM_NOTIFICATION_RELEASED);
    }
}

void onPointer(WM_HWIN h, const WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_TOUCH) {
        onTouch(h, pMsg);
    }
    // The touch handling may have deleted the window. If not, default processing still gets the
    // message, as a copy because the original is const here.
    if (slider(h) != nullptr) {
        WM_MESSAGE msg = *pMsg;
        WM_DefaultProc(&msg);
    }
}

void onKey(WM_HWIN h, const WM_MESSAGE* pMsg) {
    const auto* key = static_cast<const WM_KEY_INFO*>(pMsg->Data.p);
    // A count of 0 or less is a key release; without this test one keystroke would move the value
    // twice.
    if (key == nullptr || key->PressedCnt <= 0) {
        return;
    }
    // Left lowers and right raises the value for both orientations.
    if (key->Key == GUI_KEY_LEFT) {
        SLIDER_Dec(h);
    } else if (key->Key == GUI_KEY_RIGHT) {
        SLIDER_Inc(h);
    }
}

void paint(WM_HWIN h) {
    const SLIDER_Obj* s = slider(h);
    // SLIDER_CreateUser sets the skin after WIDGET__Create has returned; a paint that finds none
    // draws nothing.
    if (s->pWidgetSkin != nullptr) {
        s->pWidgetSkin->pfPaint(h);
    }
}

// The member pointer selects the property, so the colour setters share one null check and one
// repaint. It repaints even if the value is the same.
template <typename Field> void setAndInvalidate(WM_HWIN h, Field SLIDER_PROPS::*field, Field v) {
    SLIDER_Obj* s = slider(h);
    if (s != nullptr) {
        s->Props.*field = v;
        WM_InvalidateWindow(h);
    }
}

// An invalid handle yields a zero value, which a caller cannot tell from a colour that is really
// 0.
template <typename Field> Field get(WM_HWIN h, Field SLIDER_PROPS::*field) {
    const SLIDER_Obj* s = slider(h);
    return s != nullptr ? s->Props.*field : Field{};
}

} // namespace

// Copied into each slider at creation, so later changes to the defaults affect new sliders and
// leave existing ones as they are.
SLIDER_PROPS SLIDER__DefaultProps = {0xC0C0C0, 0xC0C0C0, 0x000000, 0x000000, {nullptr}};
const WIDGET_SKIN SLIDER__Skin = {paintSkin, createSkin, &SLIDER__DefaultProps.SkinPrivate};
const WIDGET_SKIN SLIDER__SkinClassic = {paintClassic, noCreate, nullptr};
const WIDGET_SKIN* SLIDER__pSkinDefault = &SLIDER__SkinClassic;

void SLIDER_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    static const WIDGET_CLASS kClass = {SLIDER_Callback, paint, onPointer, nullptr};
    WM_HWIN h = pMsg->hWin;
    // A disabled slider ignores the arrow keys. The message goes on to WIDGET__Dispatch in either
    // case.
    if (pMsg->MsgId == WM_KEY && slider(h) != nullptr && WM_IsEnabled(h)) {
        onKey(h, pMsg);
    }
    WIDGET__Dispatch(pMsg, &kClass);
}

SLIDER_Handle SLIDER_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, int NumExtraBytes) {
    GUI_LockGuard lock;
    U16 state = WIDGET_STATE_FOCUSSABLE;
    if (ExFlags & SLIDER_CF_VERTICAL) {
        state |= SLIDER_STATE_VERTICAL;
    }
    WM_HWIN h =
        WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags | WM_CF_HASTRANS, SLIDER_Callback,
                       static_cast<int>(sizeof(SLIDER_Obj)), NumExtraBytes, Id, state);
    SLIDER_Obj* s = slider(h);
    if (s == nullptr) {
        return 0;
    }
    s->Props = SLIDER__DefaultProps;
    s->Width = kDefaultWidth;
    s->NumTicks = kAutoTicks;
    s->Max = kDefaultMax;
    // The skin and Props must be in place before pfCreate, since createSkin looks up the painter
    // in Props.
    s->pWidgetSkin = SLIDER__pSkinDefault;
    s->pWidgetSkin->pfCreate(h);
    return h;
}

SLIDER_Handle SLIDER_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                              int ExFlags, int Id) {
    // SLIDER_CreateUser takes the lock again while it is held here, so the lock has to be
    // re-entrant for one thread.
    GUI_LockGuard lock;
    return SLIDER_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, 0);
}

SLIDER_Handle SLIDER_Create(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                            int WinFlags, int SpecialFlags) {
    GUI_LockGuard lock;
    return SLIDER_CreateEx(x0, y0, xSize, ySize, hParent, static_cast<U32>(WinFlags), SpecialFlags,
                           Id);
}

SLIDER_Handle SLIDER_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hWinParent,
                                    int x0, int y0, WM_CALLBACK* cb) {
    GUI_LockGuard lock;
    (void)cb;
    return WIDGET__CreateIndirect(pCreateInfo, hWinParent, x0, y0, SLIDER_CreateUser);
}

void SLIDER_SetValue(SLIDER_Handle hObj, int v) {
    GUI_LockGuard lock;
    SLIDER_SetValueEx(hObj, v, 1);
}

// With enableCb 0 the value changes without telling the parent, which lets a parent set it from
// its own handler without being called back.
void SLIDER_SetValueEx(SLIDER_Handle hObj, int v, int enableCb) {
    GUI_LockGuard lock;
    setValue(hObj, v, enableCb != 0);
}

int SLIDER_GetValue(SLIDER_Handle hObj) {
    GUI_LockGuard lock;
    const SLIDER_Obj* s = slider(hObj);
    return s != nullptr ? s->v : 0;
}

void SLIDER_Inc(SLIDER_Handle hObj) {
    GUI_LockGuard lock;
    const SLIDER_Obj* s = slider(hObj);
    // Testing against Max first also keeps v + 1 from overflowing when v is the largest int.
    if (s != nullptr && s->v < s->Max) {
        setValue(hObj, s->v + 1, true);
    }
}

void SLIDER_Dec(SLIDER_Handle hObj) {
    GUI_LockGuard lock;
    const SLIDER_Obj* s = slider(hObj);
    if (s != nullptr && s->v > s->Min) {
        setValue(hObj, s->v - 1, true);
    }
}

// A Max below Min is raised to Min: 10 and 5 give the single value 10. The current value is pulled
// into the new range without a notification.
void SLIDER_SetRange(SLIDER_Handle hObj, int Min, int Max) {
    GUI_LockGuard lock;
    SLIDER_Obj* s = slider(hObj);
    if (s == nullptr) {
        return;
    }
    s->Min = Min;
    s->Max = std::max(Min, Max);
    s->v = clampToRange(s, s->v);
    WM_InvalidateWindow(hObj);
}

void SLIDER_SetNumTicks(SLIDER_Handle hObj, int NumTicks) {
    GUI_LockGuard lock;
    SLIDER_Obj* s = slider(hObj);
    // Negative counts are ignored, so the automatic count cannot be restored here. 0 and 1 are
    // accepted and turn off both the scale and the snapping.
    if (s != nullptr && NumTicks >= 0) {
        s->NumTicks = NumTicks;
        WM_InvalidateWindow(hObj);
    }
}

void SLIDER_SetWidth(SLIDER_Handle hObj, int Width) {
    GUI_LockGuard lock;
    SLIDER_Obj* s = slider(hObj);
    if (s != nullptr && s->Width != Width) {
        s->Width = static_cast<I16>(Width);
        WM_InvalidateWindow(hObj);
    }
}

// Clearing the flag removes thumb and ticks from the flex skin and stops touches from changing the
// value. Arrow keys and the setters keep working.
void SLIDER_ShowThumb(SLIDER_Handle hObj, int show) {
    GUI_LockGuard lock;
    SLIDER_Obj* s = slider(hObj);
    if (s != nullptr) {
        s->Flags =
            show ? (s->Flags | SLIDER_FLAG_SHOW_THUMB) : (s->Flags & ~SLIDER_FLAG_SHOW_THUMB);
    }
}

// Other thumb types are ignored. The state bit is read by the skin frame; the classic face does
// not use it.
void SLIDER_SetSkinFlexThumbType(SLIDER_Handle hObj, int thumbType) {
    GUI_LockGuard lock;
    SLIDER_Obj* s = slider(hObj);
    if (s == nullptr) {
        return;
    }
    if (thumbType == SLIDER_THUMB_CIRCLE) {
        s->Widget.State |= SLIDER_STATE_CIRCLE;
    } else if (thumbType == SLIDER_THUMB_POINTED) {
        s->Widget.State &= static_cast<U16>(~SLIDER_STATE_CIRCLE);
    }
}

void SLIDER_SetBkColor(SLIDER_Handle hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    if (slider(hObj) == nullptr) {
        return;
    }
    // The transparency flag has to follow the colour: without a colour paintClassic leaves the
    // background untouched, so the windows behind must be drawn first.
    if (Color == GUI_INVALID_COLOR) {
        WM_SetHasTrans(hObj);
    } else {
        WM_ClrHasTrans(hObj);
    }
    setAndInvalidate(hObj, &SLIDER_PROPS::BkColor, Color);
}

void SLIDER_SetBarColor(SLIDER_Handle hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setAndInvalidate(hObj, &SLIDER_PROPS::BarColor, Color);
}

void SLIDER_SetTickColor(SLIDER_Handle hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setAndInvalidate(hObj, &SLIDER_PROPS::TickColor, Color);
}

GUI_COLOR SLIDER_SetFocusColor(SLIDER_Handle hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    GUI_COLOR old = get(hObj, &SLIDER_PROPS::FocusColor);
    // The result is 0 for an invalid handle and also when the colour is already set; the old
    // colour comes back only after a real change.
    if (slider(hObj) == nullptr || old == Color) {
        return 0;
    }
    setAndInvalidate(hObj, &SLIDER_PROPS::FocusColor, Color);
    return old;
}

GUI_COLOR SLIDER_GetBkColor(SLIDER_Handle hObj) {
    GUI_LockGuard lock;
    return get(hObj, &SLIDER_PROPS::BkColor);
}

GUI_COLOR SLIDER_GetBarColor(SLIDER_Handle hObj) {
    GUI_LockGuard lock;
    return get(hObj, &SLIDER_PROPS::BarColor);
}

GUI_COLOR SLIDER_GetTickColor(SLIDER_Handle hObj) {
    GUI_LockGuard lock;
    return get(hObj, &SLIDER_PROPS::TickColor);
}

GUI_COLOR SLIDER_GetFocusColor(SLIDER_Handle hObj) {
    GUI_LockGuard lock;
    return get(hObj, &SLIDER_PROPS::FocusColor);
}

void SLIDER_SetDefaultBkColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    SLIDER__DefaultProps.BkColor = Color;
}

void SLIDER_SetDefaultBarColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    SLIDER__DefaultProps.BarColor = Color;
}

void SLIDER_SetDefaultTickColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    SLIDER__DefaultProps.TickColor = Color;
}

GUI_COLOR SLIDER_SetDefaultFocusColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    GUI_COLOR old = SLIDER__DefaultProps.FocusColor;
    SLIDER__DefaultProps.FocusColor = Color;
    return old;
}

GUI_COLOR SLIDER_GetDefaultBkColor(void) {
    GUI_LockGuard lock;
    return SLIDER__DefaultProps.BkColor;
}

GUI_COLOR SLIDER_GetDefaultBarColor(void) {
    GUI_LockGuard lock;
    return SLIDER__DefaultProps.BarColor;
}

GUI_COLOR SLIDER_GetDefaultTickColor(void) {
    GUI_LockGuard lock;
    return SLIDER__DefaultProps.TickColor;
}

GUI_COLOR SLIDER_GetDefaultFocusColor(void) {
    GUI_LockGuard lock;
    return SLIDER__DefaultProps.FocusColor;
}

void SLIDER_SetSkin(SLIDER_Handle hObj, WIDGET_DRAW_ITEM_FUNC* pfDrawSkin) {
    GUI_LockGuard lock;
    SLIDER_Obj* s = slider(hObj);
    if (s == nullptr) {
        return;
    }
    s->Props.SkinPrivate.pfDrawSkin = pfDrawSkin;
    s->pWidgetSkin = &SLIDER__Skin;
    // The skin frame does not clear the background, so the area around shaft and thumb must come
    // from the windows behind.
    WM_SetHasTrans(hObj);
    WM_InvalidateWindow(hObj);
}

// Sets the painter for new sliders and also makes the skin frame their default face. The first
// call returns null, because the classic face starts without a painter.
WIDGET_DRAW_ITEM_FUNC* SLIDER_SetDefaultSkin(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin) {
    GUI_LockGuard lock;
    WIDGET_DRAW_ITEM_FUNC* old = SLIDER__DefaultProps.SkinPrivate.pfDrawSkin;
    SLIDER__DefaultProps.SkinPrivate.pfDrawSkin = pfDrawSkin;
    SLIDER__pSkinDefault = &SLIDER__Skin;
    return old;
}

void SLIDER_SetSkinClassic(SLIDER_Handle hObj) {
    GUI_LockGuard lock;
    SLIDER_Obj* s = slider(hObj);
    if (s != nullptr) {
        s->pWidgetSkin = &SLIDER__SkinClassic;
        WM_InvalidateWindow(hObj);
    }
}

void SLIDER_SetDefaultSkinClassic(void) {
    GUI_LockGuard lock;
    SLIDER__pSkinDefault = &SLIDER__SkinClassic;
}

// Replaces a whole shared table, so it affects sliders that already exist at their next paint. A
// null pointer or an Index other than 0 or 1 changes nothing.
void SLIDER_SetSkinFlexProps(const SLIDER_SKINFLEX_PROPS* pProps, int Index) {
    GUI_LockGuard lock;
    if (pProps != nullptr && Index >= 0 && Index < static_cast<int>(std::size(s_apProps))) {
        *s_apProps[Index] = *pProps;
    }
}

void SLIDER_GetSkinFlexProps(SLIDER_SKINFLEX_PROPS* pProps, int Index) {
    GUI_LockGuard lock;
    if (pProps != nullptr && Index >= 0 && Index < static_cast<int>(std::size(s_apProps))) {
        *pProps = *s_apProps[Index];
    }
}

int SLIDER_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo) {
    GUI_LockGuard lock;
    const WIDGET_ITEM_DRAW_INFO* d = pDrawItemInfo;
    // The creation request from createSkin has a null p and ends here. The range test relies on
    // the focus, shaft, thumb and tick commands lying between these two constants.
    if (d == nullptr || d->p == nullptr || d->Cmd < WIDGET_ITEM_DRAW_FOCUS ||
        d->Cmd > WIDGET_ITEM_DRAW_TICKS) {
        return 0;
    }
    const auto* info = static_cast<const SLIDER_SKINFLEX_INFO*>(d->p);
    const SLIDER_SKINFLEX_PROPS* P = info->IsPressed ? &s_PropsPressed : &s_PropsUnpressed;
    switch (d->Cmd) {
    case WIDGET_ITEM_DRAW_FOCUS: {
        GUI_RECT r = rectOf(d->x0, d->y0, d->x1, d->y1);
        GUI_SetColor(P->ColorFocus);
        GUI_DrawFocusRect(&r, 0);
        break;
    }
    case WIDGET_ITEM_DRAW_SHAFT:
        drawFlexShaft(d, P, info->IsVertical);
        break;
    case WIDGET_ITEM_DRAW_THUMB:
        if (info->CircleThumb) {
            drawCircleThumb(d, P, info->IsVertical);
        } else if (info->IsVertical) {
            // Half the thumb length rounded up: widths 7 and 8 both give 4, so the two slanted
            // edges reach the middle.
            drawPointedThumbV(d, P, (info->Width + 1) / 2);
        } else {
            drawPointedThumbH(d, P, (info->Width + 1) / 2);
        }
        break;
    case WIDGET_ITEM_DRAW_TICKS:
        drawFlexTicks(d, P, info);
        break;
    default:
        break;
    }
    return 0;
}

int SLIDER_SetUserData(SLIDER_Handle hObj, const void* pSrc, int NumBytes) {
    GUI_LockGuard lock;
    return WM_SetUserData(hObj, pSrc, NumBytes);
}

int SLIDER_GetUserData(SLIDER_Handle hObj, void* pDest, int NumBytes) {
    GUI_LockGuard lock;
    return WM_GetUserData(hObj, pDest, NumBytes);
}
