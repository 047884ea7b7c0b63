#pragma once
// VM helper task "ui_vmhlp": the UI's work that may block on the variable
// manager, run from a queue of commands: hotlinks (also of remote units),
// the active variable list of a paged list control, and the automatic logout.

#include "posixOs.h"
#include "vmInterface.h"

#include <atomic>
#include <cstdint>

// One command of the helper's queue, copied by value.
typedef struct {
    uint8_t command;
    uint8_t fgID;
    uint8_t fnID;
    uint16_t dgID; // display group; command 9: length of the bytes
    uint16_t unitID;
    uint16_t ID;   // variable id, frame number or widget id by command
    uint8_t* data; // commands 7 (a copy of the source) and 9 (bytes): heap the task frees
} hlCommand;

// Command codes.
enum : uint8_t {
    VMH_CMD_ADD_HOTLINK = 0,
    VMH_CMD_REM_HOTLINK = 1,
    VMH_CMD_ADD_DG_HOTLINKS = 2,
    VMH_CMD_REM_DG_HOTLINKS = 3,
    VMH_CMD_ADD_FRAME_HOTLINKS = 4,
    VMH_CMD_REM_FRAME_HOTLINKS = 5,
    VMH_CMD_USER_ACTION = 6,
    VMH_CMD_INIT_VAR_LIST = 7,
    VMH_CMD_REMOVE_VAR_LIST = 8,
    VMH_CMD_FUNCTION_BYTES = 9,
    VMH_CMD_BUILD_VAR_LIST = 10,
    VMH_CMD_RELOAD_VAR_LIST = 11,
    VMH_CMD_LOGOUT_DELAY_CHANGED = 12,
    VMH_CMD_LOGOUT_SECOND = 254,
    VMH_CMD_LOGOUT_DELAY_EXPIRED = 255,
};

// The user's variables: level, countdown shown (61 idle, 60..0 counting) and
// logout delay in minutes.
inline constexpr uint8_t USER_GROUP = 89;
inline constexpr uint8_t USER_FUNCTION = 0;
inline constexpr uint16_t USER_LEVEL_VAR = 0;
inline constexpr uint16_t USER_COUNTDOWN_VAR = 1;
inline constexpr uint16_t USER_LOGOUT_DELAY_VAR = 2;

// Length of the helper's queue.
inline constexpr unsigned long VMH_QUEUE_LENGTH = 500;
// Command 7 with this in fgID builds the list at once (a list control that
// was just created) instead of after the settling delay.
inline constexpr uint8_t VMH_VARLIST_AT_ONCE = 1;
// The window message that tells a list control its variables are ready.
inline constexpr int32_t VMH_MSG_VARLIST_READY = 1066;

// The timers of the helper, so tests can run them by hand.
typedef struct {
    xTimerHandle (*create)(const char* name, portTickType period, unsigned long autoReload,
                           tmrTIMER_CALLBACK callback);
    int (*start)(xTimerHandle timer);
    int (*remove)(xTimerHandle timer);
    int (*isActive)(xTimerHandle timer);
} vmhTimerOps;

// The helper's queue (null before the task made it), its task and the
// refused posts.
extern xQueueHandle vmHelperCmds;
extern xTaskHandle vmHelperTaskHandle;
extern std::atomic<uint32_t> vmhQueueOverflow;

// Entry of the task "ui_vmhlp" (param is not looked at); never returns.
void vmHelperTask(void* param);
// Runs one command on the helper task.
void processCommand(hlCommand* cmd);
// Entries of the active variable list under its lock (any task); callers
// go through vmh_getNumActiveVars and vmh_getVarElement.
int vmhTask_numActiveVars(void);
void vmhTask_varElement(int pos, tDAP* dst);

// Timer callbacks: each posts its command to the front of the queue.
void logoutTimer_min(xTimerHandle timer);
void logoutTimer_sec(xTimerHandle timer);
void initVarListTimer(xTimerHandle timer);
void sendVarListDelayed(xTimerHandle timer);
// The variable manager's value callback: a new logout delay.
void logoutTimerCallback(const tDAP* dap, uint8_t status, void* sender);

// Creates the queue and the lock and sets up the logout, as the task does
// before its loop. 0 done; -1 no memory.
int vmHelper_init(void);

#ifdef QOR_TEST_BUILD
// Timer operations for the helper (null: the OS layer's).
void vmHelper_setTimerOps(const vmhTimerOps* ops);
// Deletes the queue, the timers and the list; the helper is as before vmHelper_init.
void vmHelperTask_testReset(void);
#endif
