// The UI VM callback registry, the permission and the VM helper's commands,
// run on the test thread: fake timers record what the helper arms and fire
// on demand, queued commands are drained into processCommand.

#include "FakeHelperTimers.h"
#include "vmHelper.h"
#include "vmHelperTask.h"
#include "vmHelperTask_extern.h"
#include "VmHookRecorder.h"
#include "posixOsQueue.h"
#include "qorUIMain.h"
#include "vmInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The UI task's side, recorded
// ---------------------------------------------------------------------------

namespace {

// Both records grow until SetUp clears them, so a test sees everything since its start and not
// just since its last look.
int g_refreshRequests = 0;
std::vector<std::vector<int32_t>> g_messages;

// Takes what the helper posted to the UI queue since the last look: a wake
// is a refresh request (nothing else wakes the UI task here), a window
// message is recorded as {source, target, message, arguments}.
void collectUiQueue() {
    // Empties the queue without waiting, since the test thread is the sole reader. Updates of
    // other kinds, such as those from written variables, are taken out and dropped.
    updateCommand command{};
    while (posixOs_queue_receive(vmQueue, &command, 0, 0) == 1) {
        if (command.commandType == UPDATE_WAKE) {
            g_refreshRequests++;
        } else if (command.commandType == UPDATE_WINDOW_MESSAGE) {
            const sWMMessage& m = command.arguments.msg;
            g_messages.push_back({m.sourceID, m.targetID, m.message, m.arguments});
        }
    }
}

// Collects first, so the count includes whatever the helper posted up to this call.
int refreshRequests() {
    collectUiQueue();
    return g_refreshRequests;
}

const std::vector<std::vector<int32_t>>& messages() {
    collectUiQueue();
    return g_messages;
}

} // namespace

namespace {

constexpr uint8_t G_VALUES = 10;
constexpr uint8_t F_ACCESS = 2;
constexpr uint8_t SCREEN_VARS = 'P';
constexpr uint8_t SV_FUNCTION = 5;

class VmHelperTest : public ::testing::Test {
  protected:
    // State left by an earlier test is cleared first. The fake timers go in before vmHelper_init,
    // so that no real timer can be armed, and vmQueue has to exist before the helper posts to it.
    void SetUp() override {
        vm_testReset();
        vmHelper_testReset();
        vmHelperTask_testReset();
        fakeHelperTimersClear();
        vmQueue = posixOs_queue_create(UI_QUEUE_LENGTH, sizeof(updateCommand), 0);
        ASSERT_NE(nullptr, vmQueue);
        g_refreshRequests = 0;
        g_messages.clear();
        vmHelper_setTimerOps(&fakeHelperTimers());
        ASSERT_EQ(0, vmHelper_init());
    }
    // Commands still queued are run first, while the fake timers and the UI queue they may use
    // exist. vmQueue is set to null after the delete so that nothing keeps a dangling handle.
    void TearDown() override {
        drain();
        vmHelperTask_testReset();
        vmHelper_testReset();
        vmHelper_setTimerOps(nullptr);
        fakeHelperTimersClear();
        posixOs_queue_delete(vmQueue);
        vmQueue = nullptr;
    }

