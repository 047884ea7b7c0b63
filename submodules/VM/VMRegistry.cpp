// The VM: the mirrors of the units, made on demand, and the registries of
// the change callbacks (declared in VMUnit.h).
#include <new>

#include "VMUnit.h"
#include "vmAccess.h"
#include "vmDefLookup.h"

namespace {

// Codes of the mirror operations.
constexpr int8_t DONE = 0;
// Answered both for an id that getUnitCfg does not know and, by the operations that make no
// mirror, for a unit that simply has no mirror yet.
constexpr int8_t NOT_FOUND = 1;
constexpr int8_t NO_MEMORY = 3;
// getVMFunctionStatus and setVMFunctionStatus: unknown unit, no memory.
constexpr int8_t STATUS_UNKNOWN_UNIT = -1;
constexpr int8_t STATUS_NO_MEMORY = -2;
// Answer of insertRBEntry for a unit without a mirror, where its neighbours answer NOT_FOUND.
constexpr int8_t RB_NOT_MIRRORED = -1;

} // namespace

VM* g_vm = nullptr;

// Makes the mirror of the local unit, id 0, at once only when reducedHeap is 0. With any other
// value the map starts empty, and mirror 0 is left to the first unitOnDemand(0), which needs
// getUnitCfg to know id 0.
VM::VM(uint8_t reducedHeap) : m_reducedHeapUsage(reducedHeap) {
    if (reducedHeap == 0) {
        VMUnit* local = new (std::nothrow) VMUnit(0);
        // After a failed allocation no entry is stored, so the map never gets a null pointer here:
        // findUnit reports the unit as absent and unitOnDemand can try again later.
        if (local != nullptr) {
            m_VMUnits[0] = local;
        }
    }
}

// Packs the four ids into one address and raises the value callbacks with it. The address is a
// local of this call, so a callback that needs it after raise has returned must copy it. The unit
// id goes out as given, without getRealUnitId.
void VM::variableChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, uint8_t addInfo, void* sender) const {
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    m_VarChangedCallbacks.raise(&dap, addInfo, sender);
}

// Same path as variableChanged but over a registry of its own, so a callback registered for values
// alone is not raised by a property change.
void VM::PropertyChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, uint8_t addInfo, void* sender) const {
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    m_InfoChangedCallbacks.raise(&dap, addInfo, sender);
}

void VM::HotlinkChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, uint8_t addInfo, void* sender) const {
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    m_HotlinkChangedCallbacks.raise(&dap, addInfo, sender);
}

// Concerns a whole unit, so the callbacks get the bare unit id and status instead of a variable
// address.
void VM::UnitInfoChanged(uint16_t unitId, uint8_t status, void* sender) const {
    m_UnitInfoChangedCallbacks.raise(unitId, status, sender);
}

// Empties the four callback registries and leaves the mirrors alone; testForgetUnits is the
// counterpart that drops the mirrors.
void VM::clearRegistries() {
    m_VarChangedCallbacks.clear();
    m_InfoChangedCallbacks.clear();
    m_HotlinkChangedCallbacks.clear();
    m_UnitInfoChangedCallbacks.clear();
}

// The map holds plain pointers and owns the mirrors, so each one is deleted here. A VMUnit pointer
// obtained from findUnit or unitOnDemand is invalid afterwards.
VM::~VM() {
    for (auto& unit : m_VMUnits) {
        delete unit.second;
    }
}

// The panel's own id and 0 mean the same mirror. If getMyUnitId() gives 12, then 12 becomes 0,
// while 0 and 13 stay as they are.
uint16_t VM::getRealUnitId(uint16_t unitId) { return unitId == getMyUnitId() ? 0 : unitId; }

int8_t VM::isUnitIdDefined(uint16_t unitId) { return getUnitCfg(unitId) != nullptr ? 1 : 0; }

