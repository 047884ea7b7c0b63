// User management on the users fixture: the start pass, login, account
// operations, account actions through the command variables, whitelists.
// The task's steps are called directly on the test's thread.

#include "usermanagement.h"

#include "FakeTicks.h"
#include "listTask.h"
#include "umPassword.h"
#include "umTestCredentials.h"
#include "vmFunctionStatus.h"
#include "vmInterface.h"
#include "vmDefLookup.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kProtectedFg = 40; // (0, 40, 0): whitelist 0x3
constexpr uint16_t kExtUnit = 321;   // device type 5
constexpr uint8_t kExtFg = 31;
constexpr vm_tUserId kUser = 2;
constexpr vm_tUserId kFreeSlot = 3;
// The write level of the administration variables before a start pass sets them.
constexpr uint8_t kOtherLevel = 3;

// The single default entry applies to units of device type 5: function 0 of group 31 with
// whitelist 0x5, binary 101, which admits users 0 and 2 but not user 1.
const strUserfunction kDefaultUserfunctions[] = {{5, kExtFg, 0, 0x5}};

// Only the address matters: it gives the tests' writes a non-null sender, which tells them from
// writes that user management makes itself with a null sender.
int s_sender = 0;
void* const kClient = &s_sender;

uint8_t byteOf(uint8_t fg, uint8_t fun, uint16_t var) {
    // The start value 0xEE is one no test expects, so a read that leaves the variable untouched
    // cannot pass for a stored 0 or 1.
    uint8_t value = 0xEE;
    EXPECT_EQ(0, getVMValueSized(0, fg, fun, var, &value, sizeof value));
    return value;
}

uint32_t dwordOf(uint8_t fg, uint8_t fun, uint16_t var) {
    uint32_t value = 0xEEEEEEEE;
    EXPECT_EQ(0, getVMValueSized(0, fg, fun, var, &value, sizeof value));
    return value;
}

std::string textOf(uint8_t fg, uint8_t fun, uint16_t var) {
    char value[UM_TEXT_SIZE] = "?";
    EXPECT_EQ(0, getVMValueSized(0, fg, fun, var, value, sizeof value));
    // strnlen bounds the length at the buffer size, so a stored text that fills the buffer without
    // a terminator is still read within it.
    return std::string(value, strnlen(value, sizeof value));
}

void writeByte(uint8_t fg, uint8_t fun, uint16_t var, uint8_t value) {
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    // The same holds for the two writers below.
    ASSERT_EQ(0, setVMValueSized(0, fg, fun, var, &value, sizeof value, kClient));
}

void writeWord(uint8_t fg, uint8_t fun, uint16_t var, uint16_t value) {
    ASSERT_EQ(0, setVMValueSized(0, fg, fun, var, &value, sizeof value, kClient));
}

void writeText(uint8_t fg, uint8_t fun, uint16_t var, const char* text) {
    char value[UM_TEXT_SIZE] = {};
    // Copying at most size - 1 characters into a zeroed buffer keeps a terminator. The whole
    // buffer is written, so no tail of a longer earlier text remains in the variable.
    strncpy(value, text, sizeof value - 1);
    ASSERT_EQ(0, setVMValueSized(0, fg, fun, var, value, sizeof value, kClient));
}

uint8_t writeLevelOf(uint16_t var) {
    uint8_t level = 0xEE;
    EXPECT_EQ(0, getVMInfo(0, UM_FG_ADMIN, UM_FUN_ADMIN, var, AccessLevelWrite, &level));
    return level;
}

// Every variable id of the administration function.
const uint16_t kAdminVars[] = {
    UM_VAR_NAME,        UM_VAR_PASSWORD,  UM_VAR_USER_ID,    UM_VAR_LEVEL,  UM_VAR_DEFAULTS_CREATED,
    UM_VAR_TARGET_UNIT, UM_VAR_TARGET_FG, UM_VAR_TARGET_FUN, UM_VAR_ACTION, UM_VAR_COMMAND};

// The registered callback is a plain function and cannot capture a test's local, so the changes
// are collected in a static vector. It outlives a test, which is why the fixture clears it.
std::vector<vm_tUserId>& whitelistChanges() {
    static std::vector<vm_tUserId> changes;
    return changes;
}
void recordWhitelistChange(vm_tUserId userId) { whitelistChanges().push_back(userId); }

// A fresh variable manager, list task and user management over the fixture;
// the list task's lists are built as at its start.
void freshPanel() {
    // User management is reset here but not started. A test can therefore first put accounts, the
    // marker or whitelist entries into the variables and then see what the start makes of them.
    vm_testReset();
    listTestReset();
    usermanagement_testReset();
    usermanagement_testSetDefaultUserfunctions(kDefaultUserfunctions, 1);
    ASSERT_EQ(0, listTaskSetup());
    listTaskFirstScan(0);
}

struct AccessCase {
    vm_tUserId user;
    uint16_t unit;
    uint8_t fg;
    uint8_t fun;
    bool access;
};

// Fixture for the tests below. The constructor stops short of the start pass; each test that needs
// accounts calls start() itself, after any values it wants the start to find. Tests that run
// several cases call freshPanel() again for each, since the constructor runs once per test.
class Users : public ::testing::Test {
  protected:
    Users() {
        freshPanel();
        whitelistChanges().clear();
    }
    ~Users() override {
        usermanagement_testReset();
        listTestReset();
    }

