#include "vmInterface.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "VMLock.h"
#include "VMUnit.h"
#include "VMUnitList.h"
#include "vmAccess.h"
#include "vmDefLookup.h"
#include "vmDynamicStore.h"
#include "vmFunctionStatus.h"
#include "vmHooks.h"
#include "vmLocalStore.h"
#include "vmProperties.h"

namespace {

// The panel's own bus unit id; 0 until start-up sets it.
std::atomic<uint16_t> SC_MY_UNITID{0};

constexpr int DEVICE_TYPE_SHIFT = 6;
constexpr uint8_t AS_VALUE = 1;
// Reduced-heap mode: the panel's own unit is served from the tables only.
constexpr uint8_t REDUCED_HEAP = 1;
// varChanged of a value notification.
constexpr uint8_t VALUE_FIRST_REPORT = 0;
constexpr uint8_t VALUE_CHANGED = 1;
constexpr uint8_t VALUE_FORCED = 2;
// useCB of a write.
constexpr uint8_t USECB_NONE = 0;
constexpr uint8_t USECB_FORCED = 2;
// Mirror answers.
constexpr int8_t MIRROR_CHANGED = 2;
constexpr int8_t HOTLINK_VALUE_PRESENT = 2;
// Local setters of names and unit texts answer 1 for a change.
constexpr int8_t LOCAL_TEXT_CHANGED = 1;
// isFunctionBlocked: blocked by another unit; blocking unit 0 = this panel.
constexpr uint8_t BLOCKED_BY_OTHER = 2;
constexpr uint16_t THIS_PANEL = 0;
// Ids in a unit-list snapshot, and the id of a free place.
constexpr int UNIT_LIST_CAPACITY = 128;
constexpr uint16_t NO_UNIT = 0xFFFF;
// Persistent variables have a non-zero high nibble in Persistent_Dez.
constexpr unsigned PERSISTENT_SHIFT = 4;
constexpr const char* NO_VALUE_TEXT = "---";
// struct tm counts years from 1900.
constexpr int TM_BASE_YEAR = 1900;
constexpr int YEARS_PER_CENTURY = 100;

bool isPersistent(const FixedProps* fixed) {
    return fixed != nullptr && (fixed->Persistent_Dez >> PERSISTENT_SHIFT) != 0;
}

// Stores a value of at most 4 bytes with one relaxed atomic store, so that
// lock-free readers of getLocalValuePtr never see a torn value. 1 changed,
// 0 equal.
template <typename T> int8_t storeAtomic(const void* value, void* cell) {
    T next;
    memcpy(&next, value, sizeof next);
    std::atomic_ref<T> ref(*static_cast<T*>(cell));
    if (ref.load(std::memory_order_relaxed) == next) {
        return 0;
    }
    ref.store(next, std::memory_order_relaxed);
    return 1;
}

template <typename T> bool aligned(const void* cell) {
    return reinterpret_cast<uintptr_t>(cell) % std::atomic_ref<T>::required_alignment == 0;
}

// The store step of a local write (caller holds vmSem): 1 changed, 0 equal,
// -1 refused.
int8_t storeCell(const void* value, void* cell, VariableType type) {
    switch (getSizeOfType(type, AS_VALUE)) {
    case sizeof(uint8_t):
        return storeAtomic<uint8_t>(value, cell);
    case sizeof(uint16_t):
        if (aligned<uint16_t>(cell)) {
            return storeAtomic<uint16_t>(value, cell);
        }
        break;
    case sizeof(uint32_t):
        if (aligned<uint32_t>(cell)) {
            return storeAtomic<uint32_t>(value, cell);
        }
        break;
    default:
        break;
    }
    return setValue(value, cell, type, AS_VALUE);
}

// 1 when a local address's function is blocked by another unit.
bool blockedLocally(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    if (vmIsExternal(unitId)) {
        return false;
    }
    VMLockGuard lock(vmSem);
    return g_vmHooks.isFunctionBlocked(functionGroup, functionNr, THIS_PANEL) == BLOCKED_BY_OTHER;
}

// The group and the function exist (local or external rows).
bool functionKnown(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    if (getDeviceCfg(unitId, functionGroup) == nullptr) {
        return false;
    }
    return getFunctionGroupCfg(unitId, functionGroup, functionNr) != nullptr ||
           getFunctionGroupCfgExtern(unitId, functionGroup, functionNr) != nullptr;
}

bool isDynamicLocal(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    return (group != nullptr && group->isDynamicFunctionGroup) ||
           (function != nullptr && function->isDynamicFunction);
}

int8_t writeExternal(const tDAP& dap, const void* value, uint8_t useCB, void* sender) {
    if (!isUnitConnected(dap.UnitId)) {
        return 2;
    }
    int8_t result;
    {
        VMLockGuard lock(vmSem);
        result = g_vmHooks.mirror.setValue(&dap, value, useCB);
    }
    if (useCB == USECB_NONE) {
        return result == MIRROR_CHANGED ? 0 : result;
    }
    if (result != 0 && result != MIRROR_CHANGED) {
        return result;
    }
    if (result == MIRROR_CHANGED) {
        vmNotifyValue(dap, VALUE_CHANGED, sender);
    } else if (useCB == USECB_FORCED) {
        vmNotifyValue(dap, VALUE_FORCED, sender);
    }
    return 0;
}

// A local write: the store under vmSem, then the notification, the
// persistence request and the alarm bookkeeping. makeValue(cell, &value)
// runs under vmSem too and points value at what to store (so that a
// read-modify-write of the cell is one step); a non-zero result of it ends
// the write with that result.
template <typename MakeValue>
int8_t writeLocalFrom(const tDAP& dap, uint8_t useCB, void* sender, MakeValue makeValue) {
    const DataCfg* row = getDataCfg(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    const FixedProps* fixed = vmFixedOf(row);
    VariableType type = vmTypeOf(row);
    void* cell = vmLocalCell(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, row);
    if (cell == nullptr) {
        return 2;
    }
    int8_t stored;
    const void* value = nullptr;
    {
        VMLockGuard lock(vmSem);
        const int8_t made = makeValue(cell, &value);
        if (made != 0) {
            return made;
        }
        stored = storeCell(value, cell, type);
    }
    // Local writes are announced with unit 0, whatever id the writer used.
    const tDAP local = vmMakeDap(0, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    if (stored == 1 && useCB != USECB_NONE) {
        vmNotifyValue(local, VALUE_CHANGED, sender);
    }
    if (stored == 1 && isPersistent(fixed)) {
        g_vmHooks.persistenceStoreValue(dap.FunctionGroup, dap.FunctionNr, dap.VariableId, sender);
    }
    if (type == VMT_ALARM && stored >= 0) {
        g_vmHooks.alarmWritten(&dap, value, stored == 1 ? 1 : 0, useCB, sender);
    }
    return stored < 0 ? -1 : 0;
}

int8_t writeLocal(const tDAP& dap, const void* value, uint8_t useCB, void* sender) {
    return writeLocalFrom(dap, useCB, sender, [value](void*, const void** stored) {
        *stored = value;
        return int8_t{0};
    });
}

// Value size of the variable's type, or 0 without row.
size_t valueSizeOf(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                   uint16_t variableId) {
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    return head == nullptr ? 0 : getSizeOfType(vmTypeOf(head), AS_VALUE);
}

void writeNoValueText(char* text) { snprintf(text, VM_STRING_SIZE, "%s", NO_VALUE_TEXT); }

// Splits the panel clock (UTC); false when it cannot be split.
bool panelTime(struct tm* fields) {
    VMLockGuard lock(vmSem);
    time_t seconds = static_cast<time_t>(g_vmHooks.getMyDt());
    return gmtime_r(&seconds, fields) != nullptr;
}

// Template of the four registration functions: the write side is taken
// around the registry call; a callback (its thread holds the read side)
// would wait for itself and is refused.
template <typename Op> int8_t underWriteSide(Op op) {
    if (isMutexReadHeld(VM_RW_NOTIFY)) {
        return -3;
    }
    if (g_vm == nullptr) {
        return -1;
    }
    lockMutexWrite(VM_RW_NOTIFY);
    int8_t result = op(*g_vm);
    unlockMutexWrite(VM_RW_NOTIFY);
    return result;
}

int8_t setTextProperty(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const char* text, void* sender, uint8_t propertyId,
                       int8_t (*mirrorSet)(const tDAP*, const char*),
                       int8_t (*localSet)(const tDAP*, const char*)) {
    if (text == nullptr) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    bool external = vmIsExternal(unitId);
    int8_t result;
    {
        VMLockGuard lock(vmSem);
        result = external ? mirrorSet(&dap, text) : localSet(&dap, text);
    }
    bool changed = external ? result == MIRROR_CHANGED : result == LOCAL_TEXT_CHANGED;
    if (!changed) {
        return result;
    }
    vmNotifyProperty(dap, propertyId, sender);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Start and identity
// ---------------------------------------------------------------------------

int initVM() {
    initVMLock();
    initLocalDaps();
    g_vm = new (std::nothrow) VM(REDUCED_HEAP);
    if (g_vm == nullptr) {
        return 1;
    }
    (void)g_vmHooks.persistenceInit();
    g_vmHooks.persistenceCreateTask();
    g_vmHooks.VMTask_init();
    if (g_vmHooks.timeSetCallback != nullptr) {
        (void)registerVarchangedCB(g_vmHooks.timeSetCallback);
    }
    g_vmHooks.initBlockedFuncs();
    g_vmHooks.initUnitListCallbacks();
    return 0;
}

uint8_t isVMInitialized() { return g_vm != nullptr ? 1 : 0; }

#ifdef QOR_TEST_BUILD
namespace {

// The RAM access bytes and decimals that initLocalDaps leaves alone.
void resetRamProperties(const DataCfg& row) {
    VariableProps* ram = row.pAdjustablePropsRAM;
    const VariableProps* table = vmVarPropsOf(&row);
    const FixedProps* fixed = vmFixedOf(&row);
    if (ram == nullptr || table == nullptr || fixed == nullptr) {
        return;
    }
    ram->Active_AccessLevel_Read_Write = table->Active_AccessLevel_Read_Write;
    if (row.hasAdjustableProps & ADJ_NEEDS_EX_RECORD) {
        static_cast<VariablePropsEx*>(ram)->Dez = fixed->Persistent_Dez & FIXED_DECIMALS_MASK;
    }
}

void resetAllRamProperties() {
    if (UnitConfigArrayEntries < 2 || UnitConfigArray[0].pDeviceCfg == nullptr) {
        return;
    }
    const UnitCfg& unit = UnitConfigArray[0];
    for (unsigned g = 0; g < unit.nrOfFunctionGroups; ++g) {
        const FunctionGroupCfg* functions = unit.pDeviceCfg[g].pFunctionGroupCfg;
        for (unsigned f = 0; functions != nullptr && f < unit.pDeviceCfg[g].nrOfFunctions; ++f) {
            for (unsigned v = 0; v < functions[f].nrOfDatapoints; ++v) {
                resetRamProperties(functions[f].pFunctionCfg[v].dataCfg);
            }
        }
    }
}

} // namespace

void vm_testReset() {
    g_vmHooks = vmHooks_defaults();
    SC_MY_UNITID = 0;
    if (g_vm == nullptr) {
        (void)initVM();
        return;
    }
    initLocalDaps();
    resetAllRamProperties();
    g_vm->clearRegistries();
    vmMirrors_testReset();
    vmul_testReset();
    vmFunctionStatus_testReset();
}
#endif

int8_t tDAPcmp(const tDAP* tdap1, const tDAP* tdap2) {
    if (tdap1 == nullptr || tdap2 == nullptr) {
        return -1;
    }
    if (tdap1->UnitId != tdap2->UnitId) {
        return 4;
    }
    if (tdap1->FunctionGroup != tdap2->FunctionGroup) {
        return 3;
    }
    if (tdap1->FunctionNr != tdap2->FunctionNr) {
        return 2;
    }
    return tdap1->VariableId != tdap2->VariableId ? 1 : 0;
}

uint16_t getMyUnitId() { return SC_MY_UNITID; }

void setMyUnitId(uint16_t unitId) { SC_MY_UNITID = unitId; }

bool vmIsOwnUnit(uint16_t unitId) { return unitId == 0 || unitId == getMyUnitId(); }

uint16_t getDeviceType(uint16_t unitID) {
    return unitID == 0 ? hwDeviceType : static_cast<uint16_t>(unitID >> DEVICE_TYPE_SHIFT);
}

VariableType getVMVariableType(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId) {
    return vmTypeOf(getDataCfgHead(unitId, functionGroup, functionNr, variableId));
}

VariableType getVMVariableTypeDataCfg(const DataCfgExtern* pDataCfg) { return vmTypeOf(pDataCfg); }

int8_t getVMVariableIconType(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint16_t variableId) {
    const FixedProps* fixed =
        vmFixedOf(getDataCfgHead(unitId, functionGroup, functionNr, variableId));
    constexpr unsigned ICON_SHIFT = 5;
    return fixed == nullptr ? -1 : static_cast<int8_t>(fixed->Type >> ICON_SHIFT);
}

uint8_t getDecimalDigits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const DataCfgExtern* pDataCfg) {
    uint8_t decimals = 0;
    if (pDataCfg == nullptr ||
        getVMInfo(unitId, functionGroup, functionNr, variableId, DecimalDigit, &decimals) != 0) {
        return 0;
    }
    return decimals;
}

const char* getVMAppVersion() { return Appversion; }

const char* getVMResAppVersion(uint16_t unitId) {
    uint16_t type = getDeviceType(unitId);
    for (uint16_t i = 0; i < ResourceVersionInfoEntries; ++i) {
        if (ResourceVersionInfoArray[i].resource == type) {
            return ResourceVersionInfoArray[i].version;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

int8_t getVMValueNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, void* value) {
    if (value == nullptr) {
        return -1;
    }
    if (getDataCfgHead(unitId, functionGroup, functionNr, variableId) == nullptr) {
        return 1;
    }
    if (vmIsExternal(unitId)) {
        if (!isUnitConnected(unitId)) {
            return 2;
        }
        const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
        VMLockGuard lock(vmSem);
        return g_vmHooks.mirror.getValue(&dap, value);
    }
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    void* cell = vmLocalCell(unitId, functionGroup, functionNr, row);
    if (cell == nullptr) {
        return 2;
    }
    VMLockGuard lock(vmSem);
    return getValue(value, cell, static_cast<uint8_t>(vmTypeOf(row)), AS_VALUE) == 0 ? 0 : 1;
}

int8_t getVMValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* value) {
    if (vmIsExternal(unitId)) {
        return getVMValueNoBlock(unitId, functionGroup, functionNr, variableId, value);
    }
    // vmSem stays held from the block check across the read.
    VMLockGuard lock(vmSem);
    if (blockedLocally(unitId, functionGroup, functionNr)) {
        return -2;
    }
    return getVMValueNoBlock(unitId, functionGroup, functionNr, variableId, value);
}

int8_t getVMValueDAP(const tDAP* dap, void* value) {
    if (dap == nullptr) {
        return -3;
    }
    return getVMValue(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, value);
}

int8_t getVMValueSized(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, void* value, size_t size) {
    size_t valueSize = valueSizeOf(unitId, functionGroup, functionNr, variableId);
    if (valueSize == 0) {
        return 1;
    }
    if (valueSize != size) {
        return -1;
    }
    return getVMValue(unitId, functionGroup, functionNr, variableId, value);
}

int8_t setVMValueNoBlockUseCB(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                              uint16_t variableId, const void* value, uint8_t useCB, void* sender) {
    if (value == nullptr) {
        return -1;
    }
    if (getDataCfgHead(unitId, functionGroup, functionNr, variableId) == nullptr) {
        return 1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    return vmIsExternal(unitId) ? writeExternal(dap, value, useCB, sender)
                                : writeLocal(dap, value, useCB, sender);
}

int8_t setVMValueNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const void* value, void* sender) {
    return setVMValueNoBlockUseCB(unitId, functionGroup, functionNr, variableId, value,
                                  VALUE_CHANGED, sender);
}

int8_t setVMValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  const void* value, void* sender) {
    if (blockedLocally(unitId, functionGroup, functionNr)) {
        return -2;
    }
    return setVMValueNoBlock(unitId, functionGroup, functionNr, variableId, value, sender);
}

int8_t setVMValueSized(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const void* value, size_t size, void* sender) {
    size_t valueSize = valueSizeOf(unitId, functionGroup, functionNr, variableId);
    if (valueSize == 0) {
        return 1;
    }
    if (valueSize != size) {
        return -1;
    }
    return setVMValue(unitId, functionGroup, functionNr, variableId, value, sender);
}

int8_t setVMValueBits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, uint8_t bits, void* sender) {
    if (vmIsExternal(unitId)) {
        return -1;
    }
    const size_t valueSize = valueSizeOf(unitId, functionGroup, functionNr, variableId);
    if (valueSize == 0) {
        return 1;
    }
    if (valueSize != sizeof bits) {
        return -1;
    }
    uint8_t next = 0;
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    return writeLocalFrom(dap, VALUE_CHANGED, sender, [&](void* cell, const void** value) {
        if (blockedLocally(unitId, functionGroup, functionNr)) {
            return int8_t{-2};
        }
        next =
            std::atomic_ref<uint8_t>(*static_cast<uint8_t*>(cell)).load(std::memory_order_relaxed) |
            bits;
        *value = &next;
        return int8_t{0};
    });
}

int8_t setVMValueDAP(const tDAP* dap, const void* value, void* sender) {
    return setVMValue(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, value,
                      sender);
}

int8_t resetVMValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    void* sender) {
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    if (vmIsExternal(unitId)) {
        int8_t result;
        {
            VMLockGuard lock(vmSem);
            result = g_vmHooks.mirror.resetValue(&dap);
        }
        if (result == 0) {
            vmNotifyValue(dap, VALUE_CHANGED, sender);
        }
        return result;
    }
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    const FixedProps* fixed = vmFixedOf(row);
    void* cell = vmLocalCell(unitId, functionGroup, functionNr, row);
    if (cell == nullptr || fixed == nullptr || fixed->DefaultVal == nullptr) {
        return 1;
    }
    int8_t stored;
    {
        VMLockGuard lock(vmSem);
        stored = storeCell(fixed->DefaultVal, cell, vmTypeOf(row));
    }
    if (stored < 0) {
        return 1;
    }
    vmNotifyValue(vmMakeDap(0, functionGroup, functionNr, variableId), VALUE_CHANGED, sender);
    // A reset persistent setting must not come back with its old value after
    // a restart: it goes to persistence as a write does.
    if (stored == 1 && isPersistent(fixed)) {
        g_vmHooks.persistenceStoreValue(functionGroup, functionNr, variableId, sender);
    }
    return 0;
}

int8_t resetVMFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, void* sender) {
    if (vmIsExternal(unitId)) {
        return 1;
    }
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    if (function == nullptr) {
        return -1;
    }
    const int8_t inactive = 0;
    for (uint16_t i = 0; i < function->nrOfDatapoints; ++i) {
        const DataCfg* row = getDataCfgByIndex(unitId, functionGroup, functionNr, i);
        if (row == nullptr) {
            return -1;
        }
        (void)resetVMValue(unitId, functionGroup, functionNr, row->ID, sender);
        (void)setVMInfo(unitId, functionGroup, functionNr, row->ID, Active, &inactive, nullptr);
    }
    return 0;
}

void* getLocalValuePtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, VariableType expectedType) {
    if (unitId != 0) {
        return nullptr;
    }
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    VariableType type = vmTypeOf(row);
    if (row == nullptr || type != expectedType) {
        return nullptr;
    }
    switch (type) {
    case VMT_BOOL:
    case VMT_BYTE:
    case VMT_WORD:
    case VMT_DWORD:
    case VMT_SINT:
    case VMT_USINT:
    case VMT_INT:
    case VMT_UINT:
    case VMT_DINT:
    case VMT_UDINT:
    case VMT_DATE:
    case VMT_TOD:
    case VMT_DT:
    case VMT_ALARM:
    case VMT_WPTIME:
    case VMT_WPTEMP:
    case VMT_IPV4:
    case VMT_TEMTIME:
    case VMT_LIST:
    case VMT_LIST255:
        return row->Value;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Values as text
// ---------------------------------------------------------------------------

int8_t _getVMValueAsFormatStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                        uint16_t variableId, char* value, int8_t digitsBeforeComma,
                                        int8_t digitsAfterComma, uint8_t useSeperator) {
    if (value == nullptr) {
        return -1;
    }
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    VariableType type = vmTypeOf(head);
    if (head == nullptr || type == VMT_NOTYPE) {
        return 1;
    }
    uint8_t decimals = getDecimalDigits(unitId, functionGroup, functionNr, variableId, head);
    void* buffer = allocForType(type);
    if (buffer == nullptr) {
        return 1;
    }
    int8_t result = getVMValue(unitId, functionGroup, functionNr, variableId, buffer);
    if (result != 0) {
        writeNoValueText(value);
    } else {
        uint8_t before = digitsBeforeComma < 0 ? 0 : static_cast<uint8_t>(digitsBeforeComma);
        uint8_t after = digitsAfterComma < 0 ? decimals : static_cast<uint8_t>(digitsAfterComma);
        result = convertValuePtrToCharPtr(value, VM_STRING_SIZE, buffer, type, AS_VALUE, decimals,
                                          before, after, useSeperator) == 0
                     ? 0
                     : -1;
    }
    free(buffer);
    return result;
}

namespace {

// Shown decimals "as the variable's own".
constexpr int8_t OWN_DECIMALS = -1;

// The blocking text reads: a blocked local function answers -2 at once.
int8_t formatBlocking(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, char* value, int8_t before, int8_t after,
                      uint8_t useSeperator) {
    if (value == nullptr) {
        return -1;
    }
    if (blockedLocally(unitId, functionGroup, functionNr)) {
        return -2;
    }
    return _getVMValueAsFormatStringNoBlock(unitId, functionGroup, functionNr, variableId, value,
                                            before, after, useSeperator);
}

} // namespace

int8_t getVMValueAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, char* value) {
    return formatBlocking(unitId, functionGroup, functionNr, variableId, value, 0, OWN_DECIMALS, 0);
}

