/*
 * Stores a block twice with a checksum behind each copy, and reads it back from whichever copy
 * still matches its checksum. Both directions share one layout and demand exact buffer sizes: 4
 * data bytes need 12, with data at 0-3 and 6-9 and the CRCs at 4-5 and 10-11.
 */
#include "doubleCrc.h"

#include "crc.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kCrcSize = 2;

void putCopy(const uint8_t* data, size_t len, uint8_t* out) {
    uint16_t crc = CRC16_Calc(data, len);
    std::memcpy(out, data, len);
    // The CRC is split by hand, low byte first, so the layout does not depend on the machine's
    // byte order; storedCrc must mirror this.
    out[len] = static_cast<uint8_t>(crc & 0xFF);
    out[len + 1] = static_cast<uint8_t>(crc >> 8);
}

uint16_t storedCrc(const uint8_t* copy, size_t len) {
    return static_cast<uint16_t>(copy[len] | (copy[len + 1] << 8));
}

bool copyValid(const uint8_t* copy, size_t len) {
    return CRC16_Calc(copy, len) == storedCrc(copy, len);
}

} // namespace

int dataToDoubleCRC(const void* in, size_t inLen, void* out, size_t outLen) {
    if (in == nullptr || out == nullptr || outLen != (inLen + kCrcSize) * 2) {
        return -1;
    }
    auto* bytes = static_cast<uint8_t*>(out);
    putCopy(static_cast<const uint8_t*>(in), inLen, bytes);
    putCopy(static_cast<const uint8_t*>(in), inLen, bytes + inLen + kCrcSize);
    return 0;
}

int doubleCRCToData(const void* in, size_t inLen, void* out, size_t outLen) {
    if (in == nullptr || out == nullptr || inLen != (outLen + kCrcSize) * 2) {
        return -1;
    }
    const auto* copyA = static_cast<const uint8_t*>(in);
    const uint8_t* copyB = copyA + outLen + kCrcSize;
    bool validA = copyValid(copyA, outLen);
    bool validB = copyValid(copyB, outLen);
    if (validA && validB) {
        if (storedCrc(copyA, outLen) != storedCrc(copyB, outLen)) {
            std::printf("OH OH. the CRCs of the data lines match, but the data lines themself "
                        "don't - what is going on here?!?\n");
            return -2;
        }
        std::memcpy(out, copyA, outLen);
        return 0;
    }
    // Codes 1 and 2 name the surviving copy, so the caller knows that the other one needs
    // rewriting.
    if (validA) {
        std::memcpy(out, copyA, outLen);
        return 1;
    }
    if (validB) {
        std::memcpy(out, copyB, outLen);
        return 2;
    }
    return -2;
}
