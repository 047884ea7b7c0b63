#pragma once
// The UI's registry of VM callbacks and its permission state (UI task).

#include "qorUIMain.h"
#include "vmInterface.h"

// Calls the registered UI VM callbacks for one update.
void vmh_processAllInCallbacks(tDAP* dap, int status, updateCommand* cmd);
// 1 when a variable with these Active and AccessLevelRead properties may be
// shown at the current permission, else 0.
int vmh_hasPermission(uint8_t active, uint8_t accesslevel);
