/*
 * Keeps the in-memory mirror of one unit's variables in nested maps: function group, then function
 * number, then variable id, with a Variable object at the end. Rows of the configuration tables
 * decide which variables may exist and which class mirrors them. Unit 0 is filled from its tables
 * on construction; other units grow through hotlinks, writes and the dynamic-function calls. A
 * removed hotlink leaves its variable flagged until clrVMVarFlags clears the flag and deletes it.
 * Property getters read the table unless the row marks that property adjustable, in which case
 * they need the mirrored object. Function status lives in a separate map.
 */
#include "VMUnit.h"

#include <cstring>
#include <new>

#include "vmAccess.h"
#include "vmDefLookup.h"

namespace {

constexpr uint8_t AS_VALUE = 1;
// Layout of the access byte: bit 7 is the active flag, bits 0 to 2 the read level and bits 3 to 5
// the write level. The level mask serves both levels, the write level being shifted down first.
constexpr uint8_t ACTIVE_BIT = 0x80;
constexpr uint8_t READ_LEVEL_MASK = 0x07;
constexpr uint8_t WRITE_LEVEL_SHIFT = 3;
constexpr uint8_t DECIMALS_MASK = 0x0F;
constexpr uint8_t FUNCTION_PRESENT = 1;
constexpr uint8_t FUNCTION_ABSENT = 0;
// Codes of the mirror operations.
constexpr int8_t DONE = 0;
constexpr int8_t NOT_FOUND = 1;
// Three names share the value 2, so a result can only be read together with the method that gave
// it: 2 from addHotlink means a value is present, from setValue that it changed, from
// removeHotlink that users remain.
constexpr int8_t VALUE_PRESENT = 2;
constexpr int8_t CHANGED = 2;
constexpr int8_t ALREADY = 2;
constexpr int8_t NO_MEMORY = 3;
constexpr int8_t NO_STATUS = -3;
constexpr int8_t RB_NOT_MIRRORED = -1;

// A null row yields no bits, so callers may test a property bit before they have checked the row.
uint8_t adjustableMask(const DataCfgExtern* row) {
    return row == nullptr ? 0 : static_cast<uint8_t>(row->hasAdjustableProps);
}

// The mirror class the row's adjustable bits call for; null without memory.
Variable* makeVariable(uint16_t unitId, const DataCfgExtern* row) {
    uint8_t mask = adjustableMask(row);
    // This test must precede the one for a non-zero mask, which these bits would also satisfy. The
    // static casts in adjustable and adjustableEx rely on the class picked here, so the bits
    // tested there and here have to stay in step.
    if (mask & ADJ_NEEDS_EX_RECORD) {
        return new (std::nothrow) VariableAdjustablePropsEx(unitId, row);
    }
    if (mask != 0) {
        return new (std::nothrow) VariableAdjustableProps(unitId, row);
    }
    return new (std::nothrow) Variable(unitId, row);
}

// Inserts without throwing: false (and the object destroyed) without memory.
bool insertVariable(VariableMap& variables, int variableId, Variable* variable) {
    try {
        variables[variableId] = variable;
    } catch (const std::bad_alloc&) {
        delete variable;
        return false;
    }
    return true;
}

// The maps hold bare pointers, so dropping an entry does not free its object. Clearing afterwards
// leaves no dangling pointers, and a second call on the same map does nothing.
void destroyVariables(VariableMap& variables) {
    for (auto& entry : variables) {
        delete entry.second;
    }
    variables.clear();
}

// Calls visit for the head of every row of a function (local or external rows).
template <typename Visit>
bool forEachRow(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, Visit visit) {
    // The local table wins; the external one is consulted only when no local entry exists. A
    // visitor that returns false ends the walk and makes the result false. A function without
    // rows, or found in neither table, gives true, so true does not prove that anything was
    // visited.
    if (const FunctionGroupCfg* local = getFunctionGroupCfg(unitId, functionGroup, functionNr)) {
        for (unsigned k = 0; k < local->nrOfDatapoints; ++k) {
            if (!visit(&local->pFunctionCfg[k].dataCfg)) {
                return false;
            }
        }
        return true;
    }
    const FunctionGroupCfgExtern* ext =
        getFunctionGroupCfgExtern(unitId, functionGroup, functionNr);
    for (unsigned k = 0; ext != nullptr && k < ext->nrOfDatapoints; ++k) {
        if (!visit(&ext->pFunctionCfg[k].dataCfg)) {
            return false;
        }
    }
    return true;
}

bool functionDefined(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    return getFunctionGroupCfg(unitId, functionGroup, functionNr) != nullptr ||
           getFunctionGroupCfgExtern(unitId, functionGroup, functionNr) != nullptr;
}

// The function's id at a row of a group of either kind.
uint8_t functionIdAt(const DeviceCfg& group, unsigned index) {
    // The group must carry one of the two tables, and index must be below its nrOfFunctions;
    // neither is checked here.
    return group.pFunctionGroupCfg != nullptr ? group.pFunctionGroupCfg[index].functionId
                                              : group.pFunctionGroupCfgExtern[index].functionId;
}

// A local entry settles the answer even when its flag is zero. A function in neither table counts
// as not dynamic, which keeps unit 0 from creating or deleting it on demand.
bool isDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    if (const FunctionGroupCfg* local = getFunctionGroupCfg(unitId, functionGroup, functionNr)) {
        return local->isDynamicFunction != 0;
    }
    const FunctionGroupCfgExtern* ext =
        getFunctionGroupCfgExtern(unitId, functionGroup, functionNr);
    return ext != nullptr && ext->isDynamicFunction != 0;
}

} // namespace

