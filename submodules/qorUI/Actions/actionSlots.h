#pragma once
// Helpers of the actions: the status slot an entry's prepare, exec and end
// share, the controls they find and the data sources they resolve.

#include "UIaction.h"
#include "WM.h"
#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// Declares or defines one cell of the action table.
#define QOR_CLICK_ACTION(name)                                                                     \
    int name([[maybe_unused]] const void* arg, [[maybe_unused]] int call,                          \
             [[maybe_unused]] const sQorWidget* widget, [[maybe_unused]] WM_MESSAGE* pMsg,         \
             [[maybe_unused]] void** stat, [[maybe_unused]] GUI_HWIN handle)

// The control id an action carries in its args pointer.
inline int caArgInt(const void* arg) { return static_cast<int>(reinterpret_cast<intptr_t>(arg)); }

// A window handle kept in a status slot, and back.
inline void* caSlotOfHandle(GUI_HWIN handle) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(handle));
}
inline GUI_HWIN caHandleOfSlot(void* const* stat) {
    return stat == nullptr ? 0 : static_cast<GUI_HWIN>(reinterpret_cast<intptr_t>(*stat));
}

// Finds the control id of the shown screen and keeps its handle in stat:
// 0; -1 when there is no such control or no slot.
int caPrepareControl(int id, void** stat);
// The window of a control row in the shown screen (popups included), else
// handle; the create and delete codes run without the control's handle.
GUI_HWIN caWidgetWindow(const sQorWidget* widget, GUI_HWIN handle);
// Frees what the slot holds and clears it (null slot: nothing).
void caFreeSlot(void** stat);
// The source's DAP from the hotlink manager, else resolved now: 0; -1 for a
// null or unresolvable source.
int caResolveSource(const sDataSourceInfo* ds, tDAP* dap);
