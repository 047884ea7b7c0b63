// The C interface of the VM, its links: hotlinks, the registration of the
// change callbacks, remote units and dynamic functions (declared in
// vmInterface.h).
#include "VMLock.h"
#include "VMUnit.h"
#include "VMUnitList.h"
#include "vmAccess.h"
#include "vmDefLookup.h"
#include "vmDynamicStore.h"
#include "vmFunctionStatus.h"
#include "vmHooks.h"
#include "vmInterface.h"

namespace {

// varChanged of a value notification.
constexpr uint8_t VALUE_FIRST_REPORT = 0;
// Mirror answers.
constexpr int8_t HOTLINK_VALUE_PRESENT = 2;
// Ids in a unit-list snapshot, and the id of a free place.
constexpr int UNIT_LIST_CAPACITY = 128;
constexpr uint16_t NO_UNIT = 0xFFFF;

// The group and the function exist (local or external rows).
bool functionKnown(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    // The group is tested first, so a function row without its group still counts as unknown.
    if (getDeviceCfg(unitId, functionGroup) == nullptr) {
        return false;
    }
    return getFunctionGroupCfg(unitId, functionGroup, functionNr) != nullptr ||
           getFunctionGroupCfgExtern(unitId, functionGroup, functionNr) != nullptr;
}

// A flag on either row is enough: a group marked dynamic makes its functions dynamic whatever
// their own row says, and a missing row counts as not dynamic. The unit is not checked for being
// external, so callers must rule that out first.
bool isDynamicLocal(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    return (group != nullptr && group->isDynamicFunctionGroup) ||
           (function != nullptr && function->isDynamicFunction);
}

// Template of the four registration functions: the write side is taken
// around the registry call; a callback (its thread holds the read side)
// would wait for itself and is refused.
template <typename Op> int8_t underWriteSide(Op op) {
    // This test has to come before the lock, and it also comes before the g_vm test, so a callback
    // gets -3 even when there is no VM.
    if (isMutexReadHeld(VM_RW_NOTIFY)) {
        return -3;
    }
    if (g_vm == nullptr) {
        return -1;
    }
    // The unlock is a plain call and not a guard object, so op must return normally; leaving it
    // any other way would keep the write side held.
    lockMutexWrite(VM_RW_NOTIFY);
    int8_t result = op(*g_vm);
    unlockMutexWrite(VM_RW_NOTIFY);
    return result;
}

} // namespace

// Passing 1 asks for the present value to be reported, but does not repeat the hotlink notice for
// a hotlink the mirror already has.
int8_t addHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* sender) {
    return addHotlink_CB(unitId, functionGroup, functionNr, variableId, sender, 1);
}

// Passing 0 silences the value report for local variables only. For an external unit the value
// still goes out when the mirror answers that it is present.
int8_t addHotlink_NOCB(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, void* sender) {
    return addHotlink_CB(unitId, functionGroup, functionNr, variableId, sender, 0);
}

