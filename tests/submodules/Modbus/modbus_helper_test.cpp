// Register and bit images of values, and how a map row's image becomes a
// variable's value.

#include "modbus_helper.h"
#include "modbus_maps.h"
#include "vmTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts values to and from their Modbus register or bit images and compares the results with
// fixed tables. Numbers, strings and bits are written into buffers pre-filled with a marker or
// zero, so an untouched byte, a missing terminator or a write past the end shows up in the
// comparison. Numbers and bits go through both directions in one test, while strings have a
// separate table for each direction. The last two tests leave the plain conversions and follow
// rows of the test maps, from register image to variable and from slave register to a word of a
// variable.
struct NumberCase {
    std::vector<uint16_t> registers;
    bool inverted;
    uint64_t value;
};
// Without inversion the first register is the most significant: {1, 2} gives 1 * 65536 + 2 =
// 65538. Inverted, the last one is, so the same pair gives 2 * 65536 + 1 = 131073.
const NumberCase kNumberCases[] = {
    {{0xBEEF}, false, 0xBEEF},
    {{1, 2}, false, 65538},
    {{1, 2}, true, 131073},
    {{1, 2, 3, 4}, false, (1ull << 48) + (2ull << 32) + (3ull << 16) + 4},
    {{1, 2, 3, 4}, true, (4ull << 48) + (3ull << 32) + (2ull << 16) + 1},
};

TEST(ModbusHelper, NumbersRoundTrip) {
    for (const auto& c : kNumberCases) {
        SCOPED_TRACE(c.value);
        unsigned n = static_cast<unsigned>(c.registers.size());
        // Starts at zero because one or two registers fill just part of the eight bytes, and the
        // whole 64 bits are compared.
        uint64_t value = 0;
        parseNumber(c.registers.data(), reinterpret_cast<uint8_t*>(&value), n, c.inverted);
        EXPECT_EQ(c.value, value);
        uint16_t buffer[4] = {};
        // assembleNumber works in place: the buffer goes in holding the value's native bytes and
        // comes out holding registers. It has room for four registers, so copying all eight bytes
        // fits whatever n is.
        memcpy(buffer, &value, sizeof value);
        assembleNumber(buffer, n, c.inverted);
        EXPECT_EQ(c.registers, std::vector<uint16_t>(buffer, buffer + n));
    }
}

// A count of three has no integer type, so both directions must leave their output as it was. The
// 0x5A bytes and the 7, 8, 9 are there to prove that nothing was written.
TEST(ModbusHelper, ThreeRegistersAreNoNumber) {
    const uint16_t registers[3] = {1, 2, 3};
    uint8_t value[8];
    memset(value, 0x5A, sizeof value);
    parseNumber(registers, value, 3, false);
    EXPECT_EQ(std::vector<uint8_t>(8, 0x5A), std::vector<uint8_t>(value, value + 8));
    uint16_t buffer[3] = {7, 8, 9};
    assembleNumber(buffer, 3, false);
    EXPECT_EQ((std::vector<uint16_t>{7, 8, 9}), std::vector<uint16_t>(buffer, buffer + 3));
}

TEST(ModbusHelper, ImageTypeByCount) {
    EXPECT_EQ(VMT_UINT, getNumberImageType(1));
    EXPECT_EQ(VMT_UDINT, getNumberImageType(2));
    EXPECT_EQ(VMT_ULINT, getNumberImageType(4));
    EXPECT_EQ(VMT_NOTYPE, getNumberImageType(3));
    EXPECT_EQ(VMT_NOTYPE, getNumberImageType(0));
}

