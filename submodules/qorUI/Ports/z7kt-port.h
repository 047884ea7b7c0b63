#pragma once
// Board-specific part of the UI on this panel: the first-run factory-reset
// question.

#include "posixOsTypes.h"

// Room of the reset question's texts, terminating NUL included.
constexpr int PORT_RESET_TITLE_SIZE = 50; // title and the two buttons
constexpr int PORT_RESET_TEXT_SIZE = 100; // the question

// Called once by the UI task at start (startTime: its start tick). Runs the
// boot-time touch calibration check; after a calibration asks whether to
// reset the device to factory settings and queues the reset when the
// operator accepts. Always 0.
int checkFirstRun(portTickType startTime);

// Not used on this board.
void qorUICtrlTask(void* param);
void verifyUIFiles(void);

// Copies src into dst (size bytes, terminated) without cutting a UTF-8
// character; an empty or null src gives fallback instead.
void portCopyText(char* dst, int size, const char* src, const char* fallback);