// ---------------------------------------------------------------------------
// VMUnit
// ---------------------------------------------------------------------------

VMUnit::VMUnit(uint16_t unitId) : m_UnitId(unitId) {
    // Other units start empty and gain variables on demand.
    if (unitId == 0) {
        createFunctionGroups();
    }
}

// The unit owns every Variable reachable through its maps, so each function's objects are deleted
// before the maps themselves go.
VMUnit::~VMUnit() {
    for (auto& group : m_FunctionsGroups) {
        for (auto& function : group.second) {
            destroyVariables(function.second);
        }
    }
}

// Builds the fixed part of the mirror. Dynamic groups are passed over because
// createDynamicFunctionGroup adds them later, and so are groups without a local function table.
// When memory runs out the walk stops and keeps what was built so far.
void VMUnit::createFunctionGroups() {
    const UnitCfg* unit = getUnitCfg(m_UnitId);
    for (unsigned g = 0; unit != nullptr && g < unit->nrOfFunctionGroups; ++g) {
        const DeviceCfg& group = unit->pDeviceCfg[g];
        if (group.isDynamicFunctionGroup || group.pFunctionGroupCfg == nullptr) {
            continue;
        }
        for (unsigned f = 0; f < group.nrOfFunctions; ++f) {
            const FunctionGroupCfg* function = &group.pFunctionGroupCfg[f];
            try {
                // Indexing creates the function's map before it is filled, so a function with no
                // datapoints still counts as mirrored, with an empty map. Indexing can itself run
                // out of memory, hence the surrounding try.
                if (!createVariablesFGCfg(
                        function, m_FunctionsGroups[group.functiongroupId][function->functionId])) {
                    return;
                }
                // Recorded only after all the function's variables exist, so a function whose
                // creation failed is not marked present here.
                m_FunctionStatusMap[{group.functiongroupId, function->functionId}] =
                    FUNCTION_PRESENT;
            } catch (const std::bad_alloc&) {
                return;
            }
        }
    }
}

// Looks up with find, since indexing would insert an empty group and make it appear mirrored to
// createDynamicFunctionGroup.
const FunctionMap* VMUnit::findFunctions(uint8_t functionGroup) const {
    auto group = m_FunctionsGroups.find(functionGroup);
    return group == m_FunctionsGroups.end() ? nullptr : &group->second;
}

// Null means the function is not mirrored; a pointer to an empty map means it is mirrored but has
// no variables. createDynamicFunction depends on that difference.
const VariableMap* VMUnit::findFunction(uint8_t functionGroup, uint8_t functionNr) const {
    const FunctionMap* functions = findFunctions(functionGroup);
    if (functions == nullptr) {
        return nullptr;
    }
    auto function = functions->find(functionNr);
    return function == functions->end() ? nullptr : &function->second;
}

const VariableMap* VMUnit::findVariables(uint8_t functionGroup, uint8_t functionNr) const {
    return findFunction(functionGroup, functionNr);
}

// The pointer is borrowed from the map. It dies with the variable, for example in deleteVariable,
// clrVMVarFlags or removeAllHotlinks, so it must not be kept across those calls.
Variable* VMUnit::findVariable(uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId) const {
    const VariableMap* variables = findFunction(functionGroup, functionNr);
    if (variables == nullptr) {
        return nullptr;
    }
    auto variable = variables->find(variableId);
    return variable == variables->end() ? nullptr : variable->second;
}

