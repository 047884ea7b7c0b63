#pragma once
// Hotlink manager: keeps, for every registered data source, the DAP it
// resolves to now and one variable-manager hotlink per attached source,
// re-resolves sources when their screen variables change, caches the screen
// variables, keeps the enabled state of screen-variable buttons, and calls
// the controls' managed callbacks when values or properties arrive.
// UI task only; no lock.
//
// Running out of memory for a record ends the program (VM_ASSERT).

#include "WM.h"
#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstddef>
#include <cstdint>

// commandType 0 value changed, 1 properties changed; dap and info are null
// when the source no longer resolves to any DAP.
typedef void (*managedCb)(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                          const void* widget, void* args, const sDataSourceInfo* source);

// One registered callback of a source.
struct sCallback;

// Flag of a source record: a value for its current DAP is awaited.
inline constexpr int HL_FLAG_VALUE_AWAITED = 0x02;
// The DAP of a source that selects nothing (with the source's variable id).
inline constexpr uint16_t HL_NO_UNIT = 65535;
inline constexpr uint8_t HL_NO_FG = 255;
inline constexpr uint8_t HL_NO_FUNC = 255;
// Entries of the table of sources whose variable id a screen variable selects.
inline constexpr int HL_NUM_INNER_SVS = 15;

// Registers a source without callback (one more reference).
void vmh_registerManagedDS(const sDataSourceInfo* ds);
// Registers the source and returns the callback record of (cb, args,
// widget, handle), an existing one unchanged. A null cb registers the
// source only and returns null.
sCallback* vmh_registerManagedCallback(const sDataSourceInfo* ds, managedCb cb, const void* widget,
                                       GUI_HWIN handle, void* args);
// Drops one reference; the last one removes the source's callbacks and record.
void vmh_unregisterManagedDS(const sDataSourceInfo* ds);
// Removes one callback (and its window's record when it was the last) and
// drops one reference of its source.
void vmh_unregisterManagedCallback(void* cb);
// Removes every callback of the window and its record, then clears the
// pointer-sized field at the start of the window's user data. The sources'
// references stay.
void vmh_unregisterAllWidgetCallbacks(GUI_HWIN handle);
// 0 with the current DAP; 1 registered but unresolved; -1 not registered.
int vmh_getResolvedDS(const sDataSourceInfo* ds, tDAP* dap);
// 0 with the current DAP of a callback's source; -1 none.
int getDAPFromCallback(void* callback, tDAP* dap);
// Dispatch of one value (0) or property (1) update; unit updates (2) are ignored.
void vmh_managedCallback(uint8_t commandType, tDAP* dap, DataInfo* info);
// Runs every managed callback of a variable (screen variables aside) as for
// a property update, so that what depends on the user level (enabled looks,
// readable values) follows a login or logout at once.
void vmh_recheckManagedCallbacks();
// Re-resolves every registered source (after list contents changed).
void vmh_updateHotlinks();
// Where vmh_registerManagedCallback, vmh_unregisterManagedDS,
// vmh_unregisterAllWidgetCallbacks and vmh_updateHotlinks go:
// vmh_defaultHotlinkEntries() holds the manager's own; tests of the UI task
// record here.
typedef struct {
    sCallback* (*registerManagedCallback)(const sDataSourceInfo* ds, managedCb cb,
                                          const void* widget, GUI_HWIN handle, void* args);
    void (*unregisterManagedDS)(const sDataSourceInfo* ds);
    void (*unregisterAllWidgetCallbacks)(GUI_HWIN handle);
    void (*updateHotlinks)();
} sHotlinkEntries;
extern sHotlinkEntries hotlinkEntries;
const sHotlinkEntries& vmh_defaultHotlinkEntries(void);
// Detaches the source from its DAP until the next resolution.
void vmh_refreshSource(const sDataSourceInfo* source);
// Position of the current DAP within the (first) source of the screen
// variable / within the source; -1 none.
int vmh_getCurrentSelection(uint16_t svID);
int vmh_getCurrentSourceSelection(const sDataSourceInfo* source);
// Calls the screen variable's sources' callbacks with the current properties
// of their DAPs; clearSelection reports them inactive.
void vmh_refreshSelection(uint16_t svID);
void vmh_clearSelection(uint16_t svID);

// The cached value of a screen variable (read and cached on first use; only
// VMT_INT and VMT_DWORD); -1 (all ones) when it cannot be read.
int16_t vmh_getSvValue(uint16_t svID);
uint32_t vmh_getFullSvValue(uint16_t svID);
// Sets the screen variable's maximum to its (first) source's element count - 1.
void setSvLimit(uint16_t svID, int ignoreFixed);
void setSvLimitByDS(uint16_t targetSv, const sDataSourceInfo* ds, int ignoreFixed);
// Adds / removes a window whose enabled state follows the screen variable.
// action: low 4 bits the kind (1 decrement, 2 increment), bits 5-7 flags.
void registerWidgetForSv(uint16_t svID, GUI_HWIN handle, uint8_t action);
void removeWidgetForSv(uint16_t svID, GUI_HWIN handle);
// Enables or disables the screen variable's windows for a status (bit 0 the
// value can go down, bit 1 up).
void setSvWidgetStatus(uint16_t svID, int status);

// Resending after lost updates: vmh_startResync (re)starts a walk over the
// DAPs the registered sources resolve to; each vmh_nextResyncDaps gives the
// next ones (at most count), 0 once the walk is through. DAPs that come and
// go between calls are met or skipped by their place in the walk.
void vmh_startResync();
int vmh_nextResyncDaps(tDAP* out, int count);

#ifdef QOR_TEST_BUILD
// Test builds: forgets every record without touching hotlinks or windows.
void vmh_testReset();
// Replaces the allocator of the records (null: calloc).
void vmh_setRecordAllocatorForTest(void* (*allocator)(size_t count, size_t size));
#endif
