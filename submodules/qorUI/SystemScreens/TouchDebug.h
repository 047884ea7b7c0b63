#pragma once
// The touch measurement: the raw A/D values and the position of the touch,
// drawn over the whole display until the panel restarts (UI task).

// Deletes the shown screen and enters the measurement for good.
void TouchDebug(void);
// The measurement loop; it does not return.
void openTouchDebug(void);

#ifdef QOR_TEST_BUILD
// Called after every round; a non-zero result ends the loop (null: never).
void touchDebug_setLoopHookForTest(int (*hook)(void));
#endif
