#pragma once
// Help dialogs of screens, popups and variables.

#include "vmInterface.h"

#include <cstdint>

// The help dialog of a screen or of an open popup; -1 when refused.
int CreateScreenHelpDialog(uint8_t screenId);
int CreatePopupHelpDialog(uint8_t popupId);
// The help dialog of a variable; -1 when refused.
int CreateDapHelpDialog(const tDAP* dap);
