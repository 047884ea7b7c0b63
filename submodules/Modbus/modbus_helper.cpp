/*
 * Converts between Modbus row images and values in host memory, in pairs: each parse function
 * turns registers or transfer bits into a value, and its assemble counterpart does the reverse.
 * Numbers pass through a 64-bit accumulator, strings through a zero-filled local buffer, and bit
 * rows through one shared position rule, so both directions agree on the layout. The row's order
 * and encoding select the branch. Nothing is kept between calls, and callers supply buffers large
 * enough for the counts they pass.
 */
#include "modbus_helper.h"

#include "stringconversion.h"
#include "timeconversion.h"

#include <cstring>

namespace {

constexpr unsigned kOneRegister = 1;
constexpr unsigned kTwoRegisters = 2;
constexpr unsigned kFourRegisters = 4;
constexpr unsigned kMaxTextLength = MB_STRING_BUFFER - 1;
constexpr unsigned kMaxOneBytePerRegister = MB_STRING_BUFFER;
// 25 registers fill the 50-byte work buffer; the string loops stop there even if the row has more.
constexpr unsigned kMaxTwoBytesPerRegister = MB_STRING_BUFFER / 2;
// Days of each month in 2000, the year of the date encoding (a leap year).
constexpr uint8_t kDaysIn2000[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr unsigned kHundred = 100;
constexpr unsigned kMinutesPerHour = 60;

bool twoBytesPerRegister(eMbEncoding encoding) {
    return encoding == eMbEncodingASCII_2BPR || encoding == eMbEncodingUTF8_2BPR;
}

bool isUtf8(eMbEncoding encoding) {
    return encoding == eMbEncodingUTF8_1BPR || encoding == eMbEncodingUTF8_2BPR;
}

bool knownEncoding(eMbEncoding encoding) {
    // A range test, so it depends on the four text encodings keeping consecutive enum values.
    return encoding >= eMbEncodingASCII_1BPR && encoding <= eMbEncodingUTF8_2BPR;
}

unsigned minOf(unsigned a, unsigned b) { return a < b ? a : b; }

// The value bit that row bit i maps to.
unsigned bitPosition(unsigned i, unsigned n, unsigned valueSize, eMbOrder order) {
    if (order == eMbInverseOrder) {
        return i;
    }
    unsigned m = (n + 7) / 8;
    // A value of exactly m bytes holds N; a larger one N shifted up to its
    // byte boundary; a smaller one (beyond the table's rule) N's low bits.
    unsigned shift = m >= valueSize ? 0 : 8 * m - n;
    // With n = 12 in normal order, row bit 0 goes to bit 11 of a 2-byte value, but to bit 15 of a
    // 4-byte value, where the shift is 4. The subtraction cannot wrap because callers keep i below
    // n.
    return n - 1 - i + shift;
}

} // namespace

void parseNumber(const uint16_t* registers, uint8_t* value, unsigned numRegisters,
                 bool isInverted) {
    if (numRegisters == kOneRegister) {
        uint16_t v = registers[0];
        memcpy(value, &v, sizeof v);
    } else if (numRegisters == kTwoRegisters || numRegisters == kFourRegisters) {
        uint64_t v = 0;
        for (unsigned i = 0; i < numRegisters; i++) {
            unsigned idx = isInverted ? numRegisters - 1 - i : i;
            // Each pass moves the earlier words up 16 bits. Registers 0x1234, 0x5678 give
            // 0x12345678, or 0x56781234 when inverted.
            v = (v << 16) | registers[idx];
        }
        if (numRegisters == kTwoRegisters) {
            auto v32 = static_cast<uint32_t>(v);
            // Copied bytewise because value is a byte pointer with no promised alignment.
            memcpy(value, &v32, sizeof v32);
        } else {
            memcpy(value, &v, sizeof v);
        }
    }
}

void assembleNumber(uint16_t* buffer, unsigned numRegisters, bool isInverted) {
    // The number is copied out of buffer first, since the loop below overwrites the same memory.
    uint64_t v = 0;
    if (numRegisters == kTwoRegisters) {
        uint32_t v32;
        memcpy(&v32, buffer, sizeof v32);
        v = v32;
    } else if (numRegisters == kFourRegisters) {
        memcpy(&v, buffer, sizeof v);
    } else {
        return; // one register is its own image; other counts are not transferred
    }
    for (unsigned i = 0; i < numRegisters; i++) {
        // Register i of the normal order holds the i-th most significant word.
        auto word = static_cast<uint16_t>(v >> (16 * (numRegisters - 1 - i)));
        buffer[isInverted ? numRegisters - 1 - i : i] = word;
    }
}

VariableType getNumberImageType(unsigned numElements) {
    switch (numElements) {
    case kOneRegister:
        return VMT_UINT;
    case kTwoRegisters:
        return VMT_UDINT;
    case kFourRegisters:
        return VMT_ULINT;
    default:
        return VMT_NOTYPE;
    }
}

void parseString(char* result, const uint16_t* registers, unsigned numRegisters,
                 eMbEncoding encoding) {
    char work[MB_STRING_BUFFER] = {};
    // Set before any early return, so a failed conversion leaves an empty text.
    result[0] = '\0';
    if (!knownEncoding(encoding)) {
        return;
    }
    if (twoBytesPerRegister(encoding)) {
        for (unsigned i = 0; i < minOf(numRegisters, kMaxTwoBytesPerRegister); i++) {
            work[2 * i] = static_cast<char>(registers[i] >> 8);
            work[2 * i + 1] = static_cast<char>(registers[i] & 0xFF);
        }
    } else {
        for (unsigned i = 0; i < minOf(numRegisters, kMaxOneBytePerRegister); i++) {
            work[i] = static_cast<char>(registers[i] & 0xFF);
        }
    }
    if (isUtf8(encoding) && convertUTF8toASCII(work, MB_STRING_BUFFER) != 0) {
        return;
    }
    // 25 two-byte registers can fill work without a NUL; the limit of 49 leaves room for the
    // terminator.
    size_t length = strnlen(work, kMaxTextLength);
    memcpy(result, work, length);
    result[length] = '\0';
}

void assembleString(uint16_t* registers, const char* text, unsigned numRegisters,
                    eMbEncoding encoding) {
    char work[MB_STRING_BUFFER] = {};
    memcpy(work, text, strnlen(text, kMaxTextLength));
    if (!knownEncoding(encoding) ||
        (isUtf8(encoding) && convertASCIItoUTF8(work, MB_STRING_BUFFER, 0) != 0)) {
        // Runs before the memset, so the high byte and the remaining registers keep their
        // contents. At least one register must exist.
        registers[0] &= 0xFF00;
        return;
    }
    memset(registers, 0, numRegisters * sizeof(uint16_t));
    // The unsigned cast stops a character above 0x7F from sign-extending and setting the high
    // byte.
    auto byteAt = [&](unsigned i) { return static_cast<uint8_t>(work[i]); };
    if (twoBytesPerRegister(encoding)) {
        for (unsigned i = 0; i < minOf(numRegisters, kMaxTwoBytesPerRegister); i++) {
            registers[i] = static_cast<uint16_t>((byteAt(2 * i) << 8) | byteAt(2 * i + 1));
        }
    } else {
        for (unsigned i = 0; i < minOf(numRegisters, kMaxOneBytePerRegister); i++) {
            registers[i] = byteAt(i);
        }
    }
}

uint16_t parseTrevaskTime(uint16_t reg) {
    // 1345 becomes 45 + 13 * 60 = 825. The digits are not range-checked.
    return static_cast<uint16_t>(reg % kHundred + (reg / kHundred) * kMinutesPerHour);
}

void assembleTrevaskTime(uint16_t* reg, uint16_t minutes) {
    *reg =
        static_cast<uint16_t>(minutes % kMinutesPerHour + (minutes / kMinutesPerHour) * kHundred);
}

uint32_t parseTrevaskDate(uint16_t reg) {
    unsigned day = reg % kHundred;
    unsigned month = reg / kHundred;
    // The month is tested first, which keeps the table index within 0 to 11. 229 passes as 29
    // February; 230 is rejected.
    if (month < 1 || month > 12 || day < 1 || day > kDaysIn2000[month - 1]) {
        return MB_DATE_INVALID;
    }
    // Initialized by position, so this depends on the member order of ST_CLOCK.
    ST_CLOCK clock = {0, 0, 0, 0, static_cast<uint8_t>(day), static_cast<uint8_t>(month), 0};
    return toUnixTimeStamp(&clock);
}

void assembleTrevaskDate(uint16_t* reg, uint32_t seconds) {
    ST_CLOCK clock = {};
    // Only day and month are used; the year and time of day in seconds are lost.
    toClock(seconds, &clock);
    *reg = static_cast<uint16_t>(clock.day + clock.mon * kHundred);
}

void parseBits(const uint8_t* bits, unsigned n, uint8_t* value, unsigned valueSize,
               eMbOrder order) {
    // Cleared first because the loop only sets bits.
    memset(value, 0, valueSize);
    for (unsigned i = 0; i < n; i++) {
        unsigned pos = bitPosition(i, n, valueSize, order);
        // Any nonzero transfer byte counts as 1. The bound prevents writes past value when the row
        // is wider than it.
        if (bits[i] && pos < 8 * valueSize) {
            // Position 11 is bit 3 of byte 1.
            value[pos / 8] |= static_cast<uint8_t>(1u << (pos % 8));
        }
    }
}

void assembleBits(uint8_t* bits, unsigned n, const uint8_t* value, unsigned valueSize,
                  eMbOrder order) {
    for (unsigned i = 0; i < n; i++) {
        // The same mapping as in parseBits, so a row that fits the value survives a round trip.
        unsigned pos = bitPosition(i, n, valueSize, order);
        bits[i] = pos < 8 * valueSize ? (value[pos / 8] >> (pos % 8)) & 1 : 0;
    }
}
