#pragma once
// The UI task's view of the variable manager: permissions and the UI VM
// callbacks that updates are dispatched to.

#include "qorUIMain.h"
#include "vmInterface.h"

#include <cstdint>

// A UI VM callback: value and property callbacks get the address, whether
// the user may see it and their argument; unit callbacks the unit's status.
typedef union {
    void (*varCb)(tDAP* dap, int status, void* argument);
    void (*unitCb)(uint16_t unitID, uint8_t status, void* argument);
} cbUnion;

// The user level the UI currently grants.
int vmh_getCurrentPermission(void);
// For every value update: takes over a changed user level.
void vmh_updatePermissions(const tDAP* dap);
// Dispatches one update to the hotlink manager and the UI VM callbacks.
void vmh_processVMUpdate(updateCommand* cmd);
// type 0 value changes, 1 property changes, 2 unit status. The entry's
// index; 0 when refused.
uint8_t vmh_registerVMCbEx(uint8_t type, cbUnion cb, void* argument);
// Drops one registration of the index; 0 and unknown indexes do nothing.
void vmh_unregisterVMCb(uint8_t callbackID);
// Reports user activity (restarts the automatic logout).
void vmh_userAction(void);
