// User management on the shipped panel's definition: the default accounts
// after the start, the stored marker, and the functions every user may see.

#include "usermanagement.h"

#include "listTask.h"
#include "umTestCredentials.h"
#include "vmDefTypes.h"
#include "vmInterface.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

namespace {

// The panel's sensor function, open to every user by default.
constexpr uint8_t kSensorFg = 201;
constexpr uint8_t kSensorFun = 1;
constexpr uint8_t kAccounts = 4;

// Fixture over the reset modules. The setup runs in the constructor, so it checks with EXPECT: the
// ASSERT macros return from the function they stand in, which a constructor does not allow.
class ShippedUsers : public ::testing::Test {
  protected:
    ShippedUsers() {
        vm_testReset();
        listTestReset();
        usermanagement_testReset();
        EXPECT_EQ(0, listTaskSetup());
        listTaskFirstScan(0);
        // A start wait of 0 lets the start pass run without sleeping; the refresh period keeps its
        // default.
        const sUsermanagementTiming timing = {0, UM_DEFAULT_TIMING.refreshPeriodMs};
        EXPECT_EQ(0, usermanagement_start(&timing));
        // The start changes function statuses that the list task has yet to follow. The tests read
        // list lengths, so its pending work is drained first.
        while (listTaskServe(0) == 1) {
        }
    }
    ~ShippedUsers() override {
        usermanagement_testReset();
        listTestReset();
    }
};

TEST_F(ShippedUsers, TheStartCreatesTheThreeDefaultAccounts) {
    EXPECT_EQ(kAccounts, getListLength(UM_LIST_USERS, 1));
    EXPECT_EQ(3, getListLength(UM_LIST_USERS, 2));
    // 99 is no account's id here, so a login that forgot to write the id would show.
    vm_tUserId id = 99;
    EXPECT_TRUE(usermanagement_login(kAdminName, kAdminPassword, &id));
    EXPECT_EQ(UM_ADMIN_USER, id);
    EXPECT_TRUE(usermanagement_login(kUserName, kUserPassword, &id));
    EXPECT_EQ(UM_FIRST_OTHER_USER, id);
    EXPECT_TRUE(usermanagement_login(UM_GUI_USER_NAME, nullptr, &id));
    vm_tUserlevel level = 99;
    EXPECT_TRUE(usermanagement_getAccesslevel(UM_GUI_USER, &level));
    EXPECT_EQ(0, level);
}

TEST_F(ShippedUsers, TheAccountsAndTheMarkerAreStored) {
    // One row for the marker and one for each kind of stored variable: the active flag, the
    // password hash and a whitelist entry.
    const struct {
        uint8_t fg;
        uint8_t fun;
        uint16_t var;
    } stored[] = {{UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_DEFAULTS_CREATED},
                  {UM_FG_USERS, 2, UM_VAR_ACTIVE},
                  {UM_FG_USERS, 2, UM_VAR_PASSWORD},
                  {UM_FG_WHITELIST, 3, UM_WL_VAR_WHITELIST}};
    for (const auto& row : stored) {
        // The int conversion prints the group and function as numbers; a uint8_t would be streamed
        // as a character.
        SCOPED_TRACE(testing::Message() << int{row.fg} << "/" << int{row.fun} << "/" << row.var);
        uint8_t persistent = 0;
        EXPECT_EQ(0, getVMInfo(0, row.fg, row.fun, row.var, Persistent, &persistent));
        EXPECT_NE(0, persistent);
    }
    uint8_t created = 0;
    EXPECT_EQ(0,
              getVMValueSized(0, UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_DEFAULTS_CREATED, &created, 1));
    EXPECT_EQ(1, created);
}

TEST_F(ShippedUsers, EveryWhitelistableUserMaySeeTheSensorFunction) {
    // The bound is inclusive. A whitelist holds one bit per user in 32 bits, so id 32, checked
    // after the loop, has no bit and is refused even on this open function.
    for (vm_tUserId user = 0; user <= UM_MAX_WHITELIST_USER; ++user) {
        EXPECT_TRUE(usermanagement_userHasAccess(user, 0, kSensorFg, kSensorFun)) << int{user};
    }
    EXPECT_FALSE(usermanagement_userHasAccess(32, 0, kSensorFg, kSensorFun));
}

} // namespace
