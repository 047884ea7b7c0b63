#pragma once
// The UI task on this board: the port's part of the start sequence (the UI
// file check and the first-run check of z7kt-port.h) registered with the UI
// task before it starts.

// Registers the port's hooks with the UI task (qorUI_setPortHooks); before
// qorUI_start.
void z7ktPort_registerWithUi(void);

// Entry of the task "ui_main" on this board: z7ktPort_registerWithUi, then
// the UI task (qorUIMain).
void z7ktPort_uiTask(void* param);
