/*
 * Feeds entries as the keypad would hold them to verifyInput and checks its return code, the mask
 * of keys that may follow and whether OK is allowed. No dialog runs. In the mask, bits 0 to 9 are
 * the digits, 0x400 is the point and 0x800 the sign, so 0xBFF means everything but the point.
 * Limits and step come as pointers to raw values of the variable's type, and the decimals say how
 * the entry scales to them. The tables cover addresses and scaled numbers; the later tests take
 * steps, half degrees, 64-bit edges and missing limits.
 */
#include "numDLG.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Marks a mask or OK state that the check must leave as it was.
constexpr uint16_t kUntouchedMask = 0xABCD;

struct AddressCase {
    const char* entry;
    uint16_t mask;
    bool ok;
};

const AddressCase kAddressCases[] = {
    {"", 0x3FF, false},
    {"19", 0x7FF, false},
    {"192", 0x400, false},         // no octet above 255
    {"192.168.1.", 0x3FF, false},  // right after the third mark
    {"192.168.1.25", 0x03F, true}, // only 0..5 may follow 25
    {"192.168.1.0", 0x000, true},  // no leading zero
    {"192.168.1.2", 0x3FF, true},
    {"25.", 0x3FF, false},
    {"1.2.3.999999999999", 0, true}, // a long octet saturates
};

TEST(NumDialogCheck, AddressEntryEnablesDigitsMarksAndOk) {
    for (const auto& c : kAddressCases) {
        SCOPED_TRACE(c.entry);
        // OK starts as the opposite of what is expected and the mask as a value that no row
        // expects, so a check that writes nothing fails.
        sNumKeyState state{kUntouchedMask, !c.ok};
        // An address needs no limits or step.
        EXPECT_EQ(0, verifyInput(c.entry, VMT_IPV4, 0, nullptr, nullptr, nullptr, &state));
        EXPECT_EQ(c.mask, state.keyMask);
        EXPECT_EQ(c.ok, state.okEnabled);
    }
}

// One entry with the answer expected for it. A lone "-" is no number yet: it returns -1 and turns
// OK off, but leaves the keys alone so that digits can follow.
struct NumberCase {
    const char* entry;
    int result;
    uint16_t mask; // kUntouchedMask: unchanged
    bool ok;
};

// VMT_INT, 2 decimals, -100.00..100.00, step 0.01.
const NumberCase kTwoDecimalCases[] = {
    {"", 0, 0xFFF, false},
    {"12", 0, 0xFFF, true},
    {"12,3", 0, 0xBFF, true},
    {"12,34", 0, 0x800, true},
    {"-12,34", 0, 0x800, true},
    {"100,01", 0, 0x800, false}, // above Max
    {"-", -1, kUntouchedMask, false},
    {" 5", 0, 0xFFF, true}, // the sign key's leading blank
    {"400", 0, 0xFFF, false},
};

// The entry is scaled to hundredths before it is compared: "100,01" becomes 10001 and exceeds
// 10000. "400" becomes 40000, more than an int16_t holds, and must count as too large instead of
// wrapping into the range.
TEST(NumDialogCheck, SignedDecimalEntryFollowsLimitsAndDecimals) {
    const int16_t min = -10000;
    const int16_t max = 10000;
    const int16_t step = 1;
    for (const auto& c : kTwoDecimalCases) {
        SCOPED_TRACE(c.entry);
        sNumKeyState state{kUntouchedMask, true};
        EXPECT_EQ(c.result, verifyInput(c.entry, VMT_INT, 2, &min, &max, &step, &state));
        EXPECT_EQ(c.mask, state.keyMask);
        EXPECT_EQ(c.ok, state.okEnabled);
    }
}

