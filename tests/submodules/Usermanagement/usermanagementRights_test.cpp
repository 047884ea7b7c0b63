// Who may change an account on the shipped panel: a client context writes the
// new password, the action and the command of an account's user function.
// Only the account itself or a client at the highest level gets through; any
// other write is refused and leaves the account and the queue untouched.

#include "usermanagement.h"

#include "listTask.h"
#include "umTestCredentials.h"
#include "vmInterface.h"
#include "vmcontext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kNewPassword = "n3w-pass";
constexpr vm_tUserId kUser = UM_FIRST_OTHER_USER;

struct Writer {
    const char* name; // null: the GUI user; "" : not logged in
    const char* password;
    vm_tUserlevel guiLevel; // the GUI user's level (code entered at the panel)
};

const Writer kDefaultUser = {kUserName, kUserPassword, 0};
const Writer kAdministrator = {kAdminName, kAdminPassword, 0};
const Writer kNotLoggedIn = {"", nullptr, 0};

struct RightsCase {
    const char* what;
    Writer writer;
    vm_tUserId account;
    const char* oldPassword;
    bool done;
};

const RightsCase kCases[] = {
    {"the default user changes its own password", kDefaultUser, kUser, kUserPassword, true},
    {"the default user changes the administrator's", kDefaultUser, UM_ADMIN_USER, kAdminPassword,
     false},
    {"the administrator changes the default user's", kAdministrator, kUser, kUserPassword, true},
    {"a remote client without login", kNotLoggedIn, UM_ADMIN_USER, kAdminPassword, false},
    {"the panel below the highest level", {nullptr, nullptr, 6}, kUser, kUserPassword, false},
    {"the panel at the highest level", {nullptr, nullptr, 7}, UM_ADMIN_USER, kAdminPassword, true},
};

// A fresh shipped panel after the user management's start pass.
void startPanel() {
    vm_testReset();
    listTestReset();
    usermanagement_testReset();
    ASSERT_EQ(0, listTaskSetup());
    listTaskFirstScan(0);
    const sUsermanagementTiming timing = {0, UM_DEFAULT_TIMING.refreshPeriodMs};
    ASSERT_EQ(0, usermanagement_start(&timing));
    while (listTaskServe(0) == 1) {
    }
}

vm_tContext logIn(const Writer& writer) {
    vm_tContext ctx = vm_initClient(nullptr);
    if (writer.name == nullptr) {
        EXPECT_EQ(VMR_OKAY, vm_loginGUIClient(ctx, nullptr));
        EXPECT_EQ(VMR_OKAY, vm_setGUIUserLevel(ctx, writer.guiLevel));
    } else if (writer.name[0] != '\0') {
        EXPECT_EQ(VMR_OKAY, vm_loginClient(ctx, writer.name, writer.password, nullptr));
    }
    return ctx;
}

std::string storedPassword(vm_tUserId account) {
    char stored[UM_TEXT_SIZE] = {};
    EXPECT_EQ(0, getVMValueSized(0, UM_FG_USERS, account, UM_VAR_PASSWORD, stored, sizeof stored));
    return std::string(stored, strnlen(stored, sizeof stored));
}

std::string nameOf(vm_tUserId account) {
    char name[UM_TEXT_SIZE] = {};
    EXPECT_EQ(0, getVMValueSized(0, UM_FG_USERS, account, UM_VAR_NAME, name, sizeof name));
    return std::string(name, strnlen(name, sizeof name));
}

TEST(AccountRights, OnlyTheAccountItselfOrTheHighestLevelChangesAPassword) {
    for (const RightsCase& c : kCases) {
        SCOPED_TRACE(c.what);
        startPanel();
        const std::string before = storedPassword(c.account);
        const std::string name = nameOf(c.account);
        vm_tContext ctx = logIn(c.writer);

        char password[UM_TEXT_SIZE] = {};
        std::strncpy(password, kNewPassword, sizeof password - 1);
        const uint8_t action = Action_PasswordChange;
        const uint8_t command = Command_Start;
        const vm_eRet expected = c.done ? VMR_OKAY : VMR_FAILED;
        EXPECT_EQ(expected, vm_setValue(ctx, 0, UM_FG_USERS, c.account, UM_VAR_NEW_PASSWORD,
                                        password, nullptr));
        EXPECT_EQ(expected,
                  vm_setValue(ctx, 0, UM_FG_USERS, c.account, UM_VAR_ACTION, &action, nullptr));
        EXPECT_EQ(expected,
                  vm_setValue(ctx, 0, UM_FG_USERS, c.account, UM_VAR_COMMAND, &command, nullptr));
        EXPECT_EQ(c.done, usermanagement_serveQueue(0)); // a refused write queues nothing
        EXPECT_FALSE(usermanagement_serveQueue(0));

        EXPECT_EQ(c.done, usermanagement_login(name.c_str(), kNewPassword, nullptr));
        EXPECT_EQ(!c.done, usermanagement_login(name.c_str(), c.oldPassword, nullptr));
        if (!c.done) {
            EXPECT_EQ(before, storedPassword(c.account));
        }
        EXPECT_EQ(VMR_OKAY, vm_deleteClient(ctx));
        usermanagement_testReset();
        listTestReset();
    }
}

} // namespace
