#pragma once
// The variable manager object: the four change-notification registries (value,
// property, hotlink and unit callbacks) and the mirrors of remote units, made
// on demand when a client follows or writes a remote variable. The C
// interface reaches the mirrors through the hook table (vmHooks.h).
//
// Registering and deregistering need the write side of the notification lock,
// raising the read side (VMLock.h); the object takes neither itself. Every
// mirror operation runs under vmSem, taken by the caller.

#include <cstdint>
#include <map>
#include <vector>

#include "vmDefTypes.h"
#include "vmHooks.h"
#include "vmInterface.h"
#include "vmTypes.h"

// Flag bits of a mirrored variable.
constexpr uint8_t VAR_FLAG_RELEASE_PENDING = 0x01; // last user gone; the bus side may delete it
constexpr uint8_t VAR_FLAG_NOT_RECEIVED = 0x80;    // no value has arrived yet

// The hotlink users of a mirrored variable: wide enough for every holder the
// panel can have, so the count never wraps and lets the mirror go too early.
typedef uint32_t tHotlinkUsers;

// Mirror limits are kept in 8 bytes; types with larger limits keep none.
constexpr uint16_t MIRROR_LIMIT_BYTES = 8;

// Stands for the limit of a type without property size.
extern const char INVALID_VALUE[];

// A run-time limit of a mirror: raw bytes of the property size.
typedef union {
    uint8_t byte_val;
    uint16_t word_val;
    uint32_t dword_val;
    uint64_t qword_val;
    const char* char_val;
} t_DataTypes;

static_assert(sizeof(t_DataTypes) == MIRROR_LIMIT_BYTES, "mirror limits are 8 bytes");

// A function of a unit: the key of the function-status map.
struct fgFuncKey {
    uint8_t functionGroup;
    uint8_t functionNr;
    bool operator<(const fgFuncKey& other) const {
        return functionGroup != other.functionGroup ? functionGroup < other.functionGroup
                                                    : functionNr < other.functionNr;
    }
};

// One mirrored variable of a remote unit: its raw value, its hotlink users and
// its flags. The definition row is a local or an external row (read through
// the fields they share); null when the definition was not found.
class Variable {
  public:
    Variable(uint16_t unitId, const DataCfgExtern* row);
    Variable(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId);
    virtual ~Variable() = default;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    // Decimals of the table row (0 without row); the base class never stores any.
    virtual uint8_t getDecimalDigits() const;
    virtual bool setDecimalDigits(uint8_t decimals);

    // Copies the type's value size; true when the value changed (the first
    // value always counts as a change). setFromThisClass keeps bit 7.
    bool setValue(const void* value, bool setFromThisClass);
    // 0 with the value copied; 10 not yet received.
    int8_t getValue(void* value) const;
    // The table default as value: 0; 1 without row or default.
    int8_t resetValue();
    // The value is reported as not yet received until the next setValue.
    void initValue() { m_Flags |= VAR_FLAG_NOT_RECEIVED; }
    void initVariable(const DataCfgExtern* row);
    VariableType getVariableType() const;
    // Event history of a VMT_REPORT mirror: 0 stored and changed, 1 unchanged
    // or no matching coming entry; -1 no report or no value.
    int8_t insertRBEntry(const tREPORT_ENTRY* entry, uint8_t insertIndex,
                         uint8_t insertResetAsEntry);

    // Add count bytes to a sequence; false when there is no memory.
    static bool fill(std::vector<uint8_t>& sequence, uint8_t byte, size_t count);
    static bool append(std::vector<uint8_t>& sequence, const void* bytes, size_t count);

    const DataCfgExtern* row() const { return m_pDataCfg; }
    uint16_t unitId() const { return m_UnitId; }
    tHotlinkUsers users() const { return m_Users; }
    uint8_t flags() const { return m_Flags; }
    void setUsers(tHotlinkUsers users) { m_Users = users; }
    void setFlags(uint8_t mask) { m_Flags |= mask; }
    void clearFlags(uint8_t mask) { m_Flags &= static_cast<uint8_t>(~mask); }

  protected:
    uint16_t m_UnitId;
    tHotlinkUsers m_Users = 0;
    uint8_t m_Flags = VAR_FLAG_NOT_RECEIVED;
    std::vector<uint8_t> m_value;
    const DataCfgExtern* m_pDataCfg = nullptr;
};

// A mirrored variable whose limits, active flag or access levels can change
// at run time.
class VariableAdjustableProps : public Variable {
  public:
    VariableAdjustableProps(uint16_t unitId, const DataCfgExtern* row);
    VariableAdjustableProps(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                            uint16_t variableId);

