// Accounts across restarts of the panel on a simulated board: the users
// fixture keeps every account variable and the marker of the default
// accounts in the stored settings. Each start runs in a child process.

#include "usermanagement.h"

#include "PersistenceTestSupport.h"
#include "listTask.h"
#include "umTestCredentials.h"

namespace {

constexpr vm_tUserId kUser = 2;
// The command of the command variable that resets the stored settings.
constexpr uint8_t kResetSettings = 30;

void settleLists() {
    while (listTaskServe(0) == 1) {
    }
}

// A start of persistence, the list task and user management, as the
// panel's start-up does.
void startPanel(const TestBoardRoot& root) {
    (void)startPersistence(root.path());
    ASSERT_EQ(0, listTaskSetup());
    listTaskFirstScan(0);
    const sUsermanagementTiming timing = {0, UM_DEFAULT_TIMING.refreshPeriodMs};
    ASSERT_EQ(0, usermanagement_start(&timing));
    settleLists();
    (void)persistence_testServeWaiting();
}

bool isActive(vm_tUserId userId) {
    uint8_t active = 0;
    EXPECT_EQ(0, getVMValueSized(0, UM_FG_USERS, userId, UM_VAR_ACTIVE, &active, 1));
    return active == 1;
}

template <typename Body> void afterStart(const TestBoardRoot& root, Body body) {
    ChildResult child = testRunInChild([&] {
        startPanel(root);
        body();
        (void)persistence_testServeWaiting();
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST(UsersAcrossRestarts, ARemovedAccountStaysRemovedUntilTheSettingsAreReset) {
    TestBoardRoot root;
    afterStart(root, [] {
        EXPECT_TRUE(usermanagement_login(kUserName, kUserPassword, nullptr));
        EXPECT_TRUE(usermanagement_removeUser(kUser));
    });
    afterStart(root, [] {
        EXPECT_TRUE(isActive(0));
        EXPECT_TRUE(isActive(1));
        EXPECT_FALSE(isActive(kUser));
        EXPECT_FALSE(usermanagement_checkPassword(kUser, kUserPassword));
        EXPECT_FALSE(usermanagement_login(kUserName, kUserPassword, nullptr));
        EXPECT_EQ(0, setVMValueSized(0, 0, 0, 4045, &kResetSettings, 1, nullptr));
    });
    afterStart(root, [] {
        EXPECT_TRUE(isActive(kUser));
        EXPECT_TRUE(usermanagement_login(kUserName, kUserPassword, nullptr));
    });
}

TEST(UsersAcrossRestarts, APasswordChangeSurvivesARestart) {
    TestBoardRoot root;
    afterStart(root, [] { EXPECT_TRUE(usermanagement_setPassword(kUser, "newpass")); });
    afterStart(root, [] {
        EXPECT_TRUE(usermanagement_login(kUserName, "newpass", nullptr));
        EXPECT_FALSE(usermanagement_login(kUserName, kUserPassword, nullptr));
    });
}

} // namespace
