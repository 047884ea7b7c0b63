#pragma once
// The VM task "VMTask": serves the queue of the VM lists.

// Entry of the task "VMTask" (param is not looked at); never returns.
void VMTask_main(void* param);