// Callers must first make sure the variable is not mirrored yet, as addHotlink and setValue do
// with findVariable: storing over an existing entry would lose the old object without deleting it.
// The id must also have a row in the configuration.
Variable* VMUnit::createVariable(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) {
    const DataCfgExtern* row = getDataCfgHead(m_UnitId, functionGroup, functionNr, variableId);
    // Unit 0 is only ever mirrored whole.
    if (row == nullptr || m_UnitId == 0) {
        return nullptr;
    }
    Variable* variable = makeVariable(m_UnitId, row);
    if (variable == nullptr) {
        return nullptr;
    }
    try {
        // Indexing creates the group and function maps on the way where they do not exist yet.
        // Once the pointer is stored the map owns the object; until then it has to be deleted
        // here.
        m_FunctionsGroups[functionGroup][functionNr][variableId] = variable;
    } catch (const std::bad_alloc&) {
        delete variable;
        return nullptr;
    }
    // The caller is counted as a user here, which is why addHotlink does not count again after
    // creating.
    variable->setUsers(variable->users() + 1);
    return variable;
}

// Stops at the first row that cannot be mirrored and returns false, leaving the objects already
// made in the given map. The caller has to destroy them, as both dynamic create methods do. No
// users are counted for variables made this way.
bool VMUnit::createVariables(uint8_t functionGroup, uint8_t functionNr, VariableMap& variables) {
    return forEachRow(m_UnitId, functionGroup, functionNr, [&](const DataCfgExtern* row) {
        Variable* variable = makeVariable(m_UnitId, row);
        return variable != nullptr && insertVariable(variables, row->ID, variable);
    });
}

// Does the same as createVariables for a local function entry already in hand, without looking it
// up again. A null entry has nothing to create and gives true.
bool VMUnit::createVariablesFGCfg(const FunctionGroupCfg* function, VariableMap& variables) {
    for (unsigned k = 0; function != nullptr && k < function->nrOfDatapoints; ++k) {
        const DataCfgExtern* row = &function->pFunctionCfg[k].dataCfg;
        Variable* variable = makeVariable(m_UnitId, row);
        if (variable == nullptr || !insertVariable(variables, row->ID, variable)) {
            return false;
        }
    }
    return true;
}

void VMUnit::deleteVariable(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) {
    auto group = m_FunctionsGroups.find(functionGroup);
    if (group == m_FunctionsGroups.end()) {
        return;
    }
    auto function = group->second.find(functionNr);
    if (function == group->second.end()) {
        return;
    }
    auto variable = function->second.find(variableId);
    if (variable == function->second.end()) {
        return;
    }
    // The object goes first, while the iterator still reaches it; erasing the entry afterwards
    // only drops the pointer.
    delete variable->second;
    function->second.erase(variable);
    // Empty maps are pruned.
    if (function->second.empty()) {
        group->second.erase(function);
    }
    // Deleting the last variable of a group's last function removes all three levels. Without
    // this, findFunctions would still report the group as mirrored and createDynamicFunctionGroup
    // would answer ALREADY.
    if (group->second.empty()) {
        m_FunctionsGroups.erase(group);
    }
}

// Adds one user to a variable, mirroring it first if needed. DONE means a value has yet to arrive
// or the variable was just created, VALUE_PRESENT that the mirror already holds one, and NOT_FOUND
// that it could not be created.
int8_t VMUnit::addHotlink(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) {
    Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr) {
        return createVariable(functionGroup, functionNr, variableId) != nullptr ? DONE : NOT_FOUND;
    }
    // Cancels a release still under way, so a variable whose last hotlink was just removed is
    // taken up again with its object and value.
    variable->clearFlags(VAR_FLAG_RELEASE_PENDING);
    variable->setUsers(variable->users() + 1);
    return (variable->flags() & VAR_FLAG_NOT_RECEIVED) ? DONE : VALUE_PRESENT;
}

// Drops one user. With two users the first call lowers the count to 1 and returns ALREADY; the
// second sets it to 0, flags the variable for release and returns DONE. Deletion is left to
// clrVMVarFlags.
int8_t VMUnit::removeHotlink(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) {
    Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr) {
        return NOT_FOUND;
    }
    // The mirror of unit 0 does not depend on hotlinks, so neither its counts nor its flags
    // change.
    if (m_UnitId == 0) {
        return DONE;
    }
    // Comparing with 1 rather than 0 sends the last user to the release below and keeps a count of
    // 0 from being lowered further.
    if (variable->users() > 1) {
        variable->setUsers(variable->users() - 1);
        return ALREADY;
    }
    // The object and its value stay until the bus side lets it go.
    variable->setUsers(0);
    variable->setFlags(VAR_FLAG_RELEASE_PENDING);
    return DONE;
}

uint8_t VMUnit::hasHotlink(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) const {
    const Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr) {
        return 0;
    }
    // Without a pending release, being mirrored is enough, even with no users; variables made by
    // createVariables count none. With a release pending, the user count decides.
    if (!(variable->flags() & VAR_FLAG_RELEASE_PENDING)) {
        return 1;
    }
    return variable->users() != 0 ? 1 : 0;
}

