#pragma once
// Navigation between the screens of the UI definition: the shown screen, its
// controls, the history of ten entries and the navigation click actions.

#include "UIaction.h"
#include "WM.h"
#include "screenBuilder.h"
#include "uiDefTypes.h"
#include "uiLoaders.h"

#include <cstdint>

// Reserved targets of showScreen.
inline constexpr uint8_t SCREEN_ID_LIMIT = 250; // ids below are screens
inline constexpr uint8_t SCREEN_ID_CALIBRATE = 250;
inline constexpr uint8_t SCREEN_ID_BACK = 255;
inline constexpr int SCREEN_HISTORY_SIZE = 10;
// Window id of a screen's frame.
inline constexpr int SCREEN_FRAME_ID = 0xEFF;

extern uint8_t prevScreenHistory[SCREEN_HISTORY_SIZE];
extern uint8_t prevScreenPos;

// Navigates: ids below 250 are screens, 250 opens the touch calibration, 255
// goes back. A refused target changes nothing while a screen is shown.
void showScreen(uint8_t screenID);
// Rebuilds the shown screen; one the user may no longer see is left for the
// history or the default screen.
void refreshScreen(void);
// Shows what showScreen or refreshScreen recorded while a modal loop handled
// updates (UI task, outside modal loops).
void showPendingScreen(void);
// 1 when the screen's lists allow it to be shown, else 0.
int isScreenListAllowed(const sQorScreen* screen);
// Removes the shown screen: 0 done, 1 nothing to delete.
int deleteOldScreen(void);

// Click actions.
int ca_showscreen_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
int ca_showscreen_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
int ca_prevscreen_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
int ca_screenhelp_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
// Enables a navigation button while its target screen may be shown.
void screenEntryCb(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle,
                   const void* widget, void* args, const sDataSourceInfo* source);

#ifdef QOR_TEST_BUILD
// Forgets the shown screen, the history and the pending target.
void showScreen_testReset(void);
#endif
