#pragma once
// Container (OBJ_CONTAINER): a window whose controls and VM events are one
// of several contents of the UI definition, chosen by the value of a
// selector variable and exchanged when that value changes.

#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

// Any of the four arrays may be null: empty for every content.
typedef struct {
    uint8_t numOfContainers;
    const uint8_t* numOfControls;               // per content
    const sQorWidget* const* containerControls; // per content
    const uint8_t* numOfEvents;                 // per content
    const sVmEvent* const* containerEvents;     // per content
    tDAP selDap;                                // the selector
} sContainerInfo;

// The window's user data: the current content (null and 0 when none).
typedef struct {
    const sQorWidget* controls;
    uint8_t numOfControls;
    const sVmEvent* events;
    uint8_t numOfEvents;
    uint8_t cbId; // UI VM callback
    const sQorWidget* widget;
} sContainerInfoPrivate;

// The window with the selected content; 0 without options or window.
GUI_HWIN createContainer(const sQorWidget* widget, GUI_HWIN parent);
// Releases the current content and the VM callback; the window goes with
// its parent. 0.
GUI_HWIN deleteContainer(const sQorWidget* widget, GUI_HWIN parent);
// The window callback: notifications and timers of the current content's
// controls.
void ContainerCallback(WM_MESSAGE* pMsg);
