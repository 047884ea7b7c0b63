// Client contexts with accounts that log in by name and password, and with
// whitelist entries of functions on other units.
#include "ContextTestFixture.h"

namespace {

// The context signs in with the account the fixture created, after one attempt with a wrong
// password that must leave it logged out.
TEST_F(ContextTest, OnlyTheGuiUsersLevelCanBeSet) {
    OwnedContext owner(vm_initClient(nullptr));
    vm_tContext admin = owner.get();
    vm_tUserId id = 99;
    EXPECT_EQ(VMR_FAILED, vm_loginClient(admin, kAdminName, "wrong", &id));
    EXPECT_FALSE(admin->loggedIn);
    ASSERT_EQ(VMR_OKAY, vm_loginClient(admin, kAdminName, kAdminPassword, &id));
    EXPECT_EQ(UM_ADMIN_USER, id);
    EXPECT_EQ(7, admin->actUserlevel);
    // Logging in by name already gave this context level 7, and the level setter refuses it
    // although its user is the administrator.
    EXPECT_EQ(VMR_FAILED, vm_setGUIUserLevel(admin, 5));
    EXPECT_EQ(7, admin->actUserlevel);
    EXPECT_EQ(VMR_FAILED, vm_loginClient(admin, nullptr, kAdminPassword, &id));
    EXPECT_EQ(VMR_FAILED, vm_loginClient(admin, kAdminName, nullptr, &id));
}

TEST_F(ContextTest, WhitelistAdmitsTheAdministrator) {
    OwnedContext admin(vm_initClient(nullptr));
    ASSERT_EQ(VMR_OKAY, vm_loginClient(admin.get(), kAdminName, kAdminPassword, nullptr));
    EXPECT_TRUE(vm_isDAPReadable(admin.get(), 0, G_ITEMS, F_BARRED, V_WORD));
}

TEST_F(ContextTest, RemoteEntryBarredByItsWhitelistEntry) {
    // Bits 0 to 2 are set, so functions 0, 1 and 2 of the remote group exist once the list task
    // has served the update.
    uint8_t bitmap = 0x07;
    listhelper_FunctionUpdate(EXT_UNIT, G_OTHER, &bitmap, 1);
    serveAll();
    writeLocal<uint16_t>(UM_FG_WHITELIST, 0, UM_WL_VAR_UNIT, EXT_UNIT);
    writeLocal<uint8_t>(UM_FG_WHITELIST, 0, UM_WL_VAR_FG, G_OTHER);
    writeLocal<uint8_t>(UM_FG_WHITELIST, 0, UM_WL_VAR_FUN, 1);
    // The mask holds the administrator's bit alone, which bars the GUI user from remote function
    // 1.
    writeLocal<uint32_t>(UM_FG_WHITELIST, 0, UM_WL_VAR_WHITELIST, 1u << UM_ADMIN_USER);

    // Nine panel functions, 0 to 9 without 2, plus the remote functions 0 and 2 make 11.
    EXPECT_EQ(11, lengthOf(gui, L_TWO_TYPES, LIST_TYPE_VALID));
    EXPECT_EQ("0/30/0 0/30/1 0/30/3 0/30/4 0/30/5 0/30/6 0/30/7 0/30/8 0/30/9 321/31/0 321/31/2",
              elements(gui, L_TWO_TYPES, LIST_TYPE_VALID));
    EXPECT_EQ(-2, vm_findListElement(gui, L_TWO_TYPES, EXT_UNIT, G_OTHER, 1, LIST_TYPE_VALID));
    // Type SHOWN counts accessible entries from zero: the panel's take 0 to 8, remote function 0
    // takes 9 and function 2 takes 10.
    EXPECT_EQ(10, vm_findListElement(gui, L_TWO_TYPES, EXT_UNIT, G_OTHER, 2, LIST_TYPE_SHOWN));
}

} // namespace
