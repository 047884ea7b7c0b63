// The shipped application registers no unit-list provider and no
// function-data back-end, and its largest function serves access bytes
// beyond row 255.

#include <gtest/gtest.h>

#include "VMUnitList.h"
#include "vmFunctionStatus.h"
#include "vmInterface.h"
#include "vmLocalStore.h"

namespace {

TEST(VmShippedRegistries, NoProviderAndNoBackEndAfterStart) {
    ASSERT_EQ(0, initVM());
    sUnitList list = nullptr;
    ASSERT_EQ(0, vmul_alloc(&list));
    EXPECT_EQ(0, vmul_getNumUnits(&list));
    vmul_free(&list);
    EXPECT_EQ(0, isUnitConnected(257));
    EXPECT_EQ(1, getFunctionValues(257, 1, 0, 0));
    EXPECT_EQ(1, getFunctionProperties(257, 1, 0, 0));

    uint8_t buffer[27] = {};
    EXPECT_EQ(9, getAccessLevelandActive(0, 1, 0, 950, 959, buffer, sizeof buffer));
}

} // namespace