    // Runs the start pass with no initial wait and then lets the list task catch up, so the lists
    // show the accounts and entries the start has created.
    void start() {
        const sUsermanagementTiming timing = {0, UM_DEFAULT_TIMING.refreshPeriodMs};
        ASSERT_EQ(0, usermanagement_start(&timing));
        settleLists();
    }
    // Lets the list task follow every function-status change so far.
    static void settleLists() {
        while (listTaskServe(0) == 1) {
        }
    }
    // Serves every queued item of user management (and the list task's
    // follow-ups); how many user-management items there were.
    int serveAll() {
        // Lists are settled before the first item and after each one, because an item can change
        // function statuses and the next item should meet up-to-date lists. The result is 0 when
        // nothing was queued, which the tests use to prove that a command was not accepted.
        int served = 0;
        settleLists();
        while (usermanagement_serveQueue(0)) {
            ++served;
            settleLists();
        }
        return served;
    }
    void command(uint8_t fg, uint8_t fun, uint8_t action, uint8_t command) {
        // The action goes first, because writing the command is what queues the work. The action
        // itself is read when the item is served, so it must be in place by then.
        writeByte(fg, fun, UM_VAR_ACTION, action);
        writeByte(fg, fun, UM_VAR_COMMAND, command);
    }
    void adminWhitelistAction(uint8_t action, vm_tUserId userId, uint16_t unit, uint8_t fg,
                              uint8_t fun) {
        // All four target variables are written anew on each call, since serving an administrator
        // command clears its inputs. They precede the command for the same reason as the action
        // does.
        writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_USER_ID, userId);
        writeWord(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_TARGET_UNIT, unit);
        writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_TARGET_FG, fg);
        writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_TARGET_FUN, fun);
        command(UM_FG_ADMIN, UM_FUN_ADMIN, action, Command_Start);
    }
    bool isActive(vm_tUserId userId) { return byteOf(UM_FG_USERS, userId, UM_VAR_ACTIVE) == 1; }
};

// No start() here: the GUI user's login does not depend on a created account. A null password is
// the only one accepted; the empty string counts as a password and is refused.
TEST_F(Users, TheGuiUserLogsInWithoutPasswordOnly) {
    vm_tUserId id = 99;
    EXPECT_TRUE(usermanagement_login("gui", nullptr, &id));
    EXPECT_EQ(UM_GUI_USER, id);
    EXPECT_TRUE(usermanagement_login("gui", nullptr, nullptr));
    // The successful login above overwrote the id, so it is set back to 99. The last check then
    // proves that none of the three refused logins wrote to it.
    id = 99;
    EXPECT_FALSE(usermanagement_login("gui", "", &id));
    EXPECT_FALSE(usermanagement_login(nullptr, nullptr, &id));
    EXPECT_FALSE(usermanagement_login("guix", nullptr, &id));
    EXPECT_EQ(99, id);
}

TEST_F(Users, NamesTheAdministratorAndTheGuiUser) {
    EXPECT_TRUE(usermanagement_isAdminUser(0));
    EXPECT_FALSE(usermanagement_isAdminUser(1));
    EXPECT_TRUE(usermanagement_isGUIUser(1));
    EXPECT_FALSE(usermanagement_isGUIUser(0));
}

TEST_F(Users, TheFirstStartCreatesTheDefaultAccountsWithHashedPasswords) {
    start();
    for (const vm_tUserId id : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_TRUE(isActive(id));
        EXPECT_EQ(1, getFunctionInfo(UM_FG_USERS, id));
        // rfind from position 0 can match only at the very beginning: it gives 0 if the text
        // starts with the hash prefix and npos otherwise.
        EXPECT_EQ(0u, textOf(UM_FG_USERS, id, UM_VAR_PASSWORD).rfind(UM_HASH_PREFIX, 0));
    }
    EXPECT_FALSE(isActive(kFreeSlot));
    EXPECT_EQ(kAdminName, textOf(UM_FG_USERS, 0, UM_VAR_NAME));
    EXPECT_EQ("gui", textOf(UM_FG_USERS, 1, UM_VAR_NAME));
    EXPECT_EQ(kUserName, textOf(UM_FG_USERS, 2, UM_VAR_NAME));
    EXPECT_EQ(7, byteOf(UM_FG_USERS, 0, UM_VAR_LEVEL));
    EXPECT_EQ(0, byteOf(UM_FG_USERS, 1, UM_VAR_LEVEL));
    EXPECT_EQ(1, byteOf(UM_FG_USERS, 2, UM_VAR_LEVEL));
    EXPECT_TRUE(usermanagement_checkPassword(0, kAdminPassword));
    EXPECT_TRUE(usermanagement_checkPassword(1, kGuiPassword));
    EXPECT_TRUE(usermanagement_checkPassword(2, kUserPassword));
    // A wrong password must fail too, otherwise the three checks above would also pass with a
    // check that accepts everything.
    EXPECT_FALSE(usermanagement_checkPassword(2, kAdminPassword));
    EXPECT_EQ(1, byteOf(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_DEFAULTS_CREATED));
}

TEST_F(Users, ALaterStartRecreatesOnlyTheAdministratorAndTheGuiUser) {
    // With the marker already 1, the start takes the default accounts as created once. The
    // ordinary user, possibly removed since, stays away, while accounts 0 and 1 are created if
    // inactive.
    writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_DEFAULTS_CREATED, 1);
    start();
    EXPECT_TRUE(isActive(0));
    EXPECT_TRUE(isActive(1));
    EXPECT_FALSE(isActive(kUser));
    EXPECT_EQ("", textOf(UM_FG_USERS, kUser, UM_VAR_NAME));
}

