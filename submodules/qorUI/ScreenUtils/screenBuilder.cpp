// The shown screen and the builder of the controls in its windows.

#include "screenBuilder.h"

#include "UIaction.h"
#include "WINDOW.h"
#include "controls.h"
#include "screenCallbacks.h"
#include "skinHelper.h"

GUI_HWIN activeScreen = 0;
uint8_t activeScreenIndex = 0;
uint8_t screenStatus = 0;
const tWidgetFunction* screenBuilderFactories = factories;

namespace {

// Runs the rows' actions with a create or delete code.
void runRowActions(const sQorWidget* row, int code) {
    if (row->numActions > 0 && row->clickActions != nullptr) {
        (void)processAllCARecursiveCode(row, 0, row->clickActions, row->numActions, code);
    }
}

// Opens the sub-window of a row inside parent.
GUI_HWIN openSubWindow(const sQorWidget* row, GUI_HWIN parent) {
    const GUI_HWIN window =
        WINDOW_CreateEx(row->xPos, row->yPos, row->xSize, row->ySize, parent,
                        static_cast<U32>(row->wFlags), row->cFlags, row->ID, WindowCallback);
    if (window != 0 && row->FontColorID != 0) {
        WINDOW_SetBkColor(window, getSkinFontColorFp(row->FontColorID, WIDGET_ACTIVE));
    }
    return window;
}

} // namespace

// The rows form one flat list in which a sub-window is bracketed by two rows of the same ID: the
// first opens it, the second closes it. With rows subwindow 5, button, subwindow 5, button, the
// first button lands in the child window and the second in activeParent again.
void createWidgetsInWindow(const sQorWidget* widgets, int numOfWidgets, GUI_HWIN activeParent,
                           int parentID) {
    if (widgets == nullptr) {
        return;
    }
    // The previous status is put back at the end rather than set to idle, so a build started by an
    // action of another build leaves the outer one's status intact.
    const uint8_t savedStatus = screenStatus;
    screenStatus = SCREEN_STATUS_CREATING;
    GUI_HWIN parent = activeParent;
    GUI_HWIN savedParent = 0;
    int openSubWindowId = 0;
    for (int i = 0; i < numOfWidgets; ++i) {
        const sQorWidget* row = &widgets[i];
        if (row->type == OBJ_SUBWINDOW && row->ID != openSubWindowId) {
            const GUI_HWIN window = openSubWindow(row, parent);
            // Only the first open records the parent to go back to, so closing returns to
            // activeParent.
            if (savedParent == 0) {
                savedParent = parent;
            }
            parent = window;
            openSubWindowId = row->ID;
        } else if (row->type == OBJ_SUBWINDOW) {
            parent = savedParent;
            savedParent = 0;
            openSubWindowId = parentID;
        }
        // Sub-window rows pass here too, with parent already switched to the new or restored
        // window. The type indexes the table directly, so it must be a valid kind; a null entry
        // means nothing to create.
        const tWidgetFunction factory = screenBuilderFactories[row->type];
        if (factory != nullptr) {
            (void)factory(row, parent);
        }
        // Runs after the factory, so create actions find the row's control already built.
        runRowActions(row, CA_CALL_CREATE);
    }
    screenStatus = savedStatus;
}

void deleteScreenWidgets(const sQorWidget* widgets, int numOfWidgets, GUI_HWIN activeParent) {
    if (widgets == nullptr || activeParent == 0) {
        return;
    }
    const uint8_t savedStatus = screenStatus;
    screenStatus = SCREEN_STATUS_DELETING;
    for (int i = 0; i < numOfWidgets; ++i) {
        const sQorWidget* row = &widgets[i];
        // Delete actions come before the destroyer, the reverse of creation, so they run ahead of
        // the control's teardown.
        runRowActions(row, CA_CALL_DELETE);
        // The destroyer gets activeParent even for rows that were created inside a sub-window.
        const tWidgetFunction destroy = destroyer[row->type];
        if (destroy != nullptr) {
            (void)destroy(row, activeParent);
        }
    }
    screenStatus = savedStatus;
}