// Takes one of three paths: external units are counted by the mirror, local dynamic functions by
// its VM variant, and static local variables not at all. An unknown group or function answers 1
// before any of them, with no notification.
int8_t addHotlink_CB(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, void* sender, uint8_t checkCB) {
    if (!functionKnown(unitId, functionGroup, functionNr)) {
        return 1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    int8_t result;
    if (vmIsExternal(unitId)) {
        {
            // The inner scope releases vmSem before the notifications below, so receivers do not
            // run under a lock taken here.
            VMLockGuard lock(vmSem);
            result = g_vmHooks.mirror.addHotlink(&dap);
        }
        // A checkCB above 1 forces the notice whatever the mirror answered. For example, an answer
        // of 1 with checkCB 2 is announced, while with checkCB 1 it is not.
        if (result == 0 || result == HOTLINK_VALUE_PRESENT || checkCB > 1) {
            vmNotifyHotlink(dap, 1, sender);
        }
        // The value follows the hotlink notice, so a receiver hears of the link before its first
        // value. checkCB plays no part here.
        if (result == HOTLINK_VALUE_PRESENT) {
            vmNotifyValue(dap, VALUE_FIRST_REPORT, sender);
        }
        return result;
    }
    if (isDynamicLocal(unitId, functionGroup, functionNr)) {
        {
            VMLockGuard lock(vmSem);
            result = g_vmHooks.mirror.addHotlinkVM(&dap);
        }
        // Local dynamic hotlinks are announced under unit 0, whatever id the caller used;
        // removeHotlink does the same, so both notices carry the same address.
        const tDAP local = vmMakeDap(0, functionGroup, functionNr, variableId);
        if (result == 0) {
            vmNotifyHotlink(local, 1, sender);
        }
        // Any non-zero checkCB reports the value, even if the mirror did not answer 0; the address
        // is then the caller's own and not the one with unit 0.
        if (checkCB) {
            vmNotifyValue(result == 0 ? local : dap, VALUE_FIRST_REPORT, sender);
        }
        return result;
    }
    // A static local variable needs no counting; a new follower only learns
    // the present value.
    result = getDataCfgHead(unitId, functionGroup, functionNr, variableId) != nullptr ? 2 : 1;
    // 2 means the variable has a configuration row and 1 that it has none, so an unknown variable
    // is never reported.
    if (checkCB && result == 2) {
        vmNotifyValue(dap, VALUE_FIRST_REPORT, sender);
    }
    return result;
}

// Counterpart of addHotlink_CB with the same three paths. The lock guards live inside the
// branches, so vmSem is free again before the notice at the end goes out.
int8_t removeHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, void* sender) {
    if (!functionKnown(unitId, functionGroup, functionNr)) {
        return 1;
    }
    tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    int8_t result;
    if (vmIsExternal(unitId)) {
        VMLockGuard lock(vmSem);
        result = g_vmHooks.mirror.removeHotlink(&dap);
    } else if (isDynamicLocal(unitId, functionGroup, functionNr)) {
        VMLockGuard lock(vmSem);
        result = g_vmHooks.mirror.removeHotlinkVM(&dap);
        // Changed only after the mirror has been asked, because the mirror needs the address under
        // which the hotlink was added.
        dap.UnitId = 0;
    } else {
        // Nothing was counted for a static local variable, so removal succeeds without a notice.
        return 0;
    }
    // Only an answer of 0 is announced; other answers go back to the caller unchanged and
    // receivers hear nothing.
    if (result != 0) {
        return result;
    }
    vmNotifyHotlink(dap, 0, sender);
    return 0;
}

