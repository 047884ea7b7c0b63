#pragma once
// VM helper task: the UI's work that may block on the variable manager.

// Entry of the task "ui_vmhlp" (param is not looked at); never returns.
void vmHelperTask(void* param);
