// BUTTON widget: the classic face, an effect frame around a plain background
// with the bitmap and the two text lines.

#include "BUTTON_Private.h"

#include <algorithm>

namespace {

// Paints the whole classic button in one pass under the kit lock. The frame comes first, because
// its thickness fixes the inner rectangle to which the background, bitmap and texts are clipped.
// The bitmap follows the enabled and pressed states, and the texts shift by one pixel while the
// button is pressed. The focus rectangle comes last, on top of everything, and the clip is then
// lifted.
constexpr int kMinFocusDist = 2; // the focus rectangle keeps off the frame

GUI_RECT moved(GUI_RECT r, int dx, int dy) {
    GUI_MoveRect(&r, dx, dy);
    return r;
}

GUI_RECT inset(const GUI_RECT& r, int d) {
    return GUI_RECT{static_cast<I16>(r.x0 + d), static_cast<I16>(r.y0 + d),
                    static_cast<I16>(r.x1 - d), static_cast<I16>(r.y1 - d)};
}

// Draws the frame; returns its size.
int drawFrame(const BUTTON_Obj* b, const GUI_RECT& r, bool pressed) {
    const WIDGET_EFFECT* effect = b->Widget.pEffect;
    if (!pressed) {
        effect->pfDrawUpRect(&r);
        return effect->EffectSize;
    }
    // Without a flat routine in the effect, a pressed button gets a one-pixel rectangle, so the
    // size returned is 1 and not EffectSize.
    if (effect->pfDrawFlatRect != nullptr) {
        effect->pfDrawFlatRect(&r);
        return effect->EffectSize;
    }
    GUI_SetColor(b->Props.FrameColor);
    GUI_DrawRect(r.x0, r.y0, r.x1, r.y1);
    return 1;
}

// A state without a bitmap of its own falls back to the unpressed one, and a disabled button never
// shows the pressed one.
GUI_DRAW_HANDLE drawObjOf(const BUTTON_Obj* b, bool enabled, bool pressed) {
    if (!enabled && b->ahDrawObj[BUTTON_BI_DISABLED] != 0) {
        return b->ahDrawObj[BUTTON_BI_DISABLED];
    }
    if (enabled && pressed && b->ahDrawObj[BUTTON_BI_PRESSED] != 0) {
        return b->ahDrawObj[BUTTON_BI_PRESSED];
    }
    return b->ahDrawObj[BUTTON_BI_UNPRESSED];
}

void paint(WM_HWIN hObj) {
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr) {
        return;
    }
    const BUTTON_PROPS& p = b->Props;
    const bool enabled = WM_IsEnabled(hObj) != 0;
    const bool pressed = (b->Widget.State & BUTTON_STATE_PRESSED) != 0;
    const unsigned c = BUTTON__ColorIndex(hObj, b);
    const int press = pressed ? 1 : 0;
    GUI_RECT client;
    WM_GetClientRect(&client);
    GUI_SetFont(p.pFont);
    int frame = drawFrame(b, client, pressed);
    GUI_RECT inside = inset(client, frame);
    GUI_SetBkColor(p.aBkColor[c]);
    GUI_SetColor(p.aTextColor[c]);
    // Keeps GUI_Clear and the drawing after it off the frame just drawn; the null clip at the end
    // undoes it.
    WM_SetUserClipRect(&inside);
    GUI_Clear();
    GUI_DRAW__Draw(drawObjOf(b, enabled, pressed), hObj, 0, 0);
    GUI_RECT upper = client;
    // Splits the height between the lines: with client rows 0 to 39 and lowerTextHeight 12, the
    // upper text ends at row 27 and the lower one starts there, before any offsets.
    upper.y1 = static_cast<I16>(upper.y1 - p.lowerTextHeight);
    upper = moved(moved(upper, press, press), p.xPosText, p.yPosText);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringInRect(BUTTON__Text(b->hpText), &upper, p.Align);
    GUI_RECT lower = client;
    lower.y0 = static_cast<I16>(lower.y1 - p.lowerTextHeight);
    lower = moved(moved(lower, press, press), p.xPosLowerText, p.yPosLowerText);
    GUI_SetFont(p.pLowerFont);
    GUI_SetColor(p.aLowerTextColor[c]);
    GUI_DispStringInRectWrap(BUTTON__Text(b->hpLowerText), &lower, p.LowerAlign, p.WrapMode);
    if (b->Widget.State & WIDGET_STATE_FOCUS) {
        GUI_SetColor(p.FocusColor);
        GUI_DrawFocusRect(&client, std::max(frame, kMinFocusDist));
    }
    WM_SetUserClipRect(nullptr);
}

} // namespace

const WIDGET_SKIN BUTTON__SkinClassic = {paint, nullptr, nullptr};
