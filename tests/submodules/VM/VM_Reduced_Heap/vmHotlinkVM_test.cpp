// Hotlink users of variables in dynamic storage, over the core fixture.
#include <gtest/gtest.h>

#include "vmDynamicStore.h"

namespace {

// Lets one test body run for both kinds of dynamic storage, a whole group and a single function.
struct Dynamic {
    const char* name;
    uint8_t group;
    uint8_t function;
    // The lambdas in the table capture nothing, so they convert to plain function pointers.
    int8_t (*create)();
    int8_t (*destroy)();
};

const Dynamic kDynamic[] = {
    {"group 12", 12, 0, [] { return createDynamicFunctionGroupVM(0, 12); },
     [] { return deleteDynamicFunctionGroupVM(0, 12); }},
    {"function 13/0", 13, 0, [] { return createDynamicFunctionVM(0, 13, 0); },
     [] { return deleteDynamicFunctionVM(0, 13, 0); }},
};

TEST(HotlinkVM, UsersAreCountedUpAndDown) {
    for (const Dynamic& d : kDynamic) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(1, addHotlinkVM(0, d.group, d.function, 1)); // not created yet
        ASSERT_EQ(0, d.create());
        EXPECT_EQ(0, addHotlinkVM(0, d.group, d.function, 1));
        EXPECT_EQ(0, addHotlinkVM(0, d.group, d.function, 1));
        // Of two users one remains, which answers 2. Removing the last one answers 0, and a
        // further removal finds no user and answers 1, so the count does not drop below zero.
        EXPECT_EQ(2, removeHotlinkVM(0, d.group, d.function, 1));
        EXPECT_EQ(0, removeHotlinkVM(0, d.group, d.function, 1));
        EXPECT_EQ(1, removeHotlinkVM(0, d.group, d.function, 1));
        EXPECT_EQ(1, addHotlinkVM(0, d.group, d.function, 99)); // no such variable
        EXPECT_EQ(0, d.destroy());
    }
}

TEST(HotlinkVM, StaticAndUnknownAddressesAreRefused) {
    EXPECT_EQ(1, addHotlinkVM(0, 10, 0, 1));
    EXPECT_EQ(1, removeHotlinkVM(0, 10, 0, 1));
    EXPECT_EQ(-1, addHotlinkVM(0, 99, 0, 1));
    EXPECT_EQ(-1, removeHotlinkVM(0, 99, 0, 1));
    // Group 12 exists but has no function 9: adding reports this as -2, while removing gives the
    // same -1 as for an unknown group.
    EXPECT_EQ(-2, addHotlinkVM(0, 12, 9, 1));
    EXPECT_EQ(-1, removeHotlinkVM(0, 12, 9, 1));
}

} // namespace
