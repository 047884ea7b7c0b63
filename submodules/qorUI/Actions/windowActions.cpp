/*
 * Implements the click actions on controls as prepare and exec pairs that share the stat slot:
 * prepare finds the control by its id, and exec acts on the handle kept in the slot. The exec
 * functions use arg and the slot without checking them again, so they need a successful prepare
 * with the same arg. The stepping move keeps a record of three handles instead of one, which its
 * end function has to free. Its arithmetic works on each axis separately and also decides which
 * arrow controls stay enabled. Two kit calls go through a replaceable table.
 */
#include "windowActions.h"

#include "BUTTON.h"
#include "LISTBOX.h"
#include "PROGBAR.h"
#include "QORGRAPH.h"
#include "TEXT.h"
#include "skinHelper.h"
#include "vmUiHelper.h"
#include "vmlang.h"
#include "widgetProp.h"

#include <cstdlib>
#include <cstring>

namespace {

// Size of the text the text action sets.
constexpr int kControlTextSize = 50;
// Highest colour word of a trend graph's flex properties.
constexpr uint8_t kLastGraphColorProp = 8;
// The button's colour slots, in the order of the skin colour states.
constexpr int kNumButtonStates = 3;

// The cast back to a signed type restores negative coordinates: 0xFFFF becomes -1.
int16_t low16(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFFu); }
int16_t high16(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }
uint32_t pack(int16_t low, int16_t high) {
    // Each half goes through uint16_t first, since a negative low value would otherwise
    // sign-extend over the high half. Low -1 and high 2 give 0x0002FFFF.
    return static_cast<uint16_t>(low) | (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
}

// The step left after clipping, and the end it reached; at most one of the two flags is set.
struct AxisStep {
    int16_t delta;
    bool forwardEnd;
    bool backwardEnd;
};

// A step along one axis of a window spanning low..high, stopped at the
// threshold: forward steps by the low edge, backward ones by the high edge.
AxisStep stepAxis(int16_t delta, int16_t low, int16_t high, bool enabled, int16_t threshold) {
    AxisStep step{delta, false, false};
    // Without a threshold the step passes unchanged and no end is ever reported.
    if (!enabled) {
        return step;
    }
    // Landing exactly on the threshold counts as the end. With low 90, a step of 20 and threshold
    // 100, 110 is too far, so the step becomes 10. Backward, with high 120 and a step of -30, 90
    // is too far and the step becomes -20. A forward step from beyond the threshold, say low 110,
    // becomes -10 and brings the window back to it.
    if (delta > 0 && static_cast<int16_t>(low + delta) >= threshold) {
        step.delta = static_cast<int16_t>(threshold - low);
        step.forwardEnd = true;
    } else if (delta < 0 && static_cast<int16_t>(high + delta) <= threshold) {
        step.delta = static_cast<int16_t>(threshold - high);
        step.backwardEnd = true;
    }
    return step;
}

// A handle of 0 means that no such arrow was named or found.
void enableUnlessAtEnd(GUI_HWIN control, bool atEnd) {
    if (control == 0) {
        return;
    }
    if (atEnd) {
        WM_DisableWindow(control);
    } else {
        WM_EnableWindow(control);
    }
}

// The constant defaults. The table in use starts as a copy, so replacing its entries leaves these
// intact.
constexpr sWindowActionKitCalls KIT_CALLS = {LISTBOX_SetSeparator, PROGBAR_SetTachoArcStartColor};

// The handle of a control named by id, 0 for none (ids of 0 and below).
GUI_HWIN optionalControl(int id) { return id > 0 ? findScreenControl(id) : 0; }

int setGraphColor(GUI_HWIN handle, uint8_t prop, GUI_COLOR color) {
    // Keeps prop inside the nine entries of the table below, 0 to 8.
    if (prop > kLastGraphColorProp) {
        return -1;
    }
    QORGRAPH_SKINFLEX_PROPS props{};
    // Reads the current properties first, because the whole set is written back: the other colours
    // keep their values this way.
    QORGRAPH_getFlexProps(handle, &props);
    // The order of this table defines what prop means for a graph. Prop 4, for example, is the
    // second text colour and prop 8 the grid. The pointers lead into the local copy, so nothing
    // shows until it is written back.
    GUI_COLOR* const words[kLastGraphColorProp + 1] = {
        &props.BkColor,          &props.GraphColor[0],    &props.GraphColor[1],
        &props.GraphTxtColor[0], &props.GraphTxtColor[1], &props.XScaleColor,
        &props.YScaleColor,      &props.CursorColor,      &props.GridColor,
    };
    *words[prop] = color;
    QORGRAPH_setFlexProps(handle, &props);
    return 1;
}

// Gauges take the colour as the start of the first value arc; bars keep
// their colours; a bar without a known painter cannot be coloured.
int setBarColor(GUI_HWIN handle, uint8_t prop, GUI_COLOR color) {
    WIDGET_DRAW_ITEM_FUNC* const skin = PROGBAR_GetSkin(handle);
    if (skin == nullptr) {
        return -1;
    }
    if (skin == PROGBAR_DrawSkinTacho) {
        // Any other prop is accepted for a gauge, but changes nothing and still returns 1.
        if (prop == 0) {
            windowActionKitCalls.setGaugeArcStartColor(handle, 0, color);
        }
        return 1;
    }
    return skin == PROGBAR_DrawSkinFlex ? 1 : -1;
}

// The text of a text action: the language string, else a copy of str.
void controlText(const sTextPropInfo* info, char* text) {
    text[0] = '\0';
    // A nonzero stringID wins over str. If its lookup fails the text is empty; str does not step
    // in.
    if (info->stringID != 0) {
        if (ui_getLDString(getActLang(), info->stringID, text, kControlTextSize) != 0) {
            text[0] = '\0';
        }
    } else if (info->str != nullptr) {
        std::strncpy(text, info->str, kControlTextSize - 1);
        // strncpy adds no terminator when the source fills the count, so the last byte is set by
        // hand. A text of 60 characters keeps its first 49.
        text[kControlTextSize - 1] = '\0';
    }
}

// The slot has to be filled before the kind can be checked. With the kind settled here, exec can
// use calls that belong to one class only.
int prepareKind(int id, void** stat, eWidgetKind kind) {
    if (caPrepareControl(id, stat) != 0) {
        return -1;
    }
    return getWidgetKind(caHandleOfSlot(stat)) == kind ? 0 : -1;
}

} // namespace

