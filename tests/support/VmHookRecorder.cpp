/*
 * Leads the variable manager's hook calls to one recorder object. The hooks are plain functions,
 * so they find it through a file-level pointer, which the constructor sets before it installs
 * them; the destructor puts the default hooks back before it clears the pointer. Some fakes write
 * their arguments to the log as one line of text, while the others log nothing and return what the
 * test has put into the public fields.
 */
#include "VmHookRecorder.h"

#include <algorithm>
#include <cstring>

namespace {

VmHookRecorder* g_recorder = nullptr;

std::string dapText(uint16_t u, uint8_t g, uint8_t f, uint16_t v) {
    return std::to_string(u) + "/" + std::to_string(g) + "/" + std::to_string(f) + "/" +
           std::to_string(v);
}

// Without a recorder the entry is dropped, so a callback that is still registered after the
// recorder's end has no effect.
void record(const std::string& entry) {
    if (g_recorder != nullptr) {
        g_recorder->log(entry);
    }
}

std::string tag(const void* sender) {
    return g_recorder != nullptr ? g_recorder->senderTag(sender) : "?";
}

// The answering fakes use g_recorder directly, since the hooks point to them only while a recorder
// exists.
uint8_t fakeBlocked(uint8_t, uint8_t, uint16_t) { return g_recorder->blockedAnswer; }

uint8_t fakeInSnapshot(uint16_t unitId) { return g_recorder->connectedUnits.count(unitId); }

int fakeSnapshot(uint16_t* ids, int capacity) {
    if (!g_recorder->hasUnitList) {
        // -1 means that there is no list, which differs from 0 for an empty one.
        return -1;
    }
    // With five ids and a capacity of 3, the first three are copied and 3 is returned.
    int n = std::min<int>(capacity, static_cast<int>(g_recorder->unitList.size()));
    std::copy_n(g_recorder->unitList.begin(), n, ids);
    return n;
}

int fakePersist(uint8_t g, uint8_t f, uint16_t v, void* sender) {
    record("persist " + std::to_string(g) + "/" + std::to_string(f) + "/" + std::to_string(v) +
           " " + tag(sender));
    return 0;
}

// Logs only the first byte behind value, which must not be null.
void fakeAlarm(const tDAP* dap, const void* value, uint8_t changed, uint8_t useCB, void* sender) {
    record("alarm " + vmDapText(dap) + " " + std::to_string(*static_cast<const uint8_t*>(value)) +
           " " + std::to_string(changed) + " " + std::to_string(useCB) + " " + tag(sender));
}

// Writes to value only when the answer is 0; the default of 1 leaves the caller's buffer
// untouched. All of mirrorValue is copied, so a test must not make it longer than that buffer.
int8_t fakeMirrorGet(const tDAP*, void* value) {
    if (g_recorder->mirrorGetAnswer == 0) {
        memcpy(value, g_recorder->mirrorValue.data(), g_recorder->mirrorValue.size());
    }
    return g_recorder->mirrorGetAnswer;
}

int8_t fakeMirrorSet(const tDAP*, const void*, uint8_t) { return g_recorder->mirrorSetAnswer; }

int8_t fakeMirrorHotlink(const tDAP*) { return g_recorder->mirrorHotlinkAnswer; }

int8_t fakeMirrorSetLimit(const tDAP*, const void*) { return g_recorder->mirrorPropertyAnswer; }

int8_t fakeMirrorSetByte(const tDAP*, int8_t) { return g_recorder->mirrorPropertyAnswer; }

void fakeResetVariables(uint16_t unitId, void* sender) {
    record("reset " + std::to_string(unitId) + " " + tag(sender));
}

} // namespace

std::string vmDapText(const tDAP* dap) {
    return dapText(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId);
}

VmHookRecorder::VmHookRecorder() {
    g_recorder = this;
    g_vmHooks.isFunctionBlocked = fakeBlocked;
    g_vmHooks.unitInSnapshot = fakeInSnapshot;
    g_vmHooks.unitListSnapshot = fakeSnapshot;
    g_vmHooks.persistenceStoreValue = fakePersist;
    g_vmHooks.alarmWritten = fakeAlarm;
    g_vmHooks.mirror.getValue = fakeMirrorGet;
    g_vmHooks.mirror.setValue = fakeMirrorSet;
    g_vmHooks.mirror.addHotlink = fakeMirrorHotlink;
    // Both limit setters share one fake, and the active property takes its answer from the same
    // field, so a test cannot make just one of the three fail.
    g_vmHooks.mirror.setMinProp = fakeMirrorSetLimit;
    g_vmHooks.mirror.setMaxProp = fakeMirrorSetLimit;
    g_vmHooks.mirror.setActiveProp = fakeMirrorSetByte;
    g_vmHooks.mirror.resetVariables = fakeResetVariables;
}

VmHookRecorder::~VmHookRecorder() {
    g_vmHooks = vmHooks_defaults();
    g_recorder = nullptr;
}

VmHookRecorder* VmHookRecorder::current() { return g_recorder; }

void VmHookRecorder::nameSender(const void* sender, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_senders[sender] = name;
}

// A null sender gives "null" and an unnamed one "?", so a test can tell a missing sender from an
// unexpected one. The lock is released on return, before the caller's log call takes it again.
std::string VmHookRecorder::senderTag(const void* sender) const {
    if (sender == nullptr) {
        return "null";
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_senders.find(sender);
    return it != m_senders.end() ? it->second : "?";
}

void VmHookRecorder::valueCallback(const tDAP* dap, uint8_t addInfo, void* sender) {
    record("value " + vmDapText(dap) + " " + std::to_string(addInfo) + " " + tag(sender));
}

void VmHookRecorder::propertyCallback(const tDAP* dap, uint8_t addInfo, void* sender) {
    record("property " + vmDapText(dap) + " " + std::to_string(addInfo) + " " + tag(sender));
}

void VmHookRecorder::hotlinkCallback(const tDAP* dap, uint8_t addInfo, void* sender) {
    record("hotlink " + vmDapText(dap) + " " + std::to_string(addInfo) + " " + tag(sender));
}

void VmHookRecorder::unitCallback(uint16_t unitId, uint8_t status, void* sender) {
    record("unit " + std::to_string(unitId) + " " + std::to_string(status) + " " + tag(sender));
}

void VmHookRecorder::log(const std::string& entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.push_back(entry);
}

std::vector<std::string> VmHookRecorder::entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

std::vector<std::string> VmHookRecorder::entries(const std::string& prefix) const {
    std::vector<std::string> matching;
    // entries() hands over a copy made under the lock. Holding m_mutex here as well would
    // deadlock, as std::mutex is not recursive.
    for (const std::string& entry : entries()) {
        // Matches at position 0 only. The prefix "unit 1" also finds "unit 12 ...", so end it with
        // a space to mean one unit.
        if (entry.rfind(prefix, 0) == 0) {
            matching.push_back(entry);
        }
    }
    return matching;
}

void VmHookRecorder::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}