// Writes into the mirror, creating the variable if it has a row and the unit is not 0. CHANGED is
// returned only when the value differed and doCB is set; with doCB at 0 a change also reports
// DONE.
int8_t VMUnit::setValue(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                        const void* value, uint8_t doCB) {
    Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr) {
        // A write mirrors the variable for the bus side to release later.
        variable = createVariable(functionGroup, functionNr, variableId);
        if (variable == nullptr) {
            return NOT_FOUND;
        }
        variable->setFlags(VAR_FLAG_RELEASE_PENDING);
    }
    bool changed = variable->setValue(value, false);
    return changed && doCB ? CHANGED : DONE;
}

// Reads the mirror only and creates nothing, so a configured variable that is not mirrored gives
// NOT_FOUND. Otherwise the code comes from the Variable itself.
int8_t VMUnit::getValue(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                        void* value) const {
    const Variable* variable = findVariable(functionGroup, functionNr, variableId);
    return variable == nullptr ? NOT_FOUND : variable->getValue(value);
}

int8_t VMUnit::resetValue(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) {
    Variable* variable = findVariable(functionGroup, functionNr, variableId);
    return variable == nullptr ? NOT_FOUND : variable->resetValue();
}

// Searches the configured rows, not the mirror, so it also finds variables that are not mirrored.
// The match is exact and case-sensitive, against the row's text in the first language whatever
// language is active. The first match wins, and without one the output is left untouched. Both
// pointers must be valid.
int8_t VMUnit::getIdByName(uint8_t functionGroup, uint8_t functionNr, uint16_t* variableId,
                           const char* name) const {
    constexpr uint8_t FIRST_LANGUAGE = 0;
    bool found = false;
    // The visitor returns false to stop at a match, so the walk's own result is of no use here and
    // found carries the outcome.
    forEachRow(m_UnitId, functionGroup, functionNr, [&](const DataCfgExtern* row) {
        if (strcmp(g_vmHooks.text.getLDString(FIRST_LANGUAGE, row->NameId), name) != 0) {
            return true;
        }
        *variableId = row->ID;
        found = true;
        return false;
    });
    return found ? DONE : NOT_FOUND;
}

// Gives the mirrored object only if its row marks the asked property adjustable. That test also
// justifies the cast: a non-zero mask made makeVariable choose an adjustable class, while a plain
// Variable fails it.
VariableAdjustableProps* VMUnit::adjustable(uint8_t functionGroup, uint8_t functionNr,
                                            uint16_t variableId, uint8_t bit) const {
    Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr || !(adjustableMask(variable->row()) & bit)) {
        return nullptr;
    }
    return static_cast<VariableAdjustableProps*>(variable);
}

// Only for bits that make makeVariable choose the Ex class; with any other bit the cast could name
// a class the object does not have. A null result passes through the cast unchanged.
VariableAdjustablePropsEx* VMUnit::adjustableEx(uint8_t functionGroup, uint8_t functionNr,
                                                uint16_t variableId, uint8_t bit) const {
    return static_cast<VariableAdjustablePropsEx*>(
        adjustable(functionGroup, functionNr, variableId, bit));
}

int8_t VMUnit::getNameByIdEx(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                             char* name, uint16_t length) const {
    const DataCfgExtern* row = getDataCfgHead(m_UnitId, functionGroup, functionNr, variableId);
    if (row == nullptr || name == nullptr || length == 0) {
        return NOT_FOUND;
    }
    const char* text = nullptr;
    // An adjustable name exists only in the mirror, so an unmirrored variable has none to give. A
    // fixed name comes from the text table in the active language and needs no mirror.
    if (adjustableMask(row) & ADJ_NAME) {
        const VariableAdjustablePropsEx* ex =
            adjustableEx(functionGroup, functionNr, variableId, ADJ_NAME);
        if (ex == nullptr) {
            return NOT_FOUND;
        }
        text = ex->dapName();
    } else {
        text = g_vmHooks.text.getLDString(g_vmHooks.text.getActLang(), row->NameId);
    }
    // strncpy adds no terminator when the text fills the buffer, so the last byte is set by hand:
    // with length 4, "Speed" is copied as "Spee" and ends as "Spe". Shorter texts are padded with
    // zeros, so all length bytes are written.
    strncpy(name, text, length);
    name[length - 1] = '\0';
    return DONE;
}

int8_t VMUnit::setNameById(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                           const char* name) {
    VariableAdjustablePropsEx* ex = adjustableEx(functionGroup, functionNr, variableId, ADJ_NAME);
    if (ex == nullptr) {
        return NOT_FOUND;
    }
    return ex->setDAPName(name) ? CHANGED : DONE;
}

