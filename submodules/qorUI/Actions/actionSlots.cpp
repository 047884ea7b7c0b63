/*
 * Looks up control windows and data sources for the action steps, and fills or frees the status
 * slot they share.
 */
#include "actionSlots.h"

#include "hotlinkHelper.h"
#include "listhelper.h"
#include "widgetProp.h"

#include <cstdlib>

// The slot receives the handle itself cast to a pointer, not heap memory, so it must not go to
// caFreeSlot.
int caPrepareControl(int id, void** stat) {
    const GUI_HWIN control = findScreenControl(id);
    if (control == 0 || stat == nullptr) {
        return -1;
    }
    *stat = caSlotOfHandle(control);
    return 0;
}

GUI_HWIN caWidgetWindow(const sQorWidget* widget, GUI_HWIN handle) {
    const GUI_HWIN found = widget != nullptr ? findScreenControl(widget->ID) : 0;
    return found != 0 ? found : handle;
}

void caFreeSlot(void** stat) {
    if (stat != nullptr) {
        // Clearing the slot afterwards makes a second call harmless, as free ignores null.
        std::free(*stat);
        *stat = nullptr;
    }
}

int caResolveSource(const sDataSourceInfo* ds, tDAP* dap) {
    if (ds == nullptr) {
        return -1;
    }
    if (vmh_getResolvedDS(ds, dap) == 0) {
        return 0;
    }
    return getDAPFromSource(ds, dap) == 0 ? 0 : -1;
}
