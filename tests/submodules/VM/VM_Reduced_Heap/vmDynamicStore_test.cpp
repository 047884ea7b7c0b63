/*
 * Exercises the storage of variables whose cells exist only between a create and a delete call,
 * either for a whole group (group 12) or for a single function (function 0 of group 13). Creation
 * allocates the cells and fills in the table defaults, getDynamicVarPtr then reaches them, and
 * deletion makes it answer null again. The storage is shared by all tests in the process, so each
 * one deletes what it created; otherwise the next create would answer 2 instead of 0.
 */
#include "vmDynamicStore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DynamicStore, GroupLivesBetweenCreateAndDelete) {
    EXPECT_EQ(nullptr, getDynamicVarPtr(0, 12, 0, 1));
    ASSERT_EQ(0, createDynamicFunctionGroupVM(0, 12));
    // A second create answers 2 for storage that already exists, which differs from the failure
    // code 3.
    EXPECT_EQ(2, createDynamicFunctionGroupVM(0, 12));

    auto* number = static_cast<int16_t*>(getDynamicVarPtr(0, 12, 0, 1));
    auto* text = static_cast<char*>(getDynamicVarPtr(0, 12, 0, 2));
    auto* level = static_cast<uint8_t*>(getDynamicVarPtr(0, 12, 1, 1));
    ASSERT_NE(nullptr, number);
    ASSERT_NE(nullptr, text);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(42, *number);
    EXPECT_STREQ("dynamic", text);
    EXPECT_EQ(9, *level);
    EXPECT_EQ(nullptr, getDynamicVarPtr(0, 12, 0, 3));
    // Unit 257 shares the group array, so it reaches the same storage.
    EXPECT_EQ(number, getDynamicVarPtr(257, 12, 0, 1));

    // Refilling given cells reaches the same defaults.
    *number = 1;
    // One cell for each variable of group 12: two in function 0 and one in function 1.
    tDynCell cells[3] = {};
    EXPECT_EQ(0, initDynamicFunctionGroupValues(0, 12, cells));
    // A number sits in the cell itself. It is 42 although the live variable was just set to 1, so
    // the fill takes the table default and not the current value.
    EXPECT_EQ(42, static_cast<int16_t>(cells[0]));
    // A text does not fit a cell, so the cell holds the address of a heap block instead.
    EXPECT_STREQ("dynamic", reinterpret_cast<const char*>(cells[1]));
    // These cells belong to the test, so no delete call would release the text block.
    free(reinterpret_cast<void*>(cells[1]));

    EXPECT_EQ(0, deleteDynamicFunctionGroupVM(0, 12));
    EXPECT_EQ(nullptr, getDynamicVarPtr(0, 12, 0, 1));
    // Deleting a group that is not created still answers 0, so callers need not check first.
    EXPECT_EQ(0, deleteDynamicFunctionGroupVM(0, 12));
}

TEST(DynamicStore, FunctionLivesBetweenCreateAndDelete) {
    EXPECT_EQ(0, isDynamicFuntionCreated(0, 13, 0));
    ASSERT_EQ(0, createDynamicFunctionVM(0, 13, 0));
    EXPECT_EQ(1, isDynamicFuntionCreated(0, 13, 0));
    EXPECT_EQ(2, createDynamicFunctionVM(0, 13, 0));
    EXPECT_EQ(7, *static_cast<int16_t*>(getDynamicVarPtr(0, 13, 0, 1)));
    EXPECT_STREQ("function", static_cast<char*>(getDynamicVarPtr(0, 13, 0, 2)));
    EXPECT_EQ(0, deleteDynamicFunctionVM(0, 13, 0));
    EXPECT_EQ(0, isDynamicFuntionCreated(0, 13, 0));
    EXPECT_EQ(nullptr, getDynamicVarPtr(0, 13, 0, 1));
}

struct NotApplicableCase {
    const char* name;
    int8_t result;
};

TEST(DynamicStore, StaticGroupsAndFunctionsAreNotApplicable) {
    // The calls run while the array is built. Group 13 mixes both kinds: its function 0 is dynamic
    // and its function 1 static, so the answer depends on the function and not just on the group.
    const NotApplicableCase cases[] = {
        {"static group", createDynamicFunctionGroupVM(0, 10)},
        {"unknown group", createDynamicFunctionGroupVM(0, 99)},
        {"null group row", createDynamicFunctionGroupVMDevCfg(0, nullptr)},
        {"external unit", createDynamicFunctionGroupVM(321, 10)},
        {"static function", createDynamicFunctionVM(0, 13, 1)},
        {"unknown function", createDynamicFunctionVM(0, 13, 7)},
        {"delete static group", deleteDynamicFunctionGroupVM(0, 10)},
        {"delete static function", deleteDynamicFunctionVM(0, 10, 0)},
        {"fill without cells", initDynamicFunctionValues(0, 13, 0, nullptr)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(1, c.result) << c.name;
    }
    // Static variables have cells elsewhere, so this lookup answers null for them too.
    EXPECT_EQ(nullptr, getDynamicVarPtr(0, 10, 0, 1));
}

#ifdef QOR_TEST_BUILD
struct AllocationCase {
    const char* what;
    int failing; // the allocation that fails, in order: cells, user counts, a value block
};

const AllocationCase kAllocationCases[] = {
    {"cells", 1},
    {"user counts", 2},
    {"the text's value block", 3},
};

// A failed allocation is reported and leaves nothing created and nothing
// allocated (the leak check of the test tree sees every block).
TEST(DynamicStore, AFailedAllocationCreatesNothing) {
    for (const AllocationCase& c : kAllocationCases) {
        SCOPED_TRACE(c.what);
        vmDynamicStore_testFailAllocation(c.failing);
        EXPECT_EQ(3, createDynamicFunctionGroupVM(0, 12));
        EXPECT_EQ(nullptr, getDynamicVarPtr(0, 12, 0, 1));
        // Armed again because the failing allocation is counted from this call, and the group
        // create above has used up the first one.
        vmDynamicStore_testFailAllocation(c.failing);
        EXPECT_EQ(3, createDynamicFunctionVM(0, 13, 0));
        EXPECT_EQ(0, isDynamicFuntionCreated(0, 13, 0));
        // Zero lets all further allocations succeed.
        vmDynamicStore_testFailAllocation(0);
        // The answer 0 rather than 2 shows that the failed attempt left no group marked as
        // created.
        ASSERT_EQ(0, createDynamicFunctionGroupVM(0, 12));
        EXPECT_STREQ("dynamic", static_cast<char*>(getDynamicVarPtr(0, 12, 0, 2)));
        ASSERT_EQ(0, createDynamicFunctionVM(0, 13, 0));
        EXPECT_STREQ("function", static_cast<char*>(getDynamicVarPtr(0, 13, 0, 2)));
        EXPECT_EQ(0, deleteDynamicFunctionGroupVM(0, 12));
        EXPECT_EQ(0, deleteDynamicFunctionVM(0, 13, 0));
    }
}
#endif

} // namespace