// The text buffer must hold VM_STRING_SIZE bytes, since the copy always fills that many. An
// adjustable unit string needs the mirrored object; a fixed one is read from the table even when
// nothing is mirrored.
int8_t VMUnit::getUnitString(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                             char* text) const {
    const DataCfgExtern* row = getDataCfgHead(m_UnitId, functionGroup, functionNr, variableId);
    const char* source = nullptr;
    if (adjustableMask(row) & ADJ_UNIT_STRING) {
        const VariableAdjustablePropsEx* ex =
            adjustableEx(functionGroup, functionNr, variableId, ADJ_UNIT_STRING);
        source = ex == nullptr ? nullptr : ex->unitString();
    } else {
        const FixedProps* fixed = vmFixedOf(row);
        source = fixed == nullptr ? nullptr : static_cast<const char*>(fixed->UnitString);
    }
    // One check covers a missing mirror object, a missing table entry and a missing output buffer.
    if (source == nullptr || text == nullptr) {
        return NOT_FOUND;
    }
    strncpy(text, source, VM_STRING_SIZE);
    text[VM_STRING_SIZE - 1] = '\0';
    return DONE;
}

int8_t VMUnit::setUnitString(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                             const char* text) {
    VariableAdjustablePropsEx* ex =
        adjustableEx(functionGroup, functionNr, variableId, ADJ_UNIT_STRING);
    if (ex == nullptr) {
        return NOT_FOUND;
    }
    return ex->setUnitString(text) ? CHANGED : DONE;
}

// Turns the current value of a list variable into its text in the active language. The value comes
// from the mirror, so the variable has to be mirrored and readable.
int8_t VMUnit::getSetString(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                            char* text) const {
    const Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr || text == nullptr) {
        return NOT_FOUND;
    }
    VariableType type = variable->getVariableType();
    uint8_t value = 0;
    // The type test must come first: getValue is given no length, and the buffer here is a single
    // byte.
    if ((type != VMT_LIST && type != VMT_LIST255) || variable->getValue(&value) != DONE) {
        return NOT_FOUND;
    }
    const FixedProps* fixed = vmFixedOf(variable->row());
    const char* setText =
        g_vmHooks.text.getLDLISTString(g_vmHooks.text.getActLang(), fixed->SetId, value);
    strncpy(text, setText, VM_STRING_SIZE);
    text[VM_STRING_SIZE - 1] = '\0';
    return DONE;
}

// A limit: the table's when the row's limits are not adjustable, else the
// mirror's (null when not mirrored or not kept).
const void* VMUnit::limit(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                          bool max) const {
    const DataCfgExtern* row = getDataCfgHead(m_UnitId, functionGroup, functionNr, variableId);
    if (row == nullptr) {
        return nullptr;
    }
    // Fixed limits are available without a mirror. The result is an untyped pointer, not a copy,
    // so the caller has to know the row's data type to read it.
    if (!(adjustableMask(row) & ADJ_LIMITS)) {
        const VariableProps* props = vmVarPropsOf(row);
        return props == nullptr ? nullptr : max ? props->Max : props->Min;
    }
    const VariableAdjustableProps* adj =
        adjustable(functionGroup, functionNr, variableId, ADJ_LIMITS);
    return adj == nullptr ? nullptr : max ? adj->getMax() : adj->getMin();
}

const void* VMUnit::getMin(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) const {
    return limit(functionGroup, functionNr, variableId, false);
}

const void* VMUnit::getMax(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) const {
    return limit(functionGroup, functionNr, variableId, true);
}

// Active flag (ADJ_ACTIVE), read level (ADJ_ACCESS_READ) or write level
// (ADJ_ACCESS_WRITE): the table's access byte when the bit is clear.
int8_t VMUnit::getAccessProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                             uint8_t bit, int8_t* value) const {
    const DataCfgExtern* row = getDataCfgHead(m_UnitId, functionGroup, functionNr, variableId);
    const VariableProps* props = vmVarPropsOf(row);
    if (props == nullptr || value == nullptr) {
        return NOT_FOUND;
    }
    uint8_t access = props->Active_AccessLevel_Read_Write;
    // Each property is decided by its own bit. If a row makes only the active flag adjustable, the
    // flag comes from the mirror while both levels still come from the table.
    if (adjustableMask(row) & bit) {
        const VariableAdjustableProps* adj = adjustable(functionGroup, functionNr, variableId, bit);
        if (adj == nullptr) {
            return NOT_FOUND;
        }
        access = adj->accessByte();
    }
    // With an access byte of 0x9A the active flag is 1, the read level is 0x9A & 7 = 2 and the
    // write level is (0x9A >> 3) & 7 = 3. Any bit other than the first two lands in the
    // write-level branch, so callers must pass one of the three access bits.
    switch (bit) {
    case ADJ_ACTIVE:
        *value = (access & ACTIVE_BIT) ? 1 : 0;
        break;
    case ADJ_ACCESS_READ:
        *value = static_cast<int8_t>(access & READ_LEVEL_MASK);
        break;
    default:
        *value = static_cast<int8_t>((access >> WRITE_LEVEL_SHIFT) & READ_LEVEL_MASK);
        break;
    }
    return DONE;
}

