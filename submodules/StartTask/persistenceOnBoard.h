#pragma once
// Persistence on the board: the settings live in the user area of the
// board's storage, a reset of the settings restarts through the board, and
// the board's restart first stores the settings still queued.

// Points the variable manager's persistence entries at the persistence
// module and its board entries at the board's user area and restart, and
// gives the board's restart persistence's flush. Runs before initVM.
void StartTask_installPersistence(void);
