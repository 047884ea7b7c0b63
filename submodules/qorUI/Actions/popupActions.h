#pragma once
// Popup actions (CA_SHOWPOPUP, CA_ENDPOPUP, CA_POPUPHELP).

#include "WM.h"
#include "uiDefTypes.h"

int ca_showpopup_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_endpopup_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_popuphelp_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
