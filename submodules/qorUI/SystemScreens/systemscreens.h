#pragma once
// The frame the system dialogs share: their layout records in the UI
// definition, the lookup by id base and the modal run that keeps the
// screen's values current underneath (UI task).

#include "DIALOG.h"
#include "uiDefTypes.h"

#include <cstdint>

// A system dialog's look: rect holds the position in the active screen (x0,
// y0) and the window's width and height (x1, y1); per layout variant the
// controls; numData configuration rows of the dialog's own record type.
struct sDialog {
    GUI_RECT rect;
    uint8_t numDialogs;
    const uint8_t* numControls;
    const sQorWidget* const* dialogControls;
    uint8_t numData;
    const void* data;
};

// One keyboard layout: the face of the layout-switch key while it is next,
// flags (TXTDLG_ONE_SHOT) and one character per key.
typedef struct {
    BitmapID bmpID;
    uint16_t stringID;
    uint8_t flags;
    uint8_t numKeys;
    const char* keys;
} sTxtLayout;

// A group of layouts and the face of the group-switch key while it is next.
typedef struct {
    BitmapID bmpID;
    uint16_t stringID;
    uint8_t numLayouts;
    const sTxtLayout* layouts;
} sTxtLayoutGroup;

// The keyboard of one language index.
typedef struct {
    uint8_t languageId;
    uint8_t numLayoutGroups;
    const sTxtLayoutGroup* layoutGroups;
} sTxtDlgConfig;

// A layout that returns to the previous one after one character.
inline constexpr uint8_t TXTDLG_ONE_SHOT = 1;

// Id bases of the system dialogs: the window's id; its controls count up.
inline constexpr int DLG_BASE_NUM = 0x1000;
inline constexpr int DLG_BASE_TEXT = 0x1080;
inline constexpr int DLG_BASE_TIME = 0x1100;
inline constexpr int DLG_BASE_SELECTION = 0x1180;
inline constexpr int DLG_BASE_EVENT_OVERVIEW = 0x1200;
inline constexpr int DLG_BASE_EVENT = 0x1280;
inline constexpr int DLG_BASE_GEO = 0x1300;
inline constexpr int DLG_BASE_HELP = 0x1380;

// The layout record of the active definition for a dialog base; null for
// any other value, without a definition or without that dialog.
const sDialog* getDialogData(int dlgBaseId);
// Runs a created dialog modally (values keep updating underneath) and
// returns the value that ended it; the probe shows the dialog's id base and
// its layout variant meanwhile.
int execDialog(GUI_HWIN dialog, int variant = 0);
// The pass a modal dialog's loop runs whenever it is idle, so that values
// keep updating underneath: the UI task registers its own at start; until
// then the loop runs without one.
typedef void (*tDialogIdlePass)(void);
void setDialogIdlePass(tDialogIdlePass pass);
// Ends a running dialog with retval (a dialog already ended stays as it is).
void exitDialogOnDelete(GUI_HWIN dialog, int retval);

// Creates a dialog window from its create row (Id, name, create function)
// at the record's position and size, as a child of the active screen; 0
// when the kit refuses.
GUI_HWIN createSystemDialog(const sDialog* data, GUI_WIDGET_CREATE_INFO create, WM_CALLBACK* cb);
// Enables or disables the dialog's control id; a missing control is skipped.
void setDialogItemEnabled(GUI_HWIN dialog, int id, bool enabled);
// Holding a key this long clears a dialog's entry.
inline constexpr int DLG_CLEAR_HOLD_MS = 600;
// Starts the hold timer of a pressed clear key (again, when it runs).
void startDialogHoldTimer(GUI_HWIN dialog, WM_HTIMER* timer);
// Deletes the kit timer *timer, if any, and clears it.
void deleteDialogTimer(WM_HTIMER* timer);
