#pragma once
// The task "bspSync": the board's periodic work and its synchronisation with
// the variable manager.

#include <cstdint>

// The synchronisation function the task runs (its argument).
typedef void (*tBspSyncFunction)(uint8_t cycle);

// Entry of the task "bspSync" (param: a tBspSyncFunction); never returns.
void bspSyncTask(void* param);
