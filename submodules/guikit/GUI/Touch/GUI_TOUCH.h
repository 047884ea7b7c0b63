#pragma once
// Pointer input of the GUI kit: the touch state, analog calibration and the
// queue of pointer events the window manager consumes. The entry points run
// on the touch task and take only the module's own input lock, never the kit
// lock (the UI task holds that in a modal dialog). Values marked "ours" are
// this kit's choice.

#include "GUI_Type.h"

// Pointer state; x, y in screen coordinates (window-relative in WM_TOUCH).
typedef struct {
    int x, y;
    U8 Pressed;
    U8 Layer;
} GUI_PID_STATE;

inline constexpr int GUI_COORD_X = 0; // ours
inline constexpr int GUI_COORD_Y = 1; // ours
// Pending pointer events (ours). A full queue merges the oldest move into the
// next one; with no move left it merges the oldest press and its release into
// one tap (GUI_X_Warn says so), so no press or release is lost.
inline constexpr int GUI_TOUCH_QUEUE_SIZE = 64;

// Stores a pointer state; negative coordinates mean released.
void GUI_TOUCH_StoreState(int x, int y);
void GUI_TOUCH_StoreStateEx(const GUI_PID_STATE* pState);
// Measures through GUI_TOUCH_X_ActivateX, _MeasureX, _ActivateY, _MeasureY:
// a negative raw value is a release, else the calibrated position is stored
// pressed and the raw pair kept.
void GUI_TOUCH_Exec(void);
// The latest stored state; returns Pressed.
int GUI_TOUCH_GetState(GUI_PID_STATE* pState);
// Raw values of the last pressed GUI_TOUCH_Exec, else of the last pressed store.
int GUI_TOUCH_GetxPhys(void);
int GUI_TOUCH_GetyPhys(void);
// Linear mapping of raw Phys0..Phys1 to Log0..Log1 for GUI_COORD_X or _Y
// (reversed axes allowed). Returns 0, or 1 keeping the old mapping when
// Phys0 == Phys1 or the axis is unknown. Default: identity.
int GUI_TOUCH_Calibrate(int Coord, int Log0, int Log1, int Phys0, int Phys1);

// Kit-internal: the screen presses are clamped to (0 = none), the next queued
// event (returns 0 when none), and a reset to the start state.
void GUI_TOUCH__SetScreenSize(int xSize, int ySize);
int GUI_TOUCH__GetEvent(GUI_PID_STATE* pState);
void GUI_TOUCH__Reset(void);