    // Runs every queued command; returns their codes in order.
    static std::vector<int> drain() {
        // Commands queued by processCommand itself are run in the same loop. The null check
        // matters when SetUp fails early, because TearDown calls this even then.
        std::vector<int> codes;
        hlCommand cmd;
        while (vmHelperCmds != nullptr && posixOs_queue_receive(vmHelperCmds, &cmd, 0, 0) == 1) {
            codes.push_back(cmd.command);
            processCommand(&cmd);
        }
        return codes;
    }
    // Takes the commands out without running them, for tests that ask what was queued. The bytes
    // of a function message belong to the command, so they are freed here in place of the
    // processing that would have used them.
    static std::vector<int> queuedCodes() {
        std::vector<int> codes;
        hlCommand cmd;
        while (posixOs_queue_receive(vmHelperCmds, &cmd, 0, 0) == 1) {
            codes.push_back(cmd.command);
            free(cmd.command == VMH_CMD_FUNCTION_BYTES ? cmd.data : nullptr);
        }
        return codes;
    }
    // Runs one command directly, past the queue, as if its timer or caller had just delivered it.
    // Commands already waiting stay where they are.
    static void run(uint8_t code, uint16_t dgID = 0, uint16_t id = 0, uint8_t* data = nullptr) {
        hlCommand cmd = {code, 0, 0, dgID, 0, id, data};
        processCommand(&cmd);
    }
    static void writeUser(uint16_t var, uint8_t value, void* sender = nullptr) {
        ASSERT_EQ(0, setVMValueSized(0, USER_GROUP, USER_FUNCTION, var, &value, 1, sender));
    }
    static uint8_t readUser(uint16_t var) {
        uint8_t value = 0;
        EXPECT_EQ(0, getVMValueSized(0, USER_GROUP, USER_FUNCTION, var, &value, 1));
        return value;
    }
    // No UI task runs in this fixture, so writing the level alone would not change the permission.
    // The second step does by hand what the task would do on the update.
    static void setLevel(uint8_t level) {
        writeUser(USER_LEVEL_VAR, level);
        const tDAP dap = {0, USER_GROUP, USER_FUNCTION, USER_LEVEL_VAR};
        vmh_updatePermissions(&dap);
    }
};

// ---------------------------------------------------------------------------
// UI VM callbacks
// ---------------------------------------------------------------------------

std::vector<std::string> g_calls;
// A callback is not told its own index, so the test leaves it here for unregisterSelf.
uint8_t g_selfIndex = 0;

// Logs the status as well, which shows whether the value was reported as readable. recordB leaves
// it out for tests where just the order matters.
void recordA(tDAP*, int status, void*) { g_calls.push_back("A " + std::to_string(status)); }
void recordB(tDAP*, int, void*) { g_calls.push_back("B"); }
void recordUnit(uint16_t unitID, uint8_t status, void* argument) {
    g_calls.push_back("unit " + std::to_string(unitID) + " " + std::to_string(status) + " " +
                      static_cast<const char*>(argument));
}
// Logs before it unregisters, so the call is recorded even though the entry is gone when it
// returns.
void unregisterSelf(tDAP*, int, void*) {
    g_calls.push_back("self");
    vmh_unregisterVMCb(g_selfIndex);
}

// Wraps a variable callback in the union that the registration takes. Unit callbacks use another
// member and are set up in their test.
cbUnion var(void (*f)(tDAP*, int, void*)) {
    cbUnion cb;
    cb.varCb = f;
    return cb;
}

updateCommand update(uint8_t type, tDAP dap = {0, G_VALUES, 0, 0}) {
    updateCommand cmd{};
    cmd.commandType = type;
    cmd.arguments.dap = dap;
    return cmd;
}

// Calls the callbacks directly with status 1, so recordA logs "A 1". Tests of the access check go
// through vmh_processVMUpdate, which works out the status itself.
void dispatch(uint8_t type) {
    updateCommand cmd = update(type);
    vmh_processAllInCallbacks(&cmd.arguments.dap, 1, &cmd);
}

TEST_F(VmHelperTest, SamePairSharesItsIndexUntilTheLastUnregister) {
    g_calls.clear();
    int argument = 0;
    // An entry is identified by callback and argument together. The same pair gets the same index
    // and one more registration, another argument gets a new index, and a null callback gets 0,
    // which is no index.
    const uint8_t first = vmh_registerVMCbEx(VMH_CB_VALUE, var(recordA), &argument);
    EXPECT_EQ(first, vmh_registerVMCbEx(VMH_CB_VALUE, var(recordA), &argument));
    EXPECT_NE(first, vmh_registerVMCbEx(VMH_CB_VALUE, var(recordA), nullptr));
    EXPECT_EQ(0, vmh_registerVMCbEx(VMH_CB_VALUE, var(nullptr), nullptr));
    vmh_unregisterVMCb(first);
    dispatch(0);
    // The shared entry still has one registration left, but is called once per update. With the
    // entry for the null argument that makes two calls.
    EXPECT_EQ(2u, g_calls.size());
    g_calls.clear();
    vmh_unregisterVMCb(first);
    dispatch(0);
    EXPECT_EQ(1u, g_calls.size());
}

TEST_F(VmHelperTest, CallbackThatUnregistersItselfIsNeverCalledAgain) {
    g_calls.clear();
    g_selfIndex = vmh_registerVMCb(VMH_CB_VALUE, var(unregisterSelf));
    (void)vmh_registerVMCb(VMH_CB_VALUE, var(recordB));
    // The first pass removes an entry while the callbacks are being walked. recordB must still get
    // its call in that pass, and the second pass finds recordB alone.
    dispatch(0);
    dispatch(0);
    EXPECT_EQ((std::vector<std::string>{"self", "B", "B"}), g_calls);
    // Its index is free again.
    EXPECT_EQ(g_selfIndex, vmh_registerVMCb(VMH_CB_VALUE, var(recordA)) - 2);
}

TEST_F(VmHelperTest, UpdatesReachTheirKinds) {
    g_calls.clear();
    // Static because the registry keeps the pointer and hands it to the callback later.
    static char tag[] = "arg";
    cbUnion unit;
    unit.unitCb = recordUnit;
    (void)vmh_registerVMCb(VMH_CB_PROPERTY, var(recordB));
    (void)vmh_registerVMCb(VMH_CB_VALUE, var(recordA));
    (void)vmh_registerVMCbEx(VMH_CB_UNIT, unit, tag);

    // Type 1 reaches the property and the value callbacks, type 0 the value callbacks alone.
    // Neither reaches the unit callback, which waits for type 2 and gets the unit and status from
    // the other arguments.
    dispatch(1);
    EXPECT_EQ((std::vector<std::string>{"B", "A 1"}), g_calls);
    g_calls.clear();
    dispatch(0);
    EXPECT_EQ((std::vector<std::string>{"A 1"}), g_calls);
    g_calls.clear();
    updateCommand cmd{};
    cmd.commandType = 2;
    cmd.arguments.unit = {257, 3};
    vmh_processVMUpdate(&cmd);
    EXPECT_EQ((std::vector<std::string>{"unit 257 3 arg"}), g_calls);
}

TEST_F(VmHelperTest, DispatchTellsWhetherTheUserMayReadTheValue) {
    g_calls.clear();
    (void)vmh_registerVMCb(VMH_CB_VALUE, var(recordA));
    // All four run at level 0. Variable 0 is readable, 1 needs level 5 and 2 is hidden, so both of
    // these report status 0. Variable 99 does not exist, and no callback is made for it.
    updateCommand readable = update(0, {0, G_VALUES, F_ACCESS, 0});
    updateCommand level5 = update(0, {0, G_VALUES, F_ACCESS, 1});
    updateCommand hidden = update(0, {0, G_VALUES, F_ACCESS, 2});
    updateCommand unknown = update(0, {0, G_VALUES, F_ACCESS, 99});
    vmh_processVMUpdate(&readable);
    vmh_processVMUpdate(&level5);
    vmh_processVMUpdate(&hidden);
    vmh_processVMUpdate(&unknown);
    EXPECT_EQ((std::vector<std::string>{"A 1", "A 0", "A 0"}), g_calls);
}

TEST_F(VmHelperTest, IndexesRunToTwoHundredFiftyFourAndAreReused) {
    // Supplies distinct addresses, since equal pairs would share an index and never fill the
    // registry.
    std::vector<int> arguments(256);
    for (int i = 1; i <= 254; ++i) {
        ASSERT_EQ(i, vmh_registerVMCbEx(VMH_CB_VALUE, var(recordA), &arguments[i]));
    }
    // Indexes start at 1 and 0 means refusal, so the 255th distinct pair gets 0. Freeing 5 then
    // leaves one place, which the next registration must take.
    EXPECT_EQ(0, vmh_registerVMCbEx(VMH_CB_VALUE, var(recordA), &arguments[255]));
    vmh_unregisterVMCb(5);
    EXPECT_EQ(5, vmh_registerVMCbEx(VMH_CB_VALUE, var(recordA), &arguments[255]));
}

// ---------------------------------------------------------------------------
// Permission
// ---------------------------------------------------------------------------

TEST_F(VmHelperTest, UserLevelBecomesThePermission) {
    setLevel(3);
    EXPECT_EQ(3, vmh_getCurrentPermission());
    // A new level counts as activity and queues a command for the logout delay.
    EXPECT_EQ(std::vector<int>{VMH_CMD_USER_ACTION}, queuedCodes());
    // 9 is not accepted as a level: the permission stays at 3 and nothing is queued.
    setLevel(9);
    EXPECT_EQ(3, vmh_getCurrentPermission());
    EXPECT_TRUE(queuedCodes().empty());

    setLevel(2);
    // The first argument must be set as well: with 0 even level 0 is refused. With 1 the level
    // decides, so 3 is too high for a user at 2.
    EXPECT_EQ(0, vmh_hasPermission(0, 0));
    EXPECT_EQ(0, vmh_hasPermission(1, 3));
    EXPECT_EQ(1, vmh_hasPermission(1, 2));
    (void)queuedCodes();
    setLevel(0);
    // At level 0 nobody is logged in, so there is no logout to put off and activity queues
    // nothing.
    vmh_userAction();
    EXPECT_TRUE(queuedCodes().empty());
}

// ---------------------------------------------------------------------------
// Logout
// ---------------------------------------------------------------------------

TEST_F(VmHelperTest, LogoutCountsDownTheLastMinuteAndDropsTheLevel) {
    writeUser(USER_LOGOUT_DELAY_VAR, 5);
    drain(); // the new delay
    setLevel(3);
    drain();
    FakeTimer* delay = timerNamed("logoutMinTmr");
    ASSERT_NE(nullptr, delay);
    // The last of the five minutes belongs to the seconds timer, so this one runs (5 - 1) * 60000
    // = 240000 ms.
    EXPECT_EQ(240000u, delay->period);
    EXPECT_TRUE(delay->active);
    // 61 lies outside the countdown from 60 to 0 and stands for no countdown running.
    EXPECT_EQ(61, readUser(USER_COUNTDOWN_VAR));

    fire(delay);
    drain();
    FakeTimer* seconds = timerNamed("logoutSecTimer");
    ASSERT_NE(nullptr, seconds);
    EXPECT_EQ(1000u, seconds->period);
    // Goes through 61 values and fires after each check, so the fire that follows 0 is the one
    // that logs out. Until then no refresh may be requested.
    for (int expected = 60; expected >= 0; --expected) {
        ASSERT_EQ(expected, readUser(USER_COUNTDOWN_VAR));
        EXPECT_EQ(0, refreshRequests());
        fire(seconds);
        drain();
    }
    EXPECT_EQ(0, readUser(USER_LEVEL_VAR));
    EXPECT_EQ(61, readUser(USER_COUNTDOWN_VAR));
    EXPECT_TRUE(seconds->deleted);
    EXPECT_EQ(1, refreshRequests());
}

TEST_F(VmHelperTest, ActivityDuringTheCountdownStartsOver) {
    writeUser(USER_LOGOUT_DELAY_VAR, 5);
    drain();
    setLevel(3);
    drain();
    fire(timerNamed("logoutMinTmr"));
    drain();
    FakeTimer* seconds = timerNamed("logoutSecTimer");
    fire(seconds);
    drain();
    // The countdown starts at 60 and has had one second.
    ASSERT_EQ(59, readUser(USER_COUNTDOWN_VAR));

    vmh_userAction();
    drain();
    EXPECT_EQ(61, readUser(USER_COUNTDOWN_VAR));
    // The fake timer can still be read after its deletion, so the test sees that the countdown
    // timer was deleted and not merely stopped.
    EXPECT_TRUE(seconds->deleted);
    EXPECT_TRUE(timerNamed("logoutMinTmr")->active);
    EXPECT_EQ(3, readUser(USER_LEVEL_VAR));
}

TEST_F(VmHelperTest, ShortDelaysAndNewDelaysReachTheHelper) {
    for (uint8_t minutes : {0, 1}) {
        SCOPED_TRACE(int(minutes));
        writeUser(USER_LOGOUT_DELAY_VAR, minutes);
        drain();
        // With 0 or 1 minute nothing remains before the final minute. The period becomes 1 instead
        // of 0, so the countdown starts almost at once.
        EXPECT_EQ(1u, timerNamed("logoutMinTmr")->period);
    }
    // Another task writes the delay: it only queues the change.
    const size_t timersBefore = fakeHelperTimerCount();
    // Its address merely serves as a sender other than null, which makes the write look like that
    // of another task.
    static int otherTask = 0;
    writeUser(USER_LOGOUT_DELAY_VAR, 10, &otherTask);
    // The write must leave the timers alone. They change in drain, where the queued command sets
    // (10 - 1) * 60000 = 540000 ms.
    EXPECT_EQ(timersBefore, fakeHelperTimerCount());
    EXPECT_EQ(std::vector<int>{VMH_CMD_LOGOUT_DELAY_CHANGED}, drain());
    EXPECT_EQ(540000u, timerNamed("logoutMinTmr")->period);
}

// ---------------------------------------------------------------------------
// The active variable list
// ---------------------------------------------------------------------------

const tDAP kAccessFunction[] = {{0, G_VALUES, F_ACCESS, 0}};
const sDataSourceInfo kAccessSource = {0, 1, 65535, kAccessFunction};

// Without a list the count is -1, so the loop does not run and the result is empty, the same as
// for a list without variables.
std::vector<uint16_t> activeIds() {
    std::vector<uint16_t> ids;
    for (int i = 0; i < vmh_getNumActiveVars(); ++i) {
        tDAP dap;
        vmh_getVarElement(i, &dap);
        ids.push_back(dap.VariableId);
    }
    return ids;
}

// The address vmh_getVarElement gives for an index at or past the end of the list.
bool isAllOnes(const tDAP& dap) {
    return dap.UnitId == 0xFFFF && dap.FunctionGroup == 0xFF && dap.FunctionNr == 0xFF &&
           dap.VariableId == 0xFFFF;
}

TEST_F(VmHelperTest, ListHoldsTheVisibleReadableVariables) {
    setLevel(2);
    (void)queuedCodes();
    // -1 means that there is no list at all.
    EXPECT_EQ(-1, vmh_getNumActiveVars());
    vmh_initVarList(&kAccessSource, 65535, 77);
    drain();
    FakeTimer* build = timerNamed("varTmr");
    ASSERT_NE(nullptr, build);
    // Building takes two steps: drain above handles the request and arms this timer, and its
    // firing queues the build command.
    fire(build);
    EXPECT_EQ(std::vector<int>{VMH_CMD_BUILD_VAR_LIST}, drain());
    // At level 2 variable 1 is missing because it needs level 5, and variable 2 because it is
    // hidden.
    EXPECT_EQ((std::vector<uint16_t>{0, 3, 4, 5}), activeIds());
    tDAP beyond;
    vmh_getVarElement(4, &beyond);
    EXPECT_TRUE(isAllOnes(beyond));

    fire(timerNamed("tmrVRefr"));
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{0, 77, 1066, 0}}), messages());

    // A reload finds the same variables, once each.
    run(VMH_CMD_RELOAD_VAR_LIST);
    EXPECT_EQ((std::vector<uint16_t>{0, 3, 4, 5}), activeIds());
}

