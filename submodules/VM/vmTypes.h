#pragma once

// Value types of the variable manager and the pure operations on typed
// values: sizes, invalid markers, text forms, type conversion, comparison.
// Values travel as untyped pointers (possibly unaligned, little-endian); the
// type says how many bytes they hold. Every function here is lock-free and
// keeps no state, so any thread may call it.

#include <cstddef>
#include <cstdint>

// The type of a value. Stored in one byte in the definition tables, where only
// bits 0-4 count (mask with VMT_TYPE_MASK).
enum VariableType : uint32_t {
    VMT_BOOL = 0,
    VMT_BYTE = 1,
    VMT_WORD = 2,
    VMT_DWORD = 3,
    VMT_SINT = 4,
    VMT_USINT = 5,
    VMT_INT = 6,
    VMT_UINT = 7,
    VMT_DINT = 8,
    VMT_UDINT = 9,
    VMT_LINT = 10,
    VMT_ULINT = 11,
    VMT_DATE = 12,
    VMT_TOD = 13, // time of day in seconds, 0..86400
    VMT_DT = 14,
    VMT_ALARM = 15,  // alarm state
    VMT_STRING = 16, // zero-terminated text in 50 bytes
    VMT_ARRAY = 17,
    VMT_REPORT = 18, // event history: 50 tREPORT_ENTRY, newest first
    VMT_RECORD = 19,
    VMT_RECORD_V2 = 20,
    VMT_STRUCT_TMPRG = 21,
    VMT_WPTIME = 22,       // time of day in quarter hours, 0..96
    VMT_WPTEMP = 23,       // temperature divided by 5, in one byte
    VMT_REPORT_ENTRY = 24, // one tREPORT_ENTRY
    VMT_FERIENPRG = 25,
    VMT_IPV4 = 26, // first octet of the dotted form in the top byte
    VMT_VERSION = 27,
    VMT_TEMTIME = 28, // time of day in minutes, 0..1440
    VMT_LIST = 29,    // list index: 1 byte as a value, 4-byte mask as a limit
    VMT_LIST255 = 30, // list index, 1 byte in both forms
    VMT_NOTYPE = 31,
};

// Bits of a definition-table type byte that hold the VariableType.
constexpr uint8_t VMT_TYPE_MASK = 0x1F;

// Size of a text buffer for a value, and of a VMT_STRING value.
constexpr uint16_t VM_STRING_SIZE = 50;

// Entries of a VMT_REPORT value.
constexpr uint16_t VM_REPORT_ENTRIES = 50;

// Comparison operators of compareValues: in1 op in2.
enum eVMCompareOp : uint32_t {
    VMCMP_LT = 0,
    VMCMP_LTE = 1,
    VMCMP_EQ = 2,
    VMCMP_GTE = 3,
    VMCMP_GT = 4,
    VMCMP_NE = 5,
};

// Property ids of a variable (passed as one byte).
enum eVMPropertyId : uint32_t {
    AllProperties = 0,
    AdjustableProperties = 1,
    Type = 2,
    DecimalDigit = 3,
    Step = 4,
    DefaultValue = 5,
    Text = 6,
    Persistent = 7,
    Min = 8,
    Max = 9,
    Active = 10,
    AccessLevelRead = 11,
    AccessLevelWrite = 12,
    UnitString = 13,
    DAPName = 14,
};

// A time stamp: minutes of the day and day number (1900-01-01 is day 1).
typedef struct {
    uint16_t Time;
    uint16_t Date;
} tTIME_DATE;

// One event record, the value of a VMT_REPORT_ENTRY variable (16 bytes).
typedef struct {
    uint8_t ErrorTyp;      // category in bits 0-6, bit 7 set = going; 0xFF = empty
    uint8_t Reserved;      // 0
    uint16_t ErrorCode;    // event code (the variable id for alarm variables)
    uint16_t Source;       // unit id of the origin
    uint8_t FctGroup;      // function group of the origin
    uint8_t FctNumber;     // function of the origin
    tTIME_DATE Appearance; // when the event came
    tTIME_DATE Disappear;  // when it went; 0xFFFF/0xFFFF while present
} tREPORT_ENTRY;

static_assert(sizeof(tTIME_DATE) == 4, "tTIME_DATE is stored as 4 bytes");
static_assert(sizeof(tREPORT_ENTRY) == 16, "tREPORT_ENTRY is stored as 16 bytes");

// 1 when the value is the invalid marker of its type, else 0 (also for types
// without a marker). Reads only as many bytes as the marker needs.
int8_t isErrorValue(const void* origValue, VariableType type);

// Bytes of a value (size_for_value non-zero) or of a limit (0); 0 for unknown
// types.
uint16_t getSizeOfType(VariableType type, uint8_t size_for_value);

// Bytes of one property (eVMPropertyId) of a variable of the type; 0 for the
// text properties, AdjustableProperties and unknown ids.
uint16_t getSizeOfTypeAndProp(VariableType type, uint8_t prop);

// 1 for VMT_SINT, VMT_INT, VMT_DINT and VMT_LINT, else 0.
uint8_t isSignedType(VariableType type);

// Zeroed heap buffer for a value of the type; a type of size 0 still gets a
// block. Null only when memory runs out. Release it with free().
void* allocForType(VariableType type);

// Zeroed heap buffer for one property, or null when the property has no size.
// Release it with free().
void* allocForTypeAndProp(VariableType type, uint8_t prop);

// Value to display text. isValue: 1 for a variable's value (the invalid marker
// shows "---"), 0 for a limit. decimalDigits: implied decimals of the stored
// number; digitsAfterComma: decimals shown; digitsBeforeComma: minimum width of
// the integer part (0: none); useSeperator: a blank between groups of three
// digits. Writes at most buffersize bytes, always terminated.
// 0 success; -1 null pointer, buffersize 0 or a type without a text form
// (the text is then empty).
int8_t convertValuePtrToCharPtr(char* str_value, size_t buffersize, const void* value,
                                VariableType type, uint8_t isValue, uint8_t decimalDigits,
                                uint8_t digitsBeforeComma, uint8_t digitsAfterComma,
                                uint8_t useSeperator);

// Typed-in text ("," or "." as decimal mark) to a value with decimalDigits
// implied decimals. 0 success; 1 out of range, the bound was stored (for
// VMT_IPV4: an octet above 255, the value is left unchanged); -1 null pointer,
// no digit, a malformed address, decimalDigits above 19 or a type without a
// text form (the value is left unchanged).
int8_t convertCharPtrToValuePtr(void* value, const char* str_value, VariableType type,
                                uint8_t isValue, uint8_t decimalDigits);

// Converts a value into another type (no range check; the target keeps the
// low bytes). 0 success; -1 unsupported combination or null pointer; 1 when a
// VMT_WPTEMP target gets a source without a numeric reading.
int setValueFromValuePtr(void* target, VariableType targetType, uint8_t targetIsValue,
                         const void* source, VariableType sourceType, uint8_t sourceIsValue);

// 1 when (in1 & mask) op (in2 & mask) holds, else 0 (bitmask may be null; no
// mask for strings). -1 for a type that cannot be compared, an unknown
// operator or a null value.
int compareValues(VariableType type, const void* in1, const void* in2, eVMCompareOp op,
                  const void* bitmask);