int8_t getVMValueAsStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                            uint16_t variableId, char* value, uint8_t useSeperator) {
    return formatBlocking(unitId, functionGroup, functionNr, variableId, value, 0, OWN_DECIMALS,
                          useSeperator);
}

int8_t getVMValueAsStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId, char* value) {
    return _getVMValueAsFormatStringNoBlock(unitId, functionGroup, functionNr, variableId, value, 0,
                                            OWN_DECIMALS, 0);
}

int8_t getVMValueAsFormatString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                uint8_t digitsAfterComma) {
    return formatBlocking(unitId, functionGroup, functionNr, variableId, value,
                          static_cast<int8_t>(digitsBeforeComma),
                          static_cast<int8_t>(digitsAfterComma), 0);
}

int8_t getVMValueAsFormatStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                  uint8_t digitsAfterComma, uint8_t useSeperator) {
    return formatBlocking(unitId, functionGroup, functionNr, variableId, value,
                          static_cast<int8_t>(digitsBeforeComma),
                          static_cast<int8_t>(digitsAfterComma), useSeperator);
}

int8_t getVMValueAsFormatStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                       uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                       uint8_t digitsAfterComma) {
    return _getVMValueAsFormatStringNoBlock(unitId, functionGroup, functionNr, variableId, value,
                                            static_cast<int8_t>(digitsBeforeComma),
                                            static_cast<int8_t>(digitsAfterComma), 0);
}