// A list control just created gets its list of local functions built and
// announced without waiting for a timer; the refresh timer stays armed.
TEST_F(VmHelperTest, ANewControlsListIsBuiltAndAnnouncedAtOnce) {
    const sDataSourceInfo none = {0, 0, 65535, kAccessFunction};
    struct Case {
        const sDataSourceInfo* source;
        int widget;
        std::vector<uint16_t> ids;
        std::vector<std::vector<int32_t>> messages;
    };
    const Case cases[] = {
        {&kAccessSource, 77, {0, 3, 4, 5}, {{0, 77, 1066, 0}}},
        {&kAccessSource, -1, {0, 3, 4, 5}, {}}, // no control to tell
        {&none, 77, {}, {}},                    // nothing to list
    };
    setLevel(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        (void)queuedCodes();
        // Messages of the previous case may still be in the UI queue, so they are fetched before
        // the record is cleared. Otherwise they would turn up in this case.
        collectUiQueue();
        g_messages.clear();
        vmh_initVarListAtOnce(c.source, 65535, c.widget);
        drain();
        EXPECT_EQ(c.ids, activeIds());
        EXPECT_EQ(c.messages, messages());
        const FakeTimer* build = timerNamed("varTmr");
        // Either state shows that the list did not come from the build timer: it was never
        // created, or it is not running.
        EXPECT_TRUE(build == nullptr || !build->active);
        // Each case has to start without a list.
        run(VMH_CMD_REMOVE_VAR_LIST);
    }
}

