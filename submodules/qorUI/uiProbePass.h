#pragma once
// The UI task's pass in the probe (uiProbe.h): it reads the shown screen,
// the popups, the update queue and the developer windows.

// The UI task, after each loop pass and each pass of a system dialog's idle
// hook. With no dialog or box open, the Debug, CAN or Log window that lies
// topmost on the desktop and is not minimised is the system screen shown.
void uiProbe_publishPass(bool idle);