int8_t setVMValueAsStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId, const char* value, void* sender) {
    if (value == nullptr) {
        return -1;
    }
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    VariableType type = vmTypeOf(head);
    if (head == nullptr || type == VMT_NOTYPE) {
        return 1;
    }
    uint8_t decimals = getDecimalDigits(unitId, functionGroup, functionNr, variableId, head);
    void* buffer = allocForType(type);
    if (buffer == nullptr) {
        return 1;
    }
    // Any non-zero conversion result, also a clamped value, is refused.
    int8_t result = -1;
    if (convertCharPtrToValuePtr(buffer, value, type, AS_VALUE, decimals) == 0) {
        result = setVMValue(unitId, functionGroup, functionNr, variableId, buffer, sender);
    }
    free(buffer);
    return result;
}

int8_t setVMValueAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, const char* value, void* sender) {
    if (blockedLocally(unitId, functionGroup, functionNr)) {
        return -2;
    }
    return setVMValueAsStringNoBlock(unitId, functionGroup, functionNr, variableId, value, sender);
}

int8_t getVMDateAsString(char* dateString) {
    struct tm fields {};
    if (dateString == nullptr) {
        return 1;
    }
    if (!panelTime(&fields)) {
        writeNoValueText(dateString);
        return 0;
    }
    // The century follows the year itself.
    int year = fields.tm_year + TM_BASE_YEAR;
    snprintf(dateString, VM_STRING_SIZE, "%02d.%02d.%02d%02d", fields.tm_mday, fields.tm_mon + 1,
             year / YEARS_PER_CENTURY, year % YEARS_PER_CENTURY);
    return 0;
}

