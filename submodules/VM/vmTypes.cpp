#include "vmTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// How a type's invalid marker is recognised.
enum eMarkerKind : uint8_t {
    MARKER_NONE,
    MARKER_EQUAL,         // the value equals the marker
    MARKER_EQUAL_OR_NEXT, // the marker or the marker + 1
    MARKER_ABOVE,         // any value above the marker
};

// How a type is written as text.
enum eTextForm : uint8_t {
    TEXT_NONE,
    TEXT_NUMBER,
    TEXT_STRING,
    TEXT_REPORT_ENTRY,
    TEXT_IPV4,
};

struct sTypeInfo {
    uint16_t size;     // bytes of the value form
    uint16_t propSize; // bytes of the property form (limits)
    uint8_t width;     // bytes read as an integer (value form); 0 = not numeric
    bool isSigned;     // integer is two's complement
    eTextForm text;
    eMarkerKind marker;
    uint64_t markerValue;
};

// Size of the event history value.
constexpr uint16_t kReportSize = VM_REPORT_ENTRIES * sizeof(tREPORT_ENTRY);

// Indexed by VariableType.
constexpr sTypeInfo kTypes[] = {
    /* VMT_BOOL */ {1, 1, 1, false, TEXT_NUMBER, MARKER_NONE, 0},
    /* VMT_BYTE */ {1, 1, 1, false, TEXT_NUMBER, MARKER_EQUAL, 0xFF},
    /* VMT_WORD */ {2, 2, 2, false, TEXT_NUMBER, MARKER_EQUAL, 0xFFFF},
    /* VMT_DWORD */ {4, 4, 4, false, TEXT_NUMBER, MARKER_EQUAL, 0xFFFFFFFF},
    /* VMT_SINT */ {1, 1, 1, true, TEXT_NUMBER, MARKER_EQUAL, 0x80},
    /* VMT_USINT */ {1, 1, 1, false, TEXT_NUMBER, MARKER_EQUAL, 0xFF},
    /* VMT_INT */ {2, 2, 2, true, TEXT_NUMBER, MARKER_EQUAL_OR_NEXT, 0x8000},
    /* VMT_UINT */ {2, 2, 2, false, TEXT_NUMBER, MARKER_EQUAL, 0xFFFF},
    /* VMT_DINT */ {4, 4, 4, true, TEXT_NUMBER, MARKER_EQUAL, 0x80000000},
    /* VMT_UDINT */ {4, 4, 4, false, TEXT_NUMBER, MARKER_EQUAL, 0xFFFFFFFF},
    /* VMT_LINT */ {8, 8, 8, true, TEXT_NUMBER, MARKER_EQUAL, 0x8000000000000000},
    /* VMT_ULINT */ {8, 8, 8, false, TEXT_NUMBER, MARKER_EQUAL, 0xFFFFFFFFFFFFFFFF},
    /* VMT_DATE */ {4, 4, 4, false, TEXT_NUMBER, MARKER_EQUAL, 0x80000000},
    /* VMT_TOD */ {4, 4, 4, false, TEXT_NUMBER, MARKER_ABOVE, 86400},
    /* VMT_DT */ {4, 4, 4, false, TEXT_NUMBER, MARKER_EQUAL, 0x80000000},
    /* VMT_ALARM */ {1, 1, 1, false, TEXT_NUMBER, MARKER_NONE, 0},
    /* VMT_STRING */ {VM_STRING_SIZE, VM_STRING_SIZE, 0, false, TEXT_STRING, MARKER_NONE, 0},
    /* VMT_ARRAY */ {128, 128, 0, false, TEXT_NONE, MARKER_NONE, 0},
    /* VMT_REPORT */ {kReportSize, kReportSize, 0, false, TEXT_NONE, MARKER_NONE, 0},
    /* VMT_RECORD */ {0, 0, 0, false, TEXT_NONE, MARKER_NONE, 0},
    /* VMT_RECORD_V2 */ {0, 0, 0, false, TEXT_NONE, MARKER_NONE, 0},
    /* VMT_STRUCT_TMPRG */ {84, 84, 0, false, TEXT_NONE, MARKER_NONE, 0},
    /* VMT_WPTIME */ {1, 1, 1, false, TEXT_NUMBER, MARKER_ABOVE, 96},
    /* VMT_WPTEMP */ {1, 1, 1, false, TEXT_NUMBER, MARKER_EQUAL, 0xFF},
    /* VMT_REPORT_ENTRY */
    {sizeof(tREPORT_ENTRY), sizeof(tREPORT_ENTRY), 0, false, TEXT_REPORT_ENTRY, MARKER_NONE, 0},
    /* VMT_FERIENPRG */ {30, 30, 0, false, TEXT_NONE, MARKER_NONE, 0},
    /* VMT_IPV4 */ {4, 4, 4, false, TEXT_IPV4, MARKER_EQUAL, 0x80000000},
    /* VMT_VERSION */ {4, 4, 4, false, TEXT_NUMBER, MARKER_EQUAL, 0x80000000},
    /* VMT_TEMTIME */ {2, 2, 2, false, TEXT_NUMBER, MARKER_ABOVE, 1440},
    /* VMT_LIST */ {1, 4, 1, false, TEXT_NUMBER, MARKER_EQUAL, 0x80},
    /* VMT_LIST255 */ {1, 1, 1, false, TEXT_NUMBER, MARKER_EQUAL, 0x80},
    /* VMT_NOTYPE */ {0, 0, 0, false, TEXT_NONE, MARKER_NONE, 0},
};
static_assert(sizeof(kTypes) / sizeof(kTypes[0]) == VMT_NOTYPE + 1, "one row per VariableType");

