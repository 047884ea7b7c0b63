// Bit and float helpers of the engine's interface.

#include "modbus.h"

#include <cstring>

namespace {

// Byte layouts of a float in two registers: entry k names which byte of the
// float's 32-bit pattern (0 least significant) stands at register byte k,
// in the order first register high, first low, second high, second low.
using Layout = int[4];
constexpr Layout kAbcd = {0, 1, 2, 3};
// 1.0f has the pattern 0x3F800000; this layout puts 0x3F80 in the first register and 0x0000 in the
// second.
constexpr Layout kDcba = {3, 2, 1, 0};
// The same 1.0f gives 0x0000 in the first register and 0x3F80 in the second.
constexpr Layout kBadc = {1, 0, 3, 2};
constexpr Layout kCdab = {2, 3, 0, 1};

uint32_t bitsOf(float f) {
    uint32_t bits;
    // Copying the bytes gets at the pattern without a pointer cast, which would break the aliasing
    // rules.
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

float floatOf(uint32_t bits) {
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

float getFloat(const uint16_t* src, const Layout& layout) {
    // Shifts split the registers, so the result does not depend on the host's byte order.
    const uint8_t bytes[4] = {static_cast<uint8_t>(src[0] >> 8), static_cast<uint8_t>(src[0]),
                              static_cast<uint8_t>(src[1] >> 8), static_cast<uint8_t>(src[1])};
    uint32_t bits = 0;
    for (int k = 0; k < 4; k++) {
        // Each layout names 0 to 3 once, so the four bytes fill the pattern without overlap, and
        // setFloat with the same layout undoes this step.
        bits |= static_cast<uint32_t>(bytes[k]) << (8 * layout[k]);
    }
    return floatOf(bits);
}

void setFloat(float f, uint16_t* dest, const Layout& layout) {
    uint32_t bits = bitsOf(f);
    uint8_t bytes[4];
    for (int k = 0; k < 4; k++) {
        bytes[k] = static_cast<uint8_t>(bits >> (8 * layout[k]));
    }
    dest[0] = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    dest[1] = static_cast<uint16_t>((bytes[2] << 8) | bytes[3]);
}

} // namespace

void modbus_set_bits_from_byte(uint8_t* dest, int idx, const uint8_t value) {
    for (int i = 0; i < 8; i++) {
        // Lowest bit first: value 0x05 sets dest[idx] and dest[idx + 2] to 1 and the other six
        // elements to 0.
        dest[idx + i] = (value >> i) & 1;
    }
}

void modbus_set_bits_from_bytes(uint8_t* dest, int idx, unsigned int nb_bits,
                                const uint8_t* tab_byte) {
    for (unsigned int i = 0; i < nb_bits; i++) {
        // Bit i comes from byte i / 8, lowest bit first: i = 10 reads bit 2 of tab_byte[1].
        dest[idx + static_cast<int>(i)] = (tab_byte[i / 8] >> (i % 8)) & 1;
    }
}

uint8_t modbus_get_byte_from_bits(const uint8_t* src, int idx, unsigned int nb_bits) {
    // The result holds 8 bits at most. With fewer, the upper bits stay 0; a non-zero element
    // counts as 1.
    if (nb_bits > 8) {
        nb_bits = 8;
    }
    uint8_t value = 0;
    for (unsigned int i = 0; i < nb_bits; i++) {
        if (src[idx + static_cast<int>(i)]) {
            value |= static_cast<uint8_t>(1 << i);
        }
    }
    return value;
}

float modbus_get_float_abcd(const uint16_t* src) { return getFloat(src, kAbcd); }
float modbus_get_float_dcba(const uint16_t* src) { return getFloat(src, kDcba); }
float modbus_get_float_badc(const uint16_t* src) { return getFloat(src, kBadc); }
float modbus_get_float_cdab(const uint16_t* src) { return getFloat(src, kCdab); }
// Uses the same layout as modbus_set_float; the two must change together or a stored float no
// longer reads back.
float modbus_get_float(const uint16_t* src) { return getFloat(src, kBadc); }

void modbus_set_float_abcd(float f, uint16_t* dest) { setFloat(f, dest, kAbcd); }
void modbus_set_float_dcba(float f, uint16_t* dest) { setFloat(f, dest, kDcba); }
void modbus_set_float_badc(float f, uint16_t* dest) { setFloat(f, dest, kBadc); }
void modbus_set_float_cdab(float f, uint16_t* dest) { setFloat(f, dest, kCdab); }
void modbus_set_float(float f, uint16_t* dest) { setFloat(f, dest, kBadc); }

// Returns the length of src, not of the copy, so a result of dest_size or more means the text was
// cut: "abcdef" into 4 bytes leaves "abc" and returns 6. With dest_size 0 nothing is written.
size_t strlcpy(char* dest, const char* src, size_t dest_size) {
    size_t length = strlen(src);
    if (dest_size > 0) {
        size_t n = length < dest_size - 1 ? length : dest_size - 1;
        memcpy(dest, src, n);
        dest[n] = '\0';
    }
    return length;
}