// Looks up without making anything and takes the id literally, so callers translate it with
// getRealUnitId first where the own id may come in. It uses find because operator[] would insert a
// null entry, which removeAllHotlinks and printHotlinks would then dereference.
VMUnit* VM::findUnit(uint16_t unitId) const {
    auto unit = m_VMUnits.find(unitId);
    return unit == m_VMUnits.end() ? nullptr : unit->second;
}

// Finds the mirror or makes it. *unit is non-null exactly when the answer is DONE, which is why
// callers test the pointer and use the code only to tell the failures apart. An id without a
// configuration is refused before anything is allocated, so unknown ids cannot fill the map.
int8_t VM::unitOnDemand(uint16_t unitId, VMUnit** unit) {
    *unit = findUnit(unitId);
    if (*unit != nullptr) {
        return DONE;
    }
    if (!isUnitIdDefined(unitId)) {
        return NOT_FOUND;
    }
    VMUnit* made = new (std::nothrow) VMUnit(unitId);
    if (made == nullptr) {
        return NO_MEMORY;
    }
    // The map allocates its own node and reports failure by an exception, unlike the nothrow new
    // above. The mirror is not owned by the map at that point, so it is deleted here or it would
    // leak.
    try {
        m_VMUnits[unitId] = made;
    } catch (const std::bad_alloc&) {
        delete made;
        return NO_MEMORY;
    }
    *unit = made;
    return DONE;
}

// A hotlink may be set before the unit has a mirror, so this makes one. If that fails, the caller
// gets 1 for an unknown unit or 3 for no memory; otherwise the answer is the mirror's own.
int8_t VM::addHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId) {
    VMUnit* unit = nullptr;
    int8_t made = unitOnDemand(getRealUnitId(unitId), &unit);
    return unit == nullptr ? made : unit->addHotlink(functionGroup, functionNr, variableId);
}

// Writing makes the mirror on demand, whereas getValue and resetValue only use an existing one.
// doCB is handed on to the mirror unchanged.
int8_t VM::setValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    const void* value, uint8_t doCB) {
    VMUnit* unit = nullptr;
    int8_t made = unitOnDemand(getRealUnitId(unitId), &unit);
    return unit == nullptr ? made
                           : unit->setValue(functionGroup, functionNr, variableId, value, doCB);
}

int8_t VM::createDynamicFunctionGroup(uint16_t unitId, const DeviceCfg* group) {
    VMUnit* unit = nullptr;
    int8_t made = unitOnDemand(getRealUnitId(unitId), &unit);
    return unit == nullptr ? made : unit->createDynamicFunctionGroup(group);
}

int8_t VM::createDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    VMUnit* unit = nullptr;
    int8_t made = unitOnDemand(getRealUnitId(unitId), &unit);
    return unit == nullptr ? made : unit->createDynamicFunction(functionGroup, functionNr);
}

// Even this read makes a missing mirror. The id is not passed through getRealUnitId, so the local
// mirror is reached with 0.
int8_t VM::getVMFunctionStatus(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint8_t* status) {
    VMUnit* unit = nullptr;
    int8_t made = unitOnDemand(unitId, &unit);
    if (unit == nullptr) {
        // Translates the codes of unitOnDemand into the negative ones of the status calls: 1
        // becomes -1 and 3 becomes -2. DONE cannot arrive here because the pointer is null.
        return made == NOT_FOUND ? STATUS_UNKNOWN_UNIT : STATUS_NO_MEMORY;
    }
    return unit->getFunctionStatus({functionGroup, functionNr}, status);
}

int8_t VM::setVMFunctionStatus(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint8_t status) {
    VMUnit* unit = nullptr;
    int8_t made = unitOnDemand(unitId, &unit);
    if (unit == nullptr) {
        return made == NOT_FOUND ? STATUS_UNKNOWN_UNIT : STATUS_NO_MEMORY;
    }
    return unit->setFunctionStatus({functionGroup, functionNr}, status);
}