// Row for unknown types: no size, no text, no marker.
constexpr sTypeInfo kUnknownType = {0, 0, 0, false, TEXT_NONE, MARKER_NONE, 0};

const sTypeInfo& typeInfo(VariableType type) {
    return type <= VMT_NOTYPE ? kTypes[type] : kUnknownType;
}

// Bytes read as an integer in the given form; a VMT_LIST limit is a 4-byte mask.
uint8_t numericWidth(VariableType type, bool isValue) {
    if (type == VMT_LIST && !isValue) {
        return sizeof(uint32_t);
    }
    return typeInfo(type).width;
}

// Reads a little-endian unsigned integer of 1, 2, 4 or 8 bytes.
uint64_t readUnsigned(const void* p, uint8_t width) {
    uint8_t bytes[sizeof(uint64_t)] = {};
    memcpy(bytes, p, width);
    uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) {
        v = (v << 8) | bytes[i];
    }
    return v;
}

// Sign-extends a two's complement integer of the width to 64 bits.
uint64_t signExtend(uint64_t v, uint8_t width) {
    const unsigned bits = width * 8U;
    if (bits < 64 && (v >> (bits - 1)) != 0) {
        v |= ~0ULL << bits;
    }
    return v;
}

// Reads an integer of the width, sign-extended when isSigned; the result is
// the two's complement bit pattern in 64 bits.
uint64_t readExtended(const void* p, uint8_t width, bool isSigned) {
    const uint64_t v = readUnsigned(p, width);
    return isSigned ? signExtend(v, width) : v;
}

// Writes the low bytes of v, little-endian.
void writeUnsigned(void* p, uint8_t width, uint64_t v) {
    uint8_t bytes[sizeof(uint64_t)];
    for (uint8_t i = 0; i < width; ++i) {
        bytes[i] = static_cast<uint8_t>(v >> (8U * i));
    }
    memcpy(p, bytes, width);
}

// ---------------------------------------------------------------------------
// Text output
// ---------------------------------------------------------------------------

// Appends to a caller buffer, cutting at size - 1 characters, always
// terminated (size > 0).
class TextOut {
  public:
    TextOut(char* buf, size_t size) : m_buf(buf), m_size(size) { m_buf[0] = '\0'; }

    void put(char c) {
        if (m_len + 1 < m_size) {
            m_buf[m_len++] = c;
            m_buf[m_len] = '\0';
        }
    }
    void put(const char* s) {
        while (*s != '\0') {
            put(*s++);
        }
    }

  private:
    char* m_buf;
    size_t m_size;
    size_t m_len = 0;
};

// The text of a missing value.
constexpr char kInvalidText[] = "---";

// Largest power of ten in 64 bits is 10^19.
constexpr unsigned kMaxPow10 = 19;

uint64_t powerOfTen(unsigned e) {
    uint64_t p = 1;
    for (unsigned i = 0; i < e; ++i) {
        p *= 10;
    }
    return p;
}

