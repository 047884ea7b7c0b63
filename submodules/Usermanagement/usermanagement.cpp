/*
 * Keeps the user accounts of unit 0 and runs the task that carries out account and whitelist
 * actions. A client writes its inputs, an action and then a command into the administration
 * function or a user function; the value callback queues the command, and the task later reads the
 * inputs, acts and clears them. The public operations work directly on the same variables, so they
 * can be called without the queue. Queue, timer, callback ids and client callbacks live in the
 * shared state. usermanagement_start must run before any item is queued or served.
 */
#include "usermanagement.h"

#include "VMUnitList.h"
#include "listTask.h"
#include "posixOs.h"
#include "posixOsTaskRuntime.h"
#include "umPassword.h"
#include "umShared.h"
#include "vmDefLookup.h"
#include "vmFunctionStatus.h"
#include "vmProperties.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace umshared {

// The object is created on the first call and never deleted, so threads and callbacks that still
// run at program exit do not meet a destroyed state.
State& state() {
    static State* s = new State();
    return *s;
}

} // namespace umshared

using namespace umshared;

namespace {

// A writer (the UI task, for one) waits at most this long for room in the
// task's queue, looking again after each retry step.
constexpr portTickType kQueueWaitMs = 100;
constexpr portTickType kQueueRetryMs = 10;
// The start wait is spent in this many steps, with a heartbeat after each.
constexpr portTickType kStartWaitSteps = 10;

// ---------------------------------------------------------------------------
// Accounts
// ---------------------------------------------------------------------------

bool readActive(vm_tUserId userId, bool* active) {
    // Only the value 1 counts as active. False means that the flag could not be read, which
    // callers such as createDefaultAccounts must tell apart from an inactive account.
    uint8_t value = 0;
    if (!readLocal(UM_FG_USERS, userId, UM_VAR_ACTIVE, &value)) {
        return false;
    }
    *active = value == 1;
    return true;
}

// Joins both cases: an account whose flag cannot be read counts as not active.
bool isActiveAccount(vm_tUserId userId) {
    bool active = false;
    return readActive(userId, &active) && active;
}

// Name, password hash and level, then the active flag with a null sender so
// that the value callback marks the user function present.
bool writeAccount(vm_tUserId userId, const char* name, const char* password, vm_tUserlevel level) {
    // The chain stops at the first failed write. As the active flag comes last, a new account
    // whose name, hash or level was not stored is never switched on.
    return writeText(UM_FG_USERS, userId, UM_VAR_NAME, name, taskSender()) &&
           writeHashedPassword(UM_FG_USERS, userId, password) &&
           writeLocal<uint8_t>(UM_FG_USERS, userId, UM_VAR_LEVEL, level, taskSender()) &&
           writeLocal<uint8_t>(UM_FG_USERS, userId, UM_VAR_ACTIVE, 1, nullptr);
}

// Returns null when the default table has no row for the id.
const strUser* defaultUser(vm_tUserId userId) {
    for (uint8_t i = 0; i < umNumDefaultUsers; ++i) {
        if (umDefaultUsers[i].userId == userId) {
            return &umDefaultUsers[i];
        }
    }
    return nullptr;
}

// The row holds the password as text; writeAccount stores only its hash.
bool createFromDefault(const strUser& row) {
    return writeAccount(row.userId, row.name, row.password, row.userlevel);
}

// ---------------------------------------------------------------------------
// Administration
// ---------------------------------------------------------------------------

void setUserFunctionAccesslevelWrite(vm_tUserlevel level) {
    // The rows are fetched by index until none is left, so no count is needed. The level is set by
    // the row's ID, not by the index.
    for (uint16_t i = 0;; ++i) {
        const DataCfg* row = getDataCfgByIndex(0, UM_FG_ADMIN, UM_FUN_ADMIN, i);
        if (row == nullptr) {
            return;
        }
        (void)setVMInfo(0, UM_FG_ADMIN, UM_FUN_ADMIN, row->ID, AccessLevelWrite, &level,
                        taskSender());
    }
}

bool isAdministration(uint8_t fg, uint8_t fun) { return fg == UM_FG_ADMIN && fun == UM_FUN_ADMIN; }

// Clears the inputs of the administration function or of a user function,
// then its action and command.
void resetUMFunction(uint8_t fg, uint8_t fun) {
    // With the task as sender the value callback ignores these writes, so clearing the command
    // does not start another round of commandChanged.
    void* sender = taskSender();
    // In the administration function name and password are mere inputs. In a user function the
    // same two variables hold the account's name and hash, so there only the NEW_ inputs may be
    // cleared.
    if (isAdministration(fg, fun)) {
        (void)writeText(fg, fun, UM_VAR_NAME, "", sender);
        (void)writeText(fg, fun, UM_VAR_PASSWORD, "", sender);
        (void)writeLocal<uint8_t>(fg, fun, UM_VAR_USER_ID, 0, sender);
        (void)writeLocal<uint8_t>(fg, fun, UM_VAR_LEVEL, 0, sender);
        (void)writeLocal<uint16_t>(fg, fun, UM_VAR_TARGET_UNIT, 0, sender);
        (void)writeLocal<uint8_t>(fg, fun, UM_VAR_TARGET_FG, 0, sender);
        (void)writeLocal<uint8_t>(fg, fun, UM_VAR_TARGET_FUN, 0, sender);
    } else {
        (void)writeText(fg, fun, UM_VAR_NEW_NAME, "", sender);
        (void)writeText(fg, fun, UM_VAR_NEW_PASSWORD, "", sender);
    }
    (void)writeLocal<uint8_t>(fg, fun, UM_VAR_ACTION, Action_NoAction, sender);
    (void)writeLocal<uint8_t>(fg, fun, UM_VAR_COMMAND, Command_NoCmd, sender);
}

// Queues an account action, waiting at most kQueueWaitMs for room: the
// writer's thread must never hang on a full queue. False when refused.
bool queueCommand(const umCommand& item) {
    // The limit runs from the first try, so the retries together stay within kQueueWaitMs.
    const portTickType start = xTaskGetTickCount();
    for (;;) {
        const portTickType waited = xTaskGetTickCount() - start;
        // Once the time is used up the rest is 0 instead of a wrapped difference, which gives one
        // last try without waiting. After 95 the rest is 5, after 100 or more it is 0.
        const portTickType left = waited < kQueueWaitMs ? kQueueWaitMs - waited : 0;
        if (posixOs_queue_send(state().queue, &item, left, queueSEND_TO_BACK) == 1) {
            return true;
        }
        if (left == 0) {
            return false;
        }
        // The pause never exceeds what is left: with 5 left it is 5, not the full retry step of
        // 10.
        vTaskDelay(std::min(kQueueRetryMs, left));
    }
}

// A command variable of the administration function or a user function changed.
void commandChanged(uint8_t fg, uint8_t fun) {
    // Runs in the thread that wrote the command and reads the value back from the variable.
    // Starting an action is left to the task; a reset is done right here.
    uint8_t command = 0;
    if (!readLocal(fg, fun, UM_VAR_COMMAND, &command)) {
        (void)writeLocal<uint8_t>(fg, fun, UM_VAR_COMMAND, Command_NoCmd, taskSender());
        return;
    }
    switch (command) {
    case Command_NoCmd:
        return;
    case Command_Start: {
        // The item only says which function was started. Action and inputs stay in the variables
        // until the task serves the item, so what counts is their content at that moment.
        umCommand item{};
        if (isAdministration(fg, fun)) {
            item.command = QC_StartAction;
        } else {
            item.command = QC_StartUserAction;
            // The function number in the users group is the user id.
            item.argument.userId = fun;
        }
        if (!queueCommand(item)) {
            // Nothing of the refused command may be carried out later by an
            // item already queued for this function, nor may its password stay.
            std::printf("usermanagement: queue full, command of %u/%u refused\n",
                        static_cast<unsigned>(fg), static_cast<unsigned>(fun));
            resetUMFunction(fg, fun);
        }
        return;
    }
    case Command_Reset:
        // A start that is still queued for this function will then find Action_NoAction and empty
        // inputs, so it does nothing.
        resetUMFunction(fg, fun);
        return;
    default:
        (void)writeLocal<uint8_t>(fg, fun, UM_VAR_COMMAND, Command_NoCmd, taskSender());
        return;
    }
}

// Copy of the administration function's inputs for one action. It holds a password as text, so its
// owner must wipe it after use.
struct AdminInputs {
    tText name;
    tText password;
    uint8_t userId;
    uint8_t level;
    uint16_t unit;
    uint8_t fg;
    uint8_t fun;
};

// False as soon as one input cannot be read. The fields before it are filled by then, possibly
// including the password.
bool readAdminInputs(AdminInputs* in) {
    return readText(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_NAME, in->name) &&
           readText(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_PASSWORD, in->password) &&
           readLocal(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_USER_ID, &in->userId) &&
           readLocal(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_LEVEL, &in->level) &&
           readLocal(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_TARGET_UNIT, &in->unit) &&
           readLocal(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_TARGET_FG, &in->fg) &&
           readLocal(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_TARGET_FUN, &in->fun);
}

void runAdminAction(uint8_t action, const AdminInputs& in) {
    switch (action) {
    case Action_UserDelete:
        // Accounts with an id below UM_FIRST_OTHER_USER, the administrator among them, cannot be
        // deleted this way. usermanagement_removeUser checks the same limit for its other callers.
        if (in.userId >= UM_FIRST_OTHER_USER) {
            (void)usermanagement_removeUser(in.userId);
        }
        break;
    case Action_UserCreate:
        (void)usermanagement_addUser(in.name, in.password, in.level, nullptr);
        break;
    // Set and clear share one call; the action itself gives the enable flag.
    case Action_UserWhitelistSet:
    case Action_UserWhitelistClear:
        (void)setWhitelistUser(in.userId, in.unit, in.fg, in.fun,
                               action == Action_UserWhitelistSet);
        break;
    case Action_ResetAdmin:
        (void)usermanagement_resetAdmin();
        break;
    default:
        break;
    }
}

void startAction() {
    uint8_t action = 0;
    if (!readLocal(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_ACTION, &action)) {
        return;
    }
    AdminInputs in{};
    // The action runs only with a complete set of inputs, so a failed read cannot lead to one with
    // zeros in place of the missing values.
    if (readAdminInputs(&in)) {
        runAdminAction(action, in);
    }
    // Wiped even when the inputs were incomplete, since the password may have been read before the
    // failure. The reset below then clears the text in the variable too.
    umPassword_forget(in.password, sizeof in.password);
    resetUMFunction(UM_FG_ADMIN, UM_FUN_ADMIN);
}

// The user id comes from the function the command was written to, so a user function acts only on
// its own account.
void runUserAction(vm_tUserId userId, uint8_t action, const char* newName,
                   const char* newPassword) {
    switch (action) {
    case Action_UserDelete:
        (void)usermanagement_removeUser(userId);
        break;
    case Action_PasswordChange:
        (void)usermanagement_setPassword(userId, newPassword);
        break;
    case Action_UsernameChange:
        (void)usermanagement_setUsername(userId, newName);
        break;
    // The two changes are independent: a name that could not be stored does not keep the password
    // from being changed.
    case Action_UsernameAndPasswordChange:
        (void)usermanagement_setUsername(userId, newName);
        (void)usermanagement_setPassword(userId, newPassword);
        break;
    case Action_ResetAdmin:
        // The action is accepted only in the administrator's own function; in other user functions
        // it has no effect.
        if (userId == UM_ADMIN_USER) {
            (void)usermanagement_resetAdmin();
        }
        break;
    default:
        break;
    }
}

void startUserAction(vm_tUserId userId) {
    uint8_t action = 0;
    if (!readLocal(UM_FG_USERS, userId, UM_VAR_ACTION, &action)) {
        return;
    }
    tText newName = {};
    tText newPassword = {};
    // The account is checked when the item is served, not when it was queued, because it may have
    // been removed in between. The GUI user can start nothing here, and accounts are created only
    // through the administration function.
    if (userId != UM_GUI_USER && isActiveAccount(userId) &&
        readText(UM_FG_USERS, userId, UM_VAR_NEW_NAME, newName) &&
        readText(UM_FG_USERS, userId, UM_VAR_NEW_PASSWORD, newPassword) &&
        action != Action_UserCreate) {
        runUserAction(userId, action, newName, newPassword);
    }
    // Wipe and reset also follow a refused action, so no password text or pending command stays
    // behind.
    umPassword_forget(newPassword, sizeof newPassword);
    resetUMFunction(UM_FG_USERS, userId);
}

void gotWhitelistValue(const umWhitelistValue& value) {
    (void)setWhitelistVariable(value.unit, value.fg, value.fun, value.wl, true);
    if (value.unit == 0) {
        return;
    }
    // The map lookup adds a missing target with the flag false. The reference lets the flag be
    // cleared in place.
    bool& hotlinked = state().unitHotlinkMap[value.unit][value.fg][value.fun];
    if (hotlinked) {
        (void)removeHotlink(value.unit, value.fg, value.fun, UM_VAR_LOCAL_WHITELIST, taskSender());
        hotlinked = false;
    }
}

void refreshWhitelistValues() {
    sUnitList units = nullptr;
    // Without a unit list this round is skipped; the next refresh item tries again.
    if (vmul_alloc(&units) != 0) {
        return;
    }
    const int count = vmul_getNumUnits(&units);
    for (int i = 0; i < count; ++i) {
        // Entries that exist keep their whitelist, so repeating this only fills in what is absent.
        addWhitelistUnit(vmul_getUnit(&units, i));
    }
    (void)vmul_free(&units);
}

// The command decides which member of the argument is read. Unknown commands are dropped.
void serveItem(const umCommand& item) {
    switch (item.command) {
    case QC_StartAction:
        startAction();
        break;
    case QC_StartUserAction:
        startUserAction(item.argument.userId);
        break;
    case QC_GotWhitelistValue:
        gotWhitelistValue(item.argument.whitelist);
        break;
    case QC_RefreshWhitelistValues:
        refreshWhitelistValues();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Start pass
// ---------------------------------------------------------------------------

void startWait(portTickType waitMs) {
    // The division drops the remainder: a wait of 95 gives ten steps of 9, so 90 in all. Below 10
    // the step is 0, and only the heartbeats are left.
    const portTickType step = waitMs / kStartWaitSteps;
    for (portTickType i = 0; i < kStartWaitSteps; ++i) {
        if (step > 0) {
            vTaskDelay(step);
        }
        swWdHeartbeat();
    }
}

// Marks every user function present or absent by its active flag and
// whitelists each user (and the administrator) for the user's own function.
void announceUserFunctions() {
    walkList(UM_LIST_USERS, kValidEntries, [](const ListEntry& entry) {
        bool active = false;
        // If the flag cannot be read, the function's present mark stays as it was.
        if (readActive(entry.fun, &active)) {
            (void)setFunctionInfo(UM_FG_USERS, entry.fun, active ? 1 : 0);
        }
        (void)setWhitelistUser(entry.fun, 0, UM_FG_USERS, entry.fun, true);
        // The administrator's own function was already covered by the call above.
        if (entry.fun != UM_ADMIN_USER) {
            (void)setWhitelistUser(UM_ADMIN_USER, 0, UM_FG_USERS, entry.fun, true);
        }
        return true;
    });
}

// Marks every whitelist entry present when in use (with its function's name) or absent.
void announceWhitelistEntries() {
    walkList(UM_LIST_WHITELIST, kValidEntries, [](const ListEntry& listEntry) {
        WhitelistEntry entry{};
        if (!readEntryTarget(listEntry.fun, &entry)) {
            return true;
        }
        // An entry with wildcards in all three fields is free for setWhitelistVariable to fill, so
        // it is marked absent.
        if (!isUserfunctionActive(entry)) {
            (void)setFunctionInfo(UM_FG_WHITELIST, entry.slot, 0);
            return true;
        }
        uint16_t nameId = 0;
        // The name id is written again at each start. If the function is not defined, the stored
        // id stays.
        if (functionNameId(entry.unit, entry.fg, entry.fun, &nameId)) {
            (void)writeLocal(UM_FG_WHITELIST, entry.slot, UM_WL_VAR_NAME, nameId, taskSender());
        }
        (void)setFunctionInfo(UM_FG_WHITELIST, entry.slot, 1);
        return true;
    });
}

// The default accounts are created once; later starts only bring back the
// administrator and the GUI user, so that a removed account stays removed.
void createDefaultAccounts() {
    uint8_t created = 0;
    // A flag that cannot be read counts as not created, so the full set of default accounts is
    // considered then.
    const bool once =
        readLocal(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_DEFAULTS_CREATED, &created) && created == 1;
    for (uint8_t i = 0; i < umNumDefaultUsers; ++i) {
        const strUser& row = umDefaultUsers[i];
        if (once && row.userId >= UM_FIRST_OTHER_USER) {
            continue;
        }
        // Only an account that is readable and inactive is written. One that is already active
        // keeps its current name, password and level.
        bool active = true;
        if (readActive(row.userId, &active) && !active) {
            (void)createFromDefault(row);
        }
    }
    // Set only after the loop, so a first pass that was cut short is repeated at the next start.
    // Accounts that are already active are skipped then.
    if (!once) {
        (void)writeLocal<uint8_t>(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_DEFAULTS_CREATED, 1,
                                  taskSender());
    }
}

void applyAdminLevel() {
    // The administrator's stored level becomes the write level of every variable of the
    // administration function.
    vm_tUserlevel level = 0;
    if (usermanagement_getAccesslevel(UM_ADMIN_USER, &level)) {
        setUserFunctionAccesslevelWrite(level);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------

namespace um {

void vmVarCallback(const tDAP* dap, uint8_t /*addInfo*/, void* sender) {
    // The task's own writes are ignored, which prevents loops. Writes of the active flag with a
    // null sender still pass, and writeAccount and usermanagement_removeUser rely on that.
    if (dap == nullptr || sender == taskSender() || dap->UnitId != 0) {
        return;
    }
    const uint8_t fg = dap->FunctionGroup;
    const uint8_t fun = dap->FunctionNr;
    const uint16_t var = dap->VariableId;
    // This is where a created or removed account gets its user function marked present or absent.
    if (fg == UM_FG_USERS && var == UM_VAR_ACTIVE) {
        bool active = false;
        if (readActive(fun, &active)) {
            (void)setFunctionInfo(UM_FG_USERS, fun, active ? 1 : 0);
        }
    } else if (fg == UM_FG_USERS && fun == UM_ADMIN_USER && var == UM_VAR_LEVEL) {
        // A level written by another sender takes effect on the administration function at once,
        // without a restart.
        applyAdminLevel();
    } else if ((fg == UM_FG_USERS || isAdministration(fg, fun)) && var == UM_VAR_COMMAND) {
        // Only the command variable triggers anything, so a client must write action and inputs
        // before the command.
        commandChanged(fg, fun);
    }
}

void Callback_UNITInfo(uint16_t unitId, uint8_t status, void* /*sender*/) {
    // A repeated report for the same unit changes no stored whitelist, as existing entries are
    // kept.
    if (status == 1 && unitId != 0) {
        addWhitelistUnit(unitId);
    }
}

void timerRefreshVariablesCB(xTimerHandle /*timer*/) {
    // Only queues the work, without waiting, so the timer is never held up. When the queue is full
    // this refresh is dropped and a later period sends the next one.
    umCommand item{};
    item.command = QC_RefreshWhitelistValues;
    (void)posixOs_queue_send(state().queue, &item, 0, queueSEND_TO_BACK);
}

} // namespace um

// ---------------------------------------------------------------------------
// Public operations
// ---------------------------------------------------------------------------

bool usermanagement_login(const char* _username, const char* _password, vm_tUserId* _userid) {
    if (_username == nullptr) {
        return false;
    }
    // The GUI user logs in by name with a null password. The walk below skips its account, so it
    // cannot log in with a password.
    if (_password == nullptr && textsEqual(_username, UM_GUI_USER_NAME)) {
        if (_userid != nullptr) {
            *_userid = UM_GUI_USER;
        }
        return true;
    }
    // Empty texts are refused up front; a removed account has an empty name and an empty password.
    if (_password == nullptr || _username[0] == '\0' || _password[0] == '\0') {
        return false;
    }
    bool found = false;
    walkList(UM_LIST_USERS, kValidEntries, [&](const ListEntry& entry) {
        tText name = {};
        tText stored = {};
        // The hash comparison comes last because it is slow by design, so it runs only for active
        // accounts with the right name. A wrong password does not end the walk: a later account
        // with the same name may still match.
        if (entry.fun == UM_GUI_USER || !isActiveAccount(entry.fun) ||
            !readText(UM_FG_USERS, entry.fun, UM_VAR_NAME, name) || !textsEqual(name, _username) ||
            !readText(UM_FG_USERS, entry.fun, UM_VAR_PASSWORD, stored) ||
            !umPassword_matches(stored, _password)) {
            return true;
        }
        if (_userid != nullptr) {
            *_userid = entry.fun;
        }
        found = true;
        return false;
    });
    return found;
}

bool usermanagement_userHasAccess(vm_tUserId _userId, uint16_t _unit, uint8_t _fg, uint8_t _fun) {
    tWhitelist whitelist = 0;
    // A function for which no whitelist is found is not restricted.
    if (!getWhitelistVariable(_unit, _fg, _fun, &whitelist)) {
        return true;
    }
    // The range check comes first, as a shift by the width of the type or more is undefined. With
    // whitelist 6 (binary 110) users 1 and 2 have access and user 0 does not.
    return _userId < kWhitelistBits && ((whitelist >> _userId) & 1u) != 0;
}

bool usermanagement_userMayWrite(vm_tUserId _userId, vm_tUserlevel _userlevel, uint16_t _unit,
                                 uint8_t _fg, uint8_t _fun) {
    // Restricts only the user functions of own units: there a user may write the function with the
    // user's own id, and the highest level may write all of them. For anything else the result is
    // true.
    return !vmIsOwnUnit(_unit) || _fg != UM_FG_USERS || _fun == _userId ||
           _userlevel >= UM_HIGHEST_LEVEL;
}

bool usermanagement_addUser(const char* _username, const char* _password,
                            vm_tUserlevel _accesslevel, vm_tUserId* _userid) {
    // strnlen looks at no more than UM_MIN_TEXT_LENGTH characters, which is enough to tell whether
    // a text is too short.
    if (_username == nullptr || _password == nullptr ||
        strnlen(_username, UM_MIN_TEXT_LENGTH) < UM_MIN_TEXT_LENGTH ||
        strnlen(_password, UM_MIN_TEXT_LENGTH) < UM_MIN_TEXT_LENGTH) {
        return false;
    }
    bool taken = false;
    bool haveSlot = false;
    vm_tUserId slot = 0;
    // The walk does not stop at the first free slot, because the name may be taken by an account
    // further on.
    walkList(UM_LIST_USERS, kValidEntries, [&](const ListEntry& entry) {
        bool active = false;
        // An account whose flag cannot be read counts neither as taken nor as free.
        if (!readActive(entry.fun, &active)) {
            return true;
        }
        tText name = {};
        if (active && readText(UM_FG_USERS, entry.fun, UM_VAR_NAME, name) &&
            textsEqual(name, _username)) {
            taken = true;
            return false;
        }
        if (!active && !haveSlot) {
            haveSlot = true;
            slot = entry.fun;
        }
        return true;
    });
    if (taken || !haveSlot || !writeAccount(slot, _username, _password, _accesslevel)) {
        return false;
    }
    // The slot may have belonged to someone else before. Resetting its bits to the device type
    // defaults keeps the new user from taking over individual grants.
    resetWhitelistUserForEveryUnit(slot);
    if (_userid != nullptr) {
        *_userid = slot;
    }
    return true;
}

bool usermanagement_removeUser(vm_tUserId _userId) {
    // The built-in accounts are protected, and an id without a defined user function is refused
    // before anything is written.
    if (_userId < UM_FIRST_OTHER_USER || getFunctionGroupCfg(0, UM_FG_USERS, _userId) == nullptr) {
        return false;
    }
    // The active flag goes first, so logins are refused even if a later write fails. Its null
    // sender lets the value callback mark the function absent.
    const bool removed = writeLocal<uint8_t>(UM_FG_USERS, _userId, UM_VAR_ACTIVE, 0, nullptr) &&
                         writeText(UM_FG_USERS, _userId, UM_VAR_NAME, "", taskSender()) &&
                         writeText(UM_FG_USERS, _userId, UM_VAR_PASSWORD, "", taskSender()) &&
                         writeLocal<uint8_t>(UM_FG_USERS, _userId, UM_VAR_LEVEL, 0, taskSender());
    if (!removed) {
        return false;
    }
    resetWhitelistUserForEveryUnit(_userId);
    return true;
}

bool usermanagement_getAccesslevel(vm_tUserId _userId, vm_tUserlevel* _accesslevel) {
    return _accesslevel != nullptr && readLocal(UM_FG_USERS, _userId, UM_VAR_LEVEL, _accesslevel);
}

bool usermanagement_setAccesslevel(vm_tUserId _userId, vm_tUserlevel _accesslevel) {
    return writeLocal(UM_FG_USERS, _userId, UM_VAR_LEVEL, _accesslevel, taskSender());
}

bool usermanagement_checkPassword(vm_tUserId _userId, const char* _password) {
    tText stored = {};
    // The active flag is not looked at. A removed account fails here anyway, because its empty
    // stored text is not a valid stored form.
    return _password != nullptr && readText(UM_FG_USERS, _userId, UM_VAR_PASSWORD, stored) &&
           umPassword_matches(stored, _password);
}

bool usermanagement_setPassword(vm_tUserId _userId, const char* _password) {
    // If hashing fails nothing is written, and the old password stays valid.
    return _password != nullptr && writeHashedPassword(UM_FG_USERS, _userId, _password);
}

bool usermanagement_setUsername(vm_tUserId _userId, const char* _username) {
    // writeText cuts the name to UM_TEXT_SIZE - 1 characters.
    return _username != nullptr &&
           writeText(UM_FG_USERS, _userId, UM_VAR_NAME, _username, taskSender());
}

bool usermanagement_resetAdmin() {
    // Brings back name, password, level and active flag from the default row. False when the table
    // has no row for the administrator.
    const strUser* row = defaultUser(UM_ADMIN_USER);
    return row != nullptr && createFromDefault(*row);
}

bool usermanagement_isAdminUser(vm_tUserId _userid) { return _userid == UM_ADMIN_USER; }

bool usermanagement_isGUIUser(vm_tUserId _userid) { return _userid == UM_GUI_USER; }

bool usermanagement_registerCallback(tUMcallback _cb) {
    if (_cb == nullptr) {
        return false;
    }
    // Shares the lock with callWhitelistCallbacks, which copies the list. Duplicates are not
    // filtered: a callback registered twice is called twice.
    std::lock_guard<std::mutex> lock(state().callbacksLock);
    state().callbacks.push_back(_cb);
    return true;
}

// ---------------------------------------------------------------------------
// The task
// ---------------------------------------------------------------------------

int usermanagement_start(const sUsermanagementTiming* timing) {
    // Null selects the default timing.
    const sUsermanagementTiming& t = timing != nullptr ? *timing : UM_DEFAULT_TIMING;
    State& s = state();
    // A second call reuses the existing queue and does not register the callbacks again. The queue
    // must exist before they are registered, because they may send to it at once.
    if (s.queue == nullptr) {
        s.queue = posixOs_queue_create(UM_QUEUE_LENGTH, sizeof(umCommand), 0);
        if (s.queue == nullptr) {
            return -1;
        }
        s.valueCallbackId = registerVarchangedCB(um::vmVarCallback);
        s.unitCallbackId = registerUNITInfochangedCB(um::Callback_UNITInfo);
    }
    startWait(t.startWaitMs);
    // The timer is created after the start wait, and only once.
    if (s.refreshTimer == nullptr) {
        s.refreshTimer = posixOs_timer_create("umRefresh", t.refreshPeriodMs, 1, nullptr,
                                              um::timerRefreshVariablesCB);
        (void)posixOs_timer_start(s.refreshTimer, 0);
    }
    // The stored state is announced first; accounts created after that are marked through the
    // value callback. The administrator's level comes last, since createDefaultAccounts may just
    // have written it as the task, and the callback ignores such writes.
    announceUserFunctions();
    announceWhitelistEntries();
    createDefaultAccounts();
    applyAdminLevel();
    return 0;
}

bool usermanagement_serveQueue(portTickType waitMs) {
    // Serves at most one item per call. False means that none arrived within waitMs.
    swWdHeartbeat();
    umCommand item{};
    if (posixOs_queue_receive(state().queue, &item, waitMs, 0) != 1) {
        return false;
    }
    serveItem(item);
    return true;
}

void usermanagementTask(void* param) {
    // The parameter may point to a timing or be null. Without a queue there is nothing to serve,
    // so the task ends.
    if (usermanagement_start(static_cast<const sUsermanagementTiming*>(param)) != 0) {
        printf("usermanagement: no queue\n");
        return;
    }
    for (;;) {
        (void)usermanagement_serveQueue(portMAX_DELAY);
    }
}

#ifdef QOR_TEST_BUILD
void usermanagement_testReset() {
    State& s = state();
    // The callbacks and the timer go before the queue, because they send to it. An id below 0
    // means that nothing is registered.
    if (s.valueCallbackId >= 0) {
        (void)deregisterVarchangedCB(static_cast<uint8_t>(s.valueCallbackId));
    }
    if (s.unitCallbackId >= 0) {
        (void)deregisterUNITInfochangedCB(static_cast<uint8_t>(s.unitCallbackId));
    }
    s.valueCallbackId = -1;
    s.unitCallbackId = -1;
    if (s.refreshTimer != nullptr) {
        (void)posixOs_timer_delete(s.refreshTimer, 0);
        s.refreshTimer = nullptr;
    }
    posixOs_queue_delete(s.queue);
    // With queue and timer null again, the next usermanagement_start sets everything up anew.
    s.queue = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.callbacksLock);
        s.callbacks.clear();
    }
    s.unitHotlinkMap.clear();
    usermanagement_testSetDefaultUserfunctions(nullptr, 0);
}

void usermanagement_testSetDefaultUserfunctions(const strUserfunction* rows, uint8_t count) {
    State& s = state();
    // Only the pointer is kept, so the rows must stay valid while they are in use. Null brings
    // back the built-in table, and count is then ignored.
    s.defaultUserfunctions = rows != nullptr ? rows : umDefaultUserfunctions;
    s.numDefaultUserfunctions = rows != nullptr ? count : umNumDefaultUserfunctions;
}
#endif
