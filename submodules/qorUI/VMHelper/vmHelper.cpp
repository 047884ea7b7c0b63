/*
 * Hands variable manager updates to the callbacks that registered for them and holds the user
 * level that decides whether a value may be shown. An update enters at vmh_processVMUpdate, goes
 * to the managed callbacks first and then to the matching entries of the registry. Registrations
 * are counted per callback and argument, so each one needs its own release. The registry and its
 * depth counter have no lock and belong to one task, while the permission is atomic. The functions
 * with an entry in vmHelperEntries are called through that table, so their targets can be
 * exchanged.
 */
#include "vmHelper.h"

#include "hotlinkHelper.h"
#include "vmHelperTask.h"
#include "vmHelperTask_extern.h"
#include "vmProperties.h"
#include "vmTypes.h"
#include "vmcontext.h"

#include <cstdlib>
#include <list>

vm_tContext uiContext = nullptr;
std::atomic<uint8_t> vmh_currentPermission{0};

namespace {

// Bits of an entry's type byte besides the kind.
constexpr uint8_t CB_RUNNING = 0x40;
// Shares the type byte with the kind, so a kind has to be masked with CB_KIND_MASK before it is
// compared.
constexpr uint8_t CB_REMOVE = 0x80;
constexpr uint8_t CB_KIND_MASK = 0x3F;
// Indexes of the registry: 1..254; 0 is the refusal.
constexpr uint8_t LAST_INDEX = 254;
// One entry per index; this limit also guarantees that the search for a free index ends.
constexpr size_t MAX_ENTRIES = LAST_INDEX;
// User levels the UI grants.
constexpr uint8_t NUM_USER_LEVELS = 8;

struct sVarCallbackList {
    // Number of registrations not yet released; the entry goes when it reaches 0.
    uint8_t usage;
    uint8_t index;
    uint8_t type;
    cbUnion cb;
    void* argument;
};

// The registry (UI task only). Entries stay in place while a dispatch walks
// the list: removals during a dispatch only mark the entry, and the marked
// entries go when the outermost dispatch ends.
std::list<sVarCallbackList> registry;
// Number of dispatches now running, above 1 when a callback starts a dispatch itself.
uint8_t callbackDepth = 0;

bool sameCallback(const cbUnion& a, const cbUnion& b) {
    // Both members of the union are function pointers, so comparing through one of them serves the
    // unit callbacks too.
    return reinterpret_cast<void*>(a.varCb) == reinterpret_cast<void*>(b.varCb);
}

bool indexTaken(uint8_t index) {
    for (const sVarCallbackList& e : registry) {
        if (e.index == index) {
            return true;
        }
    }
    return false;
}

uint8_t nextIndex(uint8_t index) {
    // Runs 1..254 and starts over at 1, leaving out 0, which means refusal.
    return index >= LAST_INDEX ? 1 : static_cast<uint8_t>(index + 1);
}

void purgeRemoved() {
    registry.remove_if([](const sVarCallbackList& e) { return (e.type & CB_REMOVE) != 0; });
}

void callCb(sVarCallbackList& e, tDAP* dap, int status, const updateCommand* cmd) {
    // Checked right before the call, because a callback called earlier in the same dispatch may
    // have removed this entry.
    if ((e.type & CB_REMOVE) != 0) {
        return;
    }
    e.type |= CB_RUNNING;
    if ((e.type & CB_KIND_MASK) == VMH_CB_UNIT) {
        e.cb.unitCb(cmd->arguments.unit.unitID, cmd->arguments.unit.status, e.argument);
    } else {
        e.cb.varCb(dap, status, e.argument);
    }
    e.type &= static_cast<uint8_t>(~CB_RUNNING);
}

bool wantsUpdate(uint8_t kind, uint8_t updateType) {
    switch (updateType) {
    case UPDATE_VALUE:
        return kind == VMH_CB_VALUE;
    case UPDATE_PROPERTY:
        // A value callback hears of property changes as well, since a change of Active or of an
        // access level can alter what it may show.
        return kind == VMH_CB_VALUE || kind == VMH_CB_PROPERTY;
    case UPDATE_UNIT:
        return kind == VMH_CB_UNIT;
    default:
        return false;
    }
}

int currentPermission(void) { return vmh_currentPermission.load(); }

} // namespace

