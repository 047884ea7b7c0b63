// The mirror entries of the hook table: each forwards an address to g_vm
// (declared in VMUnit.h). The caller holds vmSem, except for
// removeAllHotlinks, which takes it itself and reports after releasing it.
#include <vector>

#include "VMLock.h"
#include "VMUnit.h"
#include "vmDefLookup.h"
#include "vmDynamicStore.h"

namespace {

// Adapts the methods of VM, which take an address as separate fields, to the plain function
// pointers of sVmMirrorHooks. Entries with a result mostly go through onVm, which supplies a
// fallback while g_vm is null; the void ones test g_vm themselves and then do nothing.
// vmMirrorHooks only collects the function addresses. As g_vm is read anew at each call, the table
// may be built before the object exists, and until then the mirror operations answer as if nothing
// were mirrored.
constexpr int8_t NOT_MIRRORED = 1;
// Hotlink reports: the variable is no longer followed.
constexpr uint8_t HOTLINK_REMOVED = 0;

namespace entry {

// Callers name Result explicitly, because a fallback such as 0 or nullptr would otherwise be
// deduced as int or nullptr_t instead of the hook's return type. Without an object the call is not
// run, so output arguments stay untouched.
template <typename Result, typename Call> Result onVm(Result missing, Call call) {
    return g_vm == nullptr ? missing : call(*g_vm);
}

// A caller can tell the failures apart: 1 comes back without an object, 10 when the mirror exists
// but has not yet received a value.
int8_t getValue(const tDAP* d, void* value) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.getValue(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, value);
    });
}

int8_t setValue(const tDAP* d, const void* value, uint8_t doCB) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.setValue(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, value, doCB);
    });
}

int8_t resetValue(const tDAP* d) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.resetValue(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId);
    });
}

int8_t addHotlink(const tDAP* d) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.addHotlink(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId);
    });
}

int8_t removeHotlink(const tDAP* d) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.removeHotlink(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId);
    });
}

uint8_t hasHotlink(const tDAP* d) {
    // The fallback is 0 rather than NOT_MIRRORED: without an object there are no mirrors, hence no
    // users to report.
    return onVm<uint8_t>(0, [&](VM& vm) {
        return vm.hasHotlink(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId);
    });
}

// Destroys every mirror under vmSem, then reports each destroyed variable to
// the hotlink callbacks under the read side of the notification lock, so
// that no callback runs under vmSem.
void removeAllHotlinks() {
    if (g_vm == nullptr) {
        return;
    }
    // Holds copies of the addresses, since the mirrored variables are already destroyed when the
    // callbacks run.
    std::vector<tDAP> removed;
    {
        // The inner block ends the guard before the notification lock is taken, so this function
        // never holds both locks at once.
        VMLockGuard lock(vmSem);
        g_vm->removeAllHotlinks(removed);
    }
    lockMutexRead(VM_RW_NOTIFY);
    // With 3 destroyed variables and 2 registered callbacks this makes 6 calls, both callbacks for
    // one variable before the next variable.
    for (const tDAP& d : removed) {
        g_vm->HotlinkChanged(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, HOTLINK_REMOVED,
                             nullptr);
    }
    // No guard object releases this lock, so an early return added above would leave it held and
    // block registration, which needs the write side.
    unlockMutexRead(VM_RW_NOTIFY);
}

// Unlike the callbacks of removeAllHotlinks, cb runs while the caller still holds vmSem.
void printHotlinks(void (*cb)(const tDAP* dap)) {
    if (g_vm != nullptr) {
        g_vm->printHotlinks(cb);
    }
}

void setVarFlags(const tDAP* d, uint8_t flags) {
    if (g_vm != nullptr) {
        g_vm->setVMVarFlags(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, flags);
    }
}

void clrVarFlags(const tDAP* d, uint8_t flags) {
    if (g_vm != nullptr) {
        g_vm->clrVMVarFlags(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, flags);
    }
}

int8_t createDynamicFunctionGroup(const tDAP* d) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        // VM wants the group's definition row, so it is looked up here from unit and group;
        // FunctionNr and VariableId of the address are ignored.
        return vm.createDynamicFunctionGroup(d->UnitId, getDeviceCfg(d->UnitId, d->FunctionGroup));
    });
}

int8_t deleteDynamicFunctionGroup(const tDAP* d) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.deleteDynamicFunctionGroup(d->UnitId, d->FunctionGroup);
    });
}

int8_t createDynamicFunction(const tDAP* d) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.createDynamicFunction(d->UnitId, d->FunctionGroup, d->FunctionNr);
    });
}

int8_t deleteDynamicFunction(const tDAP* d) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.deleteDynamicFunction(d->UnitId, d->FunctionGroup, d->FunctionNr);
    });
}

int8_t getNameByIdEx(const tDAP* d, char* name, uint16_t length) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.getNameByIdEx(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, name,
                                length);
    });
}