struct ParseStringCase {
    const char* name;
    std::vector<uint16_t> registers;
    eMbEncoding encoding;
    std::string text;
};
// Puts one character in the low byte of each register and ORs in the given high byte. Text longer
// than count is cut; registers left over carry just the high byte, so their low byte 0 ends the
// string.
std::vector<uint16_t> oneBytePerRegister(const std::string& text, size_t count, uint16_t high) {
    std::vector<uint16_t> r(count, high);
    for (size_t i = 0; i < text.size() && i < count; i++) {
        r[i] = static_cast<uint16_t>(high | static_cast<uint8_t>(text[i]));
    }
    return r;
}
// 16706 is 0x4142 and 17152 is 0x4300, which read high byte first as "ABC" and a terminator. Sixty
// characters are cut to 49 in both packings. UTF-8 is turned into one byte per character, so C3 A4
// becomes E4, and a four-byte character, which has no such byte, yields nothing.
const ParseStringCase kParseStringCases[] = {
    {"1BPR ignores high bytes", oneBytePerRegister("AB", 20, 0xFF00), eMbEncodingASCII_1BPR, "AB"},
    {"2BPR", {16706, 17152}, eMbEncodingASCII_2BPR, "ABC"},
    {"1BPR of 60", oneBytePerRegister(std::string(60, 'x'), 60, 0), eMbEncodingASCII_1BPR,
     std::string(49, 'x')},
    {"2BPR of 30", std::vector<uint16_t>(30, 0x7979), eMbEncodingASCII_2BPR, std::string(49, 'y')},
    {"UTF-8 2BPR", {0xC3A4}, eMbEncodingUTF8_2BPR, "\xE4"},
    {"UTF-8 four-byte character", {0xF0, 0x9F, 0x98, 0x80}, eMbEncodingUTF8_1BPR, ""},
    {"no encoding", {0x41}, eMbEncodingNone, ""},
    {"unknown encoding", {0x41}, static_cast<eMbEncoding>(7), ""},
};

TEST(ModbusHelper, ParseString) {
    for (const auto& c : kParseStringCases) {
        SCOPED_TRACE(c.name);
        char result[MB_STRING_BUFFER];
        // With the marker in place, an encoding that is not supported must still write a
        // terminator to pass as an empty string.
        memset(result, 0x5A, sizeof result);
        parseString(result, c.registers.data(), static_cast<unsigned>(c.registers.size()),
                    c.encoding);
        EXPECT_EQ(c.text, std::string(result));
    }
}

struct AssembleStringCase {
    const char* name;
    std::string text;
    size_t count;
    eMbEncoding encoding;
    std::vector<uint16_t> registers;
};
// Registers after the text are set to 0, not left at the 0x7777 the test fills in. For an
// unsupported encoding just the first byte in memory is cleared, which on a little-endian host is
// the low byte of register 0, hence 0x7700.
const AssembleStringCase kAssembleStringCases[] = {
    {"UTF-8 2BPR", "\xE4", 2, eMbEncodingUTF8_2BPR, {0xC3A4, 0}},
    {"2BPR", "ABC", 3, eMbEncodingASCII_2BPR, {0x4142, 0x4300, 0}},
    {"60 characters in 60 registers", std::string(60, 'x'), 60, eMbEncodingASCII_1BPR,
     [] {
         // The text is cut at 49 characters here too, so the remaining 11 of the 60 registers must
         // be 0.
         std::vector<uint16_t> r(60, 0);
         std::fill(r.begin(), r.begin() + 49, 'x');
         return r;
     }()},
    {"no encoding", "AB", 3, eMbEncodingNone, {0x7700, 0x7777, 0x7777}},
    {"unknown encoding", "AB", 3, static_cast<eMbEncoding>(5), {0x7700, 0x7777, 0x7777}},
};

TEST(ModbusHelper, AssembleString) {
    for (const auto& c : kAssembleStringCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> registers(c.count, 0x7777);
        assembleString(registers.data(), c.text.c_str(), static_cast<unsigned>(c.count),
                       c.encoding);
        EXPECT_EQ(c.registers, registers);
    }
}