int8_t VMUnit::getActiveProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                             int8_t* value) const {
    return getAccessProp(functionGroup, functionNr, variableId, ADJ_ACTIVE, value);
}

int8_t VMUnit::getAccessLevelReadProp(uint8_t functionGroup, uint8_t functionNr,
                                      uint16_t variableId, int8_t* value) const {
    return getAccessProp(functionGroup, functionNr, variableId, ADJ_ACCESS_READ, value);
}

int8_t VMUnit::getAccessLevelWriteProp(uint8_t functionGroup, uint8_t functionNr,
                                       uint16_t variableId, int8_t* value) const {
    return getAccessProp(functionGroup, functionNr, variableId, ADJ_ACCESS_WRITE, value);
}

// Fixed decimals are the low four bits of the table byte, giving 0 to 15: 0xA3 yields 3.
// Adjustable decimals are asked of the mirrored object, and without one the result is NOT_FOUND.
int8_t VMUnit::getDecimalDigitProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                                   int8_t* value) const {
    const DataCfgExtern* row = getDataCfgHead(m_UnitId, functionGroup, functionNr, variableId);
    const FixedProps* fixed = vmFixedOf(row);
    if (fixed == nullptr || value == nullptr) {
        return NOT_FOUND;
    }
    if (!(adjustableMask(row) & ADJ_DECIMALS)) {
        *value = static_cast<int8_t>(fixed->Persistent_Dez & DECIMALS_MASK);
        return DONE;
    }
    const Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr) {
        return NOT_FOUND;
    }
    *value = static_cast<int8_t>(variable->getDecimalDigits());
    return DONE;
}

// Shared path of the simple property setters: finds the object, checks that the property is
// adjustable, then runs set on it. The callable returns whether anything changed, which becomes
// CHANGED or DONE. Nothing is mirrored on demand here.
template <typename Set>
int8_t VMUnit::setAdjustable(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                             uint8_t bit, Set set) {
    VariableAdjustableProps* adj = adjustable(functionGroup, functionNr, variableId, bit);
    if (adj == nullptr) {
        return NOT_FOUND;
    }
    return set(*adj) ? CHANGED : DONE;
}

int8_t VMUnit::setLimitProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                            const void* value, bool max) {
    VariableAdjustableProps* adj = adjustable(functionGroup, functionNr, variableId, ADJ_LIMITS);
    // A mirror keeps no limits larger than 8 bytes.
    if (adj == nullptr || !adj->limitsKept()) {
        return NOT_FOUND;
    }
    bool changed = max ? adj->setMax(value) : adj->setMin(value);
    return changed ? CHANGED : DONE;
}

int8_t VMUnit::setMinProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                          const void* value) {
    return setLimitProp(functionGroup, functionNr, variableId, value, false);
}

int8_t VMUnit::setMaxProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                          const void* value) {
    return setLimitProp(functionGroup, functionNr, variableId, value, true);
}

int8_t VMUnit::setActiveProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                             int8_t value) {
    return setAdjustable(functionGroup, functionNr, variableId, ADJ_ACTIVE,
                         [value](VariableAdjustableProps& adj) { return adj.setActive(value); });
}

int8_t VMUnit::setAccessLevelReadProp(uint8_t functionGroup, uint8_t functionNr,
                                      uint16_t variableId, int8_t value) {
    return setAdjustable(functionGroup, functionNr, variableId, ADJ_ACCESS_READ,
                         [value](VariableAdjustableProps& adj) {
                             // The cast happens before the setter sees the level, so a negative
                             // argument arrives as a large number: -1 becomes 255.
                             return adj.setAccessLevelRead(static_cast<uint8_t>(value));
                         });
}

int8_t VMUnit::setAccessLevelWriteProp(uint8_t functionGroup, uint8_t functionNr,
                                       uint16_t variableId, int8_t value) {
    return setAdjustable(functionGroup, functionNr, variableId, ADJ_ACCESS_WRITE,
                         [value](VariableAdjustableProps& adj) {
                             return adj.setAccessLevelWrite(static_cast<uint8_t>(value));
                         });
}

int8_t VMUnit::setDecimalDigitProp(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                                   int8_t value) {
    // Through the virtual setter: only the Ex class stores decimals.
    return setAdjustable(functionGroup, functionNr, variableId, ADJ_DECIMALS,
                         [value](VariableAdjustableProps& adj) {
                             return adj.setDecimalDigits(static_cast<uint8_t>(value));
                         });
}

