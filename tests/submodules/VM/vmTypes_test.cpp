/*
 * Table-driven checks of the value conversion layer: the size and missing-value marker of each
 * type, value to text, text to value, conversion between types, and comparison. Tables carry
 * numeric values as 64-bit patterns; putLE lays them into byte buffers, the function under test
 * runs on those, and getLE reads a numeric result back for comparison with the table. Output
 * buffers are mostly GuardedBuffers, so a write past the end shows up as a changed guard byte.
 * Before a parse or conversion the target is prefilled with a known byte, which tells a refused
 * call from one that stored something. Since putLE and getLE fix the byte order, the expected
 * patterns hold for a little-endian target.
 */
#include "vmTypes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Bytes after every buffer handed to a conversion; they must stay untouched.
constexpr size_t kGuardBytes = 16;
// Differs from the fills used for the payload (0, 'x' and 0xEE), so a fill that runs over the end
// is noticed.
constexpr uint8_t kGuardFill = 0xA5;

// A value or text buffer followed by guard bytes.
class GuardedBuffer {
  public:
    // The whole vector starts as guard bytes, then the first size bytes are overwritten with fill.
    // With size 4 that gives 4 fill bytes followed by 16 guard bytes in one block.
    explicit GuardedBuffer(size_t size, uint8_t fill = 0)
        : m_size(size), m_bytes(size + kGuardBytes, kGuardFill) {
        memset(m_bytes.data(), fill, size);
    }
    uint8_t* data() { return m_bytes.data(); }
    // No terminator is added here. With a non-zero fill, the text can be read as a C string only
    // after the tested call has written its own terminator.
    char* text() { return reinterpret_cast<char*>(m_bytes.data()); }
    size_t size() const { return m_size; }
    // Sees changes only in the guard bytes directly behind the payload. A write in front of the
    // buffer, beyond the guard, or of the guard value itself goes unnoticed.
    bool guardIntact() const {
        for (size_t i = m_size; i < m_bytes.size(); ++i) {
            if (m_bytes[i] != kGuardFill) {
                return false;
            }
        }
        return true;
    }

  private:
    size_t m_size;
    std::vector<uint8_t> m_bytes;
};

