#pragma once
// User management: the panel's accounts (name, password, user level, active
// flag) and, per protected function, a whitelist of the users that may
// access it. Everything lives in variables of the local unit:
//   - user functions (0, 254, user id): one per account;
//   - the administration function (0, 253, 254): inputs of administrator actions;
//   - whitelist entries (0, 252, k): one per protected function of another unit;
//   - variable 65534 of a local function: that function's whitelist.
// Accounts and whitelist entries are found through the list task's lists 254
// and 252. The task "usermanagement" carries out the account actions that a
// client starts by writing an action and a command variable; the free
// functions below serve the client contexts and the UI.
//
// Passwords are never kept as text: a password variable holds a salted hash
// (see umPassword.h). Functions answer true for success and false otherwise.

#include <cstdint>

#include "posixOsTypes.h"
#include "vmInterface.h"

// A user: 0 the administrator, 1 the GUI user (the panel's own screen), 2 and up others.
typedef uint8_t vm_tUserId;
// A user level, compared with the variables' access levels 0..7.
typedef uint8_t vm_tUserlevel;
// Bit n admits user n; only ids 0..31 can be whitelisted.
typedef uint32_t tWhitelist;
// Called with the user id after every change of a whitelist.
typedef void (*tUMcallback)(vm_tUserId userId);

constexpr vm_tUserId UM_ADMIN_USER = 0;
constexpr vm_tUserId UM_GUI_USER = 1;
// The first id of an ordinary user (the only ids that can be removed).
constexpr vm_tUserId UM_FIRST_OTHER_USER = 2;
// The highest id a whitelist has a bit for.
constexpr vm_tUserId UM_MAX_WHITELIST_USER = 31;
// The highest user level: a client at this level may change every account.
constexpr vm_tUserlevel UM_HIGHEST_LEVEL = 7;
// The built-in name of the GUI user, who logs in without password.
constexpr const char* UM_GUI_USER_NAME = "gui";
// Names and passwords are texts of this many bytes (with the terminating 0).
constexpr uint8_t UM_TEXT_SIZE = 50;
// Shortest name and password a new user may have.
constexpr uint8_t UM_MIN_TEXT_LENGTH = 3;
// Account actions the task's queue holds.
constexpr unsigned long UM_QUEUE_LENGTH = 500;

// Function groups and functions of the accounts (unit 0).
constexpr uint8_t UM_FG_WHITELIST = 252;
constexpr uint8_t UM_FG_ADMIN = 253;
constexpr uint8_t UM_FUN_ADMIN = 254;
constexpr uint8_t UM_FG_USERS = 254;
// The lists of the list task that hold the whitelist entries and the user functions.
constexpr uint8_t UM_LIST_WHITELIST = 252;
constexpr uint8_t UM_LIST_USERS = 254;

// Variables of a user function (0, 254, user id).
constexpr uint16_t UM_VAR_ACTIVE = 0;
constexpr uint16_t UM_VAR_NAME = 1;
constexpr uint16_t UM_VAR_PASSWORD = 2;
constexpr uint16_t UM_VAR_LEVEL = 10;
constexpr uint16_t UM_VAR_NEW_NAME = 50001;
constexpr uint16_t UM_VAR_NEW_PASSWORD = 50002;
constexpr uint16_t UM_VAR_ACTION = 60000;
constexpr uint16_t UM_VAR_COMMAND = 60001;
// Variables of the administration function (0, 253, 254) besides name (1),
// password (2), level (10), action and command.
constexpr uint16_t UM_VAR_USER_ID = 9;
constexpr uint16_t UM_VAR_DEFAULTS_CREATED = 100; // 1 once the default accounts were created
constexpr uint16_t UM_VAR_TARGET_UNIT = 50010;
constexpr uint16_t UM_VAR_TARGET_FG = 50011;
constexpr uint16_t UM_VAR_TARGET_FUN = 50012;
// Variables of a whitelist entry (0, 252, k).
constexpr uint16_t UM_WL_VAR_UNIT = 0;
constexpr uint16_t UM_WL_VAR_FG = 1;
constexpr uint16_t UM_WL_VAR_FUN = 2;
constexpr uint16_t UM_WL_VAR_NAME = 5; // text id of the function's name
constexpr uint16_t UM_WL_VAR_WHITELIST = 10;
// Wildcards of a whitelist entry; an entry holding all three is free.
constexpr uint16_t UM_ANY_UNIT = 65535;
constexpr uint8_t UM_ANY_FG = 255;
constexpr uint8_t UM_ANY_FUN = 255;
// The whitelist of a local function is this variable of the function itself.
constexpr uint16_t UM_VAR_LOCAL_WHITELIST = 65534;

// Account actions (value of variable 60000).
enum eAction : uint8_t {
    Action_NoAction = 0,
    Action_UserCreate = 1,
    Action_UserDelete = 2,
    Action_PasswordChange = 10,
    Action_UsernameChange = 15,
    Action_UserlevelChange = 20,
    Action_UserWhitelistSet = 25,
    Action_UserWhitelistClear = 26,
    Action_ResetAdmin = 29,
    Action_UsernameAndPasswordChange = 30,
};

// Commands (value of variable 60001).
enum eCommand : uint8_t {
    Command_NoCmd = 0,
    Command_Start = 1,
    Command_Reset = 2,
};

// Work items of the task's queue.
enum eQueueCommand : uint32_t {
    QC_NoCmd = 0,
    QC_StartAction = 1,            // administration action
    QC_StartUserAction = 2,        // action of the user function argument.userId
    QC_GotWhitelistValue = 3,      // store argument.whitelist
    QC_RefreshWhitelistValues = 4, // default whitelist entries for every known unit
};

