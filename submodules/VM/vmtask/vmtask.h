#pragma once
// The VM task "VMTask": serves the queue of the VM lists.

// Prepares the VM lists (the variable manager's VMTask_init entry).
void VMTask_init();
// Points the variable manager's VMTask_init entry at VMTask_init; runs before initVM.
void VMTask_installHooks();
// Entry of the task "VMTask" (param is not looked at); never returns.
void VMTask_main(void* param);
