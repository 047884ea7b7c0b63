/*
 * Checks the arithmetic behind the calculation action and the mapping from a property to the type
 * of its value. The calculation takes two operands as raw bytes with a type and a decimal count,
 * brings them to a common scale and returns the result as text in the target's format. A table of
 * cases is copied byte by byte into operand buffers and run in one loop, and separate tests cover
 * invalid markers and the property types. A return of -1 stands for anything that cannot be
 * computed, and the text then carries no meaning.
 */
#include "vmActionHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// One operand as the calculation reads it: raw bytes of its type.
struct Operand {
    VariableType type;
    int decimals;
    // The loop copies all eight bytes, and the calculation reads as many as the type has, so this
    // layout relies on a little-endian machine.
    int64_t raw; // the low bytes hold the value of the type
};

struct CalcCase {
    const char* name;
    Operand target;
    Operand second;
    uint8_t operation;
    uint8_t source;
    int result;
    // Compared only when result is 0; the refused cases leave it empty.
    const char* text;
};

constexpr int64_t kLintMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kLintMax = std::numeric_limits<int64_t>::max();

// Additions scale by decimals: 21.5 + 2.57 = 24.07 is cut to "24.0". A constant factor counts as a
// whole number, so 2.5 * 10 gives "25.0" and 2.5 / 10 = 0.25 is cut to "0.2". Half degrees count
// two per unit: 45 plus a whole 1 is 47. Scaling 10000 to 15 decimals needs 10^19, beyond 64 bits,
// and is refused although the other operand is 0.
const CalcCase kCases[] = {
    {"add 0 decimals",
     {VMT_INT, 1, 215},
     {VMT_INT, 0, 2},
     CALC_OP_ADD,
     CALC_SRC_VARIABLE,
     0,
     "23.5"},
    {"add 2 decimals truncated",
     {VMT_INT, 1, 215},
     {VMT_INT, 2, 257},
     CALC_OP_ADD,
     CALC_SRC_VARIABLE,
     0,
     "24.0"},
    {"multiply 10", {VMT_INT, 1, 25}, {VMT_INT, 1, 10}, CALC_OP_MUL, CALC_SRC_CONSTANT, 0, "25.0"},
    {"divide 10", {VMT_INT, 1, 25}, {VMT_INT, 1, 10}, CALC_OP_DIV, CALC_SRC_CONSTANT, 0, "0.2"},
    {"subtract", {VMT_WORD, 0, 5}, {VMT_WORD, 0, 7}, CALC_OP_SUB, CALC_SRC_CONSTANT, 0, "-2"},
    {"or", {VMT_BYTE, 0, 0x0C}, {VMT_BYTE, 0, 0x03}, CALC_OP_OR, CALC_SRC_CONSTANT, 0, "15"},
    {"and", {VMT_BYTE, 0, 0x0C}, {VMT_BYTE, 0, 0x06}, CALC_OP_AND, CALC_SRC_CONSTANT, 0, "4"},
    {"half degree constant",
     {VMT_WPTEMP, 0, 45},
     {VMT_WPTEMP, 0, 1},
     CALC_OP_ADD,
     CALC_SRC_CONSTANT,
     0,
     "46"},
    {"whole number into half degrees",
     {VMT_WPTEMP, 0, 45},
     {VMT_INT, 0, 1},
     CALC_OP_ADD,
     CALC_SRC_VARIABLE,
     0,
     "47"},
    {"half degrees into tenths",
     {VMT_INT, 1, 200},
     {VMT_WPTEMP, 0, 3},
     CALC_OP_ADD,
     CALC_SRC_VARIABLE,
     0,
     "21.5"},
    {"signed byte widens by its sign",
     {VMT_SINT, 0, 0xFE},
     {VMT_USINT, 0, 0xFE},
     CALC_OP_ADD,
     CALC_SRC_VARIABLE,
     0,
     "252"},
    {"divide by 0", {VMT_INT, 0, 7}, {VMT_INT, 0, 0}, CALC_OP_DIV, CALC_SRC_CONSTANT, -1, ""},
    {"smallest by -1",
     {VMT_ULINT, 0, kLintMin},
     {VMT_ULINT, 0, -1},
     CALC_OP_DIV,
     CALC_SRC_CONSTANT,
     -1,
     ""},
    {"product overflows",
     {VMT_LINT, 0, int64_t{1} << 62},
     {VMT_LINT, 0, 4},
     CALC_OP_MUL,
     CALC_SRC_CONSTANT,
     -1,
     ""},
    {"sum overflows",
     {VMT_LINT, 0, kLintMax},
     {VMT_LINT, 0, 1},
     CALC_OP_ADD,
     CALC_SRC_CONSTANT,
     -1,
     ""},
    {"scaling overflows",
     {VMT_LINT, 15, 0},
     {VMT_INT, 0, 10000},
     CALC_OP_ADD,
     CALC_SRC_VARIABLE,
     -1,
     ""},
    {"unknown operation", {VMT_INT, 0, 1}, {VMT_INT, 0, 1}, 6, CALC_SRC_CONSTANT, -1, ""},
    {"text target", {VMT_STRING, 0, 0}, {VMT_INT, 0, 1}, CALC_OP_ADD, CALC_SRC_CONSTANT, -1, ""},
};

