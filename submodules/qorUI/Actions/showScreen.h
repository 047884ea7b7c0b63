#pragma once
// Screen navigation actions (CA_SHOWSCREEN, CA_PREVSCREEN, CA_SCREENHELP).

#include "WM.h"
#include "uiDefTypes.h"

int ca_showscreen_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
int ca_showscreen_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
int ca_prevscreen_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
int ca_screenhelp_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
