// The shipped panel's account variables seen through the UI's context.
#include <gtest/gtest.h>

#include "usermanagement.h"
#include "vmInterface.h"
#include "vmcontext.h"

namespace {

// Levels 6 and 7 lie on either side of the limit, so a password that became readable one level too
// early would fail the first check. The user stays the same; only the level changes.
TEST(ShippedContext, PasswordsAreReadableAtTheHighestLevelOnly) {
    vm_testReset();
    vm_tContext gui = vm_initClient(nullptr);
    ASSERT_EQ(VMR_OKAY, vm_loginGUIClient(gui, nullptr));
    ASSERT_EQ(VMR_OKAY, vm_setGUIUserLevel(gui, 6));
    EXPECT_FALSE(vm_isDAPReadable(gui, 0, UM_FG_USERS, 2, UM_VAR_PASSWORD));
    ASSERT_EQ(VMR_OKAY, vm_setGUIUserLevel(gui, 7));
    EXPECT_TRUE(vm_isDAPReadable(gui, 0, UM_FG_USERS, 2, UM_VAR_PASSWORD));
    EXPECT_EQ(VMR_OKAY, vm_deleteClient(gui));
}

} // namespace