// The account is made active by hand with a name but no password. If the start wrote to it, the
// name would change back or the default password would match.
TEST_F(Users, AStartNeverOverwritesAnActiveAccount) {
    writeByte(UM_FG_USERS, 0, UM_VAR_ACTIVE, 1);
    writeText(UM_FG_USERS, 0, UM_VAR_NAME, "boss");
    start();
    EXPECT_EQ("boss", textOf(UM_FG_USERS, 0, UM_VAR_NAME));
    EXPECT_FALSE(usermanagement_checkPassword(0, kAdminPassword));
}

TEST_F(Users, TheStartGivesTheAdministrationVariablesTheAdministratorsLevel) {
    // Two levels show that the write level is taken from the account and is not a constant. The
    // preset level 3 differs from both 7 and 4, so a start that did nothing would fail.
    for (const uint8_t adminLevel : {7, 4}) {
        SCOPED_TRACE(static_cast<int>(adminLevel));
        freshPanel();
        for (const uint16_t var : kAdminVars) {
            ASSERT_EQ(0, setVMInfo(0, UM_FG_ADMIN, UM_FUN_ADMIN, var, AccessLevelWrite,
                                   &kOtherLevel, kClient));
        }
        writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_DEFAULTS_CREATED, 1);
        // The administrator is active before the start, so the start keeps the level written below
        // instead of creating the account with the default level 7.
        writeByte(UM_FG_USERS, 0, UM_VAR_ACTIVE, 1);
        writeByte(UM_FG_USERS, 0, UM_VAR_LEVEL, adminLevel);
        start();
        for (const uint16_t var : kAdminVars) {
            SCOPED_TRACE(var);
            EXPECT_EQ(adminLevel, writeLevelOf(var));
        }
    }
}

TEST_F(Users, TheAdministratorsNewLevelBecomesTheAdministrationWriteLevel) {
    start();
    // The write levels follow within this write: nothing is served or settled before they are
    // read. 5 differs from the default 7 that the start has set.
    writeByte(UM_FG_USERS, 0, UM_VAR_LEVEL, 5);
    for (const uint16_t var : kAdminVars) {
        SCOPED_TRACE(var);
        EXPECT_EQ(5, writeLevelOf(var));
    }
}

// The status is read right after each write, without serving the queue or the list task, so user
// management must set it while the write is being handled.
TEST_F(Users, TheFunctionStatusFollowsTheActiveFlag) {
    start();
    writeByte(UM_FG_USERS, kFreeSlot, UM_VAR_ACTIVE, 1);
    EXPECT_EQ(1, getFunctionInfo(UM_FG_USERS, kFreeSlot));
    writeByte(UM_FG_USERS, kFreeSlot, UM_VAR_ACTIVE, 0);
    EXPECT_EQ(0, getFunctionInfo(UM_FG_USERS, kFreeSlot));
}

// Accounts 0 and 1 are refused and keep their data, and 9 lies beyond the fixture's slots 0 to 5.
// Account 2 is removed, which also empties its name, password and level.
TEST_F(Users, RemovesOnlyOrdinaryAccountsThatExist) {
    start();
    EXPECT_FALSE(usermanagement_removeUser(0));
    EXPECT_FALSE(usermanagement_removeUser(1));
    EXPECT_TRUE(isActive(0));
    EXPECT_TRUE(isActive(1));
    EXPECT_TRUE(usermanagement_checkPassword(0, kAdminPassword));
    EXPECT_FALSE(usermanagement_removeUser(9));

    EXPECT_TRUE(usermanagement_removeUser(kUser));
    EXPECT_FALSE(isActive(kUser));
    EXPECT_EQ(0, getFunctionInfo(UM_FG_USERS, kUser));
    EXPECT_EQ("", textOf(UM_FG_USERS, kUser, UM_VAR_NAME));
    EXPECT_EQ("", textOf(UM_FG_USERS, kUser, UM_VAR_PASSWORD));
    EXPECT_EQ(0, byteOf(UM_FG_USERS, kUser, UM_VAR_LEVEL));
    // The stored password is now empty. An empty input must not match it, or a removed account
    // could be entered without a password.
    EXPECT_FALSE(usermanagement_checkPassword(kUser, ""));
}

// Each call spoils one argument and keeps the other valid: two characters are too few for either,
// three are enough for a name, and null is refused like a short text. Slot 3, the next free one,
// must remain inactive.
TEST_F(Users, RefusesNamesAndPasswordsShorterThanThreeCharacters) {
    start();
    EXPECT_FALSE(usermanagement_addUser("ab", "secret", 1, nullptr));
    EXPECT_FALSE(usermanagement_addUser("abc", "se", 1, nullptr));
    EXPECT_FALSE(usermanagement_addUser(nullptr, "secret", 1, nullptr));
    EXPECT_FALSE(usermanagement_addUser("abc", nullptr, 1, nullptr));
    EXPECT_FALSE(isActive(kFreeSlot));
}

TEST_F(Users, StoresPasswordsAndNamesOfAnAccount) {
    start();
    EXPECT_TRUE(usermanagement_setPassword(kUser, "newpass"));
    EXPECT_TRUE(usermanagement_checkPassword(kUser, "newpass"));
    EXPECT_FALSE(usermanagement_checkPassword(kUser, kUserPassword));
    // The new password must not appear anywhere in the stored text, which holds its hash.
    EXPECT_EQ(std::string::npos, textOf(UM_FG_USERS, kUser, UM_VAR_PASSWORD).find("newpass"));
    EXPECT_FALSE(usermanagement_setPassword(kUser, nullptr));
    EXPECT_TRUE(usermanagement_setUsername(kUser, "carla"));
    EXPECT_EQ("carla", textOf(UM_FG_USERS, kUser, UM_VAR_NAME));
    EXPECT_TRUE(usermanagement_setAccesslevel(kUser, 4));
    vm_tUserlevel level = 0;
    EXPECT_TRUE(usermanagement_getAccesslevel(kUser, &level));
    EXPECT_EQ(4, level);
    // Both failure paths return false: an id without an account, and a null pointer for the
    // result.
    EXPECT_FALSE(usermanagement_getAccesslevel(9, &level));
    EXPECT_FALSE(usermanagement_getAccesslevel(kUser, nullptr));
}