TEST(CalcTypedVar, ComputesScaledResultsAndRefusesOverflow) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Room for a text operand too: the calculation must refuse it.
        char op1[64] = {};
        char op2[64] = {};
        std::memcpy(op1, &c.target.raw, sizeof(c.target.raw));
        std::memcpy(op2, &c.second.raw, sizeof(c.second.raw));
        char text[50] = "unchanged";
        EXPECT_EQ(c.result,
                  calcTypedVar(op1, c.target.type, c.target.decimals, op2, c.second.type,
                               c.second.decimals, c.operation, c.source, text, sizeof(text)));
        if (c.result == 0) {
            EXPECT_STREQ(c.text, text);
        }
    }
}

TEST(CalcTypedVar, RefusesInvalidMarkersOfVariablesOnly) {
    // 0xFF is the invalid marker of a half-degree value. The target is a variable in any
    // calculation, so its marker is refused even when the second operand is a constant.
    const uint8_t invalidHalfDegrees = 0xFF;
    const uint8_t one = 1;
    char text[50] = {};
    EXPECT_EQ(-1, calcTypedVar(&invalidHalfDegrees, VMT_WPTEMP, 0, &one, VMT_WPTEMP, 0, CALC_OP_ADD,
                               CALC_SRC_CONSTANT, text, sizeof(text)));
    const uint8_t fortyFive = 45;
    EXPECT_EQ(-1, calcTypedVar(&fortyFive, VMT_WPTEMP, 0, &invalidHalfDegrees, VMT_WPTEMP, 0,
                               CALC_OP_ADD, CALC_SRC_VARIABLE, text, sizeof(text)));
    // A second operand without an address is refused as well.
    EXPECT_EQ(-1, calcTypedVar(&fortyFive, VMT_WPTEMP, 0, nullptr, VMT_WPTEMP, 0, CALC_OP_ADD,
                               CALC_SRC_CONSTANT, text, sizeof(text)));
}

TEST(VarTypeForProp, MapsEveryProperty) {
    // Some properties share the variable's own type, such as Step and DefaultValue, while others
    // have a fixed one, such as Type. The limits of a list are choice masks, hence VMT_UDINT, but
    // VMT_LIST255 keeps its own type. Strings and the combined property set have no single value
    // type.
    const struct {
        VariableType type;
        uint8_t prop;
        VariableType expected;
    } cases[] = {
        {VMT_INT, AllProperties, VMT_INT}, {VMT_INT, AdjustableProperties, VMT_NOTYPE},
        {VMT_INT, Type, VMT_USINT},        {VMT_INT, Step, VMT_INT},
        {VMT_INT, DefaultValue, VMT_INT},  {VMT_INT, Text, VMT_UINT},
        {VMT_INT, Min, VMT_INT},           {VMT_LIST, Max, VMT_UDINT},
        {VMT_LIST255, Min, VMT_LIST255},   {VMT_INT, AccessLevelWrite, VMT_USINT},
        {VMT_INT, UnitString, VMT_NOTYPE}, {VMT_INT, DAPName, VMT_NOTYPE},
    };
    for (const auto& c : cases) {
        // Turned into text first, since a uint8_t would be streamed as a character.
        SCOPED_TRACE(std::to_string(c.prop));
        EXPECT_EQ(c.expected, getVarTypeForProp(c.type, c.prop));
    }
}

} // namespace
