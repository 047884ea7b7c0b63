// The three classes of a mirrored variable (declared in VMUnit.h).
#include <algorithm>
#include <cstring>
#include <new>

#include "VMUnit.h"
#include "vmAccess.h"
#include "vmDefLookup.h"

// Stands in for both limits of types whose limit size is 0. setLimit compares its address, not its
// text.
const char INVALID_VALUE[] = "Invalid value";

namespace {

// Second argument of getSizeOfType: the size of a value or the size of a limit, which can differ
// for one type.
constexpr uint8_t AS_VALUE = 1;
constexpr uint8_t AS_PROPERTY = 0;
constexpr uint8_t DECIMALS_MASK = 0x0F;
constexpr uint8_t ACTIVE_BIT = 0x80;
constexpr uint8_t READ_LEVEL_MASK = 0x07;
constexpr uint8_t WRITE_LEVEL_SHIFT = 3;
constexpr uint8_t WRITE_LEVEL_MASK = 0x38;
// ErrorTyp: bit 7 marks a going event.
constexpr uint8_t GOING_EVENT = 0x80;
// The size of a whole report value; insertRBEntry refuses a stored value of any other length.
constexpr size_t REPORT_BYTES = sizeof(tREPORT_ENTRY) * VM_REPORT_ENTRIES;
// Answers of insertRBEntry.
constexpr int8_t RB_CHANGED = 0;
constexpr int8_t RB_UNCHANGED = 1;
constexpr int8_t RB_NO_REPORT = -1;

// Compares a stored entry with a going one whose bit 7 is masked off: going type 0x83 matches
// stored type 0x03. A stored entry that has bit 7 set itself cannot match. Times are left out of
// the comparison.
bool sameOrigin(const tREPORT_ENTRY& stored, const tREPORT_ENTRY& going) {
    return stored.ErrorTyp == (going.ErrorTyp & static_cast<uint8_t>(~GOING_EVENT)) &&
           stored.ErrorCode == going.ErrorCode && stored.Source == going.Source &&
           stored.FctGroup == going.FctGroup && stored.FctNumber == going.FctNumber;
}

// Puts the going entry's time into the first matching coming entry; false
// when none matches.
bool closeMatchingEntry(tREPORT_ENTRY* entries, const tREPORT_ENTRY& going) {
    // Index 0 holds the newest entry, so of two entries with the same origin the newer one gets
    // the time.
    for (size_t i = 0; i < VM_REPORT_ENTRIES; ++i) {
        if (sameOrigin(entries[i], going)) {
            entries[i].Disappear = going.Appearance;
            return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Variable
// ---------------------------------------------------------------------------

Variable::Variable(uint16_t unitId, const DataCfgExtern* row) : m_UnitId(unitId) {
    initVariable(row);
}

// Looks the row up by its ids and passes it on; the local and external layouts share this row
// head.
Variable::Variable(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId)
    : Variable(unitId, getDataCfgHead(unitId, functionGroup, functionNr, variableId)) {}

uint8_t Variable::getDecimalDigits() const {
    const FixedProps* fixed = vmFixedOf(m_pDataCfg);
    return fixed == nullptr ? 0 : static_cast<uint8_t>(fixed->Persistent_Dez & DECIMALS_MASK);
}

// The decimals of this class come from the constant table, so a change is refused.
// VariableAdjustablePropsEx keeps a copy of its own that can change.
bool Variable::setDecimalDigits(uint8_t) { return false; }

void Variable::initVariable(const DataCfgExtern* row) {
    m_pDataCfg = row;
    // Until setValue clears this flag, getValue answers 10 and leaves the caller's buffer alone.
    m_Flags |= VAR_FLAG_NOT_RECEIVED;
}

VariableType Variable::getVariableType() const { return vmTypeOf(m_pDataCfg); }

bool Variable::fill(std::vector<uint8_t>& sequence, uint8_t byte, size_t count) {
    try {
        // A failed allocation becomes a false result, so bad_alloc does not reach the caller.
        sequence.insert(sequence.end(), count, byte);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool Variable::append(std::vector<uint8_t>& sequence, const void* bytes, size_t count) {
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    try {
        sequence.insert(sequence.end(), first, first + count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Stores a value of the type's size and tells whether it changed; value must point to at least
// that many bytes. With setFromThisClass true the not-received flag stays as it is, so getValue
// can go on answering 10 although bytes are stored.
bool Variable::setValue(const void* value, bool setFromThisClass) {
    bool wasMissing = (m_Flags & VAR_FLAG_NOT_RECEIVED) != 0;
    if (!setFromThisClass) {
        m_Flags &= static_cast<uint8_t>(~VAR_FLAG_NOT_RECEIVED);
    }
    // The new bytes are built aside and swapped in only on a change, so a failed allocation leaves
    // the old value whole.
    std::vector<uint8_t> next;
    if (!append(next, value, getSizeOfType(getVariableType(), AS_VALUE))) {
        return false;
    }
    // The first value counts as a change even when it equals the empty start.
    bool changed = wasMissing || next != m_value;
    if (changed) {
        m_value.swap(next);
    }
    return changed;
}

// Returns 0 after copying the stored bytes, or 10 while no value has been received. The buffer
// must hold the full value, since no size is passed in.
int8_t Variable::getValue(void* value) const {
    if (m_Flags & VAR_FLAG_NOT_RECEIVED) {
        return 10;
    }
    if (!m_value.empty()) {
        memcpy(value, m_value.data(), m_value.size());
    }
    return 0;
}

// Takes the default through setValue as if it had been received, which clears the not-received
// flag. The result is 0 whenever a default exists, even if the value was equal already; 1 means
// there is none.
int8_t Variable::resetValue() {
    const FixedProps* fixed = vmFixedOf(m_pDataCfg);
    if (fixed == nullptr || fixed->DefaultVal == nullptr) {
        return 1;
    }
    setValue(fixed->DefaultVal, false);
    return 0;
}

// Works in three ways. An insertIndex below VM_REPORT_ENTRIES overwrites that place. Any other
// index means a normal insert, where a going event first closes its coming entry and, unless
// insertResetAsEntry is set, ends there. Everything else is pushed in at the front.
int8_t Variable::insertRBEntry(const tREPORT_ENTRY* entry, uint8_t insertIndex,
                               uint8_t insertResetAsEntry) {
    if (entry == nullptr || getVariableType() != VMT_REPORT || (m_Flags & VAR_FLAG_NOT_RECEIVED) ||
        m_value.size() != REPORT_BYTES) {
        return RB_NO_REPORT;
    }
    // All edits go to a local copy, so setValue can compare it with the stored bytes and report
    // whether anything changed.
    tREPORT_ENTRY entries[VM_REPORT_ENTRIES];
    memcpy(entries, m_value.data(), REPORT_BYTES);
    if (insertIndex < VM_REPORT_ENTRIES) {
        entries[insertIndex] = *entry;
        return setValue(entries, false) ? RB_CHANGED : RB_UNCHANGED;
    }
    if (entry->ErrorTyp >= GOING_EVENT) {
        bool matched = closeMatchingEntry(entries, *entry);
        // Without insertResetAsEntry a going event leaves at most a time in its coming entry. With
        // it the event also falls through to the insert below, whether or not a match was found.
        if (!insertResetAsEntry) {
            if (!matched) {
                return RB_UNCHANGED;
            }
            return setValue(entries, false) ? RB_CHANGED : RB_UNCHANGED;
        }
    }
    // The oldest entry falls out; the new one becomes the newest.
    memmove(&entries[1], &entries[0], sizeof(tREPORT_ENTRY) * (VM_REPORT_ENTRIES - 1));
    // Has to follow the shift, because place 0 held the former newest entry until then.
    entries[0] = *entry;
    return setValue(entries, false) ? RB_CHANGED : RB_UNCHANGED;
}

// ---------------------------------------------------------------------------
// VariableAdjustableProps
// ---------------------------------------------------------------------------

VariableAdjustableProps::VariableAdjustableProps(uint16_t unitId, const DataCfgExtern* row)
    : Variable(unitId, row) {
    // Needs the row that the base constructor has stored.
    initLimits();
}

VariableAdjustableProps::VariableAdjustableProps(uint16_t unitId, uint8_t functionGroup,
                                                 uint8_t functionNr, uint16_t variableId)
    : VariableAdjustableProps(unitId,
                              getDataCfgHead(unitId, functionGroup, functionNr, variableId)) {}

uint16_t VariableAdjustableProps::limitSize() const {
    return getSizeOfType(getVariableType(), AS_PROPERTY);
}

void VariableAdjustableProps::initLimits() {
    const VariableProps* props = vmVarPropsOf(m_pDataCfg);
    if (props == nullptr) {
        return;
    }
    // Copied before the size checks, so the active bit and access levels are set even for types
    // that keep no limits.
    m_active_accessLevelReadWrite = props->Active_AccessLevel_Read_Write;
    uint16_t size = limitSize();
    if (size == 0) {
        m_min.char_val = INVALID_VALUE;
        m_max.char_val = INVALID_VALUE;
        return;
    }
    // Larger limits are not kept; a row without limits leaves them zero.
    if (size > MIRROR_LIMIT_BYTES) {
        return;
    }
    // Each limit is copied on its own; a row may have just one of them.
    if (props->Min != nullptr) {
        memcpy(&m_min, props->Min, size);
    }
    if (props->Max != nullptr) {
        memcpy(&m_max, props->Max, size);
    }
}

// Replaces one limit and returns true if it changed. Types with limit size 0 ignore the value
// given and keep the INVALID_VALUE pointer.
bool VariableAdjustableProps::setLimit(t_DataTypes& limit, const void* value) {
    uint16_t size = limitSize();
    if (size == 0) {
        bool changed = limit.char_val != INVALID_VALUE;
        limit.char_val = INVALID_VALUE;
        return changed;
    }
    // The null and size tests must come before memcmp, which reads size bytes from both sides.
    if (value == nullptr || size > MIRROR_LIMIT_BYTES || memcmp(&limit, value, size) == 0) {
        return false;
    }
    memcpy(&limit, value, size);
    return true;
}

// Replaces the bits under mask and keeps the others. Write level 5 arrives as 0x28 with mask 0x38,
// so a stored 0x82 becomes 0xAA: still active, still read level 2.
bool VariableAdjustableProps::setAccessBits(uint8_t mask, uint8_t bits) {
    uint8_t next = static_cast<uint8_t>((m_active_accessLevelReadWrite & ~mask) | (bits & mask));
    if (next == m_active_accessLevelReadWrite) {
        return false;
    }
    m_active_accessLevelReadWrite = next;
    return true;
}

bool VariableAdjustableProps::setActive(uint8_t active) {
    // Any non-zero argument sets bit 7, not just 1.
    return setAccessBits(ACTIVE_BIT, active ? ACTIVE_BIT : 0);
}

bool VariableAdjustableProps::setAccessLevelRead(uint8_t level) {
    // The mask drops higher bits, so level 9 is stored as 1.
    return setAccessBits(READ_LEVEL_MASK, level);
}

bool VariableAdjustableProps::setAccessLevelWrite(uint8_t level) {
    // The shift puts the level into bits 3 to 5; what goes beyond them is masked off and cannot
    // reach the active bit.
    return setAccessBits(WRITE_LEVEL_MASK, static_cast<uint8_t>(level << WRITE_LEVEL_SHIFT));
}

// ---------------------------------------------------------------------------
// VariableAdjustablePropsEx
// ---------------------------------------------------------------------------

VariableAdjustablePropsEx::VariableAdjustablePropsEx(uint16_t unitId, const DataCfgExtern* row)
    : VariableAdjustableProps(unitId, row) {
    initTexts();
}

VariableAdjustablePropsEx::VariableAdjustablePropsEx(uint16_t unitId, uint8_t functionGroup,
                                                     uint8_t functionNr, uint16_t variableId)
    : VariableAdjustablePropsEx(unitId,
                                getDataCfgHead(unitId, functionGroup, functionNr, variableId)) {}

// Copies decimals, name and unit text out of the constant tables, so that later changes stay
// within this object. Without fixed properties the members keep their initial values.
void VariableAdjustablePropsEx::initTexts() {
    const FixedProps* fixed = vmFixedOf(m_pDataCfg);
    if (fixed == nullptr) {
        return;
    }
    // The upper bits mark persistence and are dropped: 0x12 gives 2 decimals.
    m_Dez = static_cast<uint8_t>(fixed->Persistent_Dez & DECIMALS_MASK);
    // The name in the first language, taken once.
    constexpr uint8_t FIRST_LANGUAGE = 0;
    setText(m_DAPName, g_vmHooks.text.getLDString(FIRST_LANGUAGE, m_pDataCfg->NameId));
    setText(m_UnitString, static_cast<const char*>(fixed->UnitString));
}

uint8_t VariableAdjustablePropsEx::getDecimalDigits() const { return m_Dez & DECIMALS_MASK; }

bool VariableAdjustablePropsEx::setDecimalDigits(uint8_t decimals) {
    // Reduced before the comparison, so 18 counts as 2 and is no change when 2 is stored.
    uint8_t next = decimals & DECIMALS_MASK;
    if ((m_Dez & DECIMALS_MASK) == next) {
        return false;
    }
    m_Dez = next;
    return true;
}

// Stores text cut to VM_STRING_SIZE - 1 characters and returns true if that changed anything; null
// leaves the stored text alone. stored must have room for VM_STRING_SIZE bytes.
bool VariableAdjustablePropsEx::setText(char* stored, const char* text) {
    if (text == nullptr) {
        return false;
    }
    // The zeroed buffer supplies the terminator that strncpy leaves out for long text. Comparing
    // the cut form means that a difference beyond the cut is no change.
    char next[VM_STRING_SIZE] = {};
    strncpy(next, text, VM_STRING_SIZE - 1);
    if (strcmp(next, stored) == 0) {
        return false;
    }
    memcpy(stored, next, VM_STRING_SIZE);
    return true;
}