// magnitude / 10^e, rounded half up.
uint64_t divRoundHalfUp(uint64_t magnitude, unsigned e) {
    if (e > kMaxPow10) {
        return 0; // below half of 10^20 for every 64-bit magnitude
    }
    const uint64_t divisor = powerOfTen(e);
    const uint64_t quotient = magnitude / divisor;
    const uint64_t remainder = magnitude % divisor;
    return quotient + (remainder >= (divisor + 1) / 2 ? 1 : 0);
}

// A number split for display; digits only, the sign apart.
struct sNumberText {
    bool negative;
    char integer[UINT8_MAX + 1];  // zero-padded to the minimum width
    char fraction[UINT8_MAX + 1]; // shown decimals and appended zeros
};

// Blank before every group of three integer digits counted from the right.
void putGrouped(TextOut& out, const char* digits) {
    const size_t n = strlen(digits);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out.put(' ');
        }
        out.put(digits[i]);
    }
}

void formatNumber(sNumberText& t, bool negative, uint64_t magnitude, uint8_t decimals,
                  uint8_t before, uint8_t after) {
    unsigned shown = decimals;
    if (decimals > after) {
        magnitude = divRoundHalfUp(magnitude, decimals - after);
        shown = after;
    }
    uint64_t integer = magnitude;
    uint64_t fraction = 0;
    if (shown > kMaxPow10) {
        integer = 0;
        fraction = magnitude;
    } else if (shown > 0) {
        integer = magnitude / powerOfTen(shown);
        fraction = magnitude % powerOfTen(shown);
    }
    // A value that rounds to zero never shows "-0".
    t.negative = negative && magnitude != 0;
    snprintf(t.integer, sizeof(t.integer), "%0*llu", static_cast<int>(before),
             static_cast<unsigned long long>(integer));
    t.fraction[0] = '\0';
    if (shown > 0) {
        snprintf(t.fraction, sizeof(t.fraction), "%0*llu", static_cast<int>(shown),
                 static_cast<unsigned long long>(fraction));
    }
    if (after > decimals) {
        const size_t len = strlen(t.fraction);
        memset(t.fraction + len, '0', after - decimals);
        t.fraction[len + after - decimals] = '\0';
    }
}

void putNumber(TextOut& out, const sNumberText& t, bool grouped) {
    if (t.negative) {
        out.put('-');
    }
    if (grouped) {
        putGrouped(out, t.integer);
    } else {
        out.put(t.integer);
    }
    if (t.fraction[0] != '\0') {
        out.put('.');
        out.put(t.fraction);
    }
}

void putReportEntry(char* buf, size_t size, const void* value) {
    tREPORT_ENTRY e;
    memcpy(&e, value, sizeof(e));
    snprintf(buf, size, "(%u,%u,%u,%u,%u)", static_cast<unsigned>(e.ErrorTyp),
             static_cast<unsigned>(e.ErrorCode), static_cast<unsigned>(e.Source),
             static_cast<unsigned>(e.FctGroup), static_cast<unsigned>(e.FctNumber));
}

void putIpv4(char* buf, size_t size, const void* value) {
    const uint64_t a = readUnsigned(value, sizeof(uint32_t));
    snprintf(buf, size, "%u.%u.%u.%u", static_cast<unsigned>((a >> 24) & 0xFF),
             static_cast<unsigned>((a >> 16) & 0xFF), static_cast<unsigned>((a >> 8) & 0xFF),
             static_cast<unsigned>(a & 0xFF));
}

// "---", zero-padded over the buffer (at most one text buffer's worth).
void putInvalid(char* buf, size_t size) {
    const size_t n = size < VM_STRING_SIZE ? size : VM_STRING_SIZE;
    memset(buf, 0, n);
    const size_t len = sizeof(kInvalidText) - 1;
    memcpy(buf, kInvalidText, n - 1 < len ? n - 1 : len);
}

// ---------------------------------------------------------------------------
// Text input
// ---------------------------------------------------------------------------

// Characters of a typed-in text that are read.
constexpr size_t kMaxInputChars = VM_STRING_SIZE - 1;

// An input text cut to its readable length.
struct sInput {
    char text[kMaxInputChars + 1];
};

