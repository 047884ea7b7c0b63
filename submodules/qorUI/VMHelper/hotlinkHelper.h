#pragma once
// Hotlink manager: data sources of controls resolved to variables, with the
// callbacks of the windows that show them.

#include "WM.h"
#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// A managed callback: commandType 0 value changed, 1 properties changed; dap
// and info are null when the source no longer resolves to a variable.
typedef void (*managedCb)(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                          const void* widget, void* args, const sDataSourceInfo* source);

// One registered callback of a source.
struct sCallback;

// Re-resolves every registered source (after list contents changed).
void vmh_updateHotlinks(void);
// Registers the source and the callback for (cb, args, widget, handle); null on failure.
sCallback* vmh_registerManagedCallback(const sDataSourceInfo* ds, managedCb cb, const void* widget,
                                       GUI_HWIN handle, void* args);
// Removes every callback of the window (the sources stay registered).
void vmh_unregisterAllWidgetCallbacks(GUI_HWIN handle);
// Drops one registration of the source.
void vmh_unregisterManagedDS(const sDataSourceInfo* ds);