// The register holds hours * 100 + minutes and the variable holds minutes since midnight: 2359 is
// 23 * 60 + 59 = 1439. The unchecked 2399 becomes 23 * 60 + 99 = 1479, past the end of the day.
TEST(ModbusHelper, Times) {
    EXPECT_EQ(0, parseTrevaskTime(0));
    EXPECT_EQ(1439, parseTrevaskTime(2359));
    EXPECT_EQ(750, parseTrevaskTime(1230));
    EXPECT_EQ(1479, parseTrevaskTime(2399)); // not validated: shown as invalid by the time type
    uint16_t reg = 0;
    assembleTrevaskTime(&reg, 1439);
    EXPECT_EQ(2359, reg);
    assembleTrevaskTime(&reg, 750);
    EXPECT_EQ(1230, reg);
}

struct DateCase {
    uint16_t reg;
    uint32_t seconds;
};
// The register is month * 100 + day and carries no year; reading places it in 2000, a leap year,
// which is why 229 is a valid date.
const DateCase kDateCases[] = {
    {229, 951782400},         // 2000-02-29 00:00
    {1231, 978220800},        // 2000-12-31
    {101, 946684800},         // 2000-01-01
    {0, MB_DATE_INVALID},     // month 0
    {1301, MB_DATE_INVALID},  // month 13
    {230, MB_DATE_INVALID},   // 30 February
    {1232, MB_DATE_INVALID},  // day 32
    {100, MB_DATE_INVALID},   // day 0
    {65535, MB_DATE_INVALID}, // month 655
};

TEST(ModbusHelper, Dates) {
    for (const auto& c : kDateCases) {
        SCOPED_TRACE(c.reg);
        EXPECT_EQ(c.seconds, parseTrevaskDate(c.reg));
    }
    uint16_t reg = 0;
    // Year and time of day are dropped on the way out, leaving 7 * 100 + 14. Reading 714 back
    // would therefore give a day in 2000, not this timestamp.
    assembleTrevaskDate(&reg, 1689336000); // 2023-07-14 12:00
    EXPECT_EQ(714, reg);
}

// Spreads the low n bits of value over n bytes, one bit in each, as the bit rows are passed to
// parseBits.
std::vector<uint8_t> bitsOf(unsigned n, unsigned value) {
    std::vector<uint8_t> bits(n);
    for (unsigned i = 0; i < n; i++) {
        bits[i] = (value >> (n - 1 - i)) & 1; // the first bit most significant
    }
    return bits;
}

struct BitCase {
    const char* name;
    unsigned n;
    unsigned valueSize;
    eMbOrder order;
    uint64_t expected;
};
constexpr unsigned kN12 = 0xA5C; // 1010 0101 1100
constexpr unsigned kN8 = 0xB1;   // 1011 0001
// Twelve bits in normal order give 0xA5C in two bytes but 0xA5C0 in four, so the variable's size
// matters as well as the bit count. Inverse order mirrors the row: 1010 0101 1100 becomes 0011
// 1010 0101, or 0x3A5. When the value is too small, the last bits of the row survive, here 0x5C.
const BitCase kBitCases[] = {
    {"12 bits normal into 2 bytes", 12, 2, eMbNormalOrder, kN12},
    {"12 bits normal into 4 bytes", 12, 4, eMbNormalOrder, kN12 * 16},
    {"12 bits inverse", 12, 2, eMbInverseOrder, 0x3A5}, // row bit i is value bit i
    {"8 bits normal into 1 byte", 8, 1, eMbNormalOrder, kN8},
    {"8 bits normal into 2 bytes", 8, 2, eMbNormalOrder, kN8},
    {"8 bits inverse", 8, 1, eMbInverseOrder, 0x8D},
    {"1 bit", 1, 1, eMbNormalOrder, 1},
    {"12 bits into 1 byte keep what fits", 12, 1, eMbNormalOrder, 0x5C},
};

