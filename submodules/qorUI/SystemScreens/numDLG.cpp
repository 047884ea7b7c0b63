#include "numDLG.h"

#include <cstring>

namespace {

// Decimal mark of the entry of an address and of a number.
constexpr char kAddressMark = '.';
constexpr char kNumberMark = ',';
// An address has three marks; an octet reaches at most 255.
constexpr int kAddressMarks = 3;
constexpr unsigned kOctetAnyDigit = 24;  // up to 24 any digit may follow
constexpr unsigned kOctetLowDigits = 25; // after 25 only 0..5
constexpr uint16_t kDigitsZeroToFive = 0x3F;
constexpr unsigned kDecimalBase = 10;

int verifyAddress(const char* entry, sNumKeyState* state) {
    if (entry[0] == '\0') {
        state->keyMask = NUMDLG_KEYS_DIGITS;
        state->okEnabled = false;
        return 0;
    }
    int marks = 0;
    unsigned octet = 0;
    for (const char* c = entry; *c != '\0'; ++c) {
        if (*c == kAddressMark) {
            ++marks;
            octet = 0;
        } else if (octet <= kOctetLowDigits) {
            // Saturates above 25: every larger value allows no further digit.
            octet = octet * kDecimalBase + static_cast<unsigned>(*c - '0');
        }
    }
    if (entry[std::strlen(entry) - 1] == kAddressMark) {
        state->keyMask = NUMDLG_KEYS_DIGITS;
        state->okEnabled = false;
        return 0;
    }
    uint16_t mask = 0;
    if (octet >= 1 && octet <= kOctetAnyDigit) {
        mask = NUMDLG_KEYS_DIGITS;
    } else if (octet == kOctetLowDigits) {
        mask = kDigitsZeroToFive;
    }
    if (marks < kAddressMarks) {
        mask |= NUMDLG_KEY_POINT;
    }
    state->keyMask = mask;
    state->okEnabled = marks == kAddressMarks;
    return 0;
}

// The magnitude of v without overflow (also for the smallest value).
uint64_t magnitude(int64_t v) {
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// The OK rule: a multiple of the step (a step of 0 or less: any value)
// within the limits. The 64-bit values hold the entry's signedness.
bool withinLimitsAndStep(bool isSigned, const uint64_t raw[4]) {
    const uint64_t value = raw[0];
    const uint64_t min = raw[1];
    const uint64_t max = raw[2];
    const uint64_t step = raw[3];
    if (isSigned) {
        const int64_t v = static_cast<int64_t>(value);
        const int64_t s = static_cast<int64_t>(step);
        const bool onStep = s <= 0 || magnitude(v) % static_cast<uint64_t>(s) == 0;
        return onStep && static_cast<int64_t>(min) <= v && v <= static_cast<int64_t>(max);
    }
    const bool onStep = step == 0 || value % step == 0;
    return onStep && min <= value && value <= max;
}

uint16_t keyMaskFor(const char* entry, bool isSigned, uint8_t decimals) {
    uint16_t mask = isSigned ? NUMDLG_KEY_SIGN : 0;
    const char* mark = std::strchr(entry, kNumberMark);
    if (mark == nullptr) {
        mark = std::strchr(entry, kAddressMark);
    }
    if (mark != nullptr) {
        if (std::strlen(mark + 1) < decimals) {
            mask |= NUMDLG_KEYS_DIGITS;
        }
    } else {
        mask |= decimals > 0 ? NUMDLG_KEYS_DIGITS | NUMDLG_KEY_POINT : NUMDLG_KEYS_DIGITS;
    }
    return mask;
}

} // namespace

int verifyInput(const char* entry, VariableType type, uint8_t decimals, const void* min,
                const void* max, const void* step, sNumKeyState* state) {
    if (entry == nullptr || state == nullptr) {
        return -1;
    }
    if (type == VMT_IPV4) {
        return verifyAddress(entry, state);
    }
    if (min == nullptr || max == nullptr || step == nullptr) {
        return -1;
    }
    const bool isSigned = isSignedType(type) != 0;
    if (entry[0] == '\0') {
        state->keyMask = NUMDLG_KEYS_DIGITS | (decimals > 0 ? NUMDLG_KEY_POINT : 0) |
                         (isSigned ? NUMDLG_KEY_SIGN : 0);
        state->okEnabled = false;
        return 0;
    }
    const VariableType wide = isSigned ? VMT_LINT : VMT_ULINT;
    // The entry, the limits and the step in one 64-bit type.
    uint64_t raw[4] = {};
    const int8_t converted = convertCharPtrToValuePtr(&raw[0], entry, wide, 1, decimals);
    if (converted != 0) {
        state->okEnabled = false;
        return converted < 0 ? -1 : 0;
    }
    if (setValueFromValuePtr(&raw[1], wide, 0, min, type, 0) != 0 ||
        setValueFromValuePtr(&raw[2], wide, 0, max, type, 0) != 0 ||
        setValueFromValuePtr(&raw[3], wide, 1, step, type, 1) != 0) {
        state->okEnabled = false;
        return -1;
    }
    state->okEnabled = withinLimitsAndStep(isSigned, raw);
    state->keyMask = keyMaskFor(entry, isSigned, decimals);
    return 0;
}