// The operations on an existing mirror: the unit's answer, or missing when
// the unit is not mirrored.
#define VM_ON_UNIT(missing, call)                                                                  \
    do {                                                                                           \
        VMUnit* unit = findUnit(getRealUnitId(unitId));                                            \
        return unit == nullptr ? (missing) : unit->call;                                           \
    } while (0)

// VM_ON_UNIT contains the return statement and reads the parameter by its name unitId, so a method
// using it must keep that name, and nothing placed after the macro would run.
int8_t VM::removeHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId) {
    VM_ON_UNIT(NOT_FOUND, removeHotlink(functionGroup, functionNr, variableId));
}

// Answers 0 for a unit without a mirror too, so the caller cannot tell that case from a variable
// without a hotlink.
uint8_t VM::hasHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId) {
    VM_ON_UNIT(0, hasHotlink(functionGroup, functionNr, variableId));
}

// For a unit without a mirror the answer is 1 and *value is left untouched, so check the code
// before using the value.
int8_t VM::getValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    void* value) {
    VM_ON_UNIT(NOT_FOUND, getValue(functionGroup, functionNr, variableId, value));
}

int8_t VM::resetValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId) {
    VM_ON_UNIT(NOT_FOUND, resetValue(functionGroup, functionNr, variableId));
}

int8_t VM::getIdByName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t* variableId, const char* name) {
    VM_ON_UNIT(NOT_FOUND, getIdByName(functionGroup, functionNr, variableId, name));
}

// Passes VM_STRING_SIZE as the length, so name must have room for that many bytes; use
// getNameByIdEx for a smaller buffer.
int8_t VM::getNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* name) {
    return getNameByIdEx(unitId, functionGroup, functionNr, variableId, name, VM_STRING_SIZE);
}

int8_t VM::getNameByIdEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, char* name, uint16_t length) {
    VM_ON_UNIT(NOT_FOUND, getNameByIdEx(functionGroup, functionNr, variableId, name, length));
}

int8_t VM::setNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const char* name) {
    VM_ON_UNIT(NOT_FOUND, setNameById(functionGroup, functionNr, variableId, name));
}

int8_t VM::getUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, char* text) {
    VM_ON_UNIT(NOT_FOUND, getUnitString(functionGroup, functionNr, variableId, text));
}

int8_t VM::setUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const char* text) {
    VM_ON_UNIT(NOT_FOUND, setUnitString(functionGroup, functionNr, variableId, text));
}

int8_t VM::getSetString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, char* text) {
    VM_ON_UNIT(NOT_FOUND, getSetString(functionGroup, functionNr, variableId, text));
}

// Null is the answer for a unit without a mirror, so check the pointer before reading the limit
// through it.
const void* VM::getMin(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId) {
    VM_ON_UNIT(nullptr, getMin(functionGroup, functionNr, variableId));
}

const void* VM::getMax(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId) {
    VM_ON_UNIT(nullptr, getMax(functionGroup, functionNr, variableId));
}

int8_t VM::getActiveProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, int8_t* value) {
    VM_ON_UNIT(NOT_FOUND, getActiveProp(functionGroup, functionNr, variableId, value));
}

int8_t VM::getAccessLevelReadProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId, int8_t* value) {
    VM_ON_UNIT(NOT_FOUND, getAccessLevelReadProp(functionGroup, functionNr, variableId, value));
}

int8_t VM::getAccessLevelWriteProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                   uint16_t variableId, int8_t* value) {
    VM_ON_UNIT(NOT_FOUND, getAccessLevelWriteProp(functionGroup, functionNr, variableId, value));
}

int8_t VM::getDecimalDigitProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId, int8_t* value) {
    VM_ON_UNIT(NOT_FOUND, getDecimalDigitProp(functionGroup, functionNr, variableId, value));
}

// Unlike setValue, the property setters make no mirror: called too early, they answer 1 and the
// property is not kept for later.
int8_t VM::setMinProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, const void* value) {
    VM_ON_UNIT(NOT_FOUND, setMinProp(functionGroup, functionNr, variableId, value));
}