int8_t getVMTimeAsString(char* timeString) {
    struct tm fields {};
    if (timeString == nullptr) {
        return 1;
    }
    if (!panelTime(&fields)) {
        writeNoValueText(timeString);
        return 0;
    }
    snprintf(timeString, VM_STRING_SIZE, "%02d:%02d", fields.tm_hour, fields.tm_min);
    return 0;
}

// ---------------------------------------------------------------------------
// Names, list texts and unit texts
// ---------------------------------------------------------------------------

int8_t getVMIdByName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t* variableId, const char* name) {
    if (name == nullptr || variableId == nullptr) {
        return -1;
    }
    const tDAP function = vmMakeDap(unitId, functionGroup, functionNr, 0);
    VMLockGuard lock(vmSem);
    return g_vmHooks.text.getIdByName(&function, variableId, name);
}

int8_t getVMNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* name) {
    return getVMNameByIdEx(unitId, functionGroup, functionNr, variableId, name, VM_STRING_SIZE);
}

int8_t getVMNameByIdEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* name, uint16_t bufferLength) {
    if (name == nullptr || bufferLength == 0) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    return vmIsExternal(unitId) ? g_vmHooks.mirror.getNameByIdEx(&dap, name, bufferLength)
                                : g_vmHooks.text.getNameByIdEx(&dap, name, bufferLength);
}

