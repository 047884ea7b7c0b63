#pragma once
// UI task: the one task that runs the GUI kit.

// Entry of the task "ui_main" (param is not looked at); never returns.
void qorUIMain(void* param);
