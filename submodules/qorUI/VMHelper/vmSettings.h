#pragma once
// Settings of the UI held in variables: language, skin and the piezo. A
// changed language or skin is applied by the UI task; a failed switch writes
// the old index back and tells the operator in an error box.

#include "vmInterface.h"

#include <cstdint>

// Value callback of the variable manager (any task): raises the UI task's
// language or skin flag and passes piezo settings to the board.
void vmSettingsUpdateCb(const tDAP* dap, uint8_t reason, void* sender);
// Apply a changed skin or language (UI task).
void vmSkinVarHelper(void);
void vmLangVarHelper(void);
// Passes the stored piezo mode, frequency and on-time to the board (start).
void setUIDefaultVars(void);
// Fills the language-dependent names into the connected remote units.
void setLdInitDaps(void);
// Modal error box with at most 100 bytes of text, whole characters.
void showMsgBox(const char* text);