uint8_t hasHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                   uint16_t variableId) {
    // Only the group is checked, unlike in the add and remove calls, so the function number may be
    // unknown here.
    if (getDeviceCfg(unitId, functionGroup) == nullptr) {
        return 0;
    }
    // Local variables count as linked without asking the mirror, which matches the static ones not
    // being counted at all.
    if (!vmIsExternal(unitId)) {
        return 1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    return g_vmHooks.mirror.hasHotlink(&dap);
}

void removeExternalUnits() { g_vmHooks.mirror.removeAllHotlinks(); }

// The mirror receives cb while vmSem is held, so a cb called directly from there runs under that
// lock and should be short.
void printHotlinks(void (*cb)(const tDAP* dap)) {
    VMLockGuard lock(vmSem);
    g_vmHooks.mirror.printHotlinks(cb);
}

// ---------------------------------------------------------------------------
// Callback registration
// ---------------------------------------------------------------------------

int8_t registerVarchangedCB(callback_DAP cb) {
    // Once the lock is taken, the answer is the VM's own; -1 and -3 can also come from
    // underWriteSide. The same holds for the other registration calls.
    return underWriteSide([cb](VM& vm) { return vm.registerVarchangedCB(cb); });
}

int8_t registerInfochangedCB(callback_DAP_INFO cb) {
    return underWriteSide([cb](VM& vm) { return vm.registerInfochangedCB(cb); });
}

int8_t registerHotlinkchangedCB(callback_HL cb) {
    return underWriteSide([cb](VM& vm) { return vm.registerHotlinkchangedCB(cb); });
}

int8_t registerUNITInfochangedCB(callback_UNIT cb) {
    return underWriteSide([cb](VM& vm) { return vm.registerUnitInfochangedCB(cb); });
}

int8_t deregisterVarchangedCB(uint8_t id) {
    // Taking the write side waits for notifications that hold the read side, so when this returns
    // none of them is still using the old registration.
    return underWriteSide([id](VM& vm) { return vm.deregisterVarchangedCB(id); });
}

int8_t deregisterInfochangedCB(uint8_t id) {
    return underWriteSide([id](VM& vm) { return vm.deregisterInfochangedCB(id); });
}

int8_t deregisterHotlinkchangedCB(uint8_t id) {
    return underWriteSide([id](VM& vm) { return vm.deregisterHotlinkchangedCB(id); });
}

int8_t deregisterUNITInfochangedCB(uint8_t id) {
    return underWriteSide([id](VM& vm) { return vm.deregisterUnitInfochangedCB(id); });
}

// ---------------------------------------------------------------------------
// Remote units
// ---------------------------------------------------------------------------

void setVMVarFlags(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                   uint8_t flags) {
    // Flags are kept by the mirror, so a call for a local unit is silently ignored and the caller
    // gets no sign of it.
    if (!vmIsExternal(unitId)) {
        return;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    g_vmHooks.mirror.setVarFlags(&dap, flags);
}

void clrVMVarFlags(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                   uint8_t flags) {
    if (!vmIsExternal(unitId)) {
        return;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    g_vmHooks.mirror.clrVarFlags(&dap, flags);
}

void connectVMUnit(uint16_t unitId, void* sender) { vmNotifyUnit(unitId, 1, sender); }

void deleteVMUnit(uint16_t unitId, void* sender) {
    // The notice goes out first, before the variables are reset and outside vmSem, and it is sent
    // even if there is no VM to reset.
    vmNotifyUnit(unitId, 0, sender);
    if (g_vm == nullptr) {
        return;
    }
    VMLockGuard lock(vmSem);
    g_vm->resetVariables(unitId, sender);
}

void clrVMBusArray() {
    uint16_t unitIds[UNIT_LIST_CAPACITY];
    // The loop works on a copy, so deleting units cannot shift the entries still to be visited.
    int count = g_vmHooks.unitListSnapshot(unitIds, UNIT_LIST_CAPACITY);
    // The reported count may be larger than the array. With 130 units it is cut to 128, and the
    // loop then covers indexes 1 to 127.
    if (count > UNIT_LIST_CAPACITY) {
        count = UNIT_LIST_CAPACITY;
    }
    // The first entry stays: the unit list starts with the panel itself.
    for (int i = 1; i < count; ++i) {
        // A free place is skipped and does not end the loop, since used places may follow it.
        if (unitIds[i] < NO_UNIT) {
            deleteVMUnit(unitIds[i], nullptr);
        }
    }
}

int8_t createDynamicFunctiongroup(uint16_t unitId, uint8_t functionGroup) {
    // Function and variable are 0 because the address only has to name the group. Only the mirror
    // uses it; the local store takes the plain ids.
    const tDAP dap = vmMakeDap(unitId, functionGroup, 0, 0);
    VMLockGuard lock(vmSem);
    return vmIsExternal(unitId) ? g_vmHooks.mirror.createDynamicFunctionGroup(&dap)
                                : createDynamicFunctionGroupVM(unitId, functionGroup);
}

int8_t deleteDynamicFunctiongroup(uint16_t unitId, uint8_t functionGroup) {
    const tDAP dap = vmMakeDap(unitId, functionGroup, 0, 0);
    VMLockGuard lock(vmSem);
    return vmIsExternal(unitId) ? g_vmHooks.mirror.deleteDynamicFunctionGroup(&dap)
                                : deleteDynamicFunctionGroupVM(unitId, functionGroup);
}

int8_t createDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, 0);
    // The lock covers both the choice of side and the change itself, and the chosen side's answer
    // is returned as it is, with no notification from here.
    VMLockGuard lock(vmSem);
    return vmIsExternal(unitId) ? g_vmHooks.mirror.createDynamicFunction(&dap)
                                : createDynamicFunctionVM(unitId, functionGroup, functionNr);
}

int8_t deleteDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, 0);
    VMLockGuard lock(vmSem);
    return vmIsExternal(unitId) ? g_vmHooks.mirror.deleteDynamicFunction(&dap)
                                : deleteDynamicFunctionVM(unitId, functionGroup, functionNr);
}

void dbgLog(const char*) {}

void outOfMem() {}
