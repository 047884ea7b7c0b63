#pragma once
// Window callbacks of screens, sub-windows and popups: they turn the kit's
// notifications into the rows' click actions.

#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

// What a popup window keeps as its user data.
typedef struct {
    const sQorPopup* popup;
    uint8_t callbackIndex; // its UI VM callback
} sPopupUserData;

// The press-and-hold repeat: its timer, the control and the count passed as
// the call of every action.
extern WM_HTIMER repeatTimer;
extern GUI_HWIN repeatWidget;
extern int repeatCount;

// Screen frames and sub-windows (the rows of the shown screen).
void WindowCallback(WM_MESSAGE* pMsg);
// Popup windows (the rows of the popup in the window's user data).
void screenPopupCallback(WM_MESSAGE* pMsg);
// Notifications and timers of the rows; 1 when no row matches a
// notification, else 0.
int processScreenCallback(WM_MESSAGE* pMsg, const sQorWidget* screenWidgets, int numOfWidgets);
// Hooks for debugging; they do nothing.
void printMessage(WM_MESSAGE* msg, const char* prefix);
void setMHStatus(int status);
void setMHStatusEx(int status, const void* info);