typedef struct {
    uint16_t unit;
    uint8_t fg;
    uint8_t fun;
    tWhitelist wl;
} umWhitelistValue;

typedef union {
    umWhitelistValue whitelist;
    tDAP dap;
    vm_tUserId userId;
} umArgument;

typedef struct {
    eQueueCommand command;
    umArgument argument;
} umCommand;

// A default account, created at the first start.
typedef struct {
    vm_tUserId userId;
    char name[UM_TEXT_SIZE];
    char password[UM_TEXT_SIZE];
    vm_tUserlevel userlevel;
} strUser;

// A default whitelist entry given to every unit of a device type.
typedef struct {
    unsigned devtype;
    uint8_t fg;
    uint8_t fun;
    tWhitelist wl;
} strUserfunction;

// The default accounts (from the build settings) and default whitelist entries.
extern const strUser umDefaultUsers[];
extern const uint8_t umNumDefaultUsers;
extern const strUserfunction* const umDefaultUserfunctions;
extern const uint8_t umNumDefaultUserfunctions;

// ---------------------------------------------------------------------------
// Accounts and access
// ---------------------------------------------------------------------------

// Logs in: "gui" with a null password is the GUI user at once; otherwise the
// first active account (not the GUI user's) with that name and password.
// The user id goes to *_userid when it is not null.
bool usermanagement_login(const char* _username, const char* _password, vm_tUserId* _userid);
// True when the function has no whitelist, else whether the user's bit is set
// (false for ids above 31).
bool usermanagement_userHasAccess(vm_tUserId _userId, uint16_t _unit, uint8_t _fg, uint8_t _fun);
// Whether a client logged in as _userId at _userlevel may write variables of
// the function: an account's user function (0, 254, n) only for user n itself
// or at UM_HIGHEST_LEVEL, so that nobody else changes its password or name;
// true for every other function (its variables' access levels decide).
bool usermanagement_userMayWrite(vm_tUserId _userId, vm_tUserlevel _userlevel, uint16_t _unit,
                                 uint8_t _fg, uint8_t _fun);
// Creates an account in the first free slot (name and password at least 3
// characters, the name not taken by an active account). The new user id
// (its function number) goes to *_userid when it is not null.
bool usermanagement_addUser(const char* _username, const char* _password,
                            vm_tUserlevel _accesslevel, vm_tUserId* _userid);
// Removes an account of id 2 and up; false for ids 0 and 1, an unknown
// account or a failed write.
bool usermanagement_removeUser(vm_tUserId _userId);
bool usermanagement_getAccesslevel(vm_tUserId _userId, vm_tUserlevel* _accesslevel);
bool usermanagement_setAccesslevel(vm_tUserId _userId, vm_tUserlevel _accesslevel);
// True when the password matches the account's stored hash.
bool usermanagement_checkPassword(vm_tUserId _userId, const char* _password);
// Stores a fresh hash of the password (at most 49 characters are taken).
bool usermanagement_setPassword(vm_tUserId _userId, const char* _password);
bool usermanagement_setUsername(vm_tUserId _userId, const char* _username);
// Restores the administrator's account from its default row; false when there is none.
bool usermanagement_resetAdmin();
bool usermanagement_isAdminUser(vm_tUserId _userid);
bool usermanagement_isGUIUser(vm_tUserId _userid);
// Appends a whitelist-change callback (registered for the program's life);
// false for null.
bool usermanagement_registerCallback(tUMcallback _cb);

// ---------------------------------------------------------------------------
// The task
// ---------------------------------------------------------------------------

// The task's waits: before the start pass (given in heartbeat steps) and the
// period of the whitelist refresh.
typedef struct {
    portTickType startWaitMs;
    portTickType refreshPeriodMs;
} sUsermanagementTiming;

constexpr sUsermanagementTiming UM_DEFAULT_TIMING = {5000, 300000};

// Start pass: creates the queue, registers the callbacks, waits, starts the
// refresh timer, marks user functions and whitelist entries present or
// absent, creates missing default accounts and sets the write level of the
// administration variables. 0 done; -1 the queue could not be created.
int usermanagement_start(const sUsermanagementTiming* timing);
// Serves one queued item, waiting at most waitMs for it. True when one was served.
bool usermanagement_serveQueue(portTickType waitMs);
// Entry of the task "usermanagement": param null runs with UM_DEFAULT_TIMING,
// else it points to an sUsermanagementTiming. Never returns.
void usermanagementTask(void* param);

// The task's callbacks, reachable for tests.
namespace um {
// Value callback: active flags, the administrator's level, commands.
void vmVarCallback(const tDAP* dap, uint8_t addInfo, void* sender);
// Unit callback: a unit that comes on line gets its default whitelist entries.
void Callback_UNITInfo(uint16_t unitId, uint8_t status, void* sender);
// Refresh timer: queues a refresh of the default whitelist entries.
void timerRefreshVariablesCB(xTimerHandle timer);
} // namespace um

#ifdef QOR_TEST_BUILD
// Test builds: deregisters the callbacks, deletes the queue and the timer,
// forgets the whitelist-change callbacks and the hotlink map, restores the
// default whitelist entries.
void usermanagement_testReset();
// Test builds: replaces the default whitelist entries (null restores them).
void usermanagement_testSetDefaultUserfunctions(const strUserfunction* rows, uint8_t count);
#endif
