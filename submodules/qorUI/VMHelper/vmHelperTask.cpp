/*
 * Works through a queue of commands on its own task: setting hotlinks, logging an idle user out
 * and keeping the list of variables the user may see. Timers and change callbacks only post
 * commands, so the timers and the list are changed by processCommand on one task. The list is
 * resolved into functions by initVarList, allocated by buildVarList and filled by parseFuncBytes,
 * from local rows at once and from other units as their bytes arrive. A one-second timer then
 * tells the widget that it is ready. The mutex sem protects the list against readers on other
 * tasks.
 */
#include "vmHelperTask.h"

#include "listhelper.h"
#include "uiQueue.h"
#include "vmDefLookup.h"
#include "vmFunctionStatus.h"
#include "vmHelper.h"
#include "vmHelperTask_extern.h"

#include <cstdlib>
#include <cstring>

xQueueHandle vmHelperCmds = nullptr;
xTaskHandle vmHelperTaskHandle = nullptr;
std::atomic<uint32_t> vmhQueueOverflow{0};

namespace {

// The task waits this long after its start before it sets up.
constexpr portTickType START_DELAY_MS = 1000;
// Periods of the countdown, the list build and the list refresh.
constexpr portTickType ONE_SECOND_MS = 1000;
// Used for the logout delay, which is stored in minutes.
constexpr portTickType MS_PER_MINUTE = 60000;
// The delay timer of a logout delay of 0 or 1 minute (or an unreadable one).
constexpr portTickType SHORTEST_DELAY_MS = 1;
// Countdown values: idle, and the first second shown.
constexpr uint8_t COUNTDOWN_IDLE = 61;
// The second timer counts down from here to 0; COUNTDOWN_IDLE lies just above, so no running
// countdown can have that value.
constexpr uint8_t COUNTDOWN_START = 60;
// Display group id that stands for whole functions.
constexpr uint16_t WHOLE_FUNCTIONS = 65535;
// Entries of a frame of the variable list.
constexpr int FRAME_ENTRIES = 4;
// Access bytes are read in blocks of this many variables, 3 bytes each.
constexpr uint16_t ACCESS_BLOCK = 10;
constexpr int BYTES_PER_ENTRY = 3;
// Access byte: visible bit and read level bits.
constexpr uint8_t ACCESS_VISIBLE = 0x80;
constexpr uint8_t ACCESS_READ_MASK = 0x07;
// Property request of getFunctionProperties.
constexpr uint8_t PROPERTY_REQUEST = 1;
// The mutex type of the list lock (plain).
constexpr unsigned long PLAIN_MUTEX = 1;

// The active variable list (guarded by sem).
struct sActiveVarList {
    // The list as shown, with room for numVars entries; the first numActiveVars are filled and the
    // rest hold allOnes.
    tDAP* vars = nullptr;
    // The accepted variables in the order they arrived, offset of them filled out of numAllVars.
    tDAP* allVars = nullptr;
    uint16_t dgID = WHOLE_FUNCTIONS;
    // Slot of the callback for answers of other units; -1 while none is registered.
    int8_t funcDataCb = -1;
    // Owned here. It outlives removeVarList, because buildVarList calls that first and then needs
    // the functions.
    tDAP* usedFunctions = nullptr;
    // Widget that gets the ready message; -1 for none.
    int32_t widgetID = -1;
    int32_t numFuncs = 0;
    int32_t numAllVars = 0;
    // Sized by the chosen display group, while numAllVars covers the whole functions.
    int32_t numVars = 0;
    int32_t numActiveVars = 0;
    int32_t offset = 0;
};

sActiveVarList activeVars;
xSemaphoreHandle sem = nullptr;
xTimerHandle logoutMinTimer = nullptr;
xTimerHandle logoutSecTimer = nullptr;
xTimerHandle varListTimer = nullptr;
xTimerHandle varListRefreshTimer = nullptr;

xTimerHandle osCreate(const char* name, portTickType period, unsigned long autoReload,
                      tmrTIMER_CALLBACK callback) {
    return posixOs_timer_create(name, period, autoReload, nullptr, callback);
}
int osStart(xTimerHandle timer) { return posixOs_timer_start(timer, 0); }
int osDelete(xTimerHandle timer) { return posixOs_timer_delete(timer, 0); }
int osIsActive(xTimerHandle timer) { return posixOs_timer_isActive(timer); }

const vmhTimerOps osTimerOps = {osCreate, osStart, osDelete, osIsActive};
// Timers are created, started and deleted through this pointer, so a test can put its own
// operations in place.
const vmhTimerOps* timerOps = &osTimerOps;

void deleteTimer(xTimerHandle* timer) {
    if (*timer != nullptr) {
        (void)timerOps->remove(*timer);
        *timer = nullptr;
    }
}

void startTimer(xTimerHandle timer) {
    if (timer != nullptr) {
        (void)timerOps->start(timer);
    }
}

// Marks an empty slot of the list and answers a request for a position that does not exist.
const tDAP allOnes = {0xFFFF, 0xFF, 0xFF, 0xFFFF};

bool isEmpty(const tDAP& dap) { return memcmp(&dap, &allOnes, sizeof dap) == 0; }

void fillAllOnes(tDAP* daps, int count) {
    for (int i = 0; i < count; ++i) {
        daps[i] = allOnes;
    }
}

// Holds sem for the length of a scope. Until vmHelper_init has created sem it locks nothing, and
// the destructor unlocks only what was locked. The mutex is a plain one, so code that holds it
// must not call a function that takes it again.
class ListLock {
  public:
    ListLock() { locked = sem != nullptr && posixOs_mutex_lock(sem, portMAX_DELAY) == 1; }
    ~ListLock() {
        if (locked) {
            posixOs_mutex_unlock(sem);
        }
    }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