int8_t setVMNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, const char* name, void* sender) {
    return setTextProperty(unitId, functionGroup, functionNr, variableId, name, sender, DAPName,
                           g_vmHooks.mirror.setNameById, g_vmHooks.text.setNameById);
}

int8_t getVMSetString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, char* setString) {
    if (setString == nullptr) {
        return -1;
    }
    if (vmIsExternal(unitId) && !isUnitConnected(unitId)) {
        return 2;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    return g_vmHooks.text.getSetString(&dap, setString);
}

int8_t getVMSetStringByValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint16_t variableId, uint8_t value8, char* setString) {
    if (setString == nullptr) {
        return -1;
    }
    if (vmIsExternal(unitId) && !isUnitConnected(unitId)) {
        return 2;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    return g_vmHooks.text.getSetStringByValue(&dap, value8, setString);
}

int8_t getVMLDinitText(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* text) {
    if (text == nullptr) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    return g_vmHooks.text.getLDinitText(&dap, text);
}

int8_t getVMUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* unitString) {
    if (unitString == nullptr) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    return vmIsExternal(unitId) ? g_vmHooks.mirror.getUnitString(&dap, unitString)
                                : g_vmHooks.text.getUnitString(&dap, unitString);
}

int8_t setVMUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const char* unitString, void* sender) {
    return setTextProperty(unitId, functionGroup, functionNr, variableId, unitString, sender,
                           UnitString, g_vmHooks.mirror.setUnitString,
                           g_vmHooks.text.setUnitString);
}