TEST_F(Users, ResetAdminRestoresTheDefaultAdministrator) {
    start();
    // Password and level are both moved away from their defaults first, so the checks after the
    // reset show that each one was restored.
    EXPECT_TRUE(usermanagement_setPassword(0, "forgotten"));
    writeByte(UM_FG_USERS, 0, UM_VAR_LEVEL, 2);
    EXPECT_TRUE(usermanagement_resetAdmin());
    EXPECT_TRUE(usermanagement_checkPassword(0, kAdminPassword));
    EXPECT_EQ(7, byteOf(UM_FG_USERS, 0, UM_VAR_LEVEL));
}

TEST_F(Users, TheStartWaitIsSpentInTenStepsBeforeAnyAccountIsCreated) {
    // FakeTicks must be in place before the start, because it records the sleeps in place of real
    // waiting. The test calls usermanagement_start directly, as start() would pass a wait of 0.
    // The wait of 5000 is split into 10 sleeps of 500.
    FakeTicks ticks;
    const sUsermanagementTiming timing = {5000, UM_DEFAULT_TIMING.refreshPeriodMs};
    ASSERT_EQ(0, usermanagement_start(&timing));
    EXPECT_EQ(std::vector<portTickType>(10, 500), ticks.sleeps());
    EXPECT_TRUE(isActive(0));
}

// One login attempt. The id is compared only if the login is accepted; for a refused one the test
// expects its preset 99 to be unchanged.
struct LoginCase {
    const char* name;
    const char* user;
    const char* password;
    bool accepted;
    vm_tUserId id;
};

TEST_F(Users, LogsInActiveAccountsByNameAndPassword) {
    start();
    // Two refusals need care: the GUI account's own password is correct but gives no login by
    // password, and an empty name with an empty password equals the content of a free slot, which
    // must not count as a match.
    const LoginCase cases[] = {
        {"administrator", kAdminName, kAdminPassword, true, 0},
        {"standard user", kUserName, kUserPassword, true, kUser},
        {"wrong password", kAdminName, kUserPassword, false, 0},
        {"unknown name", "nobody", kAdminPassword, false, 0},
        {"the GUI user by password", "gui", kGuiPassword, false, 0},
        {"empty password", kAdminName, "", false, 0},
        {"empty name and password", "", "", false, 0},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        vm_tUserId id = 99;
        EXPECT_EQ(c.accepted, usermanagement_login(c.user, c.password, &id));
        EXPECT_EQ(c.accepted ? c.id : 99, id);
    }
}

TEST_F(Users, ARemovedOrInactiveAccountCannotLogIn) {
    start();
    // Removal leaves an empty name and password in slot 2, so the login with two empty strings
    // would succeed if only the texts were compared.
    ASSERT_TRUE(usermanagement_removeUser(kUser));
    EXPECT_FALSE(usermanagement_login("", "", nullptr));
    EXPECT_FALSE(usermanagement_login(kUserName, "", nullptr));
    EXPECT_FALSE(usermanagement_login(kUserName, kUserPassword, nullptr));

    // Slot 3 gets a name and a valid password hash but no active flag. The flag alone therefore
    // decides that this login fails.
    writeText(UM_FG_USERS, kFreeSlot, UM_VAR_NAME, "ghost");
    ASSERT_TRUE(usermanagement_setPassword(kFreeSlot, "secret"));
    EXPECT_FALSE(usermanagement_login("ghost", "secret", nullptr));
}

TEST_F(Users, AStoredPasswordInClearTextNeverMatches) {
    start();
    // This writes the variable directly and so bypasses the hashing in usermanagement_setPassword.
    // A stored text that is no hash must not be compared with the input as it stands.
    writeText(UM_FG_USERS, kUser, UM_VAR_PASSWORD, "secret");
    EXPECT_FALSE(usermanagement_login(kUserName, "secret", nullptr));
    EXPECT_FALSE(usermanagement_checkPassword(kUser, "secret"));
}

// Records the senders of writes to the active flag of the free slot.
std::vector<void*>& activeFlagSenders() {
    static std::vector<void*> senders;
    return senders;
}
// Registered for the variable manager's changes in general, so it filters by group, function and
// variable and keeps only writes to slot 3's active flag.
void recordActiveFlag(const tDAP* dap, uint8_t, void* sender) {
    if (dap->FunctionGroup == UM_FG_USERS && dap->FunctionNr == kFreeSlot &&
        dap->VariableId == UM_VAR_ACTIVE) {
        activeFlagSenders().push_back(sender);
    }
}

