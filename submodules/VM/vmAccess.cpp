/*
 * Answers questions about variable addresses and definition rows, and passes change notifications
 * on to the registries of g_vm. The row helpers turn a null row or an index outside its table into
 * null or VMT_NOTYPE, so lookups can be chained without a test between them. Notifications share
 * one path that takes the read side of the notification lock around the call.
 */
#include "vmAccess.h"

#include "VMLock.h"
#include "VMUnit.h"
#include "vmDefLookup.h"
#include "vmDynamicStore.h"
#include "vmHooks.h"

namespace {

// isFunctionBlocked: blocked by another unit; blocking unit 0 = this panel.
constexpr uint8_t BLOCKED_BY_OTHER = 2;
constexpr uint16_t THIS_PANEL = 0;

} // namespace

bool vmIsExternal(uint16_t unitId) { return !vmIsOwnUnit(unitId); }

bool vmBlockedLocally(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    // Remote addresses leave before the lock is taken, so they never wait for vmSem.
    if (vmIsExternal(unitId)) {
        return false;
    }
    VMLockGuard lock(vmSem);
    // The hook is asked on behalf of this panel, and any answer other than BLOCKED_BY_OTHER gives
    // false.
    return g_vmHooks.isFunctionBlocked(functionGroup, functionNr, THIS_PANEL) == BLOCKED_BY_OTHER;
}

const FixedProps* vmFixedOf(const DataCfgExtern* row) {
    // An index equal to the entry count is already outside the table.
    if (row == nullptr || row->fixedPropIndex >= fixedPropsArrayEntries) {
        return nullptr;
    }
    return &fixedPropsArray[row->fixedPropIndex];
}

const VariableProps* vmVarPropsOf(const DataCfgExtern* row) {
    if (row == nullptr || row->varPropIndex >= variablePropsArrayEntries) {
        return nullptr;
    }
    return &variablePropsArray[row->varPropIndex];
}

VariableType vmTypeOf(const DataCfgExtern* row) {
    const FixedProps* fixed = vmFixedOf(row);
    return fixed == nullptr ? VMT_NOTYPE : static_cast<VariableType>(fixed->Type & VMT_TYPE_MASK);
}

void* vmLocalCell(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, const DataCfg* row) {
    if (row == nullptr) {
        return nullptr;
    }
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    // One flag is enough, whether on the group or on the function, and getDynamicVarPtr then picks
    // the matching storage.
    bool dynamic = (group != nullptr && group->isDynamicFunctionGroup) ||
                   (function != nullptr && function->isDynamicFunction);
    if (dynamic) {
        // Returned even when null: a dynamic variable whose storage is not created has no cell,
        // and the static one is not used instead. The dynamic store takes no lock, so the caller
        // must hold its mutex here and for as long as it uses the address.
        return getDynamicVarPtr(unitId, functionGroup, functionNr, row->ID);
    }
    return row->Value;
}

namespace {

// Holds the read side of the notification lock for its own lifetime.
class NotifyScope {
  public:
    NotifyScope() { lockMutexRead(VM_RW_NOTIFY); }
    ~NotifyScope() { unlockMutexRead(VM_RW_NOTIFY); }
    // A copy would unlock a second time for a single lock.
    NotifyScope(const NotifyScope&) = delete;
    NotifyScope& operator=(const NotifyScope&) = delete;
};

} // namespace

namespace {

// Raises a registry of g_vm under the read side (nothing before initVM).
template <typename Raise> void underReadSide(Raise raise) {
    // Before initVM there is no registry to raise, so the notification is dropped, not queued.
    if (g_vm == nullptr) {
        return;
    }
    // Declared before the call so that the lock is held until raise has returned. Handlers
    // therefore run with the read side taken.
    NotifyScope scope;
    raise(*g_vm);
}

} // namespace

void vmNotifyValue(const tDAP& dap, uint8_t varChanged, void* sender) {
    // Capturing by reference is fine because the call finishes before this function returns, so
    // sender and dap are still alive.
    underReadSide([&](const VM& vm) {
        vm.variableChanged(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                           varChanged, sender);
    });
}

void vmNotifyProperty(const tDAP& dap, uint8_t propertyId, void* sender) {
    underReadSide([&](const VM& vm) {
        vm.PropertyChanged(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                           propertyId, sender);
    });
}

void vmNotifyHotlink(const tDAP& dap, uint8_t added, void* sender) {
    underReadSide([&](const VM& vm) {
        vm.HotlinkChanged(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, added,
                          sender);
    });
}

void vmNotifyUnit(uint16_t unitId, uint8_t status, void* sender) {
    // Concerns a whole unit, so it carries no variable address.
    underReadSide([&](const VM& vm) { vm.UnitInfoChanged(unitId, status, sender); });
}