int vmh_hasPermission(uint8_t active, uint8_t accesslevel) {
    // At permission 3 an active variable with access level 3 may be shown, one with level 4 may
    // not.
    return (active != 0 && vmh_currentPermission.load() >= accesslevel) ? 1 : 0;
}

namespace {

void updatePermissions(const tDAP* dap) {
    // Called with the addresses of other variables too, so anything but the user level is dropped
    // here.
    if (dap == nullptr || dap->UnitId != 0 || dap->FunctionGroup != USER_GROUP ||
        dap->FunctionNr != USER_FUNCTION || dap->VariableId != USER_LEVEL_VAR) {
        return;
    }
    uint8_t level = 0;
    if (getVMValueSized(0, USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR, &level, sizeof level) != 0 ||
        level >= NUM_USER_LEVELS) {
        return;
    }
    (void)vm_setGUIUserLevel(uiContext, level);
    // Stored before the steps below: userAction reads this value and posts nothing while it is 0.
    const uint8_t before = vmh_currentPermission.exchange(level);
    if (before != level) {
        vmh_recheckManagedCallbacks();
    }
    if (level > 0) {
        // Goes through the table, so a replaced userAction entry sees this call as well.
        vmh_userAction();
    }
}

void userAction(void) {
    if (vmh_currentPermission.load() > 0) {
        vmh_queueHelper(VMH_CMD_USER_ACTION, 0, 0, 0, 0, 0, nullptr);
    }
}

uint8_t registerVMCb(uint8_t type, cbUnion cb, void* argument) {
    if (cb.varCb == nullptr) {
        return 0;
    }
    for (sVarCallbackList& e : registry) {
        // The kind is not part of the match: a pair registered again keeps the kind of its first
        // registration. A marked entry does not match, so a pair removed and registered within one
        // dispatch gets a new entry.
        if ((e.type & CB_REMOVE) == 0 && sameCallback(e.cb, cb) && e.argument == argument) {
            e.usage++;
            return e.index;
        }
    }
    // Marked entries count too, as they hold their index until they are purged.
    if (registry.size() >= MAX_ENTRIES) {
        return 0;
    }
    // The search starts after the index given last, so a released index is not handed out again at
    // once. If the last entry has 254 and 1 and 2 are taken, the new one gets 3.
    uint8_t index = registry.empty() ? 1 : nextIndex(registry.back().index);
    while (indexTaken(index)) {
        index = nextIndex(index);
    }
    // The list keeps its iterators valid on insertion, so registering from inside a callback is
    // possible; the new entry is then reached by the dispatch under way.
    registry.push_back({1, index, static_cast<uint8_t>(type & CB_KIND_MASK), cb, argument});
    return index;
}

} // namespace

uint8_t vmh_registerVMCb(uint8_t type, cbUnion cb) { return vmh_registerVMCbEx(type, cb, nullptr); }

namespace {

void unregisterVMCb(uint8_t callbackID) {
    if (callbackID == 0) {
        return;
    }
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (it->index != callbackID || (it->type & CB_REMOVE) != 0) {
            continue;
        }
        if (--it->usage > 0) {
            return;
        }
        if (callbackDepth > 0) {
            // Erasing now could pull the element out from under the loop that is calling it.
            it->type |= CB_REMOVE;
        } else {
            registry.erase(it);
        }
        return;
    }
}

} // namespace