TEST_F(Users, ANewUserTakesTheFirstFreeSlotAndGetsItsFunctionNumber) {
    start();
    activeFlagSenders().clear();
    // Registered after the start, so writes made by the start pass are not recorded. A negative
    // result would mean that the callback was not accepted.
    ASSERT_GE(registerVarchangedCB(recordActiveFlag), 0);
    vm_tUserId id = 99;
    EXPECT_TRUE(usermanagement_addUser("new", "secret", 2, &id));
    EXPECT_EQ(kFreeSlot, id);
    // Exactly one write of the flag is expected, and its null sender marks it as made by user
    // management and not by a client.
    EXPECT_EQ(std::vector<void*>{nullptr}, activeFlagSenders());
    EXPECT_TRUE(isActive(kFreeSlot));
    EXPECT_EQ(1, getFunctionInfo(UM_FG_USERS, kFreeSlot));
    EXPECT_EQ(2, byteOf(UM_FG_USERS, kFreeSlot, UM_VAR_LEVEL));
    // The new account's status change must reach the list task's lists before the login looks for
    // the name.
    settleLists();
    id = 99;
    EXPECT_TRUE(usermanagement_login("new", "secret", &id));
    EXPECT_EQ(kFreeSlot, id);
}

TEST_F(Users, ANameOfAnActiveUserIsRefusedWhereverItLies) {
    start();
    // The name lies in slot 4, behind the free slot 3. A search that stopped at the first free
    // slot would miss it and add a second account named dana.
    writeByte(UM_FG_USERS, 4, UM_VAR_ACTIVE, 1);
    writeText(UM_FG_USERS, 4, UM_VAR_NAME, "dana");
    EXPECT_FALSE(usermanagement_addUser("dana", "secret", 1, nullptr));
    EXPECT_FALSE(usermanagement_addUser(kUserName, "secret", 1, nullptr));
    EXPECT_FALSE(isActive(kFreeSlot));
}

TEST_F(Users, NoUserIsAddedWhenEverySlotIsActive) {
    start();
    // Slots 0 to 2 are taken by the default accounts, so activating 3 to 5 fills all six. The name
    // and password are valid, which leaves the lack of a slot as the only reason to refuse.
    for (const vm_tUserId id : {3, 4, 5}) {
        writeByte(UM_FG_USERS, id, UM_VAR_ACTIVE, 1);
    }
    EXPECT_FALSE(usermanagement_addUser("new", "secret", 1, nullptr));
}

// ---------------------------------------------------------------------------
// Whitelists of other units
// ---------------------------------------------------------------------------

// The whitelist entries in use: unit, group, function, whitelist.
struct EntryInUse {
    uint16_t unit;
    uint8_t fg;
    uint8_t fun;
    uint32_t whitelist;
    // The defaulted comparison covers all four fields and lets whole vectors of entries be
    // compared in one check.
    bool operator==(const EntryInUse&) const = default;
};

std::vector<EntryInUse> entriesInUse() {
    std::vector<EntryInUse> entries;
    // Goes through the four entry slots in order, so results can be compared with a list in slot
    // order. An entry is free only if unit, group and function are all wildcards; one that names
    // just a unit is in use.
    for (uint8_t slot = 0; slot < 4; ++slot) {
        uint16_t unit = 0;
        EXPECT_EQ(0, getVMValueSized(0, UM_FG_WHITELIST, slot, UM_WL_VAR_UNIT, &unit, 2));
        const uint8_t fg = byteOf(UM_FG_WHITELIST, slot, UM_WL_VAR_FG);
        const uint8_t fun = byteOf(UM_FG_WHITELIST, slot, UM_WL_VAR_FUN);
        if (unit != UM_ANY_UNIT || fg != UM_ANY_FG || fun != UM_ANY_FUN) {
            entries.push_back({unit, fg, fun, dwordOf(UM_FG_WHITELIST, slot, UM_WL_VAR_WHITELIST)});
        }
    }
    return entries;
}

TEST_F(Users, AUnitComingOnLineGetsTheDefaultEntriesOfItsDeviceTypeOnce) {
    start();
    // The default entry 0x5 still has the bit of the removed user 2. Neither that bit nor the
    // events below may bring the account back, which the last check confirms.
    ASSERT_TRUE(usermanagement_removeUser(kUser));
    um::Callback_UNITInfo(kExtUnit, 1, nullptr);
    settleLists();
    const std::vector<EntryInUse> expected = {{kExtUnit, kExtFg, 0, 0x5}};
    EXPECT_EQ(expected, entriesInUse());
    EXPECT_EQ(1, getFunctionInfo(UM_FG_WHITELIST, 0));

    // The timer callback only queues a refresh, so it counts as one item for serveAll.
    um::timerRefreshVariablesCB(nullptr);
    EXPECT_EQ(1, serveAll());
    // The unit reports on line again and then off line. The entry must be neither added a second
    // time nor dropped.
    um::Callback_UNITInfo(kExtUnit, 1, nullptr);
    um::Callback_UNITInfo(kExtUnit, 0, nullptr);
    settleLists();
    EXPECT_EQ(expected, entriesInUse());
    EXPECT_FALSE(isActive(kUser));
}

TEST_F(Users, TheEntryOfAFunctionOfAnotherUnitDecidesItsAccess) {
    start();
    um::Callback_UNITInfo(kExtUnit, 1, nullptr);
    settleLists();
    // Whitelist 0x5 has bits 0 and 2 set, so user 1 is refused on function 0. Function 1 has no
    // entry and is therefore open, even to user 1.
    const AccessCase cases[] = {
        {0, kExtUnit, kExtFg, 0, true}, // 0x5: users 0 and 2
        {1, kExtUnit, kExtFg, 0, false},
        {kUser, kExtUnit, kExtFg, 0, true},
        {1, kExtUnit, kExtFg, 1, true}, // no entry
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.user) << " on " << int{c.fun});
        EXPECT_EQ(c.access, usermanagement_userHasAccess(c.user, c.unit, c.fg, c.fun));
    }
}

