#pragma once
// The debug screen.

#include "WM.h"

// Opens the debug window; its handle, 0 when it could not be opened.
GUI_HWIN openDevelScreen(void);
