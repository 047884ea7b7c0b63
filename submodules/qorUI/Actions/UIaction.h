#pragma once
// Click-action engine: runs the action lists of controls, VM events and the
// UI task's built-in commands.

#include "WM.h"
#include "uiDefTypes.h"

// One action of a list: arg is the entry's argument, call the call code,
// widget the control's row (null for VM events and built-in lists), pMsg the
// notification (null unless a touch started the list), stat the entry's
// status slot, handle the notifying control's window (0 when none). -1
// failure; any other value is success.
typedef int (*clickActionFp)(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                             void** stat, GUI_HWIN handle);

// Runs one list (call: the call code, handle: the control's window, pMsg: the
// notification or null). The exec step's result, or -1.
int execCAs(int numCAs, const sClickInfo* actions, int call, const sQorWidget* widget,
            GUI_HWIN handle, WM_MESSAGE* pMsg, int enableClick);
// A control's list for a window notification (call = repeatCount).
int processAllCARecursive(const sQorWidget* widget, WM_MESSAGE* pMsg, const sClickInfo* caArray,
                          int numActions, int repeatCount);
// Codes -2 (create) and -5 (delete) run the init column, result 0; any other
// code runs the list without a message; a negative result is passed on.
int processAllCARecursiveCode(const sQorWidget* widget, GUI_HWIN handle, const sClickInfo* caArray,
                              int numActions, int code);

// The low byte of an integer argument, which travels in the pointer.
inline uint8_t caArgByte(const void* arg) {
    return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(arg));
}

// Call codes of the action lists.
inline constexpr int CA_CALL_NO_TOUCH = -3; // runs without a touch (VM event, built-in command)
inline constexpr int CA_CALL_CREATE = -2;   // the control or VM event is being created
inline constexpr int CA_CALL_DELETE = -5;   // the control or VM event is being deleted
