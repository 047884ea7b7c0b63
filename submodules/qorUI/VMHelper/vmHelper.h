#pragma once
// The UI's view of the variable manager (UI task): the registry of UI VM
// callbacks that controls and popups register to hear about value, property
// and unit changes, the dispatch of updates to them, and the current
// permission (user level) every control checks before it shows a value.

#include "uiQueue.h"
#include "vmInterface.h"
#include "vmTypes.h"
#include "vmcontext.h"

#include <atomic>
#include <cstdint>

// A UI VM callback: value and property callbacks get the address, whether
// the user may see it and their argument; unit callbacks the unit's status.
typedef union {
    void (*varCb)(tDAP* dap, int status, void* argument);
    void (*unitCb)(uint16_t unitID, uint8_t status, void* argument);
} cbUnion;

// Kinds of UI VM callbacks.
inline constexpr uint8_t VMH_CB_VALUE = 0;    // any value change (and property changes)
inline constexpr uint8_t VMH_CB_PROPERTY = 1; // property changes
inline constexpr uint8_t VMH_CB_UNIT = 2;     // unit status

// The UI's client context of the variable manager (opened by the UI task's
// start sequence).
extern vm_tContext uiContext;

// The UI's user level 0..7 (written by the UI task, read by any task).
extern std::atomic<uint8_t> vmh_currentPermission;

// The user level the UI currently grants.
int vmh_getCurrentPermission(void);
// 1 when a variable with these Active and AccessLevelRead properties may be
// shown at the current permission, else 0.
int vmh_hasPermission(uint8_t active, uint8_t accesslevel);
// For every value update: a user level (0, 89, 0, 0) below 8 becomes the UI
// client's level and the current permission; above 0 it counts as activity.
void vmh_updatePermissions(const tDAP* dap);
// Reports user activity (restarts the automatic logout) while a level above 0 holds.
void vmh_userAction(void);

// Registers (cb, argument) for updates of type VMH_CB_*. The entry's index
// 1..254 (the same index again for a pair already registered); 0 for a null
// callback, a full registry or no memory.
uint8_t vmh_registerVMCbEx(uint8_t type, cbUnion cb, void* argument);
uint8_t vmh_registerVMCb(uint8_t type, cbUnion cb);
// Drops one registration of the index; 0 and unknown indexes do nothing. An
// entry removed during a dispatch is no longer called and goes after it.
void vmh_unregisterVMCb(uint8_t callbackID);

// Dispatches one update of the UI queue to the hotlink manager and the UI
// VM callbacks.
void vmh_processVMUpdate(updateCommand* cmd);
// Calls the registered UI VM callbacks for one update (dap unused for units).
void vmh_processAllInCallbacks(tDAP* dap, int status, updateCommand* cmd);
// Where vmh_getCurrentPermission, vmh_updatePermissions, vmh_userAction,
// vmh_registerVMCbEx, vmh_unregisterVMCb and vmh_processVMUpdate go:
// vmh_defaultEntries() holds the helper's own; tests of the UI task record
// here.
typedef struct {
    int (*getCurrentPermission)(void);
    void (*updatePermissions)(const tDAP* dap);
    void (*userAction)(void);
    uint8_t (*registerVMCbEx)(uint8_t type, cbUnion cb, void* argument);
    void (*unregisterVMCb)(uint8_t callbackID);
    void (*processVMUpdate)(updateCommand* cmd);
} sVmHelperEntries;
extern sVmHelperEntries vmHelperEntries;
const sVmHelperEntries& vmh_defaultEntries(void);

// Value buffers sized by the variable manager; release them with free().
void* vmh_allocForType(VariableType type);
void* vmh_allocForTypeAndProp(VariableType type, uint8_t prop);
// The variable's value as a signed 32-bit number, read in its own type's
// size; false when it has no type or cannot be read or converted.
bool vmh_readAsDint(const tDAP* dap, int32_t* out);

#ifdef QOR_TEST_BUILD
// Forgets every registration and sets the permission to 0.
void vmHelper_testReset(void);
// Registrations held: every registration counted, minus the releases.
int vmHelper_testRegistrationsHeld(void);
#endif
