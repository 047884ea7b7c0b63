/*
 * Converts text in place between single bytes and UTF-8, and offers helpers to cut, join and copy
 * strings. Both conversions move the text into a temporary with takeText, which zeroes the buffer,
 * and then write the result back from the start. The zeroed rest is what terminates a result
 * shorter than the buffer.
 */
#include "stringconversion.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuationBits = 0x80;
constexpr uint8_t kTwoByteMask = 0xE0;
constexpr uint8_t kTwoByteLead = 0xC0;
constexpr uint8_t kThreeByteMask = 0xF0;
constexpr uint8_t kThreeByteLead = 0xE0;

bool isContinuation(uint8_t b) { return (b & kContinuationMask) == kContinuationBits; }

// The text of data (up to its first NUL, at most bufferLength bytes) in a
// zeroed temporary of bufferLength bytes; data is then zeroed. Null when
// memory runs out (data unchanged).
uint8_t* takeText(char* data, int bufferLength, int* textLength) {
    auto* copy = new (std::nothrow) uint8_t[static_cast<size_t>(bufferLength)]();
    if (copy == nullptr) {
        return nullptr;
    }
    size_t len = strnlen(data, static_cast<size_t>(bufferLength));
    memcpy(copy, data, len);
    memset(data, 0, static_cast<size_t>(bufferLength));
    *textLength = static_cast<int>(len);
    // The caller owns the copy and must release it with delete[].
    return copy;
}

// UTF-8 form of a code point; returns its length (1-4).
int encodeUtf8(uint32_t cp, uint8_t out[4]) {
    if (cp <= 0x7F) {
        out[0] = static_cast<uint8_t>(cp);
        return 1;
    }
    // U+00E9 takes this branch and becomes 0xC3 0xA9.
    if (cp <= 0x7FF) {
        out[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp <= 0xFFFF) {
        out[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
        out[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
    out[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 4;
}

// Decodes one character of up to three bytes at in[pos]; returns the number
// of bytes it takes, or 0 for a four-byte lead, a stray continuation byte or
// a sequence that is cut or broken.
int decodeUtf8(const uint8_t* in, int len, int pos, uint32_t* cp) {
    uint8_t lead = in[pos];
    int extra = 0;
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    if ((lead & kTwoByteMask) == kTwoByteLead) {
        *cp = lead & 0x1Fu;
        extra = 1;
    } else if ((lead & kThreeByteMask) == kThreeByteLead) {
        *cp = lead & 0x0Fu;
        extra = 2;
    } else {
        return 0;
    }
    // The length is tested before the continuation bytes are read, so a character cut off at the
    // end of the text is not read past len.
    if (pos + extra >= len) {
        return 0;
    }
    for (int i = 1; i <= extra; ++i) {
        if (!isContinuation(in[pos + i])) {
            return 0;
        }
        *cp = (*cp << 6) | (in[pos + i] & 0x3Fu);
    }
    return extra + 1;
}

} // namespace

int convertASCIItoUTF8(char* data, int bufferLength, int offset) {
    if (data == nullptr || bufferLength < 1) {
        return -1;
    }
    int len = 0;
    uint8_t* copy = takeText(data, bufferLength, &len);
    if (copy == nullptr) {
        return -1;
    }
    int pos = 0;
    for (int i = 0; i < len; ++i) {
        // A negative offset that takes the sum below zero wraps to a huge unsigned value, so the
        // test below drops that character.
        uint32_t cp = static_cast<uint32_t>(copy[i]) + static_cast<uint32_t>(offset);
        if (cp > kMaxCodePoint) {
            continue;
        }
        uint8_t seq[4];
        int n = encodeUtf8(cp, seq);
        // The >= keeps one byte for the terminator and a character is written whole or not at all:
        // with 4 bytes and 2 used, a two-byte character no longer fits.
        if (pos + n >= bufferLength) {
            break;
        }
        memcpy(data + pos, seq, static_cast<size_t>(n));
        pos += n;
    }
    data[bufferLength - 1] = '\0';
    delete[] copy;
    return 0;
}

int convertUTF8toASCII(char* data, int bufferLength) {
    if (data == nullptr || bufferLength < 1) {
        return -1;
    }
    int len = 0;
    uint8_t* copy = takeText(data, bufferLength, &len);
    if (copy == nullptr) {
        return -1;
    }
    int in = 0;
    int out = 0;
    int result = 0;
    while (in < len) {
        uint32_t cp = 0;
        int n = decodeUtf8(copy, len, in, &cp);
        if (n == 0) {
            result = -1;
            break;
        }
        // Only the low byte survives, so an offset that is a multiple of 256 is undone: 0x41 with
        // offset 0x400 was stored as U+0441 and returns as 0x41. The output never overtakes the
        // input, so out needs no bounds check.
        data[out++] = static_cast<char>(cp & 0xFF);
        in += n;
    }
    if (result == 0) {
        // If one-byte characters filled the whole buffer without a NUL, the last of them gives way
        // to the terminator.
        data[bufferLength - 1] = '\0';
    }
    delete[] copy;
    return result;
}

void terminateUTF8String(char* data, int length) {
    if (data == nullptr || length <= 0 || data[length - 1] == '\0') {
        return;
    }
    int i = length - 1;
    // Steps back to the start of the last character, so that it is removed whole. In 4 bytes
    // holding "ab", 0xC3, 0xA9 it stops at index 2 and leaves "ab".
    while (i >= 0 && isContinuation(static_cast<uint8_t>(data[i]))) {
        --i;
    }
    int from = i < 0 ? 0 : i;
    memset(data + from, 0, static_cast<size_t>(length - from));
}

int concatenateTwoStrings(char* resultString, const char* str1, const char* str2) {
    if (resultString == nullptr || str1 == nullptr || str2 == nullptr) {
        return -1;
    }
    size_t len1 = strlen(str1);
    // memmove lets resultString be str1 itself, to append in place. str2 must not overlap the
    // result, which needs room for both texts and a NUL.
    memmove(resultString, str1, len1);
    strcpy(resultString + len1, str2);
    return 0;
}

char* strcpy_qor(char* dest, const char* src, int destsize) {
    // A destsize of 0 or less leaves dest untouched; otherwise snprintf cuts src to destsize - 1
    // bytes and terminates it.
    if (destsize > 0) {
        snprintf(dest, static_cast<size_t>(destsize), "%s", src);
    }
    return dest;
}
