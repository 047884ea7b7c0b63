// The user management's whitelists: which users may change a function's
// variables, kept per function in the entries of group 252.

#include "umShared.h"

#include "VMUnitList.h"
#include "vmDefLookup.h"
#include "vmFunctionStatus.h"
#include "vmProperties.h"

#include <algorithm>

namespace umshared {

// The slot is set before the reads, and the chain stops at the first read that fails. After false
// the target fields may therefore be only partly filled, and callers skip the entry.
bool readEntryTarget(uint8_t slot, WhitelistEntry* entry) {
    entry->slot = slot;
    return readLocal(UM_FG_WHITELIST, slot, UM_WL_VAR_UNIT, &entry->unit) &&
           readLocal(UM_FG_WHITELIST, slot, UM_WL_VAR_FG, &entry->fg) &&
           readLocal(UM_FG_WHITELIST, slot, UM_WL_VAR_FUN, &entry->fun);
}

// An entry is in use when not all of unit, group and function are wildcards.
bool isUserfunctionActive(const WhitelistEntry& entry) {
    return !(entry.unit == UM_ANY_UNIT && entry.fg == UM_ANY_FG && entry.fun == UM_ANY_FUN);
}

// Each field matches on its own, so an entry with a concrete unit and group but UM_ANY_FUN covers
// every function of that group.
static bool entryMatches(const WhitelistEntry& entry, uint16_t unit, uint8_t fg, uint8_t fun) {
    return (entry.unit == unit || entry.unit == UM_ANY_UNIT) &&
           (entry.fg == fg || entry.fg == UM_ANY_FG) &&
           (entry.fun == fun || entry.fun == UM_ANY_FUN);
}

// The text id of a function's name; false when the function is not defined.
bool functionNameId(uint16_t unit, uint8_t fg, uint8_t fun, uint16_t* nameId) {
    // Functions are defined in one of two tables, and usesLocalRows picks which one to search.
    // *nameId is left untouched when the lookup fails, so callers must test the result first.
    if (usesLocalRows(unit)) {
        const FunctionGroupCfg* function = getFunctionGroupCfg(unit, fg, fun);
        if (function != nullptr) {
            *nameId = function->FunctionNameId;
        }
        return function != nullptr;
    }
    const FunctionGroupCfgExtern* function = getFunctionGroupCfgExtern(unit, fg, fun);
    if (function != nullptr) {
        *nameId = function->FunctionNameId;
    }
    return function != nullptr;
}

// A function of an own unit keeps its whitelist in its own variable, while for other units it is
// looked up in the entries of group 252. *whitelist is written only when the lookup succeeds.
bool getWhitelistVariable(uint16_t unit, uint8_t fg, uint8_t fun, tWhitelist* whitelist) {
    if (vmIsOwnUnit(unit)) {
        return readLocal(fg, fun, UM_VAR_LOCAL_WHITELIST, whitelist);
    }
    bool found = false;
    walkList(UM_LIST_WHITELIST, kActiveEntries, [&](const ListEntry& listEntry) {
        WhitelistEntry entry{};
        tWhitelist value = 0;
        // Entries that are unreadable, unused or for another target are passed over. The first
        // match in list order ends the walk, so a wildcard entry that comes before an exact one
        // decides the result.
        if (!readEntryTarget(listEntry.fun, &entry) ||
            !readLocal(UM_FG_WHITELIST, listEntry.fun, UM_WL_VAR_WHITELIST, &value) ||
            !isUserfunctionActive(entry) || !entryMatches(entry, unit, fg, fun)) {
            return true;
        }
        *whitelist = value;
        found = true;
        return false;
    });
    return found;
}

// Turns a free entry into one for the given target. The writes are chained, so the entry is marked
// present only after target, name and whitelist have all been stored.
static bool fillWhitelistSlot(uint8_t slot, uint16_t unit, uint8_t fg, uint8_t fun,
                              tWhitelist whitelist) {
    void* sender = taskSender();
    bool written = writeLocal(UM_FG_WHITELIST, slot, UM_WL_VAR_UNIT, unit, sender) &&
                   writeLocal(UM_FG_WHITELIST, slot, UM_WL_VAR_FG, fg, sender) &&
                   writeLocal(UM_FG_WHITELIST, slot, UM_WL_VAR_FUN, fun, sender);
    uint16_t nameId = 0;
    // A function without a definition has no name id. That is no failure: the entry is still
    // filled, just without writing the name.
    if (written && functionNameId(unit, fg, fun, &nameId)) {
        written = writeLocal(UM_FG_WHITELIST, slot, UM_WL_VAR_NAME, nameId, sender);
    }
    written = written && writeLocal(UM_FG_WHITELIST, slot, UM_WL_VAR_WHITELIST, whitelist, sender);
    if (written) {
        (void)setFunctionInfo(UM_FG_WHITELIST, slot, 1);
    }
    return written;
}

// Stores the whitelist of a function of another unit in its entry, or in a
// free entry when it has none. False for local functions and user functions.
bool setWhitelistVariable(uint16_t unit, uint8_t fg, uint8_t fun, tWhitelist whitelist,
                          bool overwrite) {
    if (vmIsOwnUnit(unit) || fg == UM_FG_USERS) {
        return false;
    }
    bool haveFree = false;
    bool exact = false;
    bool stored = false;
    uint8_t freeSlot = 0;
    // Walks the valid entries rather than the active ones, because free entries must be seen too.
    // The walk goes on after a free entry is found, since an exact entry may still follow and a
    // second one for the same target must not be made.
    walkList(UM_LIST_WHITELIST, kValidEntries, [&](const ListEntry& listEntry) {
        WhitelistEntry entry{};
        if (!readEntryTarget(listEntry.fun, &entry)) {
            return true;
        }
        if (!isUserfunctionActive(entry)) {
            if (!haveFree) {
                haveFree = true;
                freeSlot = entry.slot;
            }
            return true;
        }
        // Unlike entryMatches this compares exactly, so storing for one function never changes a
        // wildcard entry that also covers it.
        if (entry.unit != unit || entry.fg != fg || entry.fun != fun) {
            return true;
        }
        exact = true;
        // With overwrite false an existing entry keeps its value and the result is false, which
        // addWhitelistUnit ignores.
        stored = overwrite && writeLocal(UM_FG_WHITELIST, entry.slot, UM_WL_VAR_WHITELIST,
                                         whitelist, taskSender());
        return false;
    });
    if (exact) {
        return stored;
    }
    return haveFree && fillWhitelistSlot(freeSlot, unit, fg, fun, whitelist);
}

static void callWhitelistCallbacks(vm_tUserId userId) {
    // The list is copied under the lock and called after its release. A callback may then register
    // another one without blocking on the mutex, which is not recursive.
    std::vector<tUMcallback> callbacks;
    {
        std::lock_guard<std::mutex> lock(state().callbacksLock);
        callbacks = state().callbacks;
    }
    for (tUMcallback cb : callbacks) {
        cb(userId);
    }
}

// Reads the whole whitelist, changes one user's bit, stores it and then tells the registered
// callbacks. A function without a whitelist gives false, and no callback runs.
bool setWhitelistUser(vm_tUserId userId, uint16_t unit, uint8_t fg, uint8_t fun, bool enable) {
    tWhitelist whitelist = 0;
    if (userId > UM_MAX_WHITELIST_USER || !getWhitelistVariable(unit, fg, fun, &whitelist)) {
        return false;
    }
    // The user id was checked above, before it is used as a shift count. For user 3 the bit is 8:
    // enabling turns whitelist 1 into 9, and disabling turns 9 back into 1.
    const tWhitelist bit = tWhitelist{1} << userId;
    whitelist = enable ? (whitelist | bit) : (whitelist & ~bit);
    // The whitelist of an own unit is written here. The setWhitelistVariable call that follows
    // refuses own units, so its result is ignored.
    if (vmIsOwnUnit(unit) &&
        !writeLocal(fg, fun, UM_VAR_LOCAL_WHITELIST, whitelist, taskSender())) {
        return false;
    }
    (void)setWhitelistVariable(unit, fg, fun, whitelist, true);
    callWhitelistCallbacks(userId);
    return true;
}

static const strUserfunction* defaultUserfunction(unsigned devtype, uint8_t fg, uint8_t fun) {
    const State& s = state();
    for (uint8_t i = 0; i < s.numDefaultUserfunctions; ++i) {
        const strUserfunction& row = s.defaultUserfunctions[i];
        if (row.devtype == devtype && row.fg == fg && row.fun == fun) {
            return &row;
        }
    }
    return nullptr;
}

// Gives the user, on every whitelist entry of the unit, the bit that the
// default entry of the unit's device type has.
static void resetWhitelistUserForUnit(vm_tUserId userId, uint16_t unit) {
    const unsigned devtype = getDeviceType(unit);
    std::vector<WhitelistEntry> entries;
    // The entries are collected first and changed after the walk, because setWhitelistUser walks
    // the same list again and writes to it.
    walkList(UM_LIST_WHITELIST, kActiveEntries, [&](const ListEntry& listEntry) {
        WhitelistEntry entry{};
        if (readEntryTarget(listEntry.fun, &entry) && entry.unit == unit) {
            entries.push_back(entry);
        }
        return true;
    });
    for (const WhitelistEntry& entry : entries) {
        const strUserfunction* row = defaultUserfunction(devtype, entry.fg, entry.fun);
        // Entries without a default row keep the user's bit as it is. With a row whose wl is 5
        // (binary 101), user 2 is enabled and user 1 disabled.
        if (row != nullptr && userId <= UM_MAX_WHITELIST_USER) {
            (void)setWhitelistUser(userId, unit, entry.fg, entry.fun,
                                   ((row->wl >> userId) & 1u) != 0);
        }
    }
}

void resetWhitelistUserForEveryUnit(vm_tUserId userId) {
    for (uint16_t i = 0; i + 1 < UnitConfigArrayEntries; ++i) {
        resetWhitelistUserForUnit(userId, UnitConfigArray[i].unitId);
    }
}

// Gives a unit the default whitelist entries of its device type (existing
// entries are kept).
void addWhitelistUnit(uint16_t unit) {
    const unsigned devtype = getDeviceType(unit);
    const State& s = state();
    for (uint8_t i = 0; i < s.numDefaultUserfunctions; ++i) {
        const strUserfunction& row = s.defaultUserfunctions[i];
        if (row.devtype == devtype) {
            (void)setWhitelistVariable(unit, row.fg, row.fun, row.wl, false);
        }
    }
}

} // namespace umshared
