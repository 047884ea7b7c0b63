#pragma once
// The kit's modal message box.

// Shows a modal box with caption, message, accept and decline buttons and
// waits until it ends. 0 accepted, 1 declined.
int GUI_MessageBoxEx(const char* sCaption, const char* sMessage, const char* sAccept,
                     const char* sDecline, int Flags);