TEST(ModbusHelper, Bits) {
    for (const auto& c : kBitCases) {
        SCOPED_TRACE(c.name);
        // The pattern is picked by bit count alone, so a new case with a count other than 12, 8 or
        // 1 needs its own pattern here.
        std::vector<uint8_t> bits = bitsOf(c.n, c.n == 12 ? kN12 : (c.n == 8 ? kN8 : 1));
        uint8_t value[9];
        memset(value, 0x5A, sizeof value);
        parseBits(bits.data(), c.n, value, c.valueSize, c.order);
        uint64_t v = 0;
        memcpy(&v, value, c.valueSize);
        EXPECT_EQ(c.expected, v);
        EXPECT_EQ(0x5A, value[c.valueSize]); // nothing written past the value

        // The 7 is neither 0 nor 1, so an element that assembleBits skips is noticed.
        std::vector<uint8_t> back(c.n, 7);
        assembleBits(back.data(), c.n, value, c.valueSize, c.order);
        for (unsigned i = 0; i < c.n; i++) {
            // Bits that found no place in the value go out as 0.
            bool kept = c.valueSize * 8 >= c.n || i >= c.n - c.valueSize * 8;
            // For twelve bits in one byte, 12 - 8 = 4, so elements 0 to 3 must be 0 and the rest
            // must match. The size test in front matters because the unsigned subtraction would
            // wrap for 12 - 16.
            EXPECT_EQ(kept ? bits[i] : 0, back[i]) << i;
        }
    }
}

// How the master turns the fixture's holding rows into variable values: the
// registers are parsed into a zeroed area of the image type, then converted.
TEST(ModbusHelper, MapRowsDecodeIntoVariables) {
    const uint16_t image[4] = {0x0001, 0x0002, 0x0003, 0x0004};
    struct Expect {
        uint16_t varId;
        int result;
        uint32_t value;
    };
    // The second row reads 1, 2 in inverse order, giving 131073. The third conversion must fail
    // and leave the variable at its initial 0.
    const Expect expected[] = {{30496, 0, 1}, {30497, 0, 131073}, {30499, -1, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.varId);
        const sMbMasterRegisterMap* row = nullptr;
        for (unsigned i = 0; i < testMasterSlaveCfg.numHoldingRegisters; i++) {
            if (testMasterSlaveCfg.holdingRegisters[i].varId == e.varId) {
                row = &testMasterSlaveCfg.holdingRegisters[i];
            }
        }
        ASSERT_NE(nullptr, row);
        VariableType imageType = getNumberImageType(row->numElements);
        uint8_t area[8] = {};
        parseNumber(image, area, row->numElements, row->order == eMbInverseOrder);
        uint32_t variable = 0;
        EXPECT_EQ(e.result, setValueFromValuePtr(&variable, VMT_DWORD, 1, area, imageType, 1));
        EXPECT_EQ(e.value, variable);
    }
    EXPECT_EQ(&testMasterSlaveCfg, testMasterInterfaceCfg.slaves);
}

} // namespace

namespace {

TEST(ModbusMaps, SlaveRowsNameAWordOfTheirVariable) {
    ASSERT_EQ(3u, testSlaveNumHoldingRegisters);
    // The count asserted above keeps index 2 inside the table. Offset 1 picks the second word of
    // variable 100, so a 32-bit variable can be spread over several registers.
    const stMbRegisterMapping& high = testSlaveHoldingRegisters[2];
    EXPECT_EQ(11, high.mbAddress);
    EXPECT_EQ(251, high.dap.FunctionGroup);
    EXPECT_EQ(100, high.dap.VariableId);
    EXPECT_EQ(1, high.options.offset);
    EXPECT_EQ(1u, sizeof high.options); // one byte of bit-fields
    stMbRegisterMapping row = {5, {0, 0, 0, 1}, {3}};
    EXPECT_EQ(3, row.options.offset); // the largest word offset fits
}

} // namespace
