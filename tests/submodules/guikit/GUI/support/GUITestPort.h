#pragma once
// Test port of the GUI kit: the GUI_X_* hooks with a fake millisecond clock,
// LCD_X_Config creating a display of a chosen driver, conversion and size on
// a heap buffer (or none, for headless), and a recorder of LCD_X_DisplayDriver
// commands.

#include "GUI.h"

#include <functional>
#include <string>
#include <vector>

struct GUITestDisplay {
    const GUI_DEVICE_API* pDriver; // null: headless
    const LCD_API_COLOR_CONV* pColorConv;
    int xSize, ySize; // logical size
};

// Display of the next GUI_Init.
void GUITestPort_SetDisplay(const GUITestDisplay& Display);
// GUI_Exit, then GUI_Init with the display; returns GUI_Init's result.
int GUITestPort_Start(const GUITestDisplay& Display);
// A 32 bpp display (GUIDRV_Lin_32_API, M8888) of the size.
int GUITestPort_Start32(int xSize, int ySize);

// The framebuffer of the display (physical layout), empty when headless.
std::vector<U8>& GUITestPort_Framebuffer(void);

// Commands LCD_X_DisplayDriver received since the last Start or clear.
const std::vector<unsigned>& GUITestPort_Commands(void);
void GUITestPort_ClearCommands(void);

// The fake clock: GUI_X_Delay and GUI_X_ExecIdle advance it. It runs on
// unsigned milliseconds, so tests can put it just before the wrap at 2^32.
int GUITestPort_Time(void);
void GUITestPort_SetTime(U32 ms);
void GUITestPort_Advance(int ms);

// Window-manager support: a hook run from GUI_X_ExecIdle (drives modal
// loops; null removes it), the number of GUI_X_ExecIdle and GUI_X_Delay calls,
// and the raw values the analog touch hooks measure (negative: released).
void GUITestPort_SetIdleHook(std::function<void()> Hook);
int GUITestPort_IdleCalls(void);
int GUITestPort_DelayCalls(void);
void GUITestPort_SetRawTouch(int x, int y);

// Texts the kit passed to GUI_X_Warn since the last clear (any thread).
std::vector<std::string> GUITestPort_Warnings(void);
void GUITestPort_ClearWarnings(void);