void copyInput(sInput& in, const char* text) {
    size_t n = 0;
    while (n < kMaxInputChars && text[n] != '\0') {
        in.text[n] = text[n];
        ++n;
    }
    in.text[n] = '\0';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool hasDigit(const char* s) {
    for (; *s != '\0'; ++s) {
        if (isDigit(*s)) {
            return true;
        }
    }
    return false;
}

// A run of decimal digits read into 64 bits.
struct sDigits {
    uint64_t value; // saturates at UINT64_MAX
    bool overflow;  // the digits do not fit 64 bits
    unsigned count; // digits read
};

// Reads the digits at s up to the first other character, at most maxDigits
// of them into the value (all are counted).
sDigits readDigits(const char* s, unsigned maxDigits) {
    sDigits d = {0, false, 0};
    for (; isDigit(*s); ++s, ++d.count) {
        if (d.count >= maxDigits) {
            continue;
        }
        const uint64_t digit = static_cast<uint64_t>(*s - '0');
        if (d.value > (UINT64_MAX - digit) / 10) {
            d.overflow = true;
            d.value = UINT64_MAX;
        } else if (!d.overflow) {
            d.value = d.value * 10 + digit;
        }
    }
    return d;
}

// Skips leading blanks and one "+" (the way a C number reader starts).
const char* skipLead(const char* s) {
    while (*s == ' ' || *s == '\t') {
        ++s;
    }
    return *s == '+' ? s + 1 : s;
}

bool isDecimalMark(char c) { return c == '.' || c == ','; }

// Limits of a parse: magnitudes of the bounds.
struct sParseRange {
    bool isSigned;
    uint64_t maxMagnitude;
    uint64_t minMagnitude; // magnitude of the (negative) minimum of signed types
};

sParseRange parseRange(VariableType type, bool isValue) {
    if (type == VMT_LIST && !isValue) {
        return {false, UINT16_MAX, 0}; // list masks are entered as 0..65535
    }
    const sTypeInfo& info = typeInfo(type);
    const unsigned bits = info.width * 8U;
    if (info.isSigned) {
        const uint64_t half = 1ULL << (bits - 1);
        return {true, half - 1, half};
    }
    return {false, bits >= 64 ? UINT64_MAX : (1ULL << bits) - 1, 0};
}

// Parses a decimal number (a text cut to its readable length, changed in
// place) into a scaled integer with the given decimals (at most 19), as two's
// complement bits. 0 in range, 1 clamped to a bound.
int8_t parseNumber(char* text, uint8_t decimals, const sParseRange& range, uint64_t* result) {
    char* mark = text;
    while (*mark != '\0' && !isDecimalMark(*mark)) {
        ++mark;
    }
    const char* fractionToken = "";
    if (*mark != '\0') {
        *mark = '\0';
        fractionToken = mark + 1;
    }
    // A "-" anywhere in the integer part makes the number negative.
    bool negative = false;
    for (char* p = text; *p != '\0'; ++p) {
        if (*p == '-') {
            negative = true;
            *p = ' ';
        }
    }
    if (negative && !range.isSigned) {
        *result = 0;
        return 1;
    }
    const sDigits integer = readDigits(skipLead(text), UINT32_MAX);
    // The first decimals digits of the fraction are kept, the next one rounds
    // half up; later digits cannot change the result.
    const sDigits fraction = readDigits(fractionToken, decimals);
    uint64_t scaledFraction = fraction.value;
    if (fraction.count > decimals) {
        scaledFraction += fractionToken[decimals] >= '5' ? 1 : 0;
    } else {
        scaledFraction *= powerOfTen(decimals - fraction.count);
    }
    const unsigned __int128 total =
        static_cast<unsigned __int128>(integer.value) * powerOfTen(decimals) + scaledFraction;
    const uint64_t bound = negative ? range.minMagnitude : range.maxMagnitude;
    if (integer.overflow || total > bound) {
        *result = negative ? 0 - bound : bound;
        return 1;
    }
    const auto magnitude = static_cast<uint64_t>(total);
    *result = negative ? 0 - magnitude : magnitude;
    return 0;
}

// Dotted address, first octet into the top byte. 0, 1 an octet above 255
// (value unchanged), -1 malformed.
int8_t parseIpv4(void* value, const char* text) {
    constexpr unsigned kOctets = 4;
    constexpr uint64_t kMaxOctet = 255;
    sInput in;
    copyInput(in, text);
    const char* part = in.text;
    uint32_t address = 0;
    bool tooLarge = false;
    for (unsigned i = 0; i < kOctets; ++i) {
        const sDigits d = readDigits(skipLead(part), UINT32_MAX);
        const char* end = strchr(part, '.');
        if (d.count == 0 || (i + 1 < kOctets) != (end != nullptr)) {
            return -1; // no digit, a missing or a fifth part
        }
        tooLarge = tooLarge || d.overflow || d.value > kMaxOctet;
        address = (address << 8) | static_cast<uint32_t>(d.value & kMaxOctet);
        part = end != nullptr ? end + 1 : part;
    }
    if (tooLarge) {
        return 1;
    }
    writeUnsigned(value, sizeof(address), address);
    return 0;
}

void copyString(void* value, const char* text) {
    char out[VM_STRING_SIZE] = {};
    for (size_t i = 0; i < kMaxInputChars && text[i] != '\0'; ++i) {
        out[i] = text[i];
    }
    memcpy(value, out, sizeof(out));
}

// ---------------------------------------------------------------------------
// Conversion and comparison
// ---------------------------------------------------------------------------

// A VMT_WPTEMP byte holds the temperature divided by this.
constexpr uint64_t kWpTempScale = 5;

// Reads a numeric source widened by its own signedness; false when the type
// has no numeric reading.
bool readNumeric(const void* source, VariableType type, bool isValue, uint64_t* out) {
    const uint8_t width = numericWidth(type, isValue);
    if (width == 0) {
        return false;
    }
    *out = readExtended(source, width, typeInfo(type).isSigned);
    if (type == VMT_WPTEMP) {
        *out *= kWpTempScale;
    }
    return true;
}

template <typename T> int applyOp(T a, T b, eVMCompareOp op) {
    switch (op) {
    case VMCMP_LT:
        return a < b;
    case VMCMP_LTE:
        return a <= b;
    case VMCMP_EQ:
        return a == b;
    case VMCMP_GTE:
        return a >= b;
    case VMCMP_GT:
        return a > b;
    case VMCMP_NE:
        return a != b;
    }
    return -1;
}

int compareStrings(const void* in1, const void* in2, eVMCompareOp op) {
    char a[VM_STRING_SIZE + 1] = {};
    char b[VM_STRING_SIZE + 1] = {};
    memcpy(a, in1, strnlen(static_cast<const char*>(in1), VM_STRING_SIZE));
    memcpy(b, in2, strnlen(static_cast<const char*>(in2), VM_STRING_SIZE));
    const int order = strcmp(a, b);
    return applyOp(order, 0, op);
}

} // namespace

