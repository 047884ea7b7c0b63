/*
 * Brings the variable manager up, and reads, writes and resets variables of the panel and of
 * remote units by their address. A value call splits by unit: a remote address goes to the mirror
 * hooks, a local one to its cell in memory. Both sides change values under vmSem and run the value
 * callbacks after releasing it. Plain and bit-setting local writes share writeLocalFrom, which
 * also feeds persistence and the alarm bookkeeping. initVM has to succeed before values are used,
 * because the hooks and callback registries are brought up there.
 */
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

// The low six bits of a unit id are the bus address: id 133 gives device type 133 >> 6 = 2 and
// address 5.
constexpr int DEVICE_TYPE_SHIFT = 6;
constexpr uint8_t AS_VALUE = 1;
// Reduced-heap mode: the panel's own unit is served from the tables only.
constexpr uint8_t REDUCED_HEAP = 1;
// varChanged of a value notification.
constexpr uint8_t VALUE_CHANGED = 1;
constexpr uint8_t VALUE_FORCED = 2;
// useCB of a write.
constexpr uint8_t USECB_NONE = 0;
constexpr uint8_t USECB_FORCED = 2;
// Mirror answers.
constexpr int8_t MIRROR_CHANGED = 2;
// Persistent variables have a non-zero high nibble in Persistent_Dez.
constexpr unsigned PERSISTENT_SHIFT = 4;

// The low nibble does not count: 0x12 >> 4 is 1, so persistent, while 0x02 >> 4 is 0, so not. A
// variable without fixed properties counts as not persistent.
bool isPersistent(const FixedProps* fixed) {
    return fixed != nullptr && (fixed->Persistent_Dez >> PERSISTENT_SHIFT) != 0;
}

// Stores a value of at most 4 bytes with one relaxed atomic store, so that
// lock-free readers of getLocalValuePtr never see a torn value. 1 changed,
// 0 equal.
template <typename T> int8_t storeAtomic(const void* value, void* cell) {
    // Copied bytewise because the caller's buffer may have no alignment for T; only the cell is
    // accessed as a T.
    T next;
    memcpy(&next, value, sizeof next);
    std::atomic_ref<T> ref(*static_cast<T*>(cell));
    // The load and the store are two separate steps. They make one change only because writers
    // hold vmSem, which also keeps the changed/equal answer right.
    if (ref.load(std::memory_order_relaxed) == next) {
        return 0;
    }
    ref.store(next, std::memory_order_relaxed);
    return 1;
}

// std::atomic_ref on an address below its required alignment is undefined behaviour, so storeCell
// asks this first for 2- and 4-byte cells. One byte is aligned anywhere.
template <typename T> bool aligned(const void* cell) {
    return reinterpret_cast<uintptr_t>(cell) % std::atomic_ref<T>::required_alignment == 0;
}

// The store step of a local write (caller holds vmSem): 1 changed, 0 equal,
// -1 refused.
int8_t storeCell(const void* value, void* cell, VariableType type) {
    // The size alone picks the store, so signed, unsigned and list types of one size share a path
    // and are compared by their bits.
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
    // Reached by other sizes and by cells not aligned for an atomic access. The result is passed
    // on unchanged, so setValue has to use the same codes 1, 0 and -1.
    return setValue(value, cell, type, AS_VALUE);
}

