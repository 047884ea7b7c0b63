#pragma once
// Popups: smaller windows opened inside the shown screen, and their click
// actions.

#include "UIaction.h"
#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

// Window id of a popup: this base plus the popup's id.
inline constexpr int POPUP_WINDOW_ID_BASE = 0xF00;

// 0 done; -1 not in the definition, already open (create), not open
// (delete), no screen shown (create) or the window not created.
int createPopup(uint8_t popupID);
int deletePopup(uint8_t popupID);
// UI VM callback of an open popup: evaluates its VM events for the change.
void vmPopupCallback(tDAP* dap, int status, void* argument);

int ca_showpopup_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_endpopup_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_popuphelp_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
