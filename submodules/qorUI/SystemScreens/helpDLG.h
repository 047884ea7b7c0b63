#pragma once
// Help dialogs of screens and popups.

#include <cstdint>

// The help dialog of a screen or of an open popup; -1 when refused.
int CreateScreenHelpDialog(uint8_t screenId);
int CreatePopupHelpDialog(uint8_t popupId);
