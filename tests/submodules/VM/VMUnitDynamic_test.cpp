// Dynamic groups and functions of a remote unit's mirror, over the core
// fixture (group 12 dynamic, function 13/0 dynamic).

#include <gtest/gtest.h>

#include "VMUnit.h"
#include "vmDefLookup.h"
#include "vmInterface.h"

namespace {

// Drives creation and deletion of dynamic groups and functions, partly through the C functions and
// partly on the VM object, then looks into the mirrored unit to see what appeared or vanished. The
// fixture constructor resets the VM, so each test starts without earlier mirrors. Creating answers
// 0 when done, 2 when it is already there and 1 when refused.
constexpr uint16_t REMOTE = 257;

class MirrorDynamicTest : public ::testing::Test {
  protected:
    MirrorDynamicTest() { vm_testReset(); }
    VM& vm() { return *g_vm; }
    uint8_t status(uint8_t group, uint8_t function) {
        // A status of 0 or 1 is expected, so 0xEE exposes a call that returns 0 without writing
        // one.
        uint8_t present = 0xEE;
        EXPECT_EQ(0, vm().getVMFunctionStatus(REMOTE, group, function, &present));
        return present;
    }
};

TEST_F(MirrorDynamicTest, AGroupIsMirroredWholeUntilDeleted) {
    EXPECT_EQ(0, createDynamicFunctiongroup(REMOTE, 12));
    EXPECT_EQ(2, createDynamicFunctiongroup(REMOTE, 12));
    VMUnit* unit = vm().findUnit(REMOTE);
    ASSERT_NE(nullptr, unit);
    ASSERT_NE(nullptr, unit->findVariables(12, 0));
    EXPECT_EQ(2u, unit->findVariables(12, 0)->size());
    EXPECT_EQ(1u, unit->findVariables(12, 1)->size());
    EXPECT_EQ(1, status(12, 1));
    EXPECT_EQ(0, deleteDynamicFunctiongroup(REMOTE, 12));
    EXPECT_EQ(nullptr, unit->findFunctions(12));
    // Deleting an absent group still answers 0, unlike an absent function, which answers 2.
    EXPECT_EQ(0, deleteDynamicFunctiongroup(REMOTE, 12));
    EXPECT_EQ(1, createDynamicFunctiongroup(300, 12));
}

TEST_F(MirrorDynamicTest, AFunctionIsMirroredWholeUntilDeleted) {
    EXPECT_EQ(0, createDynamicFunction(REMOTE, 13, 0));
    EXPECT_EQ(2, createDynamicFunction(REMOTE, 13, 0));
    VMUnit* unit = vm().findUnit(REMOTE);
    ASSERT_NE(nullptr, unit->findVariables(13, 0));
    EXPECT_EQ(2u, unit->findVariables(13, 0)->size());
    EXPECT_EQ(1, status(13, 0));
    EXPECT_EQ(0, deleteDynamicFunction(REMOTE, 13, 0));
    // Function 0 was the only mirrored one, so group 13 goes with it.
    EXPECT_EQ(nullptr, unit->findFunctions(13));
    EXPECT_EQ(0, status(13, 0));
    EXPECT_EQ(2, deleteDynamicFunction(REMOTE, 13, 0));
    EXPECT_EQ(1, createDynamicFunction(REMOTE, 13, 9));
}

TEST_F(MirrorDynamicTest, UnitZeroChangesOnlyItsDynamicFunctions) {
    // The first call mirrors unit 0 whole, so every function is there.
    EXPECT_EQ(2, vm().createDynamicFunction(0, 13, 0));
    EXPECT_EQ(1, vm().deleteDynamicFunction(0, 13, 1)); // static
    EXPECT_EQ(0, vm().deleteDynamicFunction(0, 13, 0));
    // The answer 0 instead of 2 proves the deletion took effect.
    EXPECT_EQ(0, vm().createDynamicFunction(0, 13, 0));
}

} // namespace
