// Screen variables: typed reads from the cache, refused writes, full
// selections.

#include "HotlinkFakes.h"
#include "screenVariable.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kIndexSv = 4; // VMT_INT
constexpr uint16_t kFullSv = 18; // VMT_DWORD

using ScreenVariables = UiVmTest;

// Asks the VM itself and not the screen cache, so a test can tell what was stored from what
// getScreenVar still serves.
int16_t storedIndex(uint16_t svID) {
    int16_t value = 0;
    EXPECT_EQ(0, getVMValueSized(0, 'P', 5, svID, &value, sizeof(value)));
    return value;
}

uint32_t storedFull(uint16_t svID) {
    uint32_t value = 0;
    EXPECT_EQ(0, getVMValueSized(0, 'P', 5, svID, &value, sizeof(value)));
    return value;
}

TEST_F(ScreenVariables, ReadsAreTypedAndCached) {
    EXPECT_EQ(0, getScreenVar(65535));
    EXPECT_EQ(-1, getScreenVar(kFullSv));
    setSvAndDispatch(kIndexSv, 7);
    EXPECT_EQ(7, getScreenVar(kIndexSv));
    // The cache follows the variable only when its update is dispatched.
    EXPECT_EQ(0, setScreenVar(3, kIndexSv));
    EXPECT_EQ(3, storedIndex(kIndexSv));
    EXPECT_EQ(7, getScreenVar(kIndexSv));
}

TEST_F(ScreenVariables, RefusedWritesChangeNothing) {
    setSvAndDispatch(kIndexSv, 7);
    // 256 and -1 lie just outside the range of one byte, on either side.
    EXPECT_EQ(-1, setScreenVar(256, kIndexSv));
    EXPECT_EQ(-1, setScreenVar(-1, kIndexSv));
    EXPECT_EQ(7, storedIndex(kIndexSv));
    EXPECT_EQ(-1, setScreenVar(1, kFullSv));
    EXPECT_EQ(0xFFFFFFFFu, storedFull(kFullSv));
    // The unit, group and function form is refused on an index variable, so the 7 survives.
    EXPECT_EQ(-1, setFullScreenVar(kIndexSv, 257, 10, 2));
    EXPECT_EQ(7, storedIndex(kIndexSv));
}

TEST_F(ScreenVariables, FullScreenVariableHoldsUnitGroupAndFunction) {
    EXPECT_EQ(0, setFullScreenVar(kFullSv, 257, 10, 2));
    // The unit 257 is 0x0101 and fills the upper 16 bits, the group 10 is 0x0A, the function 2 is
    // the lowest byte.
    EXPECT_EQ(0x01010A02u, storedFull(kFullSv));
    setFullSvAndDispatch(kFullSv, 0x01010A02);
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t func = 0;
    EXPECT_EQ(0, getFullScreenVar(kFullSv, &unit, &fg, &func));
    EXPECT_EQ(257, unit);
    EXPECT_EQ(10, fg);
    EXPECT_EQ(2, func);
    // Both patterns mean that nothing is selected: the read answers 1, apart from the -1 for a
    // variable of the wrong type.
    for (uint32_t none : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
        setFullSvAndDispatch(kFullSv, none);
        EXPECT_EQ(1, getFullScreenVar(kFullSv, &unit, &fg, &func));
    }
    EXPECT_EQ(-1, getFullScreenVar(kIndexSv, &unit, &fg, &func));
    // The last round of the loop left 0xFFFFFFFF stored, so the VM read also answers 1.
    EXPECT_EQ(1, getFullScreenVarVM(kFullSv, &unit, &fg, &func));
}

} // namespace
