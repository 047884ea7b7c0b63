#pragma once
// Hooks every port of the GUI kit provides. They are not part of the kit's
// library: the panel links its board port, tests link a test port.

#include "GUI_Type.h"

// Kit memory and default font; called first by GUI_Init.
void GUI_X_Config(void);
// Operating-system set-up (the kit's lock); called second.
void GUI_X_InitOS(void);
// Anything else the port needs; called third.
void GUI_X_Init(void);
void GUI_X_Lock(void);
void GUI_X_Unlock(void);
U32 GUI_X_GetTaskId(void);
// Milliseconds of the port's clock.
int GUI_X_GetTime(void);
void GUI_X_Delay(int ms);
void GUI_X_ExecIdle(void);
void GUI_X_Log(const char* s);
void GUI_X_Warn(const char* s);
void GUI_X_ErrorOut(const char* s);

// Display set-up: creates the display device (or none: headless); called
// fourth by GUI_Init.
void LCD_X_Config(void);
// Driver commands (LCD_X_INITCONTROLLER ...); returns 0 when handled, -1 otherwise.
int LCD_X_DisplayDriver(unsigned LayerIndex, unsigned Cmd, void* pData);

// Analog touch hooks.
void GUI_TOUCH_X_ActivateX(void);
void GUI_TOUCH_X_ActivateY(void);
int GUI_TOUCH_X_MeasureX(void);
int GUI_TOUCH_X_MeasureY(void);