  private:
    bool locked;
};

// ---------------------------------------------------------------------------
// The definition rows of a function
// ---------------------------------------------------------------------------

// The variable ids of a function's rows and its display groups, from the
// full rows (the panel and units of its device type) or the shorter rows of
// another device type.
struct FunctionRows {
    int count = 0;
    const DisplayGroupCfg* groups = nullptr;
    int numGroups = 0;
    const FunctionGroupCfg* local = nullptr;
    const FunctionGroupCfgExtern* external = nullptr;

    // Valid only after findRows has succeeded and for an index below count; one of the two
    // pointers is set then, and it decides which rows are read.
    uint16_t idAt(int index) const {
        return local != nullptr ? local->pFunctionCfg[index].dataCfg.ID
                                : external->pFunctionCfg[index].dataCfg.ID;
    }
};

bool findRows(uint16_t unitID, uint8_t fgID, uint8_t fnID, FunctionRows* rows) {
    // The unit decides which kind of rows exists. The caller passes a fresh FunctionRows, so the
    // pointer not used stays null.
    if (usesLocalRows(unitID) != 0) {
        rows->local = getFunctionGroupCfg(unitID, fgID, fnID);
        if (rows->local == nullptr) {
            return false;
        }
        rows->count = rows->local->nrOfDatapoints;
        rows->groups = rows->local->pDisplayGroups;
        rows->numGroups = rows->local->numOfDisplayGroups;
        return true;
    }
    rows->external = getFunctionGroupCfgExtern(unitID, fgID, fnID);
    if (rows->external == nullptr) {
        return false;
    }
    rows->count = rows->external->nrOfDatapoints;
    rows->groups = rows->external->pDisplayGroups;
    rows->numGroups = rows->external->numOfDisplayGroups;
    return true;
}

// Variables a list shows of a function: its display group dgID, or every row.
int numOfVars(const tDAP& function, uint16_t dgID) {
    FunctionRows rows;
    if (!findRows(function.UnitId, function.FunctionGroup, function.FunctionNr, &rows)) {
        return 0;
    }
    if (dgID == WHOLE_FUNCTIONS) {
        return rows.count;
    }
    // An unknown group gives 0, so the function takes up no room in the list.
    return dgID < rows.numGroups ? rows.groups[dgID].numVariableIDs : 0;
}

// Position of a variable in the display group's list or the function's rows; -1 absent.
int positionOf(const tDAP& function, uint16_t dgID, uint16_t varID) {
    FunctionRows rows;
    if (!findRows(function.UnitId, function.FunctionGroup, function.FunctionNr, &rows)) {
        return -1;
    }
    // The position counts in the same order and range as numOfVars, which is what lets rebuildVars
    // use it as an offset within a function's block.
    if (dgID == WHOLE_FUNCTIONS) {
        for (int i = 0; i < rows.count; ++i) {
            if (rows.idAt(i) == varID) {
                return i;
            }
        }
        return -1;
    }
    if (dgID >= rows.numGroups) {
        return -1;
    }
    const DisplayGroupCfg& group = rows.groups[dgID];
    for (int i = 0; i < group.numVariableIDs; ++i) {
        if (group.variableIDs[i] == varID) {
            return i;
        }
    }
    return -1;
}

bool sameFunction(const tDAP& a, uint16_t unitID, uint8_t fgID, uint8_t fnID) {
    return a.UnitId == unitID && a.FunctionGroup == fgID && a.FunctionNr == fnID;
}

// ---------------------------------------------------------------------------
// Hotlinks
// ---------------------------------------------------------------------------

// A new hotlink reports the present value of a local variable to the UI
// unless the requester reads the values itself (firstReport false). A
// remote unit's hotlink keeps its mode: there it also tells the poller.
void setHotlink(const tDAP& dap, bool add, bool firstReport = true) {
    constexpr uint8_t NO_FIRST_REPORT_CHECK = 2;
    constexpr uint8_t NO_FIRST_REPORT = 0;
    const bool report = firstReport || !vmIsOwnUnit(dap.UnitId);
    if (add) {
        (void)addHotlink_CB(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, nullptr,
                            report ? NO_FIRST_REPORT_CHECK : NO_FIRST_REPORT);
    } else {
        (void)removeHotlink(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, nullptr);
    }
}

// The ribbon, the one user of display-group hotlinks, shows the values
// present when it loads; a first report of each of a large function's
// variables would overflow the UI's update queue and push out other updates.
void displayGroupHelper(const hlCommand* cmd, bool add) {
    constexpr bool FIRST_REPORT = false;
    FunctionRows rows;
    if (!findRows(cmd->unitID, cmd->fgID, cmd->fnID, &rows)) {
        return;
    }
    tDAP dap = {cmd->unitID, cmd->fgID, cmd->fnID, 0};
    // A group number equal to the number of groups stands for all rows of the function; with 3
    // groups, 0..2 are the groups, 3 is everything and anything higher does nothing.
    if (cmd->dgID < rows.numGroups) {
        const DisplayGroupCfg& group = rows.groups[cmd->dgID];
        for (int i = 0; i < group.numVariableIDs; ++i) {
            dap.VariableId = group.variableIDs[i];
            setHotlink(dap, add, FIRST_REPORT);
        }
    } else if (cmd->dgID == rows.numGroups) {
        for (int i = 0; i < rows.count; ++i) {
            dap.VariableId = rows.idAt(i);
            setHotlink(dap, add, FIRST_REPORT);
        }
    }
}

// Copies the addresses of the frame under the lock and sets the hotlinks after releasing it, so
// readers of the list do not wait for those calls. Frame 2 covers positions 8..11; with 10 active
// variables only 8 and 9 are taken.
void frameHelper(uint16_t frame, bool add) {
    tDAP entries[FRAME_ENTRIES];
    int count = 0;
    {
        ListLock lock;
        if (activeVars.vars != nullptr) {
            for (int pos = frame * FRAME_ENTRIES;
                 pos < activeVars.numActiveVars && count < FRAME_ENTRIES; ++pos) {
                entries[count++] = activeVars.vars[pos];
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        setHotlink(entries[i], add);
    }
}

// ---------------------------------------------------------------------------
// Logout
// ---------------------------------------------------------------------------

void setTimeout(uint8_t timeout) {
    (void)setVMValueSized(0, USER_GROUP, USER_FUNCTION, USER_COUNTDOWN_VAR, &timeout,
                          sizeof timeout, nullptr);
}

// Replaces the delay timer by one of the present length. It is only created here; restartLogout
// starts it at the next user activity.
void setLogoutTimer() {
    deleteTimer(&logoutMinTimer);
    uint8_t minutes = 0;
    portTickType period = SHORTEST_DELAY_MS;
    if (getVMValueSized(0, USER_GROUP, USER_FUNCTION, USER_LOGOUT_DELAY_VAR, &minutes,
                        sizeof minutes) == 0 &&
        minutes >= 2) {
        // One minute is left for the countdown that follows: a delay of 5 gives a timer of 4
        // minutes, 240000 ms.
        period = static_cast<portTickType>(minutes - 1) * MS_PER_MINUTE;
    }
    logoutMinTimer = timerOps->create("logoutMinTmr", period, 0, logoutTimer_min);
}

// The second timer is deleted before the idle value is written, so a countdown under way ends here
// and the full delay begins anew.
void restartLogout() {
    deleteTimer(&logoutSecTimer);
    setTimeout(COUNTDOWN_IDLE);
    startTimer(logoutMinTimer);
}

void startCountdown() {
    // The value is written before the timer starts, so the first tick finds 60 and not the idle
    // value.
    setTimeout(COUNTDOWN_START);
    deleteTimer(&logoutSecTimer);
    logoutSecTimer = timerOps->create("logoutSecTimer", ONE_SECOND_MS, 0, logoutTimer_sec);
    startTimer(logoutSecTimer);
}

// The user level goes to 0 here; the UI task applies it to its client
// context and rebuilds the screen when it consumes the refresh request.
void logout() {
    const uint8_t noLevel = 0;
    (void)setVMValueSized(0, USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR, &noLevel, sizeof noLevel,
                          nullptr);
    // Back to idle, so that the value 0 does not stay behind as a finished countdown.
    setTimeout(COUNTDOWN_IDLE);
    deleteTimer(&logoutSecTimer);
    qorUI_requestRefresh();
}

void countdownSecond() {
    uint8_t countdown = 0;
    if (getVMValueSized(0, USER_GROUP, USER_FUNCTION, USER_COUNTDOWN_VAR, &countdown,
                        sizeof countdown) != 0) {
        return;
    }
    // The 0 is shown for a full second before the logout: the first tick turns 60 into 59, the
    // 60th writes 0 and the 61st logs out.
    if (countdown == 0) {
        logout();
        return;
    }
    // The idle value 61 is left as it is. A tick still queued after restartLogout ends up here,
    // and its restart below does nothing, because the timer has been deleted.
    if (countdown <= COUNTDOWN_START) {
        setTimeout(static_cast<uint8_t>(countdown - 1));
    }
    startTimer(logoutSecTimer);
}

// ---------------------------------------------------------------------------
// The active variable list
// ---------------------------------------------------------------------------

void buildVarList();

// A list of the panel's own functions is complete once built: its control
// hears of it now rather than when the refresh timer runs out. The timer
// stays armed and announces it again, which the control takes as a
// refresh; a list of other units waits for their answers.
void announceLocalList() {
    for (int i = 0; i < activeVars.numFuncs; ++i) {
        if (!vmIsOwnUnit(activeVars.usedFunctions[i].UnitId)) {
            return;
        }
    }
    // Both values are copied under the lock and the message is sent outside it, so the receiver
    // can read the list straight away.
    int32_t entries = 0;
    int32_t widget = -1;
    {
        ListLock lock;
        entries = activeVars.vars != nullptr ? activeVars.numActiveVars : 0;
        widget = activeVars.widgetID;
    }
    if (entries > 0 && widget != -1) {
        sendWMMessageFromExtern(0, widget, VMH_MSG_VARLIST_READY, 0);
    }
}

void initVarList(const hlCommand* cmd) {
    // A list that is already built stays; it has to be removed before another source can take its
    // place.
    if (activeVars.vars != nullptr) {
        return;
    }
    tDAP* functions = nullptr;
    int count = 0;
    // The command's fields are reused here: data holds the source, ID the widget and fgID the
    // choice to build at once.
    const sDataSourceInfo* ds = reinterpret_cast<const sDataSourceInfo*>(cmd->data);
    if (ds == nullptr || getAllDapsFromSource(ds, &functions, &count) != 0) {
        // Without a usable source the list is set up with no functions, and allocateLists later
        // refuses to build it.
        free(functions);
        functions = nullptr;
        count = 0;
    }
    int numVars = 0;
    int numAllVars = 0;
    for (int i = 0; i < count; ++i) {
        // The entries stand for functions from here on, so their variable id is blanked.
        functions[i].VariableId = 0xFFFF;
        // Added up before the lock is taken, since looking up the rows needs none of the guarded
        // data.
        numVars += numOfVars(functions[i], cmd->dgID);
        numAllVars += numOfVars(functions[i], WHOLE_FUNCTIONS);
    }
    {
        ListLock lock;
        // Functions of an earlier list are still here, as removeVarList leaves them alone.
        free(activeVars.usedFunctions);
        activeVars.usedFunctions = functions;
        activeVars.numFuncs = count;
        activeVars.dgID = cmd->dgID;
        activeVars.widgetID = cmd->ID == 0xFFFF ? -1 : cmd->ID;
        activeVars.numVars = numVars;
        activeVars.numAllVars = numAllVars;
        activeVars.numActiveVars = 0;
        activeVars.offset = 0;
    }
    if (cmd->fgID == VMH_VARLIST_AT_ONCE) {
        buildVarList();
        announceLocalList();
        return;
    }
    // The delayed build goes through a timer and a command; a further request before it runs
    // starts the same timer again.
    if (varListTimer == nullptr) {
        varListTimer = timerOps->create("varTmr", ONE_SECOND_MS, 0, initVarListTimer);
    }
    startTimer(varListTimer);
}

void removeVarList() {
    // The timer and the callback go first, so that neither announces nor feeds a list that is
    // being freed.
    deleteTimer(&varListRefreshTimer);
    if (activeVars.funcDataCb >= 0) {
        (void)deregisterFuncDataMsgCB(activeVars.funcDataCb);
        activeVars.funcDataCb = -1;
    }
    ListLock lock;
    free(activeVars.allVars);
    free(activeVars.vars);
    activeVars.allVars = nullptr;
    // A null vars is the sign of "no list" for the readers and for parseFuncBytes, which then
    // ignores late answers.
    activeVars.vars = nullptr;
    activeVars.numActiveVars = 0;
}

// Turns away answers for functions the present list does not show, such as late ones for an
// earlier list.
bool isUsedFunction(uint16_t unitID, uint8_t fgID, uint8_t fnID) {
    for (int i = 0; i < activeVars.numFuncs; ++i) {
        if (sameFunction(activeVars.usedFunctions[i], unitID, fgID, fnID)) {
            return true;
        }
    }
    return false;
}

// Keeps a variable from entering twice when a function is read again by a reload or answers more
// than once.
bool inAllVars(const tDAP& dap) {
    for (int i = 0; i < activeVars.offset; ++i) {
        if (tDAPcmp(&activeVars.allVars[i], &dap) == 0) {
            return true;
        }
    }
    return false;
}

// Places every entry of allVars in vars by its position, function by function.
void rebuildVars() {
    // Starts from empty slots each time, because the answers of the functions can arrive in any
    // order and the list must follow the order of the source.
    fillAllOnes(activeVars.vars, activeVars.numVars);
    activeVars.numActiveVars = 0;
    int blockStart = 0;
    for (int f = 0; f < activeVars.numFuncs; ++f) {
        const tDAP& function = activeVars.usedFunctions[f];
        for (int i = 0; i < activeVars.offset; ++i) {
            const tDAP& entry = activeVars.allVars[i];
            if (!sameFunction(entry, function.UnitId, function.FunctionGroup,
                              function.FunctionNr)) {
                continue;
            }
            int pos = positionOf(function, activeVars.dgID, entry.VariableId);
            // Each function owns a block of slots. If the first function has 5 positions, the
            // variable at position 2 of the second goes to slot 7.
            int slot = blockStart + pos;
            // Position -1 means that the variable is not in the chosen display group. It stays in
            // allVars but is not shown.
            if (pos < 0 || slot >= activeVars.numVars || !isEmpty(activeVars.vars[slot])) {
                continue;
            }
            activeVars.vars[slot] = entry;
            activeVars.numActiveVars++;
        }
        // Advances by the full block even if nothing of the function was found, so the blocks of
        // the later functions do not move.
        blockStart += numOfVars(function, activeVars.dgID);
    }
}

// Moves the filled entries of vars to its front, keeping their order.
void compactVars() {
    // Works in place, since an entry moves only to its own slot or an earlier one: filled slots 0,
    // 3 and 7 become 0, 1 and 2.
    int filled = 0;
    for (int i = 0; i < activeVars.numVars; ++i) {
        if (!isEmpty(activeVars.vars[i])) {
            activeVars.vars[filled++] = activeVars.vars[i];
        }
    }
    // Clears what the move left behind, otherwise the moved entries would appear twice.
    fillAllOnes(activeVars.vars + filled, activeVars.numVars - filled);
}

// Takes the visible, readable variables of 3-byte access entries into the
// list. Without a list (dropped, or its allocation failed) the bytes are
// ignored. Runs under sem.
void parseFuncBytes(uint16_t unitID, uint8_t fgID, uint8_t fnID, const uint8_t* msg, int length) {
    if (activeVars.vars == nullptr || activeVars.allVars == nullptr || msg == nullptr ||
        !isUsedFunction(unitID, fgID, fnID)) {
        return;
    }
    const uint8_t permission = vmh_currentPermission.load();
    // The length counts entries, not bytes. The second condition stops at the end of allVars,
    // however many entries a message holds.
    for (int i = 0; i < length && activeVars.offset < activeVars.numAllVars; ++i) {
        const uint8_t* entry = msg + i * BYTES_PER_ENTRY;
        // The first two bytes are the variable id, high byte first: 0x01 0x2C is 300. With a third
        // byte of 0x82 it is visible and readable from level 2 up.
        const tDAP dap = {unitID, fgID, fnID, static_cast<uint16_t>((entry[0] << 8) | entry[1])};
        const uint8_t access = entry[2];
        if ((access & ACCESS_VISIBLE) == 0 || (access & ACCESS_READ_MASK) > permission ||
            getVMVariableType(unitID, fgID, fnID, dap.VariableId) == VMT_NOTYPE || inAllVars(dap)) {
            continue;
        }
        activeVars.allVars[activeVars.offset++] = dap;
    }
    // Arrangement and compaction belong together: rebuildVars counts the filled slots, and only
    // compactVars makes that count the length of a gapless list.
    rebuildVars();
    compactVars();
    // Each batch starts the timer again, so the announcement waits until the answers have paused.
    startTimer(varListRefreshTimer);
}

void loadLocalDAPs(uint16_t unitID, uint8_t fgID, uint8_t fnID) {
    FunctionRows rows;
    if (!findRows(unitID, fgID, fnID, &rows)) {
        return;
    }
    uint8_t bytes[ACCESS_BLOCK * BYTES_PER_ENTRY];
    for (int first = 0; first < rows.count; first += ACCESS_BLOCK) {
        // The last block may be shorter: 25 rows are read as 0 to 10, 10 to 20 and 20 to 25.
        const int last = first + ACCESS_BLOCK < rows.count ? first + ACCESS_BLOCK : rows.count;
        const int count = getAccessLevelandActive(unitID, fgID, fnID, static_cast<uint16_t>(first),
                                                  static_cast<uint16_t>(last), bytes, sizeof bytes);
        // A failed block ends the reading of this function; what the earlier blocks brought stays
        // in the list.
        if (count < 0) {
            return;
        }
        // Taken per block and only after the bytes have been read, so other tasks can get at the
        // list in between.
        ListLock lock;
        parseFuncBytes(unitID, fgID, fnID, bytes, count);
    }
}

void reloadLocalFunctions() {
    for (int i = 0; i < activeVars.numFuncs; ++i) {
        const tDAP& f = activeVars.usedFunctions[i];
        // Functions of other units are skipped, as they are filled from the bytes those units
        // send.
        if (vmIsOwnUnit(f.UnitId)) {
            loadLocalDAPs(f.UnitId, f.FunctionGroup, f.FunctionNr);
        }
    }
}

bool allocateLists() {
    ListLock lock;
    if (activeVars.numVars <= 0 || activeVars.numAllVars <= 0) {
        return false;
    }
    activeVars.vars = static_cast<tDAP*>(malloc(sizeof(tDAP) * activeVars.numVars));
    activeVars.allVars = static_cast<tDAP*>(malloc(sizeof(tDAP) * activeVars.numAllVars));
    // Either both arrays exist or neither does. Freeing the null one is harmless, and the list
    // then counts as absent.
    if (activeVars.vars == nullptr || activeVars.allVars == nullptr) {
        free(activeVars.vars);
        free(activeVars.allVars);
        activeVars.vars = nullptr;
        activeVars.allVars = nullptr;
        return false;
    }
    fillAllOnes(activeVars.vars, activeVars.numVars);
    fillAllOnes(activeVars.allVars, activeVars.numAllVars);
    activeVars.offset = 0;
    activeVars.numActiveVars = 0;
    return true;
}

// Starts from nothing: the old arrays, timer and callback go, then local functions are read on the
// spot and other units are asked. A list without variables or memory ends here with no timer
// running.
void buildVarList() {
    removeVarList();
    if (!allocateLists()) {
        return;
    }
    // Created before the functions are read, because parseFuncBytes starts it.
    if (varListRefreshTimer == nullptr) {
        varListRefreshTimer = timerOps->create("tmrVRefr", ONE_SECOND_MS, 0, sendVarListDelayed);
    }
    for (int i = 0; i < activeVars.numFuncs; ++i) {
        const tDAP f = activeVars.usedFunctions[i];
        if (vmIsOwnUnit(f.UnitId)) {
            loadLocalDAPs(f.UnitId, f.FunctionGroup, f.FunctionNr);
            continue;
        }
        // One callback serves all functions of other units. It is registered before the first
        // request goes out, so that a quick answer is not lost.
        if (activeVars.funcDataCb < 0) {
            const int slot = registerFuncDataMsgCB(prCallback);
            activeVars.funcDataCb = static_cast<int8_t>(slot >= 0 ? slot : -1);
        }
        (void)getFunctionProperties(f.UnitId, f.FunctionGroup, f.FunctionNr, PROPERTY_REQUEST);
    }
    // Started here as well, so that the timer runs even when no function has delivered anything
    // yet.
    startTimer(varListRefreshTimer);
}

void functionBytes(hlCommand* cmd) {
    {
        ListLock lock;
        // For this command the low byte of dgID carries the number of entries.
        parseFuncBytes(cmd->unitID, cmd->fgID, cmd->fnID, cmd->data, cmd->dgID & 0xFF);
    }
    // The bytes came with the command and are released whether or not the list took them.
    free(cmd->data);
    cmd->data = nullptr;
}

} // namespace

void processCommand(hlCommand* cmd) {
    switch (cmd->command) {
    case VMH_CMD_ADD_HOTLINK:
    case VMH_CMD_REM_HOTLINK:
        setHotlink({cmd->unitID, cmd->fgID, cmd->fnID, cmd->ID},
                   cmd->command == VMH_CMD_ADD_HOTLINK);
        break;
    case VMH_CMD_ADD_DG_HOTLINKS:
    case VMH_CMD_REM_DG_HOTLINKS:
        displayGroupHelper(cmd, cmd->command == VMH_CMD_ADD_DG_HOTLINKS);
        break;
    case VMH_CMD_ADD_FRAME_HOTLINKS:
    case VMH_CMD_REM_FRAME_HOTLINKS:
        frameHelper(cmd->ID, cmd->command == VMH_CMD_ADD_FRAME_HOTLINKS);
        break;
    case VMH_CMD_USER_ACTION:
        restartLogout();
        break;
    case VMH_CMD_INIT_VAR_LIST:
        initVarList(cmd);
        free(cmd->data); // the source's copy (vmh_initVarList)
        break;
    case VMH_CMD_REMOVE_VAR_LIST:
        removeVarList();
        break;
    case VMH_CMD_FUNCTION_BYTES:
        functionBytes(cmd);
        break;
    case VMH_CMD_BUILD_VAR_LIST:
        buildVarList();
        break;
    case VMH_CMD_RELOAD_VAR_LIST:
        reloadLocalFunctions();
        break;
    case VMH_CMD_LOGOUT_DELAY_CHANGED:
        setLogoutTimer();
        break;
    case VMH_CMD_LOGOUT_SECOND:
        countdownSecond();
        break;
    case VMH_CMD_LOGOUT_DELAY_EXPIRED:
        startCountdown();
        break;
    default:
        break;
    }
}

int vmhTask_numActiveVars(void) {
    ListLock lock;
    // -1 tells "no list" apart from 0, a list in which nothing is visible so far.
    return activeVars.vars != nullptr ? activeVars.numActiveVars : -1;
}

void vmhTask_varElement(int pos, tDAP* dst) {
    if (dst == nullptr) {
        return;
    }
    ListLock lock;
    *dst = (activeVars.vars != nullptr && pos >= 0 && pos < activeVars.numActiveVars)
               ? activeVars.vars[pos]
               : allOnes;
}

void logoutTimer_min(xTimerHandle) { addCmd(VMH_CMD_LOGOUT_DELAY_EXPIRED); }
void logoutTimer_sec(xTimerHandle) { addCmd(VMH_CMD_LOGOUT_SECOND); }
void initVarListTimer(xTimerHandle) { addCmd(VMH_CMD_BUILD_VAR_LIST); }

// An entry count above 0 with a widget to tell ends in the ready message. Otherwise the local
// functions are read again, and parseFuncBytes starts the timer anew, so an empty list is tried
// about once a second until something becomes visible.
void sendVarListDelayed(xTimerHandle) {
    int32_t entries = 0;
    int32_t widget = -1;
    {
        ListLock lock;
        entries = activeVars.numActiveVars;
        widget = activeVars.widgetID;
    }
    if (entries > 0 && widget != -1) {
        sendWMMessageFromExtern(0, widget, VMH_MSG_VARLIST_READY, 0);
    } else {
        addCmd(VMH_CMD_RELOAD_VAR_LIST);
    }
}

// Runs on the writing task: only posts, the helper re-creates the timer.
void logoutTimerCallback(const tDAP* dap, uint8_t, void*) {
    if (dap != nullptr && dap->UnitId == 0 && dap->FunctionGroup == USER_GROUP &&
        dap->FunctionNr == USER_FUNCTION && dap->VariableId == USER_LOGOUT_DELAY_VAR) {
        addCmd(VMH_CMD_LOGOUT_DELAY_CHANGED);
    }
}

int vmHelper_init(void) {
    // The queue and the mutex are kept if they already exist, so a repeated call does not lose
    // queued commands.
    if (vmHelperCmds == nullptr) {
        vmHelperCmds = posixOs_queue_create(VMH_QUEUE_LENGTH, sizeof(hlCommand), 0);
    }
    if (sem == nullptr) {
        sem = posixOs_mutex_create(PLAIN_MUTEX);
    }
    if (vmHelperCmds == nullptr || sem == nullptr) {
        return -1;
    }
    // Comes after the queue exists, because the timer and the change callback registered next both
    // post to it.
    setLogoutTimer();
    (void)registerVarchangedCB(logoutTimerCallback);
    activeVars.funcDataCb = -1;
    return 0;
}

void vmHelperTask(void*) {
    vTaskDelay(START_DELAY_MS);
    vmHelperTaskHandle = posixOs_task_getCurrentTaskHandle();
    if (vmHelper_init() != 0) {
        return;
    }
    hlCommand cmd;
    for (;;) {
        // Waits without a time limit; commands are handled one after the other, so a slow one
        // holds up those behind it.
        if (posixOs_queue_receive(vmHelperCmds, &cmd, portMAX_DELAY, 0) == 1) {
            processCommand(&cmd);
        }
    }
}

#ifdef QOR_TEST_BUILD
// Null puts the operating system's timers back.
void vmHelper_setTimerOps(const vmhTimerOps* ops) { timerOps = ops != nullptr ? ops : &osTimerOps; }

void vmHelperTask_testReset(void) {
    // Runs before the state is overwritten, since it frees the arrays and gives back the callback
    // slot; the functions, which it leaves, are freed next.
    removeVarList();
    free(activeVars.usedFunctions);
    activeVars = sActiveVarList{};
    deleteTimer(&logoutMinTimer);
    deleteTimer(&logoutSecTimer);
    deleteTimer(&varListTimer);
    deleteTimer(&varListRefreshTimer);
    posixOs_queue_delete(vmHelperCmds);
    vmHelperCmds = nullptr;
    vmHelperTaskHandle = nullptr;
    vmhQueueOverflow.store(0);
}
#endif