// Writes to a remote unit through its mirror. Code 2 has two meanings on this path: returned from
// here it says not connected, but from the mirror it says changed. The mirror's 2 must therefore
// never leave this function.
int8_t writeExternal(const tDAP& dap, const void* value, uint8_t useCB, void* sender) {
    if (!isUnitConnected(dap.UnitId)) {
        return 2;
    }
    int8_t result;
    {
        // The inner block ends the lock before the callbacks run, so a slow callback does not hold
        // up other users of the store.
        VMLockGuard lock(vmSem);
        result = g_vmHooks.mirror.setValue(&dap, value, useCB);
    }
    if (useCB == USECB_NONE) {
        // No notification wanted: only the code is translated, changed (2) to 0, while unchanged
        // (0) and failed (1) pass as they are.
        return result == MIRROR_CHANGED ? 0 : result;
    }
    if (result != 0 && result != MIRROR_CHANGED) {
        return result;
    }
    if (result == MIRROR_CHANGED) {
        vmNotifyValue(dap, VALUE_CHANGED, sender);
    } else if (useCB == USECB_FORCED) {
        // Reached with mirror result 0 only: the value was equal, but the writer asked for a
        // report anyway. Local writes have no such forced report.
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
    // The row may be null for an unknown variable. The lookups below are still made with it, and
    // the test of the cell then ends the write.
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
        // makeValue sees the cell as no other writer can change it until the store below is done.
        // It must not wait for another task that needs vmSem.
        const int8_t made = makeValue(cell, &value);
        if (made != 0) {
            // Ends the write before the store, so nothing is announced, persisted or passed to the
            // alarm bookkeeping.
            return made;
        }
        stored = storeCell(value, cell, type);
    }
    // Local writes are announced with unit 0, whatever id the writer used.
    const tDAP local = vmMakeDap(0, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    if (stored == 1 && useCB != USECB_NONE) {
        vmNotifyValue(local, VALUE_CHANGED, sender);
    }
    // Independent of useCB: a silent write of a changed persistent variable is still handed to
    // persistence.
    if (stored == 1 && isPersistent(fixed)) {
        g_vmHooks.persistenceStoreValue(dap.FunctionGroup, dap.FunctionNr, dap.VariableId, sender);
    }
    // Unlike the two steps above, this one also runs for an unchanged value, with 0 for changed,
    // and gets the address as written instead of the one with unit 0. It reads value after the
    // lock is gone, so what makeValue pointed to must still exist here.
    if (type == VMT_ALARM && stored >= 0) {
        g_vmHooks.alarmWritten(&dap, value, stored == 1 ? 1 : 0, useCB, sender);
    }
    // Changed and equal both become 0; a caller cannot learn from the result whether the value was
    // new.
    return stored < 0 ? -1 : 0;
}

int8_t writeLocal(const tDAP& dap, const void* value, uint8_t useCB, void* sender) {
    // A plain write does not depend on the old content, so the cell is ignored and the caller's
    // buffer is stored directly.
    return writeLocalFrom(dap, useCB, sender, [value](void*, const void** stored) {
        *stored = value;
        return int8_t{0};
    });
}

// Value size of the variable's type, or 0 without row.
size_t valueSizeOf(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                   uint16_t variableId) {
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    // The 0 for an unknown variable lets the callers return code 1 before they compare sizes.
    return head == nullptr ? 0 : getSizeOfType(vmTypeOf(head), AS_VALUE);
}

} // namespace

// ---------------------------------------------------------------------------
// Start and identity
// ---------------------------------------------------------------------------

int initVM() {
    // The locks come first, since the steps after this one may use them, and the cells get their
    // defaults before persistence puts restored values over them.
    initVMLock();
    initLocalDaps();
    g_vm = new (std::nothrow) VM(REDUCED_HEAP);
    if (g_vm == nullptr) {
        // None of the service hooks has run at this point, so no persistence task is left working
        // without a VM object.
        return 1;
    }
    (void)g_vmHooks.persistenceInit();
    // Started only after persistenceInit has restored the values. The result of that restore is
    // ignored: the panel also starts when it fails, and initVM still returns 0.
    g_vmHooks.persistenceCreateTask();
    g_vmHooks.VMTask_init();
    // Registration needs the VM object, which holds the callback registries, so it cannot move
    // above the allocation.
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
    // The flag tells that the RAM record is the larger VariablePropsEx. Without this test the cast
    // would write Dez past the end of a plain VariableProps.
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
        // A group without a function table is skipped by the null test in the loop condition.
        for (unsigned f = 0; functions != nullptr && f < unit.pDeviceCfg[g].nrOfFunctions; ++f) {
            for (unsigned v = 0; v < functions[f].nrOfDatapoints; ++v) {
                resetRamProperties(functions[f].pFunctionCfg[v].dataCfg);
            }
        }
    }
}

} // namespace

