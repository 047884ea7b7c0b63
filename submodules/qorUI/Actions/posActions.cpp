/*
 * Moves a list one position forward or back on a click. The prepare actions resolve the window id
 * in arg into the slot and the exec actions take the handle from it, so prepare must come first.
 */
#include "posActions.h"

#include "LISTBOX.h"
#include "widgetProp.h"

namespace {

// The paged lists ignore the source, so the target names itself.
void notifyList(GUI_HWIN list, int code) {
    WM_MESSAGE msg{};
    msg.MsgId = WM_NOTIFY_PARENT;
    msg.hWinSrc = list;
    msg.Data.v = code;
    WM_SendMessage(list, &msg);
}

} // namespace

QOR_CLICK_ACTION(ca_incpos_prepare) { return caPrepareControl(caArgInt(arg), stat); }
QOR_CLICK_ACTION(ca_decpos_prepare) { return caPrepareControl(caArgInt(arg), stat); }

QOR_CLICK_ACTION(ca_incpos_exec) {
    const GUI_HWIN control = caHandleOfSlot(stat);
    // A list box moves its own selection here; another kind of window only gets a code.
    if (getWidgetKind(control) == WIDGET_KIND_LISTBOX) {
        LISTBOX_IncSel(control);
    } else {
        notifyList(control, CA_NOTIFICATION_NEXT);
    }
    return 0;
}

QOR_CLICK_ACTION(ca_decpos_exec) {
    const GUI_HWIN control = caHandleOfSlot(stat);
    if (getWidgetKind(control) == WIDGET_KIND_LISTBOX) {
        LISTBOX_DecSel(control);
    } else {
        notifyList(control, CA_NOTIFICATION_PREVIOUS);
    }
    return 0;
}
