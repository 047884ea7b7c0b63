// Client contexts on the lists fixture: login, levels, the access checks of
// values and the lists as the logged-in user sees them.
#include "ContextTestFixture.h"

namespace {

// A context starts with no user and level 0, and a value that a logged-in user could read stays
// closed to it.
TEST_F(ContextTest, NewContextIsLoggedOut) {
    int sender = 0;
    vm_tContext ctx = vm_initClient(&sender);
    ASSERT_NE(nullptr, ctx);
    EXPECT_EQ(&sender, ctx->sender);
    EXPECT_FALSE(ctx->loggedIn);
    EXPECT_EQ(VM_NO_USER, ctx->userId);
    EXPECT_EQ(0, ctx->actUserlevel);
    EXPECT_EQ(VMR_FAILED, vm_isLoggedIn(ctx));
    EXPECT_FALSE(vm_isDAPReadable(ctx, 0, G_ITEMS, 1, V_WORD));
    EXPECT_EQ(VMR_OKAY, vm_deleteClient(ctx));
    // The handle is no longer live here, and the second delete has to answer VMR_FAILED.
    EXPECT_EQ(VMR_FAILED, vm_deleteClient(ctx));
}

TEST_F(ContextTest, GuiLoginTakesTheGuiUsersLevel) {
    OwnedContext owner(vm_initClient(nullptr));
    vm_tContext ctx = owner.get();
    // The login must overwrite this 99, so a call that left the id unset would be noticed.
    vm_tUserId id = 99;
    EXPECT_EQ(VMR_OKAY, vm_loginGUIClient(ctx, &id));
    EXPECT_EQ(UM_GUI_USER, id);
    EXPECT_EQ(UM_GUI_USER, ctx->userId);
    // Level 2 is what the fixture stored for the GUI user before any context logged in.
    EXPECT_EQ(2, ctx->actUserlevel);
    EXPECT_EQ(VMR_OKAY, vm_isLoggedIn(ctx));
    EXPECT_EQ(VMR_OKAY, vm_setGUIUserLevel(ctx, 5));
    EXPECT_EQ(5, ctx->actUserlevel);
}

TEST_F(ContextTest, NullContextFailsEverywhere) {
    vm_tContext none = nullptr;
    uint16_t word = 0;
    char text[UM_TEXT_SIZE] = {};
    int length = 0;
    tDAP dap = {};
    // Each entry yields true when its call refuses the null context. Most calls refuse with
    // VMR_FAILED, the two access checks with false and the search with -1.
    const std::function<bool()> kCalls[] = {
        [&] { return vm_deleteClient(none) == VMR_FAILED; },
        [&] { return vm_loginGUIClient(none, nullptr) == VMR_FAILED; },
        [&] { return vm_loginClient(none, kAdminName, kAdminPassword, nullptr) == VMR_FAILED; },
        [&] { return vm_setGUIUserLevel(none, 3) == VMR_FAILED; },
        [&] { return vm_isLoggedIn(none) == VMR_FAILED; },
        [&] { return !vm_isDAPReadable(none, 0, G_ITEMS, 1, V_WORD); },
        [&] { return !vm_isDAPWriteable(none, 0, G_ITEMS, 1, V_WORD); },
        [&] { return vm_getValue(none, 0, G_ITEMS, 1, V_WORD, &word) == VMR_FAILED; },
        [&] { return vm_getValueAsString(none, 0, G_ITEMS, 1, V_WORD, text) == VMR_FAILED; },
        [&] { return vm_setValue(none, 0, G_ITEMS, 1, V_WORD, &word, nullptr) == VMR_FAILED; },
        [&] {
            return vm_setValueAsString(none, 0, G_ITEMS, 1, V_WORD, "1", nullptr) == VMR_FAILED;
        },
        [&] { return vm_addHotlink(none, 0, G_ITEMS, 1, V_WORD, nullptr) == VMR_FAILED; },
        [&] { return vm_removeHotlink(none, 0, G_ITEMS, 1, V_WORD, nullptr) == VMR_FAILED; },
        [&] { return vm_getListLength(none, L_PLAIN, 1, &length) == VMR_FAILED; },
        [&] {
            return vm_getListElementContent(none, L_PLAIN, 0, 1, nullptr, nullptr, nullptr) ==
                   VMR_FAILED;
        },
        [&] { return vm_getListElement(none, L_PLAIN, 0, 1, V_WORD, &dap) == VMR_FAILED; },
        [&] { return vm_findListElement(none, L_PLAIN, 0, G_ITEMS, 1, 1) == -1; },
    };
    // The lambdas carry no names, so a failure reports the zero-based place in the table: call 0
    // is vm_deleteClient, call 3 vm_setGUIUserLevel.
    int call = 0;
    for (const auto& refused : kCalls) {
        EXPECT_TRUE(refused()) << "call " << call;
        ++call;
    }
}

// Level and whitelist are separate conditions, and both must admit the user.
TEST_F(ContextTest, LevelAndWhitelistDecideAccess) {
    ASSERT_EQ(VMR_OKAY, vm_setGUIUserLevel(gui, 3));
    EXPECT_TRUE(vm_isDAPReadable(gui, 0, G_ITEMS, 0, V_LEVEL_3));
    EXPECT_TRUE(vm_isDAPWriteable(gui, 0, G_ITEMS, 0, V_LEVEL_3));
    // One level below the variable's limit of 3 closes reading and writing alike.
    ASSERT_EQ(VMR_OKAY, vm_setGUIUserLevel(gui, 2));
    EXPECT_FALSE(vm_isDAPReadable(gui, 0, G_ITEMS, 0, V_LEVEL_3));
    EXPECT_FALSE(vm_isDAPWriteable(gui, 0, G_ITEMS, 0, V_LEVEL_3));
    EXPECT_FALSE(vm_isDAPReadable(gui, 0, G_ITEMS, 0, 99)); // no such variable

    // Even level 7 does not get past the whitelist, which admits only the administrator to this
    // function.
    ASSERT_EQ(VMR_OKAY, vm_setGUIUserLevel(gui, 7));
    EXPECT_FALSE(vm_isDAPReadable(gui, 0, G_ITEMS, F_BARRED, V_WORD));
}

// Every refused call is followed by a look at what it could have changed: the caller's buffer and
// the stored value.
TEST_F(ContextTest, RefusedOperationsTouchNothing) {
    ASSERT_EQ(VMR_OKAY, vm_setGUIUserLevel(gui, 2));
    const uint8_t five = 5;
    EXPECT_EQ(VMR_FAILED, vm_setValue(gui, 0, G_ITEMS, 0, V_LEVEL_3, &five, nullptr));
    EXPECT_EQ(VMR_FAILED, vm_setValueAsString(gui, 0, G_ITEMS, 0, V_LEVEL_3, "5", nullptr));
    // The marker 99 differs from the stored 0, so a refused read that still copied the value would
    // show.
    uint8_t value = 99;
    EXPECT_EQ(VMR_FAILED, vm_getValue(gui, 0, G_ITEMS, 0, V_LEVEL_3, &value));
    EXPECT_EQ(99, value);
    // This read goes to the variable manager without a context, so no user's level applies and it
    // shows that both refused writes left 0 in place.
    ASSERT_EQ(0, getVMValueSized(0, G_ITEMS, 0, V_LEVEL_3, &value, sizeof value));
    EXPECT_EQ(0, value);

    // The same variable and the same calls succeed at level 3, which proves that the refusals
    // above came from the level and not from the arguments.
    ASSERT_EQ(VMR_OKAY, vm_setGUIUserLevel(gui, 3));
    EXPECT_EQ(VMR_OKAY, vm_setValue(gui, 0, G_ITEMS, 0, V_LEVEL_3, &five, nullptr));
    EXPECT_EQ(VMR_OKAY, vm_getValue(gui, 0, G_ITEMS, 0, V_LEVEL_3, &value));
    EXPECT_EQ(5, value);
    char text[UM_TEXT_SIZE] = {};
    EXPECT_EQ(VMR_OKAY, vm_getValueAsString(gui, 0, G_ITEMS, 0, V_LEVEL_3, text));
    EXPECT_STREQ("5", text);
    EXPECT_EQ(VMR_OKAY, vm_addHotlink(gui, 0, G_ITEMS, 0, V_LEVEL_3, nullptr));
    // A hotlink needs access as a read does: the whitelist refuses this one at the level that
    // allowed the one before.
    EXPECT_EQ(VMR_FAILED, vm_addHotlink(gui, 0, G_ITEMS, F_BARRED, V_WORD, nullptr));
}

TEST_F(ContextTest, ListViewSkipsWhatTheUserMayNotAccess) {
    // The list links functions 0 to 3; function 2 is barred for the GUI user, which leaves three.
    EXPECT_EQ(3, lengthOf(gui, L_PLAIN, LIST_TYPE_VALID));
    EXPECT_EQ("0/30/0 0/30/1 0/30/3", elements(gui, L_PLAIN, LIST_TYPE_VALID));
    tDAP dap = {};
    // The index counts accessible entries only: 0 is function 0, 1 is function 1 and 2 is function
    // 3, because the barred function 2 takes no index.
    ASSERT_EQ(VMR_OKAY, vm_getListElement(gui, L_PLAIN, 2, LIST_TYPE_SHOWN, V_WORD, &dap));
    const tDAP expected = {0, G_ITEMS, 3, V_WORD};
    EXPECT_EQ(0, tDAPcmp(&expected, &dap));
    EXPECT_EQ(VMR_FAILED, vm_getListElement(gui, L_PLAIN, 0, LIST_TYPE_VALID, V_WORD, nullptr));

    // An unknown type still answers VMR_OKAY but writes no length, so a caller must set the
    // variable beforehand. An unknown list fails instead.
    int untouched = 77;
    EXPECT_EQ(VMR_OKAY, vm_getListLength(gui, L_PLAIN, 3, &untouched));
    EXPECT_EQ(77, untouched);
    EXPECT_EQ(VMR_FAILED, vm_getListLength(gui, 99, LIST_TYPE_VALID, &untouched));
    EXPECT_EQ(VMR_FAILED, vm_getListElementContent(gui, L_EMPTY, 0, 1, nullptr, nullptr, nullptr));
}

TEST_F(ContextTest, FindAnswersPositionsAndReasons) {
    // Function 1 stays in the list but is no longer active. The list task has to serve the change
    // before the searches below can see it.
    ASSERT_EQ(0, setFunctionInfo(G_ITEMS, 1, 0));
    serveAll();
    struct FindCase {
        const char* what;
        uint8_t list;
        uint16_t unit;
        uint8_t fg;
        uint8_t fun;
        uint8_t type;
        int expected;
    };
    // Function 3 is at 3 for type VALID, which counts the barred function 2 as well. For type
    // ACTIVE it is at 1, since only function 0 comes before it. Of the failures, -1 stands for an
    // unknown list or a group the list does not link for that device type, -2 for an entry that is
    // absent, barred or not matching the type, and -3 for an unknown type.
    const FindCase kCases[] = {
        {"raw position", L_PLAIN, 0, G_ITEMS, 3, LIST_TYPE_VALID, 3},
        {"among the accessible active", L_PLAIN, 0, G_ITEMS, 3, LIST_TYPE_ACTIVE, 1},
        {"inaccessible entry", L_PLAIN, 0, G_ITEMS, F_BARRED, LIST_TYPE_VALID, -2},
        {"unknown list", 99, 0, G_ITEMS, 3, LIST_TYPE_VALID, -1},
        {"unlinked device type", L_PLAIN, EXT_UNIT, G_OTHER, 0, LIST_TYPE_VALID, -2},
        {"another linked group", L_PLAIN, 0, G_OTHER, 3, LIST_TYPE_VALID, -1},
        {"type 3", L_PLAIN, 0, G_ITEMS, 3, 3, -3},
        {"matched without bit 1", L_PLAIN, 0, G_ITEMS, 1, LIST_TYPE_ACTIVE, -2},
        {"no such entry", L_PLAIN, 0, G_ITEMS, 9, LIST_TYPE_VALID, -2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, vm_findListElement(gui, c.list, c.unit, c.fg, c.fun, c.type));
    }
}

TEST_F(ContextTest, EntriesAreCheckedAgainstTheirOwnDeviceTypesGroup) {
    // The first link names the other device type's group; the panel's
    // entries are still checked against group 30.
    EXPECT_EQ(9, lengthOf(gui, L_OTHER_FIRST, LIST_TYPE_VALID));
    EXPECT_EQ(-2, vm_findListElement(gui, L_OTHER_FIRST, 0, G_ITEMS, F_BARRED, LIST_TYPE_VALID));
    // The link to group 31 comes first in the list but adds no entries here, so function 3 keeps
    // position 3, with the barred function 2 counted.
    EXPECT_EQ(3, vm_findListElement(gui, L_OTHER_FIRST, 0, G_ITEMS, 3, LIST_TYPE_VALID));
}

} // namespace