// 17 leaves 2 when divided by 5 and is refused; 150 is a multiple of 5 but above 100. A step of 0
// means no step check, so it must not be used as a divisor.
TEST(NumDialogCheck, StepRestrictsOkUnlessItIsZero) {
    const uint16_t min = 0;
    const uint16_t max = 100;
    const struct {
        const char* entry;
        uint16_t step;
        bool ok;
    } cases[] = {
        {"15", 5, true}, {"17", 5, false}, {"150", 5, false}, {"7", 0, true}, {"0", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        sNumKeyState state{0, !c.ok};
        EXPECT_EQ(0, verifyInput(c.entry, VMT_WORD, 0, &min, &max, &c.step, &state));
        EXPECT_EQ(0x3FF, state.keyMask);
        EXPECT_EQ(c.ok, state.okEnabled);
    }
}

// Raw values count half degrees, the entry counts tenths, so raw 20, 60 and 1 become 100, 300 and
// 5. "22,5" is 225 and fits the step, "22,3" is 223 and leaves 3, "9,5" is 95 and lies below the
// minimum. "30" shows that the maximum itself is allowed.
TEST(NumDialogCheck, HalfDegreeLimitsCompareInTenths) {
    const uint8_t min = 20; // 10.0 degrees
    const uint8_t max = 60; // 30.0 degrees
    const uint8_t step = 1; // 0.5 degrees
    const struct {
        const char* entry;
        bool ok;
    } cases[] = {{"22", true}, {"22,5", true}, {"22,3", false}, {"9,5", false}, {"30", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        sNumKeyState state{};
        EXPECT_EQ(0, verifyInput(c.entry, VMT_WPTEMP, 1, &min, &max, &step, &state));
        EXPECT_EQ(c.ok, state.okEnabled);
    }
    sNumKeyState state{};
    ASSERT_EQ(0, verifyInput("22", VMT_WPTEMP, 1, &min, &max, &step, &state));
    EXPECT_EQ(0x7FF, state.keyMask);
}

// The magnitude of the smallest value, 2^63, does not fit an int64_t, so it has to be held
// unsigned. The step counts from 0, not from the minimum: otherwise the minimum itself would be
// allowed here.
TEST(NumDialogCheck, SmallestLongValueHasAMagnitude) {
    const int64_t min = std::numeric_limits<int64_t>::min();
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t step = 3;
    sNumKeyState state{0, true};
    ASSERT_EQ(0, verifyInput("-9223372036854775808", VMT_LINT, 0, &min, &max, &step, &state));
    EXPECT_EQ(0xBFF, state.keyMask);
    EXPECT_FALSE(state.okEnabled); // 2^63 is no multiple of 3
    ASSERT_EQ(0, verifyInput("-9223372036854775806", VMT_LINT, 0, &min, &max, &step, &state));
    EXPECT_TRUE(state.okEnabled);
}

// The entry is 2^64, one more than the type holds. Wrapped to 64 bits it would be 0, a permitted
// value, so the overflow has to be noticed while reading the digits.
TEST(NumDialogCheck, EntryBeyondSixtyFourBitsTurnsOkOffAndKeepsTheKeys) {
    const uint64_t min = 0;
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    const uint64_t step = 1;
    sNumKeyState state{kUntouchedMask, true};
    EXPECT_EQ(0, verifyInput("18446744073709551616", VMT_ULINT, 0, &min, &max, &step, &state));
    EXPECT_EQ(kUntouchedMask, state.keyMask);
    EXPECT_FALSE(state.okEnabled);
}

// Each row lacks one of minimum, maximum and step. Unlike the lone sign, this failure leaves the
// OK state as it was too.
TEST(NumDialogCheck, MissingLimitOrStepFailsWithoutTouchingTheKeys) {
    const int16_t limit = 100;
    const int16_t step = 1;
    const void* const sets[][3] = {
        {nullptr, &limit, &step}, {&limit, nullptr, &step}, {&limit, &limit, nullptr}};
    for (const auto& set : sets) {
        sNumKeyState state{kUntouchedMask, true};
        EXPECT_EQ(-1, verifyInput("5", VMT_INT, 0, set[0], set[1], set[2], &state));
        EXPECT_EQ(kUntouchedMask, state.keyMask);
        EXPECT_TRUE(state.okEnabled);
    }
}

} // namespace