int8_t VM::setMaxProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, const void* value) {
    VM_ON_UNIT(NOT_FOUND, setMaxProp(functionGroup, functionNr, variableId, value));
}

int8_t VM::setActiveProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, int8_t value) {
    VM_ON_UNIT(NOT_FOUND, setActiveProp(functionGroup, functionNr, variableId, value));
}

int8_t VM::setAccessLevelReadProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId, int8_t value) {
    VM_ON_UNIT(NOT_FOUND, setAccessLevelReadProp(functionGroup, functionNr, variableId, value));
}

int8_t VM::setAccessLevelWriteProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                   uint16_t variableId, int8_t value) {
    VM_ON_UNIT(NOT_FOUND, setAccessLevelWriteProp(functionGroup, functionNr, variableId, value));
}

int8_t VM::setDecimalDigitProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId, int8_t value) {
    VM_ON_UNIT(NOT_FOUND, setDecimalDigitProp(functionGroup, functionNr, variableId, value));
}

// Has no return value, so flags for a unit without a mirror are dropped without notice.
void VM::setVMVarFlags(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, uint8_t flags) {
    if (VMUnit* unit = findUnit(getRealUnitId(unitId))) {
        unit->setVMVarFlags(functionGroup, functionNr, variableId, flags);
    }
}

void VM::clrVMVarFlags(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, uint8_t flags) {
    if (VMUnit* unit = findUnit(getRealUnitId(unitId))) {
        unit->clrVMVarFlags(functionGroup, functionNr, variableId, flags);
    }
}

int8_t VM::insertRBEntry(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const tREPORT_ENTRY* entry, uint8_t insertIndex,
                         uint8_t insertResetAsEntry) {
    VM_ON_UNIT(RB_NOT_MIRRORED, insertRBEntry(functionGroup, functionNr, variableId, entry,
                                              insertIndex, insertResetAsEntry));
}

// Makes no mirror just to delete from it. The VMUnit itself stays in the map, even if this was its
// last group.
int8_t VM::deleteDynamicFunctionGroup(uint16_t unitId, uint8_t functionGroup) {
    VM_ON_UNIT(NOT_FOUND, deleteDynamicFunctionGroup(functionGroup));
}

int8_t VM::deleteDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    VM_ON_UNIT(NOT_FOUND, deleteDynamicFunction(functionGroup, functionNr));
}

#undef VM_ON_UNIT

// Goes through the mirror hook rather than to the VMUnit directly; resetUnitMirror is the call
// that works on this object's own mirror.
void VM::resetVariables(uint16_t unitId, void* sender) {
    g_vmHooks.mirror.resetVariables(unitId, sender);
}

// Clears the variables and then the function status, but keeps the VMUnit object, so pointers to
// it stay valid. The id is taken literally, and a unit without a mirror is ignored.
void VM::resetUnitMirror(uint16_t unitId) {
    if (VMUnit* unit = findUnit(unitId)) {
        unit->resetVariables();
        unit->deleteAllFunctionStatus();
    }
}

// One vector is passed through all mirrors in turn and is not cleared here, so the caller should
// hand in an empty one to get only this call's addresses.
void VM::removeAllHotlinks(std::vector<tDAP>& removed) {
    for (auto& unit : m_VMUnits) {
        unit.second->removeAllHotlinks(removed);
    }
}

// The null check is made once here, before any mirror is given the callback.
void VM::printHotlinks(void (*cb)(const tDAP* dap)) const {
    if (cb == nullptr) {
        return;
    }
    for (const auto& unit : m_VMUnits) {
        unit.second->printHotlinks(cb);
    }
}

#ifdef QOR_TEST_BUILD
void VM::testForgetUnits() {
    for (auto& unit : m_VMUnits) {
        delete unit.second;
    }
    // Without this the map would keep pointers to deleted mirrors, which findUnit would hand out
    // and the destructor would delete a second time. Mirror 0 goes as well and is not remade here.
    m_VMUnits.clear();
}
#endif
