#pragma once
// Glue of the actions' init column to the hotlink manager.

#include "WM.h"
#include "hotlinkHelper.h"
#include "uiDefTypes.h"

// Call -2 registers the source (with cb for the window handle when handle
// is not 0; a null cb registers the source only) and returns 1; call -5
// removes the window's managed callbacks (handle not 0) and releases the
// source, returns 1; any other call does nothing and returns 0.
int isHotlinkMgmtCallEx(int call, const sDataSourceInfo* ds, GUI_HWIN handle, void* args,
                        managedCb cb);
// isHotlinkMgmtCallEx without window.
int isHotlinkMgmtCall(int call, const sDataSourceInfo* ds);