void vm_testReset() {
    // Restored before anything else because the first call goes on into initVM, which runs these
    // hooks; entries replaced by an earlier test must not be called there.
    g_vmHooks = vmHooks_defaults();
    SC_MY_UNITID = 0;
    if (g_vm == nullptr) {
        (void)initVM();
        // A first initVM has just set up the cells and created an empty VM object, so the resets
        // below are left out.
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
    // The widest level that differs decides: with another group and another variable the result is
    // 3, not 1. The result is no sort order, as it does not tell which address is smaller.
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

// Until setMyUnitId is called the own id is 0, so both tests accept just unit 0.
bool vmIsOwnUnit(uint16_t unitId) { return unitId == 0 || unitId == getMyUnitId(); }

uint16_t getDeviceType(uint16_t unitID) {
    // Only the literal id 0 gives the panel's hardware type; the panel's own non-zero id is
    // shifted like any other.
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
    // The top three bits give 0 to 7, for example 0x65 >> 5 = 3, so -1 stays free for an unknown
    // variable.
    return fixed == nullptr ? -1 : static_cast<int8_t>(fixed->Type >> ICON_SHIFT);
}

uint8_t getDecimalDigits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const DataCfgExtern* pDataCfg) {
    uint8_t decimals = 0;
    // The row is only tested for null; the digits are read by address, so the row and the address
    // must belong to the same variable.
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
        // The first matching entry wins when a device type is listed twice.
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
    // Tested before the connection, so an unknown variable gives 1 even when its remote unit is
    // off line.
    if (getDataCfgHead(unitId, functionGroup, functionNr, variableId) == nullptr) {
        return 1;
    }
    if (vmIsExternal(unitId)) {
        if (!isUnitConnected(unitId)) {
            return 2;
        }
        const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
        VMLockGuard lock(vmSem);
        // The mirror's code goes out unchanged, which is where 10 (not yet received) and 1 for a
        // variable that nobody follows come from.
        return g_vmHooks.mirror.getValue(&dap, value);
    }
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    void* cell = vmLocalCell(unitId, functionGroup, functionNr, row);
    if (cell == nullptr) {
        return 2;
    }
    // getVMValue already holds vmSem when it calls this function, so the lock has to allow a
    // second hold by the same task.
    VMLockGuard lock(vmSem);
    return getValue(value, cell, static_cast<uint8_t>(vmTypeOf(row)), AS_VALUE) == 0 ? 0 : 1;
}

int8_t getVMValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* value) {
    // Blocking concerns local functions only; a remote read goes straight on, without the outer
    // hold of vmSem.
    if (vmIsExternal(unitId)) {
        return getVMValueNoBlock(unitId, functionGroup, functionNr, variableId, value);
    }
    // vmSem stays held from the block check across the read.
    VMLockGuard lock(vmSem);
    if (vmBlockedLocally(unitId, functionGroup, functionNr)) {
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
    // Both sizes are compared before the buffer is touched: a 4-byte variable read into a 2-byte
    // buffer would otherwise overrun it. The match must be exact, so a larger buffer is refused as
    // well.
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
    // The value has no size parameter, so the caller must supply as many bytes as the type of this
    // variable needs.
    if (getDataCfgHead(unitId, functionGroup, functionNr, variableId) == nullptr) {
        return 1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    return vmIsExternal(unitId) ? writeExternal(dap, value, useCB, sender)
                                : writeLocal(dap, value, useCB, sender);
}

int8_t setVMValueNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const void* value, void* sender) {
    // VALUE_CHANGED is passed as useCB here; its value 1 is also the code that asks for a
    // notification on a change only.
    return setVMValueNoBlockUseCB(unitId, functionGroup, functionNr, variableId, value,
                                  VALUE_CHANGED, sender);
}

int8_t setVMValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  const void* value, void* sender) {
    // A blocked function ends the write here, with nothing stored or announced.
    if (vmBlockedLocally(unitId, functionGroup, functionNr)) {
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
    // Refused before the write because the store reads as many bytes as the type has, whatever the
    // caller's buffer holds.
    if (valueSize != size) {
        return -1;
    }
    return setVMValue(unitId, functionGroup, functionNr, variableId, value, sender);
}

int8_t setVMValueBits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, uint8_t bits, void* sender) {
    // The read and the store must happen under one hold of vmSem on a local cell; a remote value
    // has no such cell here.
    if (vmIsExternal(unitId)) {
        return -1;
    }
    const size_t valueSize = valueSizeOf(unitId, functionGroup, functionNr, variableId);
    if (valueSize == 0) {
        return 1;
    }
    // This also guarantees that the one-byte access to the cell below covers the whole value.
    if (valueSize != sizeof bits) {
        return -1;
    }
    // Declared outside the lambda because writeLocalFrom still uses the pointer to it after the
    // lambda has returned.
    uint8_t next = 0;
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    // Runs under vmSem, so the block test, the read and the store form one step. A cell of 0x05
    // with bits 0x12 becomes 0x17; setting 0x04 in it again changes nothing, so it gives 0 without
    // a notification.
    return writeLocalFrom(dap, VALUE_CHANGED, sender, [&](void* cell, const void** value) {
        if (vmBlockedLocally(unitId, functionGroup, functionNr)) {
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
        // The mirror's reset does not tell whether the value differed, so each successful one is
        // announced as a change.
        if (result == 0) {
            vmNotifyValue(dap, VALUE_CHANGED, sender);
        }
        return result;
    }
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    const FixedProps* fixed = vmFixedOf(row);
    void* cell = vmLocalCell(unitId, functionGroup, functionNr, row);
    // These three cases share code 1, unlike a write, which answers 2 for a missing cell.
    if (cell == nullptr || fixed == nullptr || fixed->DefaultVal == nullptr) {
        return 1;
    }
    int8_t stored;
    {
        VMLockGuard lock(vmSem);
        // The default is read with the size of the variable's type and takes the same atomic path
        // as a write, so lock-free readers see either the old value or the default.
        stored = storeCell(fixed->DefaultVal, cell, vmTypeOf(row));
    }
    if (stored < 0) {
        return 1;
    }
    // Announced even when the cell already held the default (stored is 0), where a normal write
    // would stay silent. Unit 0 is used as for other local changes.
    vmNotifyValue(vmMakeDap(0, functionGroup, functionNr, variableId), VALUE_CHANGED, sender);
    // A reset persistent setting must not come back with its old value after
    // a restart: it goes to persistence as a write does.
    if (stored == 1 && isPersistent(fixed)) {
        g_vmHooks.persistenceStoreValue(functionGroup, functionNr, variableId, sender);
    }
    return 0;
}

int8_t resetVMFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, void* sender) {
    // The walk below needs local rows, so a remote function is refused before the lookup.
    if (vmIsExternal(unitId)) {
        return 1;
    }
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    if (function == nullptr) {
        return -1;
    }
    // Sets the Active property of each variable to 0. The results of both calls in the loop are
    // ignored, so a variable without a default does not keep the rest from being reset.
    const int8_t inactive = 0;
    for (uint16_t i = 0; i < function->nrOfDatapoints; ++i) {
        // The loop counts table positions, which need not equal variable ids; the calls below
        // therefore take the id from the row.
        const DataCfg* row = getDataCfgByIndex(unitId, functionGroup, functionNr, i);
        if (row == nullptr) {
            // Stops halfway: the variables before this position stay reset and inactive.
            return -1;
        }
        (void)resetVMValue(unitId, functionGroup, functionNr, row->ID, sender);
        (void)setVMInfo(unitId, functionGroup, functionNr, row->ID, Active, &inactive, nullptr);
    }
    return 0;
}

void* getLocalValuePtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, VariableType expectedType) {
    // Only the literal unit 0 is accepted; the panel's own non-zero id gives null too.
    if (unitId != 0) {
        return nullptr;
    }
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    VariableType type = vmTypeOf(row);
    // The exact type is required, not just the same size, so the caller knows how to interpret the
    // bytes. An unknown variable also ends here.
    if (row == nullptr || type != expectedType) {
        return nullptr;
    }
    // Only the types listed here are handed out; any other gets null and must be read through
    // getVMValue, which copies under vmSem.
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
        // The caller reads through this pointer later, without vmSem and without a block check, so
        // it must only load from it and never store.
        return row->Value;
    default:
        return nullptr;
    }
}