sWindowActionKitCalls windowActionKitCalls = KIT_CALLS;

// Hands out the constant defaults, not the table in use, so replaced entries can be put back from
// it.
const sWindowActionKitCalls& windowActions_kitCalls(void) { return KIT_CALLS; }

int moveWindowDeltaEx(GUI_HWIN win, uint32_t x0y0, uint32_t x1y1, const sWinMoveInfo* info,
                      int call, const sQorWidget* widget, GUI_HWIN decHandle, GUI_HWIN incHandle) {
    (void)widget;
    if (info == nullptr || win == 0) {
        return -1;
    }
    // Each axis is clipped on its own: one may stop at its threshold while the other takes its
    // full step.
    const AxisStep x = stepAxis(info->newX, low16(x0y0), low16(x1y1), info->enableThresholdX != 0,
                                info->thresholdX);
    const AxisStep y = stepAxis(info->newY, high16(x0y0), high16(x1y1), info->enableThresholdY != 0,
                                info->thresholdY);
    // For other calls the step is only worked out, and the arrows below are still set from it.
    if (call == CA_CALL_RELEASED || call == CA_CALL_NO_TOUCH) {
        WM_MoveWindow(win, x.delta, y.delta);
    }
    // One axis at its end is enough to disable an arrow. With low 80, a step of 20 and threshold
    // 100, the window lands on 100 and the forward arrow goes off at once. A later backward step
    // reports no forward end and enables it again.
    enableUnlessAtEnd(decHandle, x.backwardEnd || y.backwardEnd);
    enableUnlessAtEnd(incHandle, x.forwardEnd || y.forwardEnd);
    return 1;
}

