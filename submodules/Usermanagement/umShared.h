#pragma once
// What the user management's files share: the task's state, the reads and
// writes of unit 0's variables, the list walks and the whitelists. Task
// internal.

#include "usermanagement.h"

#include "listTask.h"
#include "posixOs.h"
#include "umPassword.h"
#include "vmInterface.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace umshared {

// Element types of the list readers: every valid entry / active entries.
inline constexpr uint8_t kValidEntries = 1;
inline constexpr uint8_t kActiveEntries = 2;
// Bits of a whitelist.
inline constexpr unsigned kWhitelistBits = 32;

// The task's own writes carry its entry as sender, so its value callback
// ignores them.
inline void* taskSender() { return reinterpret_cast<void*>(&usermanagementTask); }

struct State {
    xQueueHandle queue = nullptr;
    xTimerHandle refreshTimer = nullptr;
    int8_t valueCallbackId = -1;
    int8_t unitCallbackId = -1;
    // Whitelist-change callbacks; appended by clients while the task may walk them.
    std::mutex callbacksLock;
    std::vector<tUMcallback> callbacks;
    // unit -> group -> function -> hotlinked for its whitelist (task only).
    std::map<uint16_t, std::map<uint8_t, std::map<uint8_t, bool>>> unitHotlinkMap;
    const strUserfunction* defaultUserfunctions = umDefaultUserfunctions;
    uint8_t numDefaultUserfunctions = umNumDefaultUserfunctions;
};

State& state();

template <typename T> bool readLocal(uint8_t fg, uint8_t fun, uint16_t var, T* value) {
    return getVMValueSized(0, fg, fun, var, value, sizeof(T)) == 0;
}

template <typename T>
bool writeLocal(uint8_t fg, uint8_t fun, uint16_t var, T value, void* sender) {
    return setVMValueSized(0, fg, fun, var, &value, sizeof(T), sender) == 0;
}

typedef char tText[UM_TEXT_SIZE];

inline bool readText(uint8_t fg, uint8_t fun, uint16_t var, tText text) {
    if (getVMValueSized(0, fg, fun, var, text, UM_TEXT_SIZE) != 0) {
        return false;
    }
    text[UM_TEXT_SIZE - 1] = '\0';
    return true;
}

inline bool writeText(uint8_t fg, uint8_t fun, uint16_t var, const char* text, void* sender) {
    tText value = {};
    strncpy(value, text, UM_TEXT_SIZE - 1);
    return setVMValueSized(0, fg, fun, var, value, UM_TEXT_SIZE, sender) == 0;
}

// Stores a fresh hash of the password, never the text itself.
inline bool writeHashedPassword(uint8_t fg, uint8_t fun, const char* password) {
    char hashed[UM_HASHED_SIZE];
    if (umPassword_hash(password, hashed, sizeof hashed) != 0) {
        return false;
    }
    return writeText(fg, fun, UM_VAR_PASSWORD, hashed, taskSender());
}

inline bool textsEqual(const char* a, const char* b) { return strncmp(a, b, UM_TEXT_SIZE) == 0; }

struct ListEntry {
    uint16_t unit;
    uint8_t fg;
    uint8_t fun;
};

// Calls visit for every readable entry of the type; visit returns false to stop.
template <typename Visit> void walkList(uint8_t listId, uint8_t type, Visit visit) {
    const int length = getListLength(listId, type);
    for (int i = 0; i < length; ++i) {
        ListEntry entry{};
        if (getListElementContent(listId, static_cast<uint16_t>(i), type, &entry.unit, &entry.fg,
                                  &entry.fun) != 0) {
            continue;
        }
        if (!visit(entry)) {
            return;
        }
    }
}

struct WhitelistEntry {
    uint8_t slot; // function number in group 252
    uint16_t unit;
    uint8_t fg;
    uint8_t fun;
};

// Whitelists (umWhitelist.cpp).
bool readEntryTarget(uint8_t slot, WhitelistEntry* entry);
// An entry is in use when not all of unit, group and function are wildcards.
bool isUserfunctionActive(const WhitelistEntry& entry);
// The text id of a function's name; false when the function is not defined.
bool functionNameId(uint16_t unit, uint8_t fg, uint8_t fun, uint16_t* nameId);
bool getWhitelistVariable(uint16_t unit, uint8_t fg, uint8_t fun, tWhitelist* whitelist);
// Stores the whitelist of a function of another unit in its entry, or in a
// free entry when it has none. False for local functions and user functions.
bool setWhitelistVariable(uint16_t unit, uint8_t fg, uint8_t fun, tWhitelist whitelist,
                          bool overwrite);
bool setWhitelistUser(vm_tUserId userId, uint16_t unit, uint8_t fg, uint8_t fun, bool enable);
void resetWhitelistUserForEveryUnit(vm_tUserId userId);
// Gives a unit the default whitelist entries of its device type (existing
// entries are kept).
void addWhitelistUnit(uint16_t unit);

} // namespace umshared
