#pragma once
// The shown screen (its frame and index in the definition) and the builder
// that creates and deletes the controls of screens, popups and dialogs.
// Navigation between the screens is showScreen.h.

#include "WM.h"
#include "controls.h"
#include "uiDefTypes.h"

#include <cstdint>

// The frame of the shown screen: 0 none; while the touch calibration runs its
// window, -1 when it could not be opened.
extern GUI_HWIN activeScreen;
// Index of the shown (or last shown) screen in the definition's screens.
extern uint8_t activeScreenIndex;
// 0 idle, 1 while controls are created, 2 while they are deleted.
extern uint8_t screenStatus;
// Values of screenStatus.
inline constexpr uint8_t SCREEN_STATUS_IDLE = 0;
inline constexpr uint8_t SCREEN_STATUS_CREATING = 1;
inline constexpr uint8_t SCREEN_STATUS_DELETING = 2;

// The factories createWidgetsInWindow builds the rows' controls with, by
// kind: the control registry's (factories); tests that build dialogs on
// rows of their own put stand-ins here.
extern const tWidgetFunction* screenBuilderFactories;

// Creates the controls of the rows in activeParent (sub-window rows open and
// close child windows); parentID is the id of activeParent.
void createWidgetsInWindow(const sQorWidget* widgets, int numOfWidgets, GUI_HWIN activeParent,
                           int parentID);
// Runs each row's delete actions and destroyer.
void deleteScreenWidgets(const sQorWidget* widgets, int numOfWidgets, GUI_HWIN activeParent);