// ---------------------------------------------------------------------------
// Hotlinks
// ---------------------------------------------------------------------------

int8_t addHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* sender) {
    return addHotlink_CB(unitId, functionGroup, functionNr, variableId, sender, 1);
}

int8_t addHotlink_NOCB(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, void* sender) {
    return addHotlink_CB(unitId, functionGroup, functionNr, variableId, sender, 0);
}

int8_t addHotlink_CB(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, void* sender, uint8_t checkCB) {
    if (!functionKnown(unitId, functionGroup, functionNr)) {
        return 1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    int8_t result;
    if (vmIsExternal(unitId)) {
        {
            VMLockGuard lock(vmSem);
            result = g_vmHooks.mirror.addHotlink(&dap);
        }
        if (result == 0 || result == HOTLINK_VALUE_PRESENT || checkCB > 1) {
            vmNotifyHotlink(dap, 1, sender);
        }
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
        const tDAP local = vmMakeDap(0, functionGroup, functionNr, variableId);
        if (result == 0) {
            vmNotifyHotlink(local, 1, sender);
        }
        if (checkCB) {
            vmNotifyValue(result == 0 ? local : dap, VALUE_FIRST_REPORT, sender);
        }
        return result;
    }
    // A static local variable needs no counting; a new follower only learns
    // the present value.
    result = getDataCfgHead(unitId, functionGroup, functionNr, variableId) != nullptr ? 2 : 1;
    if (checkCB && result == 2) {
        vmNotifyValue(dap, VALUE_FIRST_REPORT, sender);
    }
    return result;
}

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
        dap.UnitId = 0;
    } else {
        return 0;
    }
    if (result != 0) {
        return result;
    }
    vmNotifyHotlink(dap, 0, sender);
    return 0;
}