// Writes the low bytes of v little-endian.
void putLE(void* p, uint64_t v, size_t width) {
    // Width must not exceed 8, because shifting a 64-bit value by 64 or more is undefined. Higher
    // bytes are dropped without notice: 0x12345 with width 2 is stored as 45 23.
    auto* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < width; ++i) {
        b[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Inverse of putLE: starts at the highest byte and shifts it up as lower ones follow. The result
// is zero-extended, so a signed 16-bit -5 comes back as 0xFFFB and tables must state negative
// results as patterns of the type's own width. Width 0 yields 0; above 8, the upper bytes would be
// shifted out.
uint64_t getLE(const void* p, size_t width) {
    const auto* b = static_cast<const uint8_t*>(p);
    uint64_t v = 0;
    for (size_t i = width; i > 0; --i) {
        v = (v << 8) | b[i - 1];
    }
    return v;
}

// Lets tests pass numbers that have no enumerator, to reach the unknown-type branches.
VariableType anyType(unsigned t) { return static_cast<VariableType>(t); }

// Test name of a table row from its name field.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    // GoogleTest accepts only letters, digits and underscores in parameterised test names, so
    // other characters become underscores: "int marker+1" turns into "int_marker_1". Names in one
    // table must still differ after this replacement.
    std::string n = param.param.name;
    for (char& ch : n) {
        // The cast is needed because isalnum is undefined for negative char values.
        ch = isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return n;
}

// ---------------------------------------------------------------------------
// The type table
// ---------------------------------------------------------------------------

// Marker kinds as seen from outside: which neighbouring values are invalid.
struct TypeRow {
    VariableType type;
    // Size of the value form, which getSizeOfType returns for a second argument of 1.
    uint16_t size;
    // Size of the limit form, returned for a second argument of 0. VMT_LIST is the one row where
    // the two differ: 1 byte as a value, 4 as a limit.
    uint16_t propSize;
    // When false, the invalid and valid columns are not used, and the test expects no bit pattern
    // to be reported as an error.
    bool hasMarker;
    uint64_t invalid; // a value isErrorValue recognises (hasMarker)
    uint64_t valid;   // a neighbouring value it does not
    uint8_t isSigned;
};

// Rows must stay in enumerator order without gaps, since CoversEveryTypeInOrder compares each
// index with its type. The invalid and valid columns sit on either side of a marker boundary: for
// VMT_TOD 86400 is still a value and 86401 is not. VMT_INT treats 0x8001 as invalid as well as
// 0x8000 (the latter is covered in the format table), so its first valid neighbour is 0x8002.
const TypeRow kTypeRows[] = {
    {VMT_BOOL, 1, 1, false, 0, 0, 0},
    {VMT_BYTE, 1, 1, true, 0xFF, 0xFE, 0},
    {VMT_WORD, 2, 2, true, 0xFFFF, 0xFFFE, 0},
    {VMT_DWORD, 4, 4, true, 0xFFFFFFFF, 0xFFFFFFFE, 0},
    {VMT_SINT, 1, 1, true, 0x80, 0x81, 1},
    {VMT_USINT, 1, 1, true, 0xFF, 0xFE, 0},
    {VMT_INT, 2, 2, true, 0x8001, 0x8002, 1},
    {VMT_UINT, 2, 2, true, 0xFFFF, 0xFFFE, 0},
    {VMT_DINT, 4, 4, true, 0x80000000, 0x80000001, 1},
    {VMT_UDINT, 4, 4, true, 0xFFFFFFFF, 0xFFFFFFFE, 0},
    {VMT_LINT, 8, 8, true, 0x8000000000000000, 0x8000000000000001, 1},
    {VMT_ULINT, 8, 8, true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, 0},
    {VMT_DATE, 4, 4, true, 0x80000000, 0x7FFFFFFF, 0},
    {VMT_TOD, 4, 4, true, 86401, 86400, 0},
    {VMT_DT, 4, 4, true, 0x80000000, 0x7FFFFFFF, 0},
    {VMT_ALARM, 1, 1, false, 0, 0, 0},
    {VMT_STRING, 50, 50, false, 0, 0, 0},
    {VMT_ARRAY, 128, 128, false, 0, 0, 0},
    {VMT_REPORT, 800, 800, false, 0, 0, 0},
    {VMT_RECORD, 0, 0, false, 0, 0, 0},
    {VMT_RECORD_V2, 0, 0, false, 0, 0, 0},
    {VMT_STRUCT_TMPRG, 84, 84, false, 0, 0, 0},
    {VMT_WPTIME, 1, 1, true, 97, 96, 0},
    {VMT_WPTEMP, 1, 1, true, 0xFF, 0xFE, 0},
    {VMT_REPORT_ENTRY, 16, 16, false, 0, 0, 0},
    {VMT_FERIENPRG, 30, 30, false, 0, 0, 0},
    {VMT_IPV4, 4, 4, true, 0x80000000, 0x80000001, 0},
    {VMT_VERSION, 4, 4, true, 0x80000000, 0x7FFFFFFF, 0},
    {VMT_TEMTIME, 2, 2, true, 1441, 1440, 0},
    {VMT_LIST, 1, 4, true, 0x80, 0x7F, 0},
    {VMT_LIST255, 1, 1, true, 0x80, 0x81, 0},
    {VMT_NOTYPE, 0, 0, false, 0, 0, 0},
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages.
// This suite has no name generator, so the type number printed here is what identifies a failing
// row.
void PrintTo(const TypeRow& r, std::ostream* os) { *os << "type " << r.type; }

class TypeTable : public ::testing::TestWithParam<TypeRow> {};

TEST_P(TypeTable, SizesMarkerAndSignedness) {
    const TypeRow& r = GetParam();
    EXPECT_EQ(r.size, getSizeOfType(r.type, 1));
    EXPECT_EQ(r.propSize, getSizeOfType(r.type, 0));
    // Step has the size of the value form and Max that of the limit form, so a VMT_LIST step takes
    // 1 byte and its maximum 4.
    EXPECT_EQ(r.size, getSizeOfTypeAndProp(r.type, Step));
    EXPECT_EQ(r.propSize, getSizeOfTypeAndProp(r.type, Max));
    EXPECT_EQ(r.isSigned, isSignedType(r.type));

    // Markers are read from a buffer padded with ones, so a marker check
    // that reads too many bytes shows up.
    uint8_t value[16];
    // putLE overwrites only r.size bytes and leaves 0xFF behind them. A one-byte VMT_WPTIME of 96
    // read as two bytes would be 0xFF60 and wrongly count as invalid.
    memset(value, 0xFF, sizeof(value));
    if (r.hasMarker) {
        putLE(value, r.invalid, r.size);
        EXPECT_EQ(1, isErrorValue(value, r.type));
        putLE(value, r.valid, r.size);
        EXPECT_EQ(0, isErrorValue(value, r.type));
    } else {
        // All ones and a leading 0x80 are marker patterns of other types. Types without a marker
        // must accept both, for example VMT_BOOL with 0xFF.
        EXPECT_EQ(0, isErrorValue(value, r.type));
        memset(value, 0, sizeof(value));
        value[0] = 0x80;
        EXPECT_EQ(0, isErrorValue(value, r.type));
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, TypeTable, ::testing::ValuesIn(kTypeRows));

TEST(TypeTable, CoversEveryTypeInOrder) {
    // The assertion ends the test on a wrong row count, so the loop below cannot index past the
    // table. With 32 rows VMT_NOTYPE is 31, which makes 32 the first unknown type in the tests
    // that follow.
    ASSERT_EQ(VMT_NOTYPE + 1U, std::size(kTypeRows));
    for (unsigned t = 0; t <= VMT_NOTYPE; ++t) {
        EXPECT_EQ(t, static_cast<unsigned>(kTypeRows[t].type));
    }
}

TEST(TypeSizes, UnknownTypesHaveNoSize) {
    EXPECT_EQ(0, getSizeOfType(anyType(32), 1));
    EXPECT_EQ(0, getSizeOfType(anyType(255), 0));
    EXPECT_EQ(0, isSignedType(anyType(32)));
    // Eight 0xFF bytes would be a marker for VMT_BYTE up to VMT_ULINT's width, so the expected 0
    // has to come from the type being unknown.
    EXPECT_EQ(0, isErrorValue("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", anyType(32)));
}

TEST(TypeSizes, PropertySizes) {
    struct Case {
        VariableType type;
        uint8_t prop;
        uint16_t size;
    };
    // VMT_LIST shows which form a property uses, because its two sizes differ: Min follows the
    // limit form, while Step, AllProperties and DefaultValue follow the value form. Flags and
    // access levels take one byte and Text takes two, whatever the type. Size 0 stands for
    // properties that have no fixed size here, including unknown numbers such as 255.
    const Case cases[] = {
        {VMT_LIST, Min, 4},
        {VMT_LIST, Step, 1},
        {VMT_LIST, AllProperties, 1},
        {VMT_LIST, DefaultValue, 1},
        {VMT_DINT, Type, 1},
        {VMT_DINT, DecimalDigit, 1},
        {VMT_DINT, Persistent, 1},
        {VMT_DINT, Active, 1},
        {VMT_DINT, AccessLevelRead, 1},
        {VMT_DINT, AccessLevelWrite, 1},
        {VMT_BYTE, Text, 2},
        {VMT_STRING, Text, 2},
        {VMT_INT, UnitString, 0},
        {VMT_INT, DAPName, 0},
        {VMT_INT, AdjustableProperties, 0},
        {VMT_INT, 15, 0},
        {VMT_INT, 255, 0},
    };
    for (const Case& c : cases) {
        // Without the int cast a uint8_t would be streamed as a character.
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " prop " << int(c.prop));
        EXPECT_EQ(c.size, getSizeOfTypeAndProp(c.type, c.prop));
    }
}

TEST(TypeAlloc, BuffersAreZeroedAndSized) {
    // The caller owns the block and releases it with free. ASSERT_NE stops the test before a null
    // pointer is read.
    auto* s = static_cast<uint8_t*>(allocForType(VMT_STRING));
    ASSERT_NE(nullptr, s);
    for (size_t i = 0; i < VM_STRING_SIZE; ++i) {
        EXPECT_EQ(0, s[i]);
    }
    free(s);

    void* record = allocForType(VMT_RECORD); // size 0: still a freeable block
    EXPECT_NE(nullptr, record);
    free(record);

    auto* mask = static_cast<uint8_t*>(allocForTypeAndProp(VMT_LIST, Max));
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ(0U, getLE(mask, 4));
    free(mask);

    // Here size 0 gives a null pointer, unlike allocForType, which returns a block for the same
    // VMT_RECORD. Callers of the property variant must therefore expect null for unsized
    // combinations.
    EXPECT_EQ(nullptr, allocForTypeAndProp(VMT_INT, UnitString));
    EXPECT_EQ(nullptr, allocForTypeAndProp(VMT_RECORD, Min));
}

// ---------------------------------------------------------------------------
// Value to text
// ---------------------------------------------------------------------------

struct FormatCase {
    const char* name;
    VariableType type;
    uint64_t value; // little-endian in the value's own width
    // With 1 the marker is shown as "---"; with 0 the number is a limit and is printed as it is,
    // so 0x8000 as VMT_INT gives "-32768". For VMT_LIST it also selects 1 or 4 bytes to read.
    uint8_t isValue;
    // decimals is the number of implied decimal places in the stored integer, after the number of
    // places to show, before the minimum count of integer digits, and grouped inserts spaces
    // between thousands. The table order is decimals, after, before, whereas the function takes
    // decimals, before, after.
    uint8_t decimals, after, before, grouped;
    // Includes the terminator, so a size of 4 leaves room for three characters.
    size_t bufsize;
    const char* text;
    int result;
};

// Dropping decimals rounds halves away from zero: -5 with one decimal is -0.5 and becomes "-1",
// while -4 becomes "0" without a sign. The 64-bit rows use the ends of the range, where adding a
// rounding amount or negating could overflow. A number too long for the buffer is cut and still
// returns 0: "1 234 567" in 6 bytes leaves "1 234". Types without a text form return -1 and leave
// an empty string.
const FormatCase kFormatCases[] = {
    {"int marker", VMT_INT, 0x8000, 1, 0, 0, 0, 0, 50, "---", 0},
    {"int marker+1", VMT_INT, 0x8001, 1, 0, 0, 0, 0, 50, "---", 0},
    {"int marker as limit", VMT_INT, 0x8000, 0, 0, 0, 0, 0, 50, "-32768", 0},
    {"tod last", VMT_TOD, 86400, 1, 0, 0, 0, 0, 50, "86400", 0},
    {"tod above", VMT_TOD, 86401, 1, 0, 0, 0, 0, 50, "---", 0},
    {"wptime last", VMT_WPTIME, 96, 1, 0, 0, 0, 0, 50, "96", 0},
    {"wptime above", VMT_WPTIME, 97, 1, 0, 0, 0, 0, 50, "---", 0},
    {"temtime last", VMT_TEMTIME, 1440, 1, 0, 0, 0, 0, 50, "1440", 0},
    {"temtime above", VMT_TEMTIME, 1441, 1, 0, 0, 0, 0, 50, "---", 0},
    {"bool has no marker", VMT_BOOL, 0xFF, 1, 0, 0, 0, 0, 50, "255", 0},
    {"list marker", VMT_LIST, 0x80, 1, 0, 0, 0, 0, 50, "---", 0},
    {"list limit", VMT_LIST, 0x80, 0, 0, 0, 0, 0, 50, "128", 0},
    {"list limit 4 bytes", VMT_LIST, 0x12345, 0, 0, 0, 0, 0, 50, "74565", 0},
    {"rounds to zero", VMT_INT, static_cast<uint16_t>(-4), 1, 1, 0, 0, 0, 50, "0", 0},
    {"rounds half up", VMT_INT, static_cast<uint16_t>(-5), 1, 1, 0, 0, 0, 50, "-1", 0},
    {"appends decimals", VMT_INT, 5, 1, 0, 2, 0, 0, 50, "5.00", 0},
    {"extends decimals", VMT_INT, 5, 1, 1, 3, 0, 0, 50, "0.500", 0},
    {"keeps decimals", VMT_INT, 215, 1, 1, 1, 0, 0, 50, "21.5", 0},
    {"pads", VMT_INT, 7, 1, 0, 0, 3, 0, 50, "007", 0},
    {"pads negative", VMT_INT, static_cast<uint16_t>(-7), 1, 0, 0, 3, 0, 50, "-007", 0},
    {"pads fraction", VMT_DINT, 5, 1, 3, 3, 0, 0, 50, "0.005", 0},
    {"groups", VMT_DWORD, 1234567, 1, 0, 0, 0, 1, 50, "1 234 567", 0},
    {"short group", VMT_DWORD, 123, 1, 0, 0, 0, 1, 50, "123", 0},
    {"groups with decimals", VMT_DINT, 1234567, 1, 2, 2, 0, 1, 50, "12 345.67", 0},
    {"groups negative", VMT_INT, static_cast<uint16_t>(-1234), 1, 0, 0, 0, 1, 50, "-1 234", 0},
    {"groups padding", VMT_INT, 7, 1, 0, 0, 4, 1, 50, "0 007", 0},
    {"sint", VMT_SINT, 0xFF, 1, 0, 0, 0, 0, 50, "-1", 0},
    {"dint", VMT_DINT, 0xFFFFFFFE, 1, 0, 0, 0, 0, 50, "-2", 0},
    {"ulint", VMT_ULINT, 0xFFFFFFFFFFFFFFFE, 1, 0, 0, 0, 0, 50, "18446744073709551614", 0},
    {"ulint rounds up", VMT_ULINT, 0xFFFFFFFFFFFFFFFE, 1, 1, 0, 0, 0, 50, "1844674407370955161", 0},
    {"lint minimum", VMT_LINT, 0x8000000000000000, 0, 0, 0, 0, 0, 50, "-9223372036854775808", 0},
    {"lint grouped", VMT_LINT, 0x8000000000000000, 0, 0, 0, 0, 1, 50, "-9 223 372 036 854 775 808",
     0},
    {"many decimals", VMT_ULINT, 5, 1, 25, 25, 0, 0, 50, "0.0000000000000000000000005", 0},
    {"drops many decimals", VMT_ULINT, 0xFFFFFFFFFFFFFFFE, 1, 25, 0, 0, 0, 50, "0", 0},
    {"wptemp shows the byte", VMT_WPTEMP, 44, 1, 0, 0, 0, 0, 50, "44", 0},
    {"ipv4", VMT_IPV4, 0xC0A8010A, 1, 0, 0, 0, 0, 50, "192.168.1.10", 0},
    {"ipv4 marker", VMT_IPV4, 0x80000000, 1, 0, 0, 0, 0, 50, "---", 0},
    {"number cut", VMT_DWORD, 123456, 1, 0, 0, 0, 0, 4, "123", 0},
    {"grouped number cut", VMT_DWORD, 1234567, 1, 0, 0, 0, 1, 6, "1 234", 0},
    {"marker in small buffer", VMT_BYTE, 0xFF, 1, 0, 0, 0, 0, 10, "---", 0},
    {"marker in tiny buffer", VMT_BYTE, 0xFF, 1, 0, 0, 0, 0, 2, "-", 0},
    {"array", VMT_ARRAY, 0, 1, 0, 0, 0, 0, 50, "", -1},
    {"notype", VMT_NOTYPE, 0, 1, 0, 0, 0, 0, 50, "", -1},
    {"unknown", static_cast<VariableType>(40), 0, 1, 0, 0, 0, 0, 50, "", -1},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ValueToText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ValueToText, FormatsIntoBuffer) {
    const FormatCase& c = GetParam();
    uint8_t value[8] = {};
    // All eight bytes come from the zero-extended pattern. A VMT_INT of -4 is FC FF followed by
    // zeros, so reading more than two bytes would give 65532.
    putLE(value, c.value, sizeof(value));
    // The 'x' fill makes a missing terminator visible, since the text would then run on into fill
    // and guard bytes.
    GuardedBuffer out(c.bufsize, 'x');
    // The before and after columns change places here to match the parameter order.
    EXPECT_EQ(c.result, convertValuePtrToCharPtr(out.text(), out.size(), value, c.type, c.isValue,
                                                 c.decimals, c.before, c.after, c.grouped));
    EXPECT_STREQ(c.text, out.text());
    EXPECT_TRUE(out.guardIntact());
    if (strcmp(c.text, "---") == 0) {
        // The missing-value text is zero-padded over the buffer.
        for (size_t i = strlen(c.text); i < out.size(); ++i) {
            EXPECT_EQ(0, out.data()[i]) << "byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueToText, ::testing::ValuesIn(kFormatCases),
                         caseName<FormatCase>);

TEST(ValueToTextForms, StringIsCutToTheBuffer) {
    char value[VM_STRING_SIZE] = "abcdef";
    GuardedBuffer out(4, 'x');
    EXPECT_EQ(0,
              convertValuePtrToCharPtr(out.text(), out.size(), value, VMT_STRING, 1, 0, 0, 0, 0));
    EXPECT_STREQ("abc", out.text());
    EXPECT_TRUE(out.guardIntact());

    // A full, unterminated string value is read no further than its 50 bytes.
    memset(value, 'z', sizeof(value));
    // Wider than the value, so the limit that applies is the 50 bytes of the source and not the
    // output size. The terminator must be added by the conversion, as the source has none.
    GuardedBuffer wide(80, 'x');
    EXPECT_EQ(0,
              convertValuePtrToCharPtr(wide.text(), wide.size(), value, VMT_STRING, 1, 0, 0, 0, 0));
    EXPECT_EQ(std::string(VM_STRING_SIZE, 'z'), wide.text());
}

TEST(ValueToTextForms, ReportEntryShowsItsOrigin) {
    const tREPORT_ENTRY empty = {0xFF, 0, 0xFFFF, 0xFFFF, 0xFF, 0xFF, {0, 0}, {0, 0}};
    const tREPORT_ENTRY alarm = {3, 0, 29042, 1, 80, 6, {600, 45000}, {0xFFFF, 0xFFFF}};
    struct Case {
        const tREPORT_ENTRY* entry;
        size_t bufsize;
        const char* text;
    };
    // Five of the fields are printed; the second field and both trailing pairs are left out. The
    // alarm {3, 0, 29042, 1, 80, 6, ...} therefore reads "(3,29042,1,80,6)". Fields of 0xFF or
    // 0xFFFF appear as plain numbers and not as "---", and in 8 bytes the text is cut after seven
    // characters.
    const Case cases[] = {
        {&empty, 50, "(255,65535,65535,255,255)"},
        {&alarm, 50, "(3,29042,1,80,6)"},
        {&empty, 8, "(255,65"},
    };
    for (const Case& c : cases) {
        GuardedBuffer out(c.bufsize, 'x');
        EXPECT_EQ(0, convertValuePtrToCharPtr(out.text(), out.size(), c.entry, VMT_REPORT_ENTRY, 1,
                                              0, 0, 0, 0));
        EXPECT_STREQ(c.text, out.text());
        EXPECT_TRUE(out.guardIntact());
    }
}

TEST(ValueToTextForms, RefusesMissingBuffers) {
    const uint16_t value = 5;
    char text[8] = "keep";
    // A null pointer or zero size is refused before anything is written, so the earlier text
    // survives. This differs from an unsupported type, which also returns -1 but empties the
    // buffer.
    EXPECT_EQ(-1, convertValuePtrToCharPtr(nullptr, 50, &value, VMT_INT, 1, 0, 0, 0, 0));
    EXPECT_EQ(-1, convertValuePtrToCharPtr(text, sizeof(text), nullptr, VMT_INT, 1, 0, 0, 0, 0));
    EXPECT_STREQ("keep", text);
    EXPECT_EQ(-1, convertValuePtrToCharPtr(text, 0, &value, VMT_INT, 1, 0, 0, 0, 0));
    EXPECT_STREQ("keep", text);
}

// ---------------------------------------------------------------------------
// Text to value
// ---------------------------------------------------------------------------

// Value bytes before a parse; "unchanged" means all of them are still this.
constexpr uint8_t kValueFill = 0xEE;

struct ParseCase {
    const char* text;
    VariableType type;
    // Chooses the value or limit form, and with it the range: "300" as a VMT_LIST value is clamped
    // to 255, while as a limit it is stored as 300.
    uint8_t isValue;
    // The parsed number is scaled by ten to this power before it is stored, so "3" with two
    // decimals becomes 300.
    uint8_t decimals;
    bool unchanged;
    uint64_t value; // expected, in the value's own width
    // 0 means stored, 1 out of range, and -1 not convertible. Numbers out of range are clamped to
    // the nearest end and stored, but an IPv4 part above 255 returns 1 and leaves the target
    // alone.
    int result;
};

// Comma and point both separate decimals, and surplus digits round halves away from zero: "21,46"
// with one decimal is 214.6 and stores 215. The range check applies after scaling, so for VMT_BYTE
// "25.5" fits as 255 and "25.6" is clamped. "4294967296" into VMT_UINT must give 65535; cutting to
// 32 bits first would give 0. Twenty decimals are refused for VMT_ULINT because ten to the
// twentieth does not fit in 64 bits. A result may equal a marker, as 255 does for VMT_BYTE.
const ParseCase kParseCases[] = {
    {"12,5", VMT_INT, 1, 1, false, 125, 0},
    {"12.5", VMT_INT, 1, 1, false, 125, 0},
    {"21,46", VMT_INT, 1, 1, false, 215, 0},
    {"-0.05", VMT_INT, 1, 1, false, 0xFFFF, 0},
    {"1.99", VMT_INT, 1, 1, false, 20, 0},
    {"0.5", VMT_INT, 1, 0, false, 1, 0},
    {".5", VMT_INT, 1, 1, false, 5, 0},
    {"3", VMT_INT, 1, 2, false, 300, 0},
    {"5-", VMT_INT, 1, 0, false, static_cast<uint16_t>(-5), 0},
    {"1.2.3", VMT_INT, 1, 1, false, 12, 0},
    {"abc", VMT_BYTE, 1, 0, true, 0, -1},
    {"", VMT_BYTE, 1, 0, true, 0, -1},
    {"-3", VMT_UINT, 1, 0, false, 0, 1},
    {"65536", VMT_UINT, 1, 0, false, 65535, 1},
    {"-200", VMT_SINT, 1, 0, false, 0x80, 1},
    {"-128", VMT_SINT, 1, 0, false, 0x80, 0},
    {"300", VMT_BYTE, 1, 0, false, 255, 1},
    {"25.5", VMT_BYTE, 1, 1, false, 255, 0},
    {"25.6", VMT_BYTE, 1, 1, false, 255, 1},
    {"-3276.8", VMT_INT, 1, 1, false, 0x8000, 0},
    {"-3276.9", VMT_INT, 1, 1, false, 0x8000, 1},
    {"-9223372036854775808", VMT_LINT, 1, 0, false, 0x8000000000000000, 0},
    {"9223372036854775808", VMT_LINT, 1, 0, false, 0x7FFFFFFFFFFFFFFF, 1},
    {"18446744073709551615", VMT_ULINT, 1, 0, false, UINT64_MAX, 0},
    {"18446744073709551616", VMT_ULINT, 1, 0, false, UINT64_MAX, 1},
    {"1844674407370955161.5", VMT_ULINT, 1, 1, false, UINT64_MAX, 0},
    {"4294967296", VMT_UINT, 1, 0, false, 65535, 1},
    {"99999999999999999999999", VMT_DWORD, 1, 0, false, 4294967295, 1},
    {"1.0000000000000000000000000000000000000001", VMT_INT, 1, 1, false, 10, 0},
    {"0.0000000000000000001", VMT_ULINT, 1, 19, false, 1, 0},
    {"1", VMT_ULINT, 1, 20, true, 0, -1},
    {"300", VMT_LIST, 1, 0, false, 255, 1},
    {"200", VMT_LIST, 1, 0, false, 200, 0},
    {"300", VMT_LIST, 0, 0, false, 300, 0},
    {"65536", VMT_LIST, 0, 0, false, 65535, 1},
    {"192.168.1.10", VMT_IPV4, 1, 0, false, 0xC0A8010A, 0},
    {"192.168.1", VMT_IPV4, 1, 0, true, 0, -1},
    {"1.2.3.4.5", VMT_IPV4, 1, 0, true, 0, -1},
    {"1.x.3.4", VMT_IPV4, 1, 0, true, 0, -1},
    {"1..3.4", VMT_IPV4, 1, 0, true, 0, -1},
    {"192.168.1.300", VMT_IPV4, 1, 0, true, 0, 1},
    {"1", VMT_NOTYPE, 1, 0, true, 0, -1},
    {"1", VMT_ARRAY, 1, 0, true, 0, -1},
    {"1", VMT_REPORT_ENTRY, 1, 0, true, 0, -1},
};

// The rows have no name field, and their texts would not make unique test names: "12,5" and "12.5"
// would both become "12_5". Failures are told apart by this output instead.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" type " << c.type << " decimals " << int(c.decimals);
}

class TextToValue : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TextToValue, ParsesAndClamps) {
    const ParseCase& c = GetParam();
    const size_t size = getSizeOfType(c.type, c.isValue);
    // VMT_NOTYPE has size 0, so one byte is kept to give the unchanged check something to look at.
    GuardedBuffer value(size > 0 ? size : 1, kValueFill);
    EXPECT_EQ(c.result,
              convertCharPtrToValuePtr(value.data(), c.text, c.type, c.isValue, c.decimals));
    if (c.unchanged) {
        for (size_t i = 0; i < value.size(); ++i) {
            EXPECT_EQ(kValueFill, value.data()[i]) << "byte " << i;
        }
    } else {
        // Reads exactly the width of the tested form; the guard check below covers bytes written
        // beyond it.
        EXPECT_EQ(c.value, getLE(value.data(), size));
    }
    EXPECT_TRUE(value.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToValue, ::testing::ValuesIn(kParseCases));

TEST(TextToValueForms, StringKeepsFortyNineCharacters) {
    const std::string text(60, 'q');
    GuardedBuffer value(VM_STRING_SIZE, kValueFill);
    EXPECT_EQ(0, convertCharPtrToValuePtr(value.data(), text.c_str(), VMT_STRING, 1, 0));
    // Reading the buffer as a C string relies on the 50th byte being the terminator. Of the 60
    // characters, 49 are kept, and the cut still returns 0.
    EXPECT_EQ(std::string(VM_STRING_SIZE - 1, 'q'), value.text());
    EXPECT_TRUE(value.guardIntact());

    GuardedBuffer shortText(VM_STRING_SIZE, kValueFill);
    EXPECT_EQ(0, convertCharPtrToValuePtr(shortText.data(), "on", VMT_STRING, 1, 0));
    EXPECT_STREQ("on", shortText.text());
    // The last byte held 0xEE before the call, so a zero here shows that a short text also clears
    // the end of the value.
    EXPECT_EQ(0, shortText.data()[VM_STRING_SIZE - 1]);
}

TEST(TextToValueForms, RefusesNullPointers) {
    uint16_t value = 7;
    EXPECT_EQ(-1, convertCharPtrToValuePtr(&value, nullptr, VMT_INT, 1, 0));
    EXPECT_EQ(-1, convertCharPtrToValuePtr(nullptr, "5", VMT_INT, 1, 0));
    EXPECT_EQ(7, value);
}

TEST(TextToValueForms, RoundTripsThroughText) {
    struct Case {
        VariableType type;
        uint64_t value;
        uint8_t decimals;
    };
    // The values avoid the markers, which would be printed as "---" and could not be parsed back.
    // They lie close to them where possible: -32766 is 0x8002, the first valid VMT_INT, and
    // UINT64_MAX - 1 is the largest valid VMT_ULINT.
    const Case cases[] = {
        {VMT_INT, static_cast<uint16_t>(-32766), 1},
        {VMT_DINT, 0x7FFFFFFF, 3},
        {VMT_LINT, 0x8000000000000001, 0},
        {VMT_ULINT, UINT64_MAX - 1, 15},
        {VMT_UDINT, 123456789, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " value " << c.value);
        const size_t size = getSizeOfType(c.type, 1);
        uint8_t value[8] = {};
        putLE(value, c.value, size);
        char text[VM_STRING_SIZE];
        uint8_t back[8] = {};
        // The stored decimals are also requested as shown decimals, so nothing is rounded away.
        // -32766 with one decimal becomes "-3276.6" and parses back to the same pattern.
        ASSERT_EQ(0, convertValuePtrToCharPtr(text, sizeof(text), value, c.type, 1, c.decimals, 0,
                                              c.decimals, 0));
        EXPECT_EQ(0, convertCharPtrToValuePtr(back, text, c.type, 1, c.decimals));
        EXPECT_EQ(c.value, getLE(back, size));
    }
}

// ---------------------------------------------------------------------------
// Conversion between types
// ---------------------------------------------------------------------------

struct ConvertCase {
    const char* name;
    VariableType target;
    uint8_t targetIsValue;
    VariableType source;
    uint8_t sourceIsValue;
    uint64_t sourceValue;
    // A pattern of 0xEE bytes is the prefill and means the target was not written.
    uint64_t expected; // in the target's width
    int result;
};

// VMT_WPTEMP counts in steps of five units of the other numeric types: 44 becomes 220, and 220
// becomes 44. Other numbers are extended according to the source's sign and cut to the target's
// width; unlike text parsing there is no clamping, so 0x12345 into VMT_WORD stores 0x2345 and
// returns 0. A string source is refused with -1 for VMT_INT but with 1 for VMT_WPTEMP, in both
// cases without a write.
const ConvertCase kConvertCases[] = {
    {"wptemp to int", VMT_INT, 1, VMT_WPTEMP, 1, 44, 220, 0},
    {"int to wptemp", VMT_WPTEMP, 1, VMT_INT, 1, 220, 44, 0},
    {"sint widens signed", VMT_DINT, 1, VMT_SINT, 1, 0xFF, 0xFFFFFFFF, 0},
    {"uint keeps low byte", VMT_SINT, 1, VMT_UINT, 1, 0xFFFF, 0xFF, 0},
    {"byte widens unsigned", VMT_DINT, 1, VMT_BYTE, 1, 0xFF, 0xFF, 0},
    {"list limit to word", VMT_WORD, 1, VMT_LIST, 0, 0x12345, 0x2345, 0},
    {"list value to list limit", VMT_LIST, 0, VMT_LIST, 1, 5, 5, 0},
    {"list value reads one byte", VMT_DWORD, 1, VMT_LIST, 1, 0x0105, 5, 0},
    {"int into lint", VMT_LINT, 1, VMT_INT, 1, 0xFFFE, 0xFFFFFFFFFFFFFFFE, 0},
    {"ipv4 is numeric", VMT_UDINT, 1, VMT_IPV4, 1, 0xC0A8010A, 0xC0A8010A, 0},
    {"string into int", VMT_INT, 1, VMT_STRING, 1, 0, 0xEEEE, -1},
    {"string into wptemp", VMT_WPTEMP, 1, VMT_STRING, 1, 0, 0xEE, 1},
    {"unknown source", VMT_INT, 1, static_cast<VariableType>(33), 1, 0, 0xEEEE, -1},
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class TypeConversion : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(TypeConversion, ConvertsNumbers) {
    const ConvertCase& c = GetParam();
    // Large enough for a whole VMT_STRING, so the rows with a string source are backed by real
    // bytes.
    uint8_t source[VM_STRING_SIZE] = {};
    putLE(source, c.sourceValue, sizeof(uint64_t));
    const size_t size = getSizeOfType(c.target, c.targetIsValue);
    GuardedBuffer target(size, kValueFill);
    EXPECT_EQ(c.result, setValueFromValuePtr(target.data(), c.target, c.targetIsValue, source,
                                             c.source, c.sourceIsValue));
    EXPECT_EQ(c.expected, getLE(target.data(), size));
    EXPECT_TRUE(target.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeConversion, ::testing::ValuesIn(kConvertCases),
                         caseName<ConvertCase>);

TEST(TypeConversionRecords, CopiesOnlyTheSameTypeAndForm) {
    // Matches the 800-byte size of VMT_REPORT. The bytes repeat every 256 positions, so a short or
    // shifted copy is likely to show in the comparison.
    std::vector<uint8_t> source(800);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<uint8_t>(i);
    }
    GuardedBuffer target(800, kValueFill);
    EXPECT_EQ(0, setValueFromValuePtr(target.data(), VMT_REPORT, 1, source.data(), VMT_REPORT, 1));
    EXPECT_EQ(0, memcmp(source.data(), target.data(), source.size()));
    EXPECT_TRUE(target.guardIntact());

    const int16_t number = 5;
    GuardedBuffer text(VM_STRING_SIZE, kValueFill);
    // Non-numeric targets accept only a source of equal type and equal form. A number into a
    // string, a string with a different form flag, and an unknown type even when it matches itself
    // all return -1 and leave the target as it was.
    EXPECT_EQ(-1, setValueFromValuePtr(text.data(), VMT_STRING, 1, &number, VMT_INT, 1));
    EXPECT_EQ(-1, setValueFromValuePtr(text.data(), VMT_STRING, 1, "abc", VMT_STRING, 0));
    EXPECT_EQ(-1, setValueFromValuePtr(text.data(), anyType(40), 1, "abc", anyType(40), 1));
    EXPECT_EQ(kValueFill, text.data()[0]);
    EXPECT_EQ(-1, setValueFromValuePtr(nullptr, VMT_INT, 1, &number, VMT_INT, 1));
}

// ---------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------

struct CompareCase {
    const char* name;
    VariableType type;
    uint64_t a, b;
    eVMCompareOp op;
    // Separate from the mask value because a null mask compares all bits, whereas a mask of 0
    // would make any two numbers equal.
    bool masked;
    uint64_t mask;
    // 1 when the relation holds, 0 when it does not, -1 when the type or operator cannot be
    // compared.
    int expected;
};

// The mask is applied to both sides: 0x35 and 0x05 under 0x0F are both 5. Signedness follows the
// type, so 0xFFFF is less than 1 as VMT_INT but greater than 1 as VMT_WORD. VMT_LIST is compared
// in its one-byte value form, which makes 0x0105 equal to 0x05.
const CompareCase kCompareCases[] = {
    {"masked equal", VMT_BYTE, 0x35, 0x05, VMCMP_EQ, true, 0x0F, 1},
    {"unmasked differ", VMT_BYTE, 0x35, 0x05, VMCMP_EQ, false, 0, 0},
    {"operator 6", VMT_BYTE, 1, 1, static_cast<eVMCompareOp>(6), false, 0, -1},
    {"report", VMT_REPORT, 0, 0, VMCMP_EQ, false, 0, -1},
    {"notype", VMT_NOTYPE, 0, 0, VMCMP_EQ, false, 0, -1},
    {"int signed lt", VMT_INT, 0xFFFF, 1, VMCMP_LT, false, 0, 1},
    {"sint signed gt", VMT_SINT, 1, 0x80, VMCMP_GT, false, 0, 1},
    {"dint signed lte", VMT_DINT, 0x80000001, 0x80000001, VMCMP_LTE, false, 0, 1},
    {"word unsigned gt", VMT_WORD, 0xFFFF, 1, VMCMP_GT, false, 0, 1},
    {"list one byte", VMT_LIST, 0x0105, 0x05, VMCMP_EQ, false, 0, 1},
    {"lint min lt", VMT_LINT, 0x8000000000000000, 0, VMCMP_LT, false, 0, 1},
    {"ulint max gt", VMT_ULINT, UINT64_MAX, 0, VMCMP_GT, false, 0, 1},
    {"ipv4 unsigned", VMT_IPV4, 0xC0A8010A, 0x0A000001, VMCMP_GTE, false, 0, 1},
    {"udint ne", VMT_UDINT, 7, 7, VMCMP_NE, false, 0, 0},
    {"temtime gte", VMT_TEMTIME, 600, 601, VMCMP_GTE, false, 0, 0},
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class ValueCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ValueCompare, AppliesOperatorAndMask) {
    const CompareCase& c = GetParam();
    // Eight bytes cover the widest number. The VMT_REPORT row must be refused by type before its
    // 800 bytes would be read.
    uint8_t a[8] = {}, b[8] = {}, mask[8] = {};
    putLE(a, c.a, sizeof(a));
    putLE(b, c.b, sizeof(b));
    putLE(mask, c.mask, sizeof(mask));
    EXPECT_EQ(c.expected, compareValues(c.type, a, b, c.op, c.masked ? mask : nullptr));
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueCompare, ::testing::ValuesIn(kCompareCases),
                         caseName<CompareCase>);

TEST(ValueCompareStrings, OrdersBytewise) {
    struct Case {
        const char* a;
        const char* b;
        eVMCompareOp op;
        int expected;
    };
    // The first differing byte decides, not the length, so "b" is greater than "abc".
    const Case cases[] = {
        {"abc", "abd", VMCMP_LT, 1}, {"abc", "abz", VMCMP_LT, 1}, {"b", "abc", VMCMP_GT, 1},
        {"abc", "abc", VMCMP_EQ, 1}, {"abc", "abc", VMCMP_NE, 0}, {"abd", "abc", VMCMP_LTE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.op << " " << c.b);
        // Zero-filled to the full string size, so the bytes behind the short texts are defined and
        // equal on both sides.
        char a[VM_STRING_SIZE] = {}, b[VM_STRING_SIZE] = {};
        strcpy(a, c.a);
        strcpy(b, c.b);
        // Were this mask applied, every pair would compare equal and the VMCMP_LT and VMCMP_GT
        // rows would fail.
        const char mask[VM_STRING_SIZE] = {}; // never applied to texts
        EXPECT_EQ(c.expected, compareValues(VMT_STRING, a, b, c.op, mask));
    }
}

} // namespace