TEST_F(Users, AWildcardEntryCoversEveryFunctionItNames) {
    start();
    // Only the unit is written; group and function keep their wildcards, so slot 2 covers every
    // function of unit 321. Unit 322 is not named and stays open to user 1.
    writeWord(UM_FG_WHITELIST, 2, UM_WL_VAR_UNIT, kExtUnit);
    const uint32_t onlyAdmin = 0x1;
    ASSERT_EQ(0,
              setVMValueSized(0, UM_FG_WHITELIST, 2, UM_WL_VAR_WHITELIST, &onlyAdmin, 4, kClient));
    // The entry was written by hand after the start, so it must also be marked present by hand.
    // The lists are settled afterwards so that the access check can find it.
    ASSERT_EQ(0, setFunctionInfo(UM_FG_WHITELIST, 2, 1));
    settleLists();
    EXPECT_TRUE(usermanagement_userHasAccess(0, kExtUnit, kExtFg, 2));
    EXPECT_FALSE(usermanagement_userHasAccess(1, kExtUnit, kExtFg, 2));
    EXPECT_FALSE(usermanagement_userHasAccess(1, kExtUnit, 99, 7));
    EXPECT_TRUE(usermanagement_userHasAccess(1, 322, kExtFg, 2));
}

TEST_F(Users, WhitelistActionsOnAnotherUnitChangeItsEntryAndRemovingAUserRestoresItsBits) {
    start();
    ASSERT_TRUE(usermanagement_registerCallback(recordWhitelistChange));
    um::Callback_UNITInfo(kExtUnit, 1, nullptr);
    settleLists();

    // The entry starts as 0x5. Setting bit 1 for user 1 gives 0x7, and clearing bit 2 for user 2
    // then gives 0x3.
    adminWhitelistAction(Action_UserWhitelistSet, 1, kExtUnit, kExtFg, 0);
    EXPECT_EQ(1, serveAll());
    adminWhitelistAction(Action_UserWhitelistClear, kUser, kExtUnit, kExtFg, 0);
    EXPECT_EQ(1, serveAll());
    EXPECT_EQ((std::vector<EntryInUse>{{kExtUnit, kExtFg, 0, 0x3}}), entriesInUse());
    EXPECT_TRUE(usermanagement_userHasAccess(1, kExtUnit, kExtFg, 0));

    // Removing user 2 sets bit 2 again, from 0x3 to 0x7, so a later account in slot 2 does not
    // inherit the exclusion. The callback reports this change as well, which is the second kUser
    // in the list below.
    EXPECT_TRUE(usermanagement_removeUser(kUser));
    EXPECT_EQ((std::vector<EntryInUse>{{kExtUnit, kExtFg, 0, 0x7}}), entriesInUse());
    EXPECT_EQ((std::vector<vm_tUserId>{1, kUser, kUser}), whitelistChanges());
}

TEST_F(Users, TheStartNamesTheEntriesInUseAndMarksThemPresent) {
    // Slot 1 is filled but not marked present, while slot 0 is marked present but holds only
    // wildcards. The start must correct both: status 1 for slot 1 and 0 for slot 0.
    writeWord(UM_FG_WHITELIST, 1, UM_WL_VAR_UNIT, kExtUnit);
    writeByte(UM_FG_WHITELIST, 1, UM_WL_VAR_FG, kExtFg);
    writeByte(UM_FG_WHITELIST, 1, UM_WL_VAR_FUN, 2);
    ASSERT_EQ(0, setFunctionInfo(UM_FG_WHITELIST, 0, 1));
    start();
    const FunctionGroupCfgExtern* function = getFunctionGroupCfgExtern(kExtUnit, kExtFg, 2);
    // An ASSERT, because the pointer is dereferenced below.
    ASSERT_NE(nullptr, function);
    uint16_t nameId = 0;
    EXPECT_EQ(0, getVMValueSized(0, UM_FG_WHITELIST, 1, UM_WL_VAR_NAME, &nameId, 2));
    EXPECT_EQ(function->FunctionNameId, nameId);
    EXPECT_EQ(1, getFunctionInfo(UM_FG_WHITELIST, 1));
    EXPECT_EQ(0, getFunctionInfo(UM_FG_WHITELIST, 0));
}

// ---------------------------------------------------------------------------
// Commands and actions
// ---------------------------------------------------------------------------

struct CommandCase {
    const char* name;
    uint8_t command;
    int queued;
    uint8_t commandAfter;
    const char* newPasswordAfter;
};