int moveWindowDelta(GUI_HWIN win, const sWinMoveInfo* info, int call, const sQorWidget* widget,
                    GUI_HWIN decHandle, GUI_HWIN incHandle) {
    // Tested before the rectangle is read, since the inner function would notice a missing window
    // too late.
    if (win == 0) {
        return -1;
    }
    GUI_RECT rect{};
    WM_GetWindowRectEx(win, &rect);
    return moveWindowDeltaEx(win, pack(rect.x0, rect.y0), pack(rect.x1, rect.y1), info, call,
                             widget, decHandle, incHandle);
}

QOR_CLICK_ACTION(ca_showcontrol_prepare) { return caPrepareControl(caArgInt(arg), stat); }
QOR_CLICK_ACTION(ca_hidecontrol_prepare) { return caPrepareControl(caArgInt(arg), stat); }
QOR_CLICK_ACTION(ca_enablecontrol_prepare) { return caPrepareControl(caArgInt(arg), stat); }
QOR_CLICK_ACTION(ca_disablecontrol_prepare) { return caPrepareControl(caArgInt(arg), stat); }

QOR_CLICK_ACTION(ca_showcontrol_exec) {
    WM_ShowWindow(caHandleOfSlot(stat));
    return 1;
}

QOR_CLICK_ACTION(ca_hidecontrol_exec) {
    WM_HideWindow(caHandleOfSlot(stat));
    return 1;
}

QOR_CLICK_ACTION(ca_enablecontrol_exec) {
    WM_EnableWindow(caHandleOfSlot(stat));
    return 1;
}

QOR_CLICK_ACTION(ca_disablecontrol_exec) {
    WM_DisableWindow(caHandleOfSlot(stat));
    return 1;
}

QOR_CLICK_ACTION(ca_setcontrolbmp_prepare) {
    const auto* info = static_cast<const sBitmapPropInfo*>(arg);
    return info == nullptr ? -1 : caPrepareControl(info->Id, stat);
}

QOR_CLICK_ACTION(ca_setcontrolbmp_exec) {
    const auto* info = static_cast<const sBitmapPropInfo*>(arg);
    return setWidgetBitmapEx(caHandleOfSlot(stat), info->bmpId);
}

QOR_CLICK_ACTION(ca_setcontrolcolor_prepare) {
    const auto* info = static_cast<const sFontColorPropInfo*>(arg);
    return info == nullptr ? -1 : caPrepareControl(info->Id, stat);
}

QOR_CLICK_ACTION(ca_setcontrolcolor_exec) {
    const auto* info = static_cast<const sFontColorPropInfo*>(arg);
    const GUI_HWIN control = caHandleOfSlot(stat);
    // Fetched for all three states before the kind is known; only a button uses them all, the
    // others take the active one.
    GUI_COLOR colors[kNumButtonStates];
    for (int state = 0; state < kNumButtonStates; state++) {
        colors[state] = getSkinFontColorFp(info->fntcId, static_cast<WidgetState>(state));
    }
    switch (getWidgetKind(control)) {
    case WIDGET_KIND_NONE:
        return -1;
    case WIDGET_KIND_TEXT:
        // A text has a single colour, so only prop 0 is accepted; the same holds for a button,
        // whose three states are set together.
        if (info->prop != 0) {
            return -1;
        }
        TEXT_SetTextColor(control, colors[WIDGET_ACTIVE]);
        return 1;
    case WIDGET_KIND_BUTTON:
        if (info->prop != 0) {
            return -1;
        }
        for (int state = 0; state < kNumButtonStates; state++) {
            (void)setWidgetFontColorEx(control, colors[state], state);
        }
        return 1;
    case WIDGET_KIND_QORGRAPH:
        return setGraphColor(control, info->prop, colors[WIDGET_ACTIVE]);
    case WIDGET_KIND_PROGBAR:
        return setBarColor(control, info->prop, colors[WIDGET_ACTIVE]);
    default:
        return 1;
    }
}

QOR_CLICK_ACTION(ca_setcontroltxt_prepare) {
    const auto* info = static_cast<const sTextPropInfo*>(arg);
    return info == nullptr ? -1 : caPrepareControl(info->ID, stat);
}