int8_t isErrorValue(const void* origValue, VariableType type) {
    const sTypeInfo& info = typeInfo(type);
    if (origValue == nullptr || info.marker == MARKER_NONE) {
        return 0;
    }
    const uint64_t v = readUnsigned(origValue, info.width);
    switch (info.marker) {
    case MARKER_EQUAL:
        return v == info.markerValue;
    case MARKER_EQUAL_OR_NEXT:
        return v == info.markerValue || v == info.markerValue + 1;
    case MARKER_ABOVE:
        return v > info.markerValue;
    case MARKER_NONE:
        break;
    }
    return 0;
}

uint16_t getSizeOfType(VariableType type, uint8_t size_for_value) {
    const sTypeInfo& info = typeInfo(type);
    return size_for_value != 0 ? info.size : info.propSize;
}

uint16_t getSizeOfTypeAndProp(VariableType type, uint8_t prop) {
    switch (prop) {
    case AllProperties:
    case Step:
    case DefaultValue:
        return getSizeOfType(type, 1);
    case Min:
    case Max:
        return getSizeOfType(type, 0);
    case Type:
    case DecimalDigit:
    case Persistent:
    case Active:
    case AccessLevelRead:
    case AccessLevelWrite:
        return sizeof(uint8_t);
    case Text:
        return sizeof(uint16_t); // list-text set id
    default:
        return 0;
    }
}

uint8_t isSignedType(VariableType type) { return typeInfo(type).isSigned ? 1 : 0; }

void* allocForType(VariableType type) {
    // A size-0 type still gets a distinct, freeable block.
    const uint16_t size = getSizeOfType(type, 1);
    return calloc(1, size > 0 ? size : 1);
}

void* allocForTypeAndProp(VariableType type, uint8_t prop) {
    const uint16_t size = getSizeOfTypeAndProp(type, prop);
    return size > 0 ? calloc(1, size) : nullptr;
}