uint8_t hasHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                   uint16_t variableId) {
    if (getDeviceCfg(unitId, functionGroup) == nullptr) {
        return 0;
    }
    if (!vmIsExternal(unitId)) {
        return 1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    return g_vmHooks.mirror.hasHotlink(&dap);
}

void removeExternalUnits() { g_vmHooks.mirror.removeAllHotlinks(); }

void printHotlinks(void (*cb)(const tDAP* dap)) {
    VMLockGuard lock(vmSem);
    g_vmHooks.mirror.printHotlinks(cb);
}

// ---------------------------------------------------------------------------
// Callback registration
// ---------------------------------------------------------------------------

int8_t registerVarchangedCB(callback_DAP cb) {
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
    vmNotifyUnit(unitId, 0, sender);
    if (g_vm == nullptr) {
        return;
    }
    VMLockGuard lock(vmSem);
    g_vm->resetVariables(unitId, sender);
}

void clrVMBusArray() {
    uint16_t unitIds[UNIT_LIST_CAPACITY];
    int count = g_vmHooks.unitListSnapshot(unitIds, UNIT_LIST_CAPACITY);
    if (count > UNIT_LIST_CAPACITY) {
        count = UNIT_LIST_CAPACITY;
    }
    // The first entry stays: the unit list starts with the panel itself.
    for (int i = 1; i < count; ++i) {
        if (unitIds[i] < NO_UNIT) {
            deleteVMUnit(unitIds[i], nullptr);
        }
    }
}

int8_t createDynamicFunctiongroup(uint16_t unitId, uint8_t functionGroup) {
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