    // true when the limit changed; false also for a type whose limits are
    // not kept (more than 8 bytes).
    bool setMin(const void* value) { return setLimit(m_min, value); }
    bool setMax(const void* value) { return setLimit(m_max, value); }
    // The limit, or null when the type's limits are not kept.
    const void* getMin() const { return limitsKept() ? &m_min : nullptr; }
    const void* getMax() const { return limitsKept() ? &m_max : nullptr; }
    bool setActive(uint8_t active);
    bool setAccessLevelRead(uint8_t level);
    bool setAccessLevelWrite(uint8_t level);
    uint8_t accessByte() const { return m_active_accessLevelReadWrite; }
    // false for a type whose limits exceed 8 bytes: none are kept.
    bool limitsKept() const { return limitSize() <= MIRROR_LIMIT_BYTES; }

  protected:
    t_DataTypes m_min{};
    t_DataTypes m_max{};
    uint8_t m_active_accessLevelReadWrite = 0;

  private:
    void initLimits();
    uint16_t limitSize() const;
    bool setLimit(t_DataTypes& limit, const void* value);
    bool setAccessBits(uint8_t mask, uint8_t bits);
};

// A mirrored variable whose unit text, decimals or name can change too.
class VariableAdjustablePropsEx : public VariableAdjustableProps {
  public:
    VariableAdjustablePropsEx(uint16_t unitId, const DataCfgExtern* row);
    VariableAdjustablePropsEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                              uint16_t variableId);

    uint8_t getDecimalDigits() const override;
    bool setDecimalDigits(uint8_t decimals) override;
    // Compare and copy at most 49 characters; true when changed.
    bool setUnitString(const char* text) { return setText(m_UnitString, text); }
    bool setDAPName(const char* text) { return setText(m_DAPName, text); }
    const char* unitString() const { return m_UnitString; }
    const char* dapName() const { return m_DAPName; }

  protected:
    uint8_t m_Dez = 0;
    char m_UnitString[VM_STRING_SIZE] = {};
    char m_DAPName[VM_STRING_SIZE] = {};

  private:
    void initTexts();
    static bool setText(char* stored, const char* text);
};

// Variables of one function, the functions of one group, the groups of a unit.
using VariableMap = std::map<int, Variable*>;
using FunctionMap = std::map<int, VariableMap>;
using GroupMap = std::map<int, FunctionMap>;

// The mirror of one unit: its mirrored variables and the function statuses
// that its bus back-end reported.
class VMUnit {
  public:
    // Unit 0 mirrors every variable of its static groups at once.
    explicit VMUnit(uint16_t unitId);
    ~VMUnit();
    VMUnit(const VMUnit&) = delete;
    VMUnit& operator=(const VMUnit&) = delete;

    uint16_t unitId() const { return m_UnitId; }

    // Lookups; null when absent.
    const FunctionMap* findFunctions(uint8_t functionGroup) const;
    const VariableMap* findFunction(uint8_t functionGroup, uint8_t functionNr) const;
    const VariableMap* findVariables(uint8_t functionGroup, uint8_t functionNr) const;
    Variable* findVariable(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) const;

    // A new mirror with one user; null without row, for unit 0 or without memory.
    Variable* createVariable(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId);
    // Every row of a function, without users; false at the first allocation failure.
    bool createVariables(uint8_t functionGroup, uint8_t functionNr, VariableMap& variables);
    bool createVariablesFGCfg(const FunctionGroupCfg* function, VariableMap& variables);
    void deleteVariable(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId);

    int8_t addHotlink(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId);
    int8_t removeHotlink(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId);
    uint8_t hasHotlink(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) const;
    int8_t setValue(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    const void* value, uint8_t doCB);
    int8_t getValue(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    void* value) const;
    int8_t resetValue(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId);

    int8_t getIdByName(uint8_t functionGroup, uint8_t functionNr, uint16_t* variableId,
                       const char* name) const;
    int8_t getNameByIdEx(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId, char* name,
                         uint16_t length) const;
    int8_t setNameById(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                       const char* name);
    int8_t getUnitString(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                         char* text) const;
    int8_t setUnitString(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                         const char* text);
    int8_t getSetString(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                        char* text) const;