int8_t convertValuePtrToCharPtr(char* str_value, size_t buffersize, const void* value,
                                VariableType type, uint8_t isValue, uint8_t decimalDigits,
                                uint8_t digitsBeforeComma, uint8_t digitsAfterComma,
                                uint8_t useSeperator) {
    if (str_value == nullptr || value == nullptr || buffersize == 0) {
        return -1;
    }
    if (isValue != 0 && isErrorValue(value, type) != 0) {
        putInvalid(str_value, buffersize);
        return 0;
    }
    const sTypeInfo& info = typeInfo(type);
    switch (info.text) {
    case TEXT_NUMBER: {
        const uint64_t bits = readExtended(value, numericWidth(type, isValue != 0), info.isSigned);
        const bool negative = info.isSigned && (bits >> 63) != 0;
        sNumberText t;
        formatNumber(t, negative, negative ? 0 - bits : bits, decimalDigits, digitsBeforeComma,
                     digitsAfterComma);
        TextOut out(str_value, buffersize);
        putNumber(out, t, useSeperator != 0);
        return 0;
    }
    case TEXT_STRING: {
        const size_t len = strnlen(static_cast<const char*>(value), VM_STRING_SIZE);
        const size_t n = len < buffersize - 1 ? len : buffersize - 1;
        memcpy(str_value, value, n);
        str_value[n] = '\0';
        return 0;
    }
    case TEXT_REPORT_ENTRY:
        putReportEntry(str_value, buffersize, value);
        return 0;
    case TEXT_IPV4:
        putIpv4(str_value, buffersize, value);
        return 0;
    case TEXT_NONE:
        break;
    }
    str_value[0] = '\0';
    return -1;
}

int8_t convertCharPtrToValuePtr(void* value, const char* str_value, VariableType type,
                                uint8_t isValue, uint8_t decimalDigits) {
    if (value == nullptr || str_value == nullptr) {
        return -1;
    }
    switch (typeInfo(type).text) {
    case TEXT_STRING:
        copyString(value, str_value);
        return 0;
    case TEXT_IPV4:
        return parseIpv4(value, str_value);
    case TEXT_NUMBER: {
        sInput in;
        copyInput(in, str_value);
        if (!hasDigit(in.text) || decimalDigits > kMaxPow10) {
            return -1;
        }
        uint64_t bits = 0;
        const int8_t result =
            parseNumber(in.text, decimalDigits, parseRange(type, isValue != 0), &bits);
        writeUnsigned(value, numericWidth(type, isValue != 0), bits);
        return result;
    }
    case TEXT_REPORT_ENTRY:
    case TEXT_NONE:
        break;
    }
    return -1;
}

int setValueFromValuePtr(void* target, VariableType targetType, uint8_t targetIsValue,
                         const void* source, VariableType sourceType, uint8_t sourceIsValue) {
    if (target == nullptr || source == nullptr) {
        return -1;
    }
    const uint8_t targetWidth = numericWidth(targetType, targetIsValue != 0);
    if (targetWidth == 0) {
        // Records, texts and the like: only the same type in the same form.
        if (targetType != sourceType || (targetIsValue != 0) != (sourceIsValue != 0) ||
            targetType > VMT_NOTYPE) {
            return -1;
        }
        memcpy(target, source, getSizeOfType(targetType, targetIsValue));
        return 0;
    }
    uint64_t v = 0;
    if (!readNumeric(source, sourceType, sourceIsValue != 0, &v)) {
        return targetType == VMT_WPTEMP ? 1 : -1;
    }
    if (targetType == VMT_WPTEMP) {
        v = (v & UINT16_MAX) / kWpTempScale;
    }
    writeUnsigned(target, targetWidth, v);
    return 0;
}

int compareValues(VariableType type, const void* in1, const void* in2, eVMCompareOp op,
                  const void* bitmask) {
    if (in1 == nullptr || in2 == nullptr || op > VMCMP_NE) {
        return -1;
    }
    if (type == VMT_STRING) {
        return compareStrings(in1, in2, op);
    }
    // A list index is compared as one byte in both forms.
    const uint8_t width = typeInfo(type).width;
    if (width == 0) {
        return -1;
    }
    uint64_t a = readUnsigned(in1, width);
    uint64_t b = readUnsigned(in2, width);
    if (bitmask != nullptr) {
        const uint64_t mask = readUnsigned(bitmask, width);
        a &= mask;
        b &= mask;
    }
    if (typeInfo(type).isSigned) {
        return applyOp(static_cast<int64_t>(signExtend(a, width)),
                       static_cast<int64_t>(signExtend(b, width)), op);
    }
    return applyOp(a, b, op);
}