void vmh_processAllInCallbacks(tDAP* dap, int status, updateCommand* cmd) {
    if (cmd == nullptr) {
        return;
    }
    ++callbackDepth;
    for (sVarCallbackList& e : registry) {
        if (e.cb.varCb != nullptr && wantsUpdate(e.type & CB_KIND_MASK, cmd->commandType)) {
            callCb(e, dap, status, cmd);
        }
    }
    // An inner dispatch must not purge, because the outer loop may be standing on a marked entry.
    if (--callbackDepth == 0) {
        purgeRemoved();
    }
}

namespace {

void processVMUpdate(updateCommand* cmd) {
    if (cmd == nullptr) {
        return;
    }
    if (cmd->commandType == UPDATE_UNIT) {
        // Unit updates carry no address, so the permission check is skipped and the callbacks read
        // the unit from the command.
        vmh_processAllInCallbacks(nullptr, 1, cmd);
        return;
    }
    if (cmd->commandType != UPDATE_VALUE && cmd->commandType != UPDATE_PROPERTY) {
        return;
    }
    // Callbacks get a pointer to this copy, which lives until the dispatch returns.
    tDAP dap = cmd->arguments.dap;
    DataInfo info{};
    if (getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                  &info) != 0) {
        return;
    }
    // The permission is read after the managed callbacks have run, so the status below reflects a
    // level they may have changed.
    vmh_managedCallback(cmd->commandType, &dap, &info);
    const int status =
        (info.Active != 0 && info.AccessLevelRead <= vmh_currentPermission.load()) ? 1 : 0;
    vmh_processAllInCallbacks(&dap, status, cmd);
}

} // namespace

void* vmh_allocForType(VariableType type) { return allocForType(type); }

void* vmh_allocForTypeAndProp(VariableType type, uint8_t prop) {
    return allocForTypeAndProp(type, prop);
}

bool vmh_readAsDint(const tDAP* dap, int32_t* out) {
    const VariableType type =
        getVMVariableType(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId);
    if (type == VMT_NOTYPE) {
        return false;
    }
    // The buffer has the size of the variable's own type, since the read writes that many bytes;
    // the conversion to 32 bits comes afterwards.
    void* value = allocForType(type);
    if (value == nullptr) {
        return false;
    }
    const bool ok = getVMValueDAP(dap, value) == 0 &&
                    setValueFromValuePtr(out, VMT_DINT, 1, value, type, 1) == 0;
    free(value);
    return ok;
}

#ifdef QOR_TEST_BUILD
void vmHelper_testReset(void) {
    registry.clear();
    callbackDepth = 0;
    vmh_currentPermission.store(0);
}

int vmHelper_testRegistrationsHeld(void) {
    int held = 0;
    for (const sVarCallbackList& e : registry) {
        if ((e.type & CB_REMOVE) == 0) {
            held += e.usage;
        }
    }
    return held;
}
#endif

namespace {

constexpr sVmHelperEntries HELPER_ENTRIES = {currentPermission, updatePermissions, userAction,
                                             registerVMCb,      unregisterVMCb,    processVMUpdate};

} // namespace

// Initialized from a constant, so the table is filled before any constructor of a global object
// runs.
sVmHelperEntries vmHelperEntries = HELPER_ENTRIES;

const sVmHelperEntries& vmh_defaultEntries(void) { return HELPER_ENTRIES; }

int vmh_getCurrentPermission(void) { return vmHelperEntries.getCurrentPermission(); }

void vmh_updatePermissions(const tDAP* dap) { vmHelperEntries.updatePermissions(dap); }

void vmh_userAction(void) { vmHelperEntries.userAction(); }

uint8_t vmh_registerVMCbEx(uint8_t type, cbUnion cb, void* argument) {
    return vmHelperEntries.registerVMCbEx(type, cb, argument);
}

void vmh_unregisterVMCb(uint8_t callbackID) { vmHelperEntries.unregisterVMCb(callbackID); }

void vmh_processVMUpdate(updateCommand* cmd) { vmHelperEntries.processVMUpdate(cmd); }