    const void* getMin(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) const;
    const void* getMax(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) const;
    int8_t getActiveProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                         int8_t* value) const;
    int8_t getAccessLevelReadProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                                  int8_t* value) const;
    int8_t getAccessLevelWriteProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                                   int8_t* value) const;
    int8_t getDecimalDigitProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                               int8_t* value) const;
    int8_t setMinProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                      const void* value);
    int8_t setMaxProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                      const void* value);
    int8_t setActiveProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                         int8_t value);
    int8_t setAccessLevelReadProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                                  int8_t value);
    int8_t setAccessLevelWriteProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                                   int8_t value);
    int8_t setDecimalDigitProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                               int8_t value);

    void setVMVarFlags(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                       uint8_t flags);
    void clrVMVarFlags(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                       uint8_t flags);
    int8_t insertRBEntry(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                         const tREPORT_ENTRY* entry, uint8_t insertIndex,
                         uint8_t insertResetAsEntry);

    // 0 with the status; -3 no entry (get) or unknown function (set).
    int8_t getFunctionStatus(const fgFuncKey& key, uint8_t* status) const;
    int8_t setFunctionStatus(const fgFuncKey& key, uint8_t status);
    void deleteAllFunctionStatus() { m_FunctionStatusMap.clear(); }
    size_t functionStatusCount() const { return m_FunctionStatusMap.size(); }

    void resetVariables();
    // Destroys every mirrored variable; appends their addresses to removed.
    void removeAllHotlinks(std::vector<tDAP>& removed);
    void printHotlinks(void (*cb)(const tDAP* dap)) const;

    // 0 done; 1 unknown or not dynamic; 2 already mirrored (delete: not
    // mirrored); 3 no memory.
    int8_t createDynamicFunctionGroup(const DeviceCfg* group);
    int8_t deleteDynamicFunctionGroup(uint8_t functionGroup);
    int8_t createDynamicFunction(uint8_t functionGroup, uint8_t functionNr);
    int8_t deleteDynamicFunction(uint8_t functionGroup, uint8_t functionNr);

  private:
    void createFunctionGroups();
    // The adjustable object of a mirrored variable whose row has the bit, or null.
    VariableAdjustableProps* adjustable(uint8_t functionGroup, uint8_t functionNr,
                                        uint16_t variableId, uint8_t bit) const;
    VariableAdjustablePropsEx* adjustableEx(uint8_t functionGroup, uint8_t functionNr,
                                            uint16_t variableId, uint8_t bit) const;
    int8_t getAccessProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                         uint8_t bit, int8_t* value) const;
    const void* limit(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                      bool max) const;
    int8_t setLimitProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                        const void* value, bool max);
    template <typename Set>
    int8_t setAdjustable(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                         uint8_t bit, Set set);
    void destroyFunction(FunctionMap& functions, uint8_t functionNr);

    uint16_t m_UnitId;
    GroupMap m_FunctionsGroups;
    std::map<fgFuncKey, uint8_t> m_FunctionStatusMap;
};

// Callback ids per registry: 0..kVmCallbackIds-1.
constexpr int kVmCallbackIds = 100;

// One registry: callbacks by id, called in ascending id order.
template <typename Callback> class VMCallbackRegistry {
  public:
    // The callback's id: the lowest id that is free or already holds cb.
    // -1 null cb; -2 every id holds another callback.
    int8_t add(Callback cb) {
        if (cb == nullptr) {
            return -1;
        }
        for (int id = 0; id < kVmCallbackIds; ++id) {
            if (m_slots[id] == nullptr || m_slots[id] == cb) {
                m_slots[id] = cb;
                return static_cast<int8_t>(id);
            }
        }
        return -2;
    }
    // true when the id held a callback (now removed).
    bool remove(uint8_t id) {
        if (id >= kVmCallbackIds || m_slots[id] == nullptr) {
            return false;
        }
        m_slots[id] = nullptr;
        return true;
    }
    template <typename... Args> void raise(Args... args) const {
        for (Callback cb : m_slots) {
            if (cb != nullptr) {
                cb(args...);
            }
        }
    }
    void clear() {
        for (Callback& cb : m_slots) {
            cb = nullptr;
        }
    }

  private:
    Callback m_slots[kVmCallbackIds] = {};
};

class VM {
  public:
    // reducedHeap 1: the panel's own unit is served from the tables only;
    // 0: unit 0 is mirrored whole as well.
    explicit VM(uint8_t reducedHeap);
    ~VM();
    VM(const VM&) = delete;
    VM& operator=(const VM&) = delete;

    // Registration: the id 0..99; -1 null function; -2 no id left.
    int8_t registerVarchangedCB(callback_DAP cb) { return m_VarChangedCallbacks.add(cb); }
    int8_t registerInfochangedCB(callback_DAP_INFO cb) { return m_InfoChangedCallbacks.add(cb); }
    int8_t registerHotlinkchangedCB(callback_HL cb) { return m_HotlinkChangedCallbacks.add(cb); }
    int8_t registerUnitInfochangedCB(callback_UNIT cb) {
        return m_UnitInfoChangedCallbacks.add(cb);
    }
    // Deregistration: 0 removed; -1 no such id (hotlink registry: 1).
    int8_t deregisterVarchangedCB(uint8_t id) { return m_VarChangedCallbacks.remove(id) ? 0 : -1; }
    int8_t deregisterInfochangedCB(uint8_t id) {
        return m_InfoChangedCallbacks.remove(id) ? 0 : -1;
    }
    int8_t deregisterHotlinkchangedCB(uint8_t id) {
        return m_HotlinkChangedCallbacks.remove(id) ? 0 : 1;
    }
    int8_t deregisterUnitInfochangedCB(uint8_t id) {
        return m_UnitInfoChangedCallbacks.remove(id) ? 0 : -1;
    }

