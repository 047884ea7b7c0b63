#pragma once
// The start of qorkernel: command line, board, display, persistence hooks,
// start task initialisation and the "start" task. main() is this call and
// the idle loop; the end-to-end harnesses call it too, so that they run
// exactly the program's start-up in one process.

// Returned while the tasks run (no exit status): the caller idles.
inline constexpr int QORKERNEL_RUNNING = -2;

// QORKERNEL_RUNNING, or the exit status: 0 or 1 after the command line asked
// to end, 1 for a bad board root, -1 when the board fails.
int qorkernel_start(int argc, char* argv[]);
