// A scenario on the shipped panel's accounts: the start pass without its
// start wait, the GUI user's login, and every account action once, with
// what happens printed as an operator's log would show it. The password
// check runs this program and looks for the default passwords in its output.

#include "usermanagement.h"

#include "listTask.h"
#include "umTestCredentials.h"
#include "vmInterface.h"
#include "vmcontext.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Only the address counts: it identifies the scenario as a client.
int s_client = 0;
void* const kClient = &s_client;
// The GUI's context, through which every write of the scenario goes.
vm_tContext s_gui = nullptr;
// The operator's level while the scenario runs the account actions.
constexpr vm_tUserlevel kServiceLevel = 7;

// A refused write is printed and the scenario goes on, so the output shows it but the exit status
// does not.
void writeByte(uint8_t fg, uint8_t fun, uint16_t var, uint8_t value) {
    if (vm_setValue(s_gui, 0, fg, fun, var, &value, kClient) != VMR_OKAY) {
        printf("  write of (0,%u,%u,%u) refused\n", fg, fun, var);
    }
}

void writeText(uint8_t fg, uint8_t fun, uint16_t var, const char* text) {
    if (vm_setValueAsString(s_gui, 0, fg, fun, var, text, kClient) != VMR_OKAY) {
        printf("  write of (0,%u,%u,%u) refused\n", fg, fun, var);
    }
}

void printAccounts() {
    for (uint8_t user = 0; user < 4; ++user) {
        // The password variable is printed on purpose: the check searches this output for default
        // passwords. A failed read shows its result code in brackets.
        for (const uint16_t var : {UM_VAR_ACTIVE, UM_VAR_NAME, UM_VAR_PASSWORD, UM_VAR_LEVEL}) {
            char text[UM_TEXT_SIZE] = {};
            const int8_t result = getVMValueAsString(0, UM_FG_USERS, user, var, text);
            printf("  (0,%u,%u,%u) = %s (%d)\n", UM_FG_USERS, user, var, text, result);
        }
    }
}

void settleLists() {
    // Serves without waiting until the list task has nothing left to do.
    while (listTaskServe(0) == 1) {
    }
}

// Does the work of the user management's task in this thread. An action may leave work for the
// lists, so they are settled before the first action and after each one.
void serve() {
    settleLists();
    while (usermanagement_serveQueue(0)) {
        settleLists();
    }
}

void adminAction(uint8_t action, uint8_t userId, const char* name, const char* password) {
    printf("administration action %u for user %u\n", action, userId);
    writeText(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_NAME, name);
    writeText(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_PASSWORD, password);
    writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_USER_ID, userId);
    writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_LEVEL, 2);
    writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_ACTION, action);
    // Written last: the command starts the action, which uses the values written before it.
    writeByte(UM_FG_ADMIN, UM_FUN_ADMIN, UM_VAR_COMMAND, Command_Start);
    serve();
    printAccounts();
}

// The request goes to the variables of the account itself, userId being the function number. The
// new name and password are filled in for every action, whether it needs them or not.
void userAction(uint8_t action, uint8_t userId) {
    printf("user action %u of user %u\n", action, userId);
    writeText(UM_FG_USERS, userId, UM_VAR_NEW_NAME, "renamed");
    writeText(UM_FG_USERS, userId, UM_VAR_NEW_PASSWORD, "changed-pw");
    writeByte(UM_FG_USERS, userId, UM_VAR_ACTION, action);
    writeByte(UM_FG_USERS, userId, UM_VAR_COMMAND, Command_Start);
    serve();
    printAccounts();
}

} // namespace

int main() {
    vm_testReset();
    if (listTaskSetup() != 0) {
        printf("the list task did not start\n");
        return 1;
    }
    listTaskFirstScan(0);
    // The first value is the start wait, set to 0 here; the refresh period keeps its default.
    const sUsermanagementTiming timing = {0, UM_DEFAULT_TIMING.refreshPeriodMs};
    if (usermanagement_start(&timing) != 0) {
        printf("user management did not start\n");
        return 1;
    }
    settleLists();
    printf("after the start pass:\n");
    printAccounts();
    s_gui = vm_initClient(kClient);
    // An id that differs from the accounts printed above, so a login that sets none can be seen in
    // the output.
    vm_tUserId gui = 99;
    // The level is raised only after the login succeeded; the writes that follow go through this
    // context.
    const bool guiLoggedIn = vm_loginGUIClient(s_gui, &gui) == VMR_OKAY &&
                             vm_setGUIUserLevel(s_gui, kServiceLevel) == VMR_OKAY;
    printf("GUI context: %s, user %u\n", guiLoggedIn ? "logged in" : "refused", gui);
    vm_tUserId admin = 99;
    const bool adminLoggedIn = usermanagement_login(kAdminName, kAdminPassword, &admin);
    printf("administrator's login: %s, user %u\n", adminLoggedIn ? "yes" : "no", admin);

    adminAction(Action_UserCreate, 0, "scenario", "scenario-pw");
    adminAction(Action_UserWhitelistSet, 3, "", "");
    adminAction(Action_UserWhitelistClear, 3, "", "");
    adminAction(Action_PasswordChange, 3, "", "");
    adminAction(Action_UserDelete, 3, "", "");
    adminAction(Action_ResetAdmin, 0, "", "");
    // The delete comes last, because the actions before it are aimed at the same account.
    for (const uint8_t action :
         {Action_PasswordChange, Action_UsernameChange, Action_UsernameAndPasswordChange,
          Action_UserlevelChange, Action_UserCreate, Action_UserDelete}) {
        userAction(action, 2);
    }
    userAction(Action_ResetAdmin, 0);
    userAction(Action_PasswordChange, 1);
    (void)vm_deleteClient(s_gui);
    usermanagement_testReset();
    listTestReset();
    // The exit status depends on the two logins alone; how the account actions went can be read
    // from the output.
    return guiLoggedIn && adminLoggedIn ? 0 : 1;
}