    // Call every callback of a registry in ascending id order.
    void variableChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, uint8_t addInfo, void* sender) const;
    void PropertyChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, uint8_t addInfo, void* sender) const;
    void HotlinkChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, uint8_t addInfo, void* sender) const;
    void UnitInfoChanged(uint16_t unitId, uint8_t status, void* sender) const;

    // A unit went off line: through the hook table to resetUnitMirror.
    void resetVariables(uint16_t unitId, void* sender);
    // Every mirrored value of the unit becomes not yet received and its
    // function statuses are forgotten (the id as given).
    void resetUnitMirror(uint16_t unitId);

    // The panel's own id becomes 0.
    static uint16_t getRealUnitId(uint16_t unitId);
    // 1 when the definition has a unit of exactly this id.
    static int8_t isUnitIdDefined(uint16_t unitId);
    // The mirror of a unit, or null.
    VMUnit* findUnit(uint16_t unitId) const;

    // Operations on one mirrored variable; codes as VMUnit's. Those that
    // create the unit on demand answer 1 for a unit the definition lacks and
    // 3 when it cannot be allocated.
    int8_t addHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId);
    int8_t removeHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId);
    uint8_t hasHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId);
    int8_t setValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    const void* value, uint8_t doCB);
    int8_t getValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    void* value);
    int8_t resetValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId);
    int8_t getIdByName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t* variableId, const char* name);
    int8_t getNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* name);
    int8_t getNameByIdEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, char* name, uint16_t length);
    int8_t setNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const char* name);
    int8_t getUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, char* text);
    int8_t setUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const char* text);
    int8_t getSetString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, char* text);
    const void* getMin(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId);
    const void* getMax(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId);
    int8_t getActiveProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, int8_t* value);
    int8_t getAccessLevelReadProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId, int8_t* value);
    int8_t getAccessLevelWriteProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                   uint16_t variableId, int8_t* value);
    int8_t getDecimalDigitProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId, int8_t* value);
    int8_t setMinProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, const void* value);
    int8_t setMaxProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, const void* value);
    int8_t setActiveProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, int8_t value);
    int8_t setAccessLevelReadProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId, int8_t value);
    int8_t setAccessLevelWriteProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                   uint16_t variableId, int8_t value);
    int8_t setDecimalDigitProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId, int8_t value);
    void setVMVarFlags(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, uint8_t flags);
    void clrVMVarFlags(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, uint8_t flags);
    // -1 also for a unit that is not mirrored.
    int8_t insertRBEntry(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const tREPORT_ENTRY* entry, uint8_t insertIndex,
                         uint8_t insertResetAsEntry);
    // The unit is made on demand: -1 unknown unit, -2 no memory; else
    // VMUnit's code (0, -3).
    int8_t getVMFunctionStatus(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint8_t* status);
    int8_t setVMFunctionStatus(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint8_t status);
    int8_t createDynamicFunctionGroup(uint16_t unitId, const DeviceCfg* group);
    int8_t deleteDynamicFunctionGroup(uint16_t unitId, uint8_t functionGroup);
    int8_t createDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);
    int8_t deleteDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);

    // Destroys every mirrored variable of every unit; their addresses are
    // appended to removed, so the caller can report them after vmSem.
    void removeAllHotlinks(std::vector<tDAP>& removed);
    void printHotlinks(void (*cb)(const tDAP* dap)) const;

    // Empties the four registries.
    void clearRegistries();

    uint8_t reducedHeapUsage() const { return m_reducedHeapUsage; }

#ifdef QOR_TEST_BUILD
    // Test builds: forgets every mirrored unit.
    void testForgetUnits();
#endif

  private:
    // The mirror of a unit, made when the definition knows the unit: 1
    // unknown, 3 no memory (with *unit null), else 0.
    int8_t unitOnDemand(uint16_t unitId, VMUnit** unit);

    std::map<int, VMUnit*> m_VMUnits;
    VMCallbackRegistry<callback_DAP> m_VarChangedCallbacks;
    VMCallbackRegistry<callback_DAP_INFO> m_InfoChangedCallbacks;
    VMCallbackRegistry<callback_HL> m_HotlinkChangedCallbacks;
    VMCallbackRegistry<callback_UNIT> m_UnitInfoChangedCallbacks;
    uint8_t m_reducedHeapUsage;
};

// The one variable manager object, made by initVM; null before.
extern VM* g_vm;

// The mirror entries of the hook table, served by g_vm.
sVmMirrorHooks vmMirrorHooks();

#ifdef QOR_TEST_BUILD
// Test builds: destroys every mirror of g_vm (no notification).
void vmMirrors_testReset();
#endif