TEST_F(VmHelperTest, DisplayGroupListKeepsTheGroupsOrder) {
    setLevel(2);
    (void)queuedCodes();
    vmh_initVarList(&kAccessSource, 0, 77);
    drain();
    run(VMH_CMD_BUILD_VAR_LIST);
    // The group lists 5, 1, 3; variable 1 needs level 5.
    EXPECT_EQ((std::vector<uint16_t>{5, 3}), activeIds());
}

TEST_F(VmHelperTest, ListWithoutControlKeepsPollingTheLocalFunctions) {
    vmh_initVarList(&kAccessSource, 0, -1);
    drain();
    run(VMH_CMD_BUILD_VAR_LIST);
    // From the group's 5, 1 and 3 just variable 3 is readable without a login.
    EXPECT_EQ((std::vector<uint16_t>{3}), activeIds()); // level 0
    // With -1 there is no control to send a message to, but the timer still queues a reload, so
    // the list keeps up with changes.
    fire(timerNamed("tmrVRefr"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(std::vector<int>{VMH_CMD_RELOAD_VAR_LIST}, queuedCodes());
}

TEST_F(VmHelperTest, BytesWithoutAListAreIgnored) {
    setLevel(2);
    (void)queuedCodes();
    vmh_initVarList(&kAccessSource, 65535, 77);
    drain();
    run(VMH_CMD_BUILD_VAR_LIST);
    run(VMH_CMD_REMOVE_VAR_LIST);
    EXPECT_EQ(-1, vmh_getNumActiveVars());
    // Three bytes per variable, with the id in the second: these are variables 0 and 3, hence the
    // count of 2 in the calls.
    const uint8_t bytes[] = {0, 0, 0x80, 0, 3, 0x80};
    prCallback(0, G_VALUES, F_ACCESS, 129, 0, bytes, 2);
    prCallback(0, G_VALUES, F_ACCESS, 1, 0, bytes, 2); // not property bytes
    // Enters at the front, so the reload runs before the bytes that were queued earlier. With the
    // list removed, neither may bring it back.
    addCmd(VMH_CMD_RELOAD_VAR_LIST);
    EXPECT_EQ((std::vector<int>{VMH_CMD_RELOAD_VAR_LIST, VMH_CMD_FUNCTION_BYTES}), drain());
    EXPECT_EQ(-1, vmh_getNumActiveVars());
}

TEST_F(VmHelperTest, EmptyListAllocatesNothing) {
    const sDataSourceInfo none = {0, 0, 65535, kAccessFunction};
    vmh_initVarList(&none, 65535, 77);
    drain();
    run(VMH_CMD_BUILD_VAR_LIST);
    // A source without functions leaves the count at -1 and not 0, and bytes that arrive
    // afterwards do not create a list either.
    EXPECT_EQ(-1, vmh_getNumActiveVars());
    const uint8_t bytes[] = {0, 0, 0x80};
    prCallback(0, G_VALUES, F_ACCESS, 129, 0, bytes, 1);
    drain();
    EXPECT_EQ(-1, vmh_getNumActiveVars());
}

// ---------------------------------------------------------------------------
// Hotlinks of a remote unit of the panel's device type
// ---------------------------------------------------------------------------

constexpr uint16_t OTHER_PANEL = 257;
constexpr uint8_t F_FORMATS = 1;

std::vector<std::string> hotlinkLog(const VmHookRecorder& hooks) {
    return hooks.entries("hotlink");
}

// Builds the line the recorder writes for one hotlink, so its format must match the recorder's
// exactly.
std::string hotlinkOf(uint8_t fn, uint16_t var) {
    return "hotlink 257/10/" + std::to_string(fn) + "/" + std::to_string(var) + " 1 null";
}

TEST_F(VmHelperTest, DisplayGroupHotlinksCoverTheGroupOrTheFunction) {
    VmHookRecorder hooks;
    hooks.mirrorHotlinkAnswer = 0;
    ASSERT_GE(registerHotlinkchangedCB(VmHookRecorder::hotlinkCallback), 0);
    struct Case {
        uint16_t dgID;
        std::vector<uint16_t> vars;
    };
    // Group 0 keeps its own order 5, 1, 3, group 1 covers all six variables and group 2 none.
    // Variables 1 and 2 are included although the user cannot read them, so permission does not
    // filter hotlinks.
    const Case cases[] = {{0, {5, 1, 3}}, {1, {0, 1, 2, 3, 4, 5}}, {2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dgID);
        hooks.clear();
        vmh_addDisplayGroupHotlink(OTHER_PANEL, G_VALUES, F_ACCESS, c.dgID);
        drain();
        std::vector<std::string> expected;
        for (uint16_t v : c.vars) {
            expected.push_back(hotlinkOf(F_ACCESS, v));
        }
        EXPECT_EQ(expected, hotlinkLog(hooks));
    }
}

TEST_F(VmHelperTest, RemotePropertiesInSeveralMessagesFillTheList) {
    VmHookRecorder hooks;
    hooks.mirrorHotlinkAnswer = 0;
    ASSERT_GE(registerHotlinkchangedCB(VmHookRecorder::hotlinkCallback), 0);
    const tDAP function[] = {{OTHER_PANEL, G_VALUES, F_FORMATS, 0}};
    const sDataSourceInfo remote = {0, 1, 65535, function};
    vmh_initVarList(&remote, 65535, 5);
    drain();
    run(VMH_CMD_BUILD_VAR_LIST);
    // Variables 0..13 visible at level 0, in a message of 10 and one of 4.
    std::vector<uint8_t> bytes;
    for (uint8_t id = 0; id < 14; ++id) {
        // One entry of three bytes, with the variable's id in the middle.
        bytes.insert(bytes.end(), {0, id, 0x80});
    }
    prCallback(OTHER_PANEL, G_VALUES, F_FORMATS, 129, 0, bytes.data(), 10);
    // Continues at entry 10. The data pointer moves by 10 * 3 = 30 bytes, and the two messages
    // together give the 14 variables expected below.
    prCallback(OTHER_PANEL, G_VALUES, F_FORMATS, 129, 10, bytes.data() + 30, 4);
    drain();
    ASSERT_EQ(14, vmh_getNumActiveVars());
    tDAP beyond;
    vmh_getVarElement(14, &beyond);
    EXPECT_TRUE(isAllOnes(beyond));

    hooks.clear();
    // Frame 3 begins at variable 12. The list ends at 13, so two hotlinks are requested and none
    // beyond the end.
    vmh_addFrameHotlink(3);
    drain();
    EXPECT_EQ((std::vector<std::string>{hotlinkOf(F_FORMATS, 12), hotlinkOf(F_FORMATS, 13)}),
              hotlinkLog(hooks));
}

// ---------------------------------------------------------------------------
// Queueing
// ---------------------------------------------------------------------------

TEST_F(VmHelperTest, ScreenVariablesAreFollowedAtOnce) {
    // Requests for the screen variable group are carried out in the call itself and leave the
    // queue empty. Those for other groups are queued in call order, also for unit 0.
    vmh_addHotlink(0, SCREEN_VARS, SV_FUNCTION, 3, nullptr);
    vmh_remHotlink(0, SCREEN_VARS, SV_FUNCTION, 3, nullptr);
    EXPECT_TRUE(queuedCodes().empty());
    vmh_addHotlink(0, G_VALUES, 0, 1, nullptr);
    vmh_remHotlink(257, G_VALUES, 0, 1, nullptr);
    vmh_addDisplayGroupHotlink(0, G_VALUES, F_ACCESS, 0);
    vmh_addFrameHotlink(2);
    EXPECT_EQ((std::vector<int>{VMH_CMD_ADD_HOTLINK, VMH_CMD_REM_HOTLINK, VMH_CMD_ADD_DG_HOTLINKS,
                                VMH_CMD_ADD_FRAME_HOTLINKS}),
              queuedCodes());
}

TEST_F(VmHelperTest, FullQueueCountsTheRefusal) {
    for (int i = 0; i < 501; ++i) {
        vmh_addHotlink(0, G_VALUES, 0, 1, nullptr);
    }
    // The queue holds 500 commands. The 501st is refused and counted instead of blocking the
    // caller.
    EXPECT_EQ(500u, posixOs_queue_get_num_messages(vmHelperCmds));
    EXPECT_EQ(1u, vmhQueueOverflow.load());
    // Going to the front does not help when the queue is full: a timer command is refused and
    // counted too.
    addCmd(VMH_CMD_LOGOUT_SECOND);
    EXPECT_EQ(2u, vmhQueueOverflow.load());
    (void)queuedCodes();
}

TEST_F(VmHelperTest, TimerCommandsGoToTheFront) {
    vmh_addHotlink(0, G_VALUES, 0, 1, nullptr);
    // Queued second but taken first, so a long run of hotlink requests cannot delay the countdown.
    addCmd(VMH_CMD_LOGOUT_SECOND);
    EXPECT_EQ((std::vector<int>{VMH_CMD_LOGOUT_SECOND, VMH_CMD_ADD_HOTLINK}), queuedCodes());
}

} // namespace