void VMUnit::setVMVarFlags(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                           uint8_t flags) {
    if (Variable* variable = findVariable(functionGroup, functionNr, variableId)) {
        variable->setFlags(flags);
    }
}

// Completes the release begun by removeHotlink: once the pending flag is cleared and no users are
// left, the variable is deleted. If addHotlink took it up again in between, the user count keeps
// it alive.
void VMUnit::clrVMVarFlags(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                           uint8_t flags) {
    Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr) {
        return;
    }
    variable->clearFlags(flags);
    // Tests the state after clearing, not the flags passed in, so clearing a different flag also
    // deletes a variable with no users and no pending release. The local pointer is dead after the
    // delete.
    if (!(variable->flags() & VAR_FLAG_RELEASE_PENDING) && variable->users() == 0) {
        deleteVariable(functionGroup, functionNr, variableId);
    }
}

// The code for an unmirrored variable is negative here, unlike the NOT_FOUND of the other variable
// methods; other results come from the Variable.
int8_t VMUnit::insertRBEntry(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                             const tREPORT_ENTRY* entry, uint8_t insertIndex,
                             uint8_t insertResetAsEntry) {
    Variable* variable = findVariable(functionGroup, functionNr, variableId);
    if (variable == nullptr) {
        return RB_NOT_MIRRORED;
    }
    return variable->insertRBEntry(entry, insertIndex, insertResetAsEntry);
}

// Reads the status map alone, so a function deleted by deleteDynamicFunction can still be asked
// about and gives FUNCTION_ABSENT. On failure the output stays untouched.
int8_t VMUnit::getFunctionStatus(const fgFuncKey& key, uint8_t* status) const {
    auto entry = m_FunctionStatusMap.find(key);
    if (entry == m_FunctionStatusMap.end() || status == nullptr) {
        return NO_STATUS;
    }
    *status = entry->second;
    return DONE;
}

// The function must be configured but need not be mirrored, which lets deleteDynamicFunction
// record a status after the objects are gone.
int8_t VMUnit::setFunctionStatus(const fgFuncKey& key, uint8_t status) {
    if (!functionDefined(m_UnitId, key.functionGroup, key.functionNr)) {
        return NO_STATUS;
    }
    try {
        m_FunctionStatusMap[key] = status;
    } catch (const std::bad_alloc&) {
        return NO_STATUS;
    }
    return DONE;
}

// Reinitialises the values in place; no variable is added to or removed from the mirror, so
// borrowed pointers stay valid.
void VMUnit::resetVariables() {
    for (auto& group : m_FunctionsGroups) {
        for (auto& function : group.second) {
            for (auto& variable : function.second) {
                variable.second->initValue();
            }
        }
    }
}

// Empties the whole mirror regardless of user counts and pending releases. The removed variables
// are appended to the vector, so entries already in it are kept.
void VMUnit::removeAllHotlinks(std::vector<tDAP>& removed) {
    for (auto& group : m_FunctionsGroups) {
        for (auto& function : group.second) {
            for (auto& variable : function.second) {
                // Caught per variable, so one failed append neither ends the walk nor keeps the
                // objects from being destroyed.
                try {
                    removed.push_back(vmMakeDap(m_UnitId, static_cast<uint8_t>(group.first),
                                                static_cast<uint8_t>(function.first),
                                                static_cast<uint16_t>(variable.first)));
                } catch (const std::bad_alloc&) {
                    // The variable goes without its report.
                }
            }
            destroyVariables(function.second);
        }
    }
    m_FunctionsGroups.clear();
}

// The callback receives the address of a local that is gone after the call, so it must copy what
// it wants to keep. It must not add or remove variables of this unit, because the maps are being
// walked.
void VMUnit::printHotlinks(void (*cb)(const tDAP* dap)) const {
    for (const auto& group : m_FunctionsGroups) {
        for (const auto& function : group.second) {
            for (const auto& variable : function.second) {
                const tDAP dap = vmMakeDap(m_UnitId, static_cast<uint8_t>(group.first),
                                           static_cast<uint8_t>(function.first),
                                           static_cast<uint16_t>(variable.first));
                cb(&dap);
            }
        }
    }
}