TEST_F(Users, ACommandOfAUserFunctionIsQueuedClearedOrRefused) {
    // An invalid command is put back to none and leaves the inputs alone, a reset also empties the
    // inputs, and a start keeps its value until the queued item is served.
    const CommandCase cases[] = {
        {"invalid", 5, 0, Command_NoCmd, "newpass"},
        {"reset", Command_Reset, 0, Command_NoCmd, ""},
        {"start", Command_Start, 1, Command_Start, "newpass"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshPanel();
        start();
        writeText(UM_FG_USERS, kUser, UM_VAR_NEW_PASSWORD, "newpass");
        command(UM_FG_USERS, kUser, Action_PasswordChange, c.command);
        // These two checks come before serveAll, because serving a start clears the command and
        // the new password too.
        EXPECT_EQ(c.commandAfter, byteOf(UM_FG_USERS, kUser, UM_VAR_COMMAND));
        EXPECT_EQ(c.newPasswordAfter, textOf(UM_FG_USERS, kUser, UM_VAR_NEW_PASSWORD));
        EXPECT_EQ(c.queued, serveAll());
    }
}

TEST_F(Users, APasswordChangeStoresAFreshHashAndClearsTheInputs) {
    start();
    // The empty new name must not matter: a password change leaves the account's name as it was.
    writeText(UM_FG_USERS, kUser, UM_VAR_NEW_NAME, "");
    writeText(UM_FG_USERS, kUser, UM_VAR_NEW_PASSWORD, "newpass");
    command(UM_FG_USERS, kUser, Action_PasswordChange, Command_Start);
    EXPECT_EQ(1, serveAll());
    EXPECT_TRUE(usermanagement_checkPassword(kUser, "newpass"));
    const std::string stored = textOf(UM_FG_USERS, kUser, UM_VAR_PASSWORD);
    EXPECT_EQ(0u, stored.rfind(UM_HASH_PREFIX, 0));
    EXPECT_EQ(std::string::npos, stored.find("newpass"));
    EXPECT_EQ(kUserName, textOf(UM_FG_USERS, kUser, UM_VAR_NAME));
    EXPECT_EQ("", textOf(UM_FG_USERS, kUser, UM_VAR_NEW_NAME));
    EXPECT_EQ("", textOf(UM_FG_USERS, kUser, UM_VAR_NEW_PASSWORD));
    EXPECT_EQ(Action_NoAction, byteOf(UM_FG_USERS, kUser, UM_VAR_ACTION));
    EXPECT_EQ(Command_NoCmd, byteOf(UM_FG_USERS, kUser, UM_VAR_COMMAND));
}

// A writer never waits long on a full queue: the command is refused after a
// bounded wait, its inputs are cleared, and no item already queued for the
// same function carries it out later.
TEST_F(Users, AFullQueueRefusesACommandAfterABoundedWaitAndTheAccountStays) {
    start();
    // This write queues the first item, and the loop adds UM_QUEUE_LENGTH - 1 more by calling the
    // callback directly, which fills the queue exactly.
    writeByte(UM_FG_USERS, kUser, UM_VAR_COMMAND, Command_Start);
    const tDAP commandDap = {0, UM_FG_USERS, kUser, UM_VAR_COMMAND};
    for (unsigned long i = 1; i < UM_QUEUE_LENGTH; ++i) {
        um::vmVarCallback(&commandDap, 1, kClient); // starts that find no action yet
    }
    writeByte(UM_FG_USERS, kUser, UM_VAR_COMMAND, Command_NoCmd);
    writeText(UM_FG_USERS, kUser, UM_VAR_NEW_PASSWORD, "newpass");
    // Installed only after the queue is full, so the recorded sleeps belong to the refused command
    // alone.
    FakeTicks ticks;
    testing::internal::CaptureStdout();
    command(UM_FG_USERS, kUser, Action_PasswordChange, Command_Start);
    EXPECT_EQ("usermanagement: queue full, command of 254/2 refused\n",
              testing::internal::GetCapturedStdout());
    portTickType waited = 0;
    for (portTickType sleep : ticks.sleeps()) {
        waited += sleep;
    }
    // The writer must have waited for a free place, but for no more than 100 ticks in total.
    EXPECT_GT(waited, 0u);
    EXPECT_LE(waited, 100u);
    // The queued items read the action when they are served. Had these inputs stayed, one of the
    // earlier items would carry out the refused password change.
    EXPECT_EQ("", textOf(UM_FG_USERS, kUser, UM_VAR_NEW_PASSWORD));
    EXPECT_EQ(Action_NoAction, byteOf(UM_FG_USERS, kUser, UM_VAR_ACTION));
    EXPECT_EQ(Command_NoCmd, byteOf(UM_FG_USERS, kUser, UM_VAR_COMMAND));
    // Exactly the items from the filling are served, so the refused command did not get into the
    // queue.
    EXPECT_EQ(static_cast<int>(UM_QUEUE_LENGTH), serveAll());
    EXPECT_TRUE(usermanagement_checkPassword(kUser, kUserPassword));
    EXPECT_FALSE(usermanagement_checkPassword(kUser, "newpass"));
}

TEST_F(Users, TheGuiUsersActionsOnlyClearItsInputs) {
    start();
    writeText(UM_FG_USERS, UM_GUI_USER, UM_VAR_NEW_PASSWORD, "newpass");
    command(UM_FG_USERS, UM_GUI_USER, Action_PasswordChange, Command_Start);
    // The command is accepted and served like any other; the refusal happens while serving, so the
    // inputs are cleared and the password stays.
    EXPECT_EQ(1, serveAll());
    EXPECT_TRUE(usermanagement_checkPassword(UM_GUI_USER, kGuiPassword));
    EXPECT_EQ("", textOf(UM_FG_USERS, UM_GUI_USER, UM_VAR_NEW_PASSWORD));
    EXPECT_EQ(Command_NoCmd, byteOf(UM_FG_USERS, UM_GUI_USER, UM_VAR_COMMAND));
}

struct UserActionCase {
    const char* name;
    vm_tUserId user;
    uint8_t action;
    bool activeAfter;
    const char* nameAfter; // null: the default name
    bool newPasswordWorks;
};

// Both new inputs are filled for each case, so the action alone decides what changes. Refused
// actions are still queued and served as one item, and the new password is cleared in every case.
TEST_F(Users, UserActionsChangeOnlyWhatTheyName) {
    const UserActionCase cases[] = {
        {"name", kUser, Action_UsernameChange, true, "carla", false},
        {"name and password", kUser, Action_UsernameAndPasswordChange, true, "carla", true},
        {"delete", kUser, Action_UserDelete, false, "", false},
        {"the administrator cannot delete itself", 0, Action_UserDelete, true, nullptr, false},
        {"create is refused", kUser, Action_UserCreate, true, nullptr, false},
        {"level change does nothing", kUser, Action_UserlevelChange, true, nullptr, false},
        {"inactive account", kFreeSlot, Action_PasswordChange, false, "", false},
    };
    for (const UserActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshPanel();
        start();
        // Read before the action, since a null nameAfter means that this name must still be there
        // afterwards.
        const std::string defaultName = textOf(UM_FG_USERS, c.user, UM_VAR_NAME);
        writeText(UM_FG_USERS, c.user, UM_VAR_NEW_NAME, "carla");
        writeText(UM_FG_USERS, c.user, UM_VAR_NEW_PASSWORD, "newpass");
        command(UM_FG_USERS, c.user, c.action, Command_Start);
        EXPECT_EQ(1, serveAll());
        EXPECT_EQ(c.activeAfter, isActive(c.user));
        EXPECT_EQ(c.nameAfter != nullptr ? c.nameAfter : defaultName,
                  textOf(UM_FG_USERS, c.user, UM_VAR_NAME));
        EXPECT_EQ(c.newPasswordWorks, usermanagement_checkPassword(c.user, "newpass"));
        EXPECT_EQ("", textOf(UM_FG_USERS, c.user, UM_VAR_NEW_PASSWORD));
    }
}

TEST_F(Users, AnAdministratorActionSetsAndClearsAUsersBitOnALocalWhitelist) {
    start();
    ASSERT_TRUE(usermanagement_registerCallback(recordWhitelistChange));
    // A null callback is refused, and the one registered above goes on receiving changes.
    EXPECT_FALSE(usermanagement_registerCallback(nullptr));
    EXPECT_FALSE(usermanagement_userHasAccess(kUser, 0, kProtectedFg, 0));

    // Unit 0 is the panel itself, where the function holds its own whitelist variable. Setting bit
    // 2 turns 0x3 into 0x7.
    adminWhitelistAction(Action_UserWhitelistSet, kUser, 0, kProtectedFg, 0);
    EXPECT_EQ(1, serveAll());
    EXPECT_EQ(0x7u, dwordOf(kProtectedFg, 0, UM_VAR_LOCAL_WHITELIST));
    EXPECT_TRUE(usermanagement_userHasAccess(kUser, 0, kProtectedFg, 0));
    EXPECT_EQ(std::vector<vm_tUserId>{kUser}, whitelistChanges());
    EXPECT_EQ(Command_NoCmd, byteOf(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_COMMAND));
    EXPECT_EQ(0, byteOf(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_USER_ID));

    // Clearing bit 0 turns 0x7 into 0x6 and locks out the administrator: account 0 has no
    // exemption from a whitelist.
    adminWhitelistAction(Action_UserWhitelistClear, 0, 0, kProtectedFg, 0);
    EXPECT_EQ(1, serveAll());
    EXPECT_EQ(0x6u, dwordOf(kProtectedFg, 0, UM_VAR_LOCAL_WHITELIST));
    EXPECT_FALSE(usermanagement_userHasAccess(0, 0, kProtectedFg, 0));
}

TEST_F(Users, AUserAbove31IsNeverWhitelisted) {
    start();
    // Bits 0 to 31 are all a 32-bit whitelist has. The command for user 32 is served, but the
    // whitelist must stay 0x3 with no bit wrapped round to another user.
    adminWhitelistAction(Action_UserWhitelistSet, 32, 0, kProtectedFg, 0);
    EXPECT_EQ(1, serveAll());
    EXPECT_EQ(0x3u, dwordOf(kProtectedFg, 0, UM_VAR_LOCAL_WHITELIST));
    EXPECT_FALSE(usermanagement_userHasAccess(32, 0, kProtectedFg, 0));
}

TEST_F(Users, AFunctionWithoutWhitelistIsOpenAndAWhitelistAdmitsItsUsers) {
    // Runs without start(), so access here depends on the whitelist alone and not on active
    // accounts. 0x3 admits users 0 and 1; user 2's bit is clear and user 32 has none.
    const AccessCase cases[] = {
        {7, 0, 80, 6, true},           // no variable 65534
        {0, 0, kProtectedFg, 0, true}, // bit 0
        {1, 0, kProtectedFg, 0, true},
        {kUser, 0, kProtectedFg, 0, false},
        {32, 0, kProtectedFg, 0, false},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.user));
        EXPECT_EQ(c.access, usermanagement_userHasAccess(c.user, c.unit, c.fg, c.fun));
    }
}

TEST_F(Users, AnAdministratorDeletesOrdinaryUsersOnlyAndTheInputsAreCleared) {
    start();
    // The first round is refused for the GUI user, the second removes user 2. The name and
    // password are not needed for a deletion; they are filled to show that both outcomes clear
    // them.
    for (const vm_tUserId id : {UM_GUI_USER, kUser}) {
        writeText(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_NAME, "newbie");
        writeText(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_PASSWORD, "secret");
        writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_USER_ID, id);
        command(UM_FG_ADMIN, UM_FUN_ADMIN, Action_UserDelete, Command_Start);
        EXPECT_EQ(1, serveAll());
        EXPECT_EQ("", textOf(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_NAME));
        EXPECT_EQ("", textOf(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_PASSWORD));
        EXPECT_EQ(Action_NoAction, byteOf(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_ACTION));
    }
    EXPECT_TRUE(isActive(UM_GUI_USER));
    EXPECT_FALSE(isActive(kUser));
}

} // namespace
