// The variable manager comes up over the shipped application's tables and
// serves its fixed variables.

#include <gtest/gtest.h>

#include "vmInterface.h"
#include "vmProperties.h"

namespace {

TEST(VmShipped, StartsAndServesTheShippedTables) {
    ASSERT_EQ(0, initVM());
    EXPECT_EQ(1, isVMInitialized());
    EXPECT_EQ(VMT_LIST, getVMVariableType(0, 0, 0, 4045)); // the command variable

    const int16_t temperature = 215; // the glue task's room temperature, 1 decimal
    EXPECT_EQ(0, setVMValueSized(0, 1, 1, 20, &temperature, sizeof temperature, nullptr));
    char text[VM_STRING_SIZE];
    EXPECT_EQ(0, getVMValueAsString(0, 1, 1, 20, text));
    EXPECT_STREQ("21.5", text);
    EXPECT_STREQ("TRV003000", getVMAppVersion());
}

} // namespace
