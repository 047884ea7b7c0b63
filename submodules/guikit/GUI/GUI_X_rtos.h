#pragma once
// The GUI kit's operating-system hooks on the OS layer (GUI_X_InitOS,
// GUI_X_Lock, GUI_X_GetTime, ... declared in GUI_X.h): one plain mutex for the
// kit (the kit counts nested locking itself), the OS tick as the kit's clock
// and the OS layer's sleeps, so a test's fake tick drives the kit's time too.

// The kit's idle hook sleeps this long each time the kit waits.
constexpr int GUI_X_IDLE_SLEEP_MS = 10;
