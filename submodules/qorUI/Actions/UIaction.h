#pragma once
// Click-action engine: runs the action lists of controls, VM events and
// built-in commands through the table clickActions (prepare, click sound,
// exec, end; end-on-failure, error sound and the continuations on failure).
// UI task only.

#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

// One step of an action. arg is the entry's args; widget the control's row
// (null for VM events and built-in lists); pMsg the kit's notification (null
// unless a touch started the list); stat the entry's status slot (null in the
// init column); handle the notifying control's window (0 when none).
// -1 failure; any other value is success and is ORed into the step's result.
typedef int (*clickActionFp)(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                             void** stat, GUI_HWIN handle);

// Columns of the action table.
enum eClickActionStep : int {
    CA_STEP_EXEC = 0,
    CA_STEP_PREPARE = 1,
    CA_STEP_END = 2,
    CA_STEP_END_ON_FAILURE = 3,
    CA_STEP_INIT = 4,
};
inline constexpr int CA_NUM_ACTIONS = 44;
inline constexpr int CA_NUM_STEPS = 5;

// EventID of the list entries that chain lists.
inline constexpr int32_t CA_EVENT_NESTED = -1;
inline constexpr int32_t CA_EVENT_ON_SUCCESS = -2;
inline constexpr int32_t CA_EVENT_ON_FAILURE = -3;

// Call codes: why an action runs (0 and above: the press-and-hold repeat count).
inline constexpr int CA_CALL_RELEASED = -1;
inline constexpr int CA_CALL_CREATE = -2;
inline constexpr int CA_CALL_NO_TOUCH = -3;
inline constexpr int CA_CALL_MOVED_OUT = -4;
inline constexpr int CA_CALL_DELETE = -5;

// The low byte of an integer argument, which travels in the pointer.
inline uint8_t caArgByte(const void* arg) {
    return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(arg));
}

// A table of actions by code and column; a null cell does nothing.
typedef const clickActionFp (*ClickActionTable)[CA_NUM_STEPS];

// The panel's actions; a code of CA_NUM_ACTIONS or above has no cells.
extern const clickActionFp clickActions[CA_NUM_ACTIONS][CA_NUM_STEPS];

// Runs one list of numCAs entries with table: the exec step's result, or -1
// (an action failed, or the status slots could not be allocated).
int execCAsWithTable(ClickActionTable table, int numCAs, const sClickInfo* actions, int call,
                     const sQorWidget* widget, GUI_HWIN handle, WM_MESSAGE* pMsg, int enableClick);
// execCAsWithTable with the registered table.
int execCAs(int numCAs, const sClickInfo* actions, int call, const sQorWidget* widget,
            GUI_HWIN handle, WM_MESSAGE* pMsg, int enableClick);

// A control's list for a window notification: call = repeatCount, the
// message's source window, click sounds enabled. As execCAs.
int processAllCARecursive(const sQorWidget* widget, WM_MESSAGE* pMsg, const sClickInfo* caArray,
                          int numActions, int repeatCount);

// Codes -2 (create) and -5 (delete) run the init column over the list and
// every nested and continuation list, result 0. Any other code runs the list
// without message and sound: a negative result is passed on, others give 0.
int processAllCARecursiveCodeWithTable(ClickActionTable table, const sQorWidget* widget,
                                       GUI_HWIN handle, const sClickInfo* caArray, int numActions,
                                       int code);
// processAllCARecursiveCodeWithTable with the registered table.
int processAllCARecursiveCode(const sQorWidget* widget, GUI_HWIN handle, const sClickInfo* caArray,
                              int numActions, int code);

// Registers the table that execCAs and the processAllCA functions use; until
// one is registered no action runs. The UI task registers the panel's at
// its start (uiaction_useShippedActions).
void uiaction_setTable(ClickActionTable table);
// Registers clickActions.
void uiaction_useShippedActions(void);

#ifdef QOR_TEST_BUILD
// Test builds: the table in use for a while (null: the registered one).
void uiaction_setTableForTest(ClickActionTable table);
#endif