int8_t setNameById(const tDAP* d, const char* name) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.setNameById(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, name);
    });
}

int8_t getUnitString(const tDAP* d, char* text) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.getUnitString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, text);
    });
}

int8_t setUnitString(const tDAP* d, const char* text) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return vm.setUnitString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, text);
    });
}

// VariableAdjustableProps hands out the address of its own limit, so treat the pointer as valid
// only while vmSem is held and the variable stays mirrored. The same goes for getMax.
const void* getMin(const tDAP* d) {
    return onVm<const void*>(nullptr, [&](VM& vm) {
        return vm.getMin(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId);
    });
}

const void* getMax(const tDAP* d) {
    return onVm<const void*>(nullptr, [&](VM& vm) {
        return vm.getMax(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId);
    });
}

// A property getter or setter of VM by member pointer.
template <auto Member, typename Arg> int8_t property(const tDAP* d, Arg arg) {
    return onVm<int8_t>(NOT_MIRRORED, [&](VM& vm) {
        return (vm.*Member)(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, arg);
    });
}

int8_t addHotlinkVM(const tDAP* d) {
    // The leading :: is needed: inside this namespace the plain name finds this one-argument
    // function, which hides the global one. g_vm is not tested before the call.
    return ::addHotlinkVM(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId);
}

int8_t removeHotlinkVM(const tDAP* d) {
    return ::removeHotlinkVM(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId);
}

void resetVariables(uint16_t unitId, void*) {
    if (g_vm != nullptr) {
        // Must not call VM::resetVariables, which comes back through the hook table to this entry
        // and would recurse without end. The sender is dropped because resetUnitMirror takes none.
        g_vm->resetUnitMirror(unitId);
    }
}

} // namespace entry
} // namespace

sVmMirrorHooks vmMirrorHooks() {
    // Value initialisation keeps a hook that gets no entry below from holding an indeterminate
    // pointer.
    sVmMirrorHooks m{};
    m.getValue = entry::getValue;
    m.setValue = entry::setValue;
    m.resetValue = entry::resetValue;
    m.addHotlink = entry::addHotlink;
    m.removeHotlink = entry::removeHotlink;
    m.hasHotlink = entry::hasHotlink;
    m.removeAllHotlinks = entry::removeAllHotlinks;
    m.printHotlinks = entry::printHotlinks;
    m.setVarFlags = entry::setVarFlags;
    m.clrVarFlags = entry::clrVarFlags;
    m.createDynamicFunctionGroup = entry::createDynamicFunctionGroup;
    m.deleteDynamicFunctionGroup = entry::deleteDynamicFunctionGroup;
    m.createDynamicFunction = entry::createDynamicFunction;
    m.deleteDynamicFunction = entry::deleteDynamicFunction;
    m.getNameByIdEx = entry::getNameByIdEx;
    m.setNameById = entry::setNameById;
    m.getUnitString = entry::getUnitString;
    m.setUnitString = entry::setUnitString;
    m.getMin = entry::getMin;
    m.getMax = entry::getMax;
    // The second template argument cannot be deduced when only the address is taken, so it is
    // spelled out and has to suit the method's last parameter: int8_t* for getters, const void*
    // for limits, int8_t for the other setters.
    m.getActiveProp = entry::property<&VM::getActiveProp, int8_t*>;
    m.getAccessLevelReadProp = entry::property<&VM::getAccessLevelReadProp, int8_t*>;
    m.getAccessLevelWriteProp = entry::property<&VM::getAccessLevelWriteProp, int8_t*>;
    m.getDecimalDigitProp = entry::property<&VM::getDecimalDigitProp, int8_t*>;
    m.setMinProp = entry::property<&VM::setMinProp, const void*>;
    m.setMaxProp = entry::property<&VM::setMaxProp, const void*>;
    m.setActiveProp = entry::property<&VM::setActiveProp, int8_t>;
    m.setAccessLevelReadProp = entry::property<&VM::setAccessLevelReadProp, int8_t>;
    m.setAccessLevelWriteProp = entry::property<&VM::setAccessLevelWriteProp, int8_t>;
    m.setDecimalDigitProp = entry::property<&VM::setDecimalDigitProp, int8_t>;
    m.addHotlinkVM = entry::addHotlinkVM;
    m.removeHotlinkVM = entry::removeHotlinkVM;
    m.resetVariables = entry::resetVariables;
    return m;
}

#ifdef QOR_TEST_BUILD
void vmMirrors_testReset() {
    if (g_vm == nullptr) {
        return;
    }
    // Filled only because removeAllHotlinks requires it; the addresses are discarded unreported.
    std::vector<tDAP> removed;
    // Held across both steps, so no other holder of vmSem can mirror a variable between destroying
    // the variables and forgetting their units.
    VMLockGuard lock(vmSem);
    g_vm->removeAllHotlinks(removed);
    g_vm->testForgetUnits();
}
#endif
