#pragma once
// Settings of the UI held in variables: language, skin, screen saver.

#include "vmInterface.h"

#include <cstdint>

// Value callback: raises the UI task's flags for a changed language or skin.
void vmSettingsUpdateCb(const tDAP* dap, uint8_t reason, void* sender);
// Apply a changed skin or language (UI task).
void vmSkinVarHelper(void);
void vmLangVarHelper(void);
// Sets the UI's default variables at start.
void setUIDefaultVars(void);