// Mirrors a whole group or nothing. The variables are built in a local map and moved into the unit
// only when all of them exist.
int8_t VMUnit::createDynamicFunctionGroup(const DeviceCfg* group) {
    if (group == nullptr || group->nrOfFunctions == 0) {
        return NOT_FOUND;
    }
    // One mirrored variable anywhere in the group is enough for ALREADY, since its group map then
    // exists.
    if (findFunctions(group->functiongroupId) != nullptr) {
        return ALREADY;
    }
    if (m_UnitId == 0 && !group->isDynamicFunctionGroup) {
        return NOT_FOUND;
    }
    FunctionMap functions;
    bool made = true;
    try {
        for (unsigned f = 0; made && f < group->nrOfFunctions; ++f) {
            uint8_t functionNr = functionIdAt(*group, f);
            // The function's map is inserted before it is filled, so after a failure the cleanup
            // below also reaches the objects of the half-built function.
            made = createVariables(group->functiongroupId, functionNr, functions[functionNr]);
        }
        if (made) {
            for (const auto& function : functions) {
                m_FunctionStatusMap[{group->functiongroupId,
                                     static_cast<uint8_t>(function.first)}] = FUNCTION_PRESENT;
            }
            // The swap comes last because everything that can run out of memory must be over
            // before ownership moves. Up to here the local map still owns the objects, and the
            // cleanup can delete them.
            m_FunctionsGroups[group->functiongroupId].swap(functions);
        }
    } catch (const std::bad_alloc&) {
        made = false;
    }
    if (!made) {
        for (auto& function : functions) {
            destroyVariables(function.second);
        }
        return NO_MEMORY;
    }
    return DONE;
}

// Leaves the group's map in place even when it becomes empty; the caller has to prune it.
void VMUnit::destroyFunction(FunctionMap& functions, uint8_t functionNr) {
    auto function = functions.find(functionNr);
    if (function != functions.end()) {
        destroyVariables(function->second);
        functions.erase(function);
    }
}

// Needs a configured group with functions, and in unit 0 a dynamic one. A group that is not
// mirrored gives DONE, whereas deleteDynamicFunction answers ALREADY in the like case.
int8_t VMUnit::deleteDynamicFunctionGroup(uint8_t functionGroup) {
    const DeviceCfg* group = getDeviceCfg(m_UnitId, functionGroup);
    if (group == nullptr || group->nrOfFunctions == 0) {
        return NOT_FOUND;
    }
    if (m_UnitId == 0 && !group->isDynamicFunctionGroup) {
        return NOT_FOUND;
    }
    auto mirrored = m_FunctionsGroups.find(functionGroup);
    if (mirrored == m_FunctionsGroups.end()) {
        return DONE;
    }
    for (auto& function : mirrored->second) {
        destroyVariables(function.second);
    }
    m_FunctionsGroups.erase(mirrored);
    return DONE;
}

// The mirror is checked before the dynamic flag, so a fixed function of unit 0 that is already
// mirrored gives ALREADY, not NOT_FOUND.
int8_t VMUnit::createDynamicFunction(uint8_t functionGroup, uint8_t functionNr) {
    if (!functionDefined(m_UnitId, functionGroup, functionNr)) {
        return NOT_FOUND;
    }
    if (findFunction(functionGroup, functionNr) != nullptr) {
        return ALREADY;
    }
    if (m_UnitId == 0 && !isDynamicFunction(m_UnitId, functionGroup, functionNr)) {
        return NOT_FOUND;
    }
    // Filled apart from the unit's maps, so a failure while creating variables leaves no
    // half-built function visible to the lookups.
    VariableMap variables;
    if (!createVariables(functionGroup, functionNr, variables)) {
        destroyVariables(variables);
        return NO_MEMORY;
    }
    try {
        m_FunctionsGroups[functionGroup][functionNr].swap(variables);
        m_FunctionStatusMap[{functionGroup, functionNr}] = FUNCTION_PRESENT;
    } catch (const std::bad_alloc&) {
        destroyVariables(variables);
        return NO_MEMORY;
    }
    return DONE;
}

// Deletes the function's variables whatever their user counts. The dynamic flag protects the fixed
// functions of unit 0, which are refused with NOT_FOUND.
int8_t VMUnit::deleteDynamicFunction(uint8_t functionGroup, uint8_t functionNr) {
    if (!functionDefined(m_UnitId, functionGroup, functionNr)) {
        return NOT_FOUND;
    }
    auto group = m_FunctionsGroups.find(functionGroup);
    if (group == m_FunctionsGroups.end() || group->second.count(functionNr) == 0) {
        return ALREADY;
    }
    if (m_UnitId == 0 && !isDynamicFunction(m_UnitId, functionGroup, functionNr)) {
        return NOT_FOUND;
    }
    destroyFunction(group->second, functionNr);
    // An empty group left behind would make createDynamicFunctionGroup answer ALREADY for a group
    // with nothing in it.
    if (group->second.empty()) {
        m_FunctionsGroups.erase(group);
    }
    (void)setFunctionStatus({functionGroup, functionNr}, FUNCTION_ABSENT);
    return DONE;
}