QOR_CLICK_ACTION(ca_setcontroltxt_exec) {
    char text[kControlTextSize];
    controlText(static_cast<const sTextPropInfo*>(arg), text);
    return setWidgetTextEx(caHandleOfSlot(stat), text);
}

QOR_CLICK_ACTION(ca_setcontrolpressed_prepare) {
    const auto* info = static_cast<const sSetControlPressedInfo*>(arg);
    return info == nullptr ? -1 : prepareKind(info->ID, stat, WIDGET_KIND_BUTTON);
}

QOR_CLICK_ACTION(ca_setcontrolpressed_exec) {
    const auto* info = static_cast<const sSetControlPressedInfo*>(arg);
    const GUI_HWIN control = caHandleOfSlot(stat);
    // Both calls get the same status: a nonzero one latches the button as pressed, 0 takes away
    // the toggle mode and the pressed state together.
    BUTTON_SetToggleMode(control, info->status);
    BUTTON_SetPressed(control, info->status);
    return 1;
}

QOR_CLICK_ACTION(ca_setselectionframe_prepare) {
    const auto* info = static_cast<const sSetSelectionFrameInfo*>(arg);
    return info == nullptr ? -1 : prepareKind(info->ID, stat, WIDGET_KIND_LISTBOX);
}

QOR_CLICK_ACTION(ca_setselectionframe_exec) {
    const auto* info = static_cast<const sSetSelectionFrameInfo*>(arg);
    windowActionKitCalls.setSelectionFrame(caHandleOfSlot(stat), info->status);
    return 1;
}

QOR_CLICK_ACTION(ca_winmove_prepare) {
    const auto* info = static_cast<const sWinMoveInfo*>(arg);
    return info == nullptr ? -1 : caPrepareControl(info->ID, stat);
}

QOR_CLICK_ACTION(ca_winmove_exec) {
    const auto* info = static_cast<const sWinMoveInfo*>(arg);
    // The target is relative to the parent window, unlike the absolute thresholds of the stepping
    // move, which play no part here.
    WM_MoveChildTo(caHandleOfSlot(stat), info->newX, info->newY);
    return 1;
}

QOR_CLICK_ACTION(ca_winmovedelta_prepare) {
    const auto* info = static_cast<const sWinMoveInfo*>(arg);
    if (info == nullptr || stat == nullptr) {
        return -1;
    }
    // The record enters the slot before the window is looked up, so a prepare that fails because
    // the window is missing still leaves memory there. The end function must run in that case too.
    auto* record = static_cast<sWinMoveInfoPrivate*>(std::calloc(1, sizeof(sWinMoveInfoPrivate)));
    *stat = record;
    if (record == nullptr) {
        return -1;
    }
    record->win = findScreenControl(info->ID);
    record->decHandle = optionalControl(info->decID);
    record->incHandle = optionalControl(info->incID);
    // Only the window itself is required; missing arrows are stored as 0 and skipped later.
    return record->win == 0 ? -1 : 0;
}

QOR_CLICK_ACTION(ca_winmovedelta_exec) {
    const auto* record = static_cast<const sWinMoveInfoPrivate*>(*stat);
    // The rectangle is read anew at each exec, so repeated steps on one prepare go on from where
    // the window now stands.
    return moveWindowDelta(record->win, static_cast<const sWinMoveInfo*>(arg), call, widget,
                           record->decHandle, record->incHandle);
}

QOR_CLICK_ACTION(ca_winmovedelta_end) {
    caFreeSlot(stat);
    return 0;
}

// At creation the arrows get their enabled state from the step they would
// take; nothing moves.
QOR_CLICK_ACTION(ca_winmovedelta_init) {
    if (call != CA_CALL_CREATE) {
        return 0;
    }
    // The trial run uses a slot of its own, so the caller's stat is not touched.
    void* slot = nullptr;
    int result = ca_winmovedelta_prepare(arg, call, widget, pMsg, &slot, handle);
    if (result == 0) {
        // The creation call is passed through, and it is not one of the calls at which
        // moveWindowDeltaEx moves the window.
        result = ca_winmovedelta_exec(arg, call, widget, pMsg, &slot, handle);
    }
    (void)ca_winmovedelta_end(arg, call, widget, pMsg, &slot, handle);
    return result;
}
