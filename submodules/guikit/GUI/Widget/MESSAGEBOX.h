#pragma once
// The kit's modal message box.

#include "GUI.h"

// Shows a modal box with caption, message, accept and decline buttons and
// waits until it ends. 0 accepted, 1 declined.
int GUI_MessageBoxEx(const char* sCaption, const char* sMessage, const char* sAccept,
                     const char* sDecline, int Flags);
// Client colour of message boxes created later.
void MESSAGEBOX_SetDefaultBkColor(GUI_COLOR Color);
