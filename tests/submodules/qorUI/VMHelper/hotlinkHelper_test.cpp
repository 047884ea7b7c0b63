// The hotlink manager over the UI fixture: shared registrations and their
// hotlinks, re-resolution when screen variables and lists change, callbacks,
// screen-variable buttons, window release and the fatal out-of-memory stop.

#include "GUITestPort.h"
#include "HotlinkFakes.h"
#include "hotlinkHelper.h"
#include "listTask.h"
#include "listhelper.h"
#include "qorUIMain.h"
#include "vmActionHelper.h"
#include "vmProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kIndexSv = 4; // VMT_INT, limits -1..255
constexpr uint16_t kFullSv = 18; // VMT_DWORD
constexpr uint16_t kListModeVar = 501;
const tDAP kTargets[] = {{0, 10, 0, 5}, {0, 10, 0, 6}, {0, 10, 0, 7}};
// What a source resolves to when its index has no target. The variable id 5 is that of the first
// target, not of the one selected last.
const tDAP kNoTarget{65535, 255, 255, 5};

// Holds copies and flags instead of the pointers received, because deliver passes addresses of its
// own locals, which are gone when a test looks at the call.
struct CbCall {
    uint8_t command;
    bool hasDap;
    tDAP dap;
    bool hasInfo;
    uint8_t active;
    GUI_HWIN handle;
    void* args;
};
std::vector<CbCall> g_calls;

void recordCb(uint8_t command, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void*, void* args,
              const sDataSourceInfo*) {
    g_calls.push_back(CbCall{command, dap != nullptr, dap != nullptr ? *dap : tDAP{},
                             info != nullptr, info != nullptr ? info->Active : uint8_t{0}, handle,
                             args});
}

// List entries of the fake list: position p is (257, 10, p + 1 + g_listShift).
int g_listShift = 0;
int shiftedList(uint8_t, uint16_t position, uint8_t, uint16_t varID, tDAP* dap) {
    *dap = tDAP{257, 10, static_cast<uint8_t>(position + 1 + g_listShift), varID};
    return 0;
}

// Fails every request, to drive the manager into its out-of-memory stop.
void* noMemory(size_t, size_t) { return nullptr; }

class HotlinkManager : public UiVmTest {
  protected:
    void SetUp() override {
        UiVmTest::SetUp();
        // These globals outlive a test, so calls and list shift from the previous one have to be
        // dropped.
        g_calls.clear();
        g_listShift = 0;
        ASSERT_EQ(0, GUITestPort_Start32(480, 272));
    }
    void TearDown() override {
        // Only a test that needs queued updates creates the queue. It is deleted and nulled here
        // so that the next test starts without one.
        if (vmQueue != nullptr) {
            posixOs_queue_delete(vmQueue);
            vmQueue = nullptr;
        }
        UiVmTest::TearDown();
    }
    // Plays the part of an arriving update: it reads the variable's current info and hands both to
    // the manager, which finds the callbacks registered for that address.
    static void deliver(const tDAP& dap, uint8_t command = 0) {
        tDAP copy = dap;
        DataInfo info{};
        ASSERT_EQ(0, getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                               AllProperties, &info));
        vmh_managedCallback(command, &copy, &info);
    }
    static int held(const tDAP& dap) {
        return hotlinks().on(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    }
    static tDAP resolved(const sDataSourceInfo* ds) {
        tDAP dap{};
        EXPECT_EQ(0, vmh_getResolvedDS(ds, &dap));
        return dap;
    }
};

TEST_F(HotlinkManager, ControlsShareOneRecordAndHotlink) {
    const sDataSourceInfo ds{0, 1, 65535, &kTargets[0]};
    void* first = vmh_registerManagedCallback(&ds, recordCb, nullptr, 11, nullptr);
    void* second = vmh_registerManagedCallback(&ds, recordCb, nullptr, 12, nullptr);
    EXPECT_NE(first, second);
    // Registering the same callback for the same window again returns the existing entry, so the
    // delivery below makes two calls, not three. The repeat still counts as a user: three
    // registrations need the three releases that follow before the hotlink goes.
    EXPECT_EQ(first, vmh_registerManagedCallback(&ds, recordCb, nullptr, 11, nullptr));
    EXPECT_EQ(1, held(kTargets[0]));
    deliver(kTargets[0]);
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ(11, g_calls[0].handle);
    EXPECT_EQ(12, g_calls[1].handle);
    vmh_unregisterManagedCallback(first);
    vmh_unregisterManagedDS(&ds);
    EXPECT_EQ(1, held(kTargets[0]));
    // The output pointer may be null when only the state of the source is asked for.
    EXPECT_EQ(0, vmh_getResolvedDS(&ds, nullptr));
    vmh_unregisterManagedCallback(second);
    EXPECT_EQ(0, held(kTargets[0]));
    EXPECT_EQ(-1, vmh_getResolvedDS(&ds, nullptr));
    // The three registrations led to a single hotlink being added.
    EXPECT_EQ(1, hotlinks().added);
}

TEST_F(HotlinkManager, SecondUserGetsOneQueuedUpdateOnceTheValueArrived) {
    vmQueue = posixOs_queue_create(10, sizeof(updateCommand), 0);
    const sDataSourceInfo ds{0, 1, 65535, &kTargets[1]};
    // Empties the queue without waiting, so a second call sees only what was queued since the
    // first.
    auto queued = [] {
        std::vector<updateCommand> items;
        updateCommand item{};
        while (posixOs_queue_receive(vmQueue, &item, 0, 0) == 1) {
            items.push_back(item);
        }
        return items;
    };
    // No value has arrived yet, so the second user will be served by the first delivery and
    // nothing needs queuing.
    vmh_registerManagedDS(&ds);
    vmh_registerManagedDS(&ds); // the first value is still awaited
    EXPECT_TRUE(queued().empty());
    deliver(kTargets[1]);
    // With the value already there, no further delivery is certain to come for a late user, so an
    // update is queued. Two late users still share one.
    vmh_registerManagedDS(&ds);
    vmh_registerManagedDS(&ds);
    const std::vector<updateCommand> items = queued();
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(0, items[0].commandType);
    EXPECT_EQ(0, tDAPcmp(&kTargets[1], &items[0].arguments.dap));
}

TEST_F(HotlinkManager, DapArrayFollowsItsScreenVariable) {
    const sDataSourceInfo ds{0, 3, kIndexSv, kTargets};
    int tag = 0;
    ASSERT_NE(nullptr, vmh_registerManagedCallback(&ds, recordCb, nullptr, 11, &tag));
    EXPECT_EQ(1, held(kTargets[0]));
    int16_t highest = 0;
    // Registration narrows the upper limit from 255 to 2, the last index of the three targets.
    ASSERT_EQ(0, getVMInfo(0, 'P', 5, kIndexSv, Max, &highest));
    EXPECT_EQ(2, highest); // the screen variable's range is the array's

    // Moving the index from 0 to 2 swaps the hotlink: the one on variable 5 is removed and one on
    // variable 7 is added, while the callback and its argument stay registered.
    setSvAndDispatch(kIndexSv, 2);
    EXPECT_EQ(0, held(kTargets[0]));
    EXPECT_EQ(1, held(kTargets[2]));
    EXPECT_EQ(2, hotlinks().added);
    EXPECT_EQ(1, hotlinks().removed);
    g_calls.clear();
    deliver(kTargets[2]);
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ(0, tDAPcmp(&kTargets[2], &g_calls[0].dap));
    EXPECT_EQ(&tag, g_calls[0].args);

    g_calls.clear();
    // Index 5 lies past the last target. The control gets one call with neither DAP nor info, so
    // it can stop showing the old value, and the single hotlink moves to the placeholder.
    setSvAndDispatch(kIndexSv, 5);
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ(0, g_calls[0].command);
    EXPECT_FALSE(g_calls[0].hasDap);
    EXPECT_FALSE(g_calls[0].hasInfo);
    const tDAP placeholder = resolved(&ds);
    EXPECT_EQ(0, tDAPcmp(&kNoTarget, &placeholder));
    EXPECT_EQ(1, held(kNoTarget));
    EXPECT_EQ(1, hotlinks().total());
}

TEST_F(HotlinkManager, ListSourceLosesSelectionWhenListShowsNothing) {
    const sListData list{65535, 1, {.varID = 3}};
    const sDataSourceInfo ds{1, 1, kFullSv, &list};
    // The value packs the selected element: 0x0101 is unit 257, 0x0A is group 10 and 0x02 is
    // function 2. The variable id 3 comes from the list data.
    setFullSvAndDispatch(kFullSv, 0x01010A02);
    ASSERT_NE(nullptr, vmh_registerManagedCallback(&ds, recordCb, nullptr, 11, nullptr));
    const tDAP before = resolved(&ds);
    const tDAP selected{257, 10, 2, 3};
    EXPECT_EQ(0, tDAPcmp(&selected, &before));

    // With this mode the list shows nothing, so writing the same selection again cannot find it:
    // the screen variable becomes all ones and the source falls back to the placeholder, keeping
    // variable id 3.
    writeByte(89, 2, kListModeVar, 1);
    setFullSvAndDispatch(kFullSv, 0x01010A02);
    EXPECT_EQ(0xFFFFFFFFu, vmh_getFullSvValue(kFullSv));
    const tDAP after = resolved(&ds);
    const tDAP none{65535, 255, 255, 3};
    EXPECT_EQ(0, tDAPcmp(&none, &after));
    ASSERT_FALSE(g_calls.empty());
    EXPECT_FALSE(g_calls.back().hasDap);
}

TEST_F(HotlinkManager, IncrementAndDecrementFollowTheLimits) {
    const WM_HWIN increment = WM_CreateWindow(0, 0, 10, 10, WM_CF_SHOW, nullptr, 0);
    const WM_HWIN decrement = WM_CreateWindow(20, 0, 10, 10, WM_CF_SHOW, nullptr, 0);
    // Action 2 marks the increment button and action 1 the decrement button.
    registerWidgetForSv(kIndexSv, increment, 2);
    registerWidgetForSv(kIndexSv, decrement, 1);
    const struct {
        int16_t value;
        bool incrementEnabled;
        bool decrementEnabled;
    } cases[] = {{255, false, true}, {10, true, true}, {0, true, false}};
    // At 255 only the increment is off. The decrement is already off at 0, although the variable's
    // lower limit is -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setSvAndDispatch(kIndexSv, c.value);
        EXPECT_EQ(c.incrementEnabled, WM_IsEnabled(increment) != 0);
        EXPECT_EQ(c.decrementEnabled, WM_IsEnabled(decrement) != 0);
    }
}

TEST_F(HotlinkManager, FlagModeEnablesOnlyItsOwnStatus) {
    // The low bits give the direction as in the test before, the high bits the flag: 0x22 is 0x20
    // + 2. Unlike a plain button, a flagged one stays disabled between the limits.
    const struct {
        uint8_t action;
        int status;
        bool enabled;
    } cases[] = {
        {0x22, 1, true},  // increment with bit 5 at the minimum-free status
        {0x22, 3, false}, // between the limits
        {0x41, 2, true},  // decrement with bit 6
        {0x42, 1, false}, // increment without bit 5
        {0x21, 2, false}, // decrement without bit 6
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const WM_HWIN button = WM_CreateWindow(0, 0, 10, 10, WM_CF_SHOW, nullptr, 0);
        registerWidgetForSv(kIndexSv, button, c.action);
        setSvWidgetStatus(kIndexSv, c.status);
        EXPECT_EQ(c.enabled, WM_IsEnabled(button) != 0);
        // Unregistered before the window is deleted, so no later status change reaches a dead
        // handle.
        removeWidgetForSv(kIndexSv, button);
        WM_DeleteWindow(button);
    }
}

TEST_F(HotlinkManager, FifteenListSourcesFollowTheirVariableIdScreenVariable) {
    const uint16_t ids[] = {11, 12};
    const sListData list{kIndexSv, 1, {.varArray = ids}};
    // The sixteen sources have equal contents but different addresses. A source is known by its
    // address, so each has its own record and hotlink, and 16 are held on the same target.
    std::vector<sDataSourceInfo> sources(16, sDataSourceInfo{1, 2, kFullSv, &list});
    setFullSvAndDispatch(kFullSv, 0x01010A02);
    for (const sDataSourceInfo& ds : sources) {
        vmh_registerManagedDS(&ds);
    }
    EXPECT_EQ(16, held({257, 10, 2, 11}));
    // Index 1 selects id 12 from the array. Fifteen sources follow a variable-id screen variable;
    // the sixteenth keeps id 11.
    setSvAndDispatch(kIndexSv, 1);
    EXPECT_EQ(15, held({257, 10, 2, 12}));
    EXPECT_EQ(1, held({257, 10, 2, 11}));
    EXPECT_EQ(11, resolved(&sources[15]).VariableId);
}

TEST_F(HotlinkManager, ReleasingAWindowKeepsItsSources) {
    const sDataSourceInfo ds{0, 1, 65535, &kTargets[0]};
    const WM_HWIN bare = WM_CreateWindow(0, 0, 10, 10, WM_CF_SHOW, nullptr, 0);
    const WM_HWIN withData = WM_CreateWindow(0, 0, 10, 10, WM_CF_SHOW, nullptr, 8);
    // A pattern without zero bytes, so that the clearing of the user data can be seen.
    const uint8_t pattern[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_EQ(8, WM_SetUserData(withData, pattern, sizeof(pattern)));
    vmh_registerManagedCallback(&ds, recordCb, nullptr, bare, nullptr);
    vmh_registerManagedCallback(&ds, recordCb, nullptr, withData, nullptr);
    // Releasing a window drops its callbacks but not its use of the source, so the hotlink stays
    // until the source is unregistered once for each registration.
    vmh_unregisterAllWidgetCallbacks(bare);
    vmh_unregisterAllWidgetCallbacks(withData);
    deliver(kTargets[0]);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(1, held(kTargets[0]));
    // Filled with ones so that zeros can only come from the window. Its first pointer-sized bytes
    // must be cleared.
    uint8_t data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(8, WM_GetUserData(withData, data, sizeof(data)));
    for (size_t i = 0; i < sizeof(void*); i++) {
        EXPECT_EQ(0, data[i]);
    }
    vmh_unregisterManagedDS(&ds);
    EXPECT_EQ(1, held(kTargets[0]));
    vmh_unregisterManagedDS(&ds);
    EXPECT_EQ(0, held(kTargets[0]));
}

TEST_F(HotlinkManager, RegistrationWithoutCallbackCallsNothing) {
    const sDataSourceInfo ds{0, 1, 65535, &kTargets[0]};
    // Code -2 registers the source and -5 releases it, both answered with 1; -3 is not a hotlink
    // code and gets 0.
    EXPECT_EQ(1, isHotlinkMgmtCallEx(-2, &ds, 11, nullptr, nullptr));
    EXPECT_EQ(0, vmh_getResolvedDS(&ds, nullptr));
    // Both commands are delivered to a record without a callback, which must be passed over.
    deliver(kTargets[0]);
    deliver(kTargets[0], 1);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(0, isHotlinkMgmtCallEx(-3, &ds, 11, nullptr, nullptr));
    EXPECT_EQ(1, isHotlinkMgmtCallEx(-5, &ds, 11, nullptr, nullptr));
    EXPECT_EQ(-1, vmh_getResolvedDS(&ds, nullptr));
    EXPECT_EQ(0, hotlinks().total());
}

TEST_F(HotlinkManager, ResolvedStateOfSources) {
    const sDataSourceInfo unregistered{0, 1, 65535, &kTargets[0]};
    const sDataSourceInfo unresolved{0, 3, kIndexSv, kTargets};
    const sDataSourceInfo single{0, 1, 65535, &kTargets[1]};
    // Set before registering, so the source never has a target and answers 1. A source that had
    // one and lost it answers 0 with the placeholder instead.
    setSvAndDispatch(kIndexSv, 5);
    vmh_registerManagedDS(&unresolved);
    vmh_registerManagedDS(&single);
    tDAP dap{};
    EXPECT_EQ(-1, vmh_getResolvedDS(&unregistered, &dap));
    EXPECT_EQ(1, vmh_getResolvedDS(&unresolved, &dap));
    EXPECT_EQ(0, vmh_getResolvedDS(&single, &dap));
    EXPECT_EQ(0, tDAPcmp(&kTargets[1], &dap));
}

TEST_F(HotlinkManager, ListChangeReResolvesEverySource) {
    listhelper_setElementQueryForTest(shiftedList);
    const sListData list{65535, 1, {.varID = 3}};
    const sDataSourceInfo first{0x81, 1, kIndexSv, &list};
    const sDataSourceInfo second{0x81, 1, 5, &list};
    // The two screen variables choose list positions 0 and 1, which the fake list turns into
    // functions 1 and 2.
    setSvAndDispatch(kIndexSv, 0);
    setSvAndDispatch(5, 1);
    vmh_registerManagedDS(&first);
    vmh_registerManagedDS(&second);
    EXPECT_EQ(1, resolved(&first).FunctionNr);
    EXPECT_EQ(2, resolved(&second).FunctionNr);
    // The positions stay the same while their entries move by 4, so no screen variable reports a
    // change; the explicit update has to resolve both sources again, to functions 5 and 6.
    g_listShift = 4;
    vmh_updateHotlinks();
    EXPECT_EQ(5, resolved(&first).FunctionNr);
    EXPECT_EQ(6, resolved(&second).FunctionNr);
    // The old hotlinks were replaced, not added to.
    EXPECT_EQ(2, hotlinks().total());
}

TEST_F(HotlinkManager, ClearSelectionReportsTheDapInactive) {
    const sDataSourceInfo ds{0, 3, kIndexSv, kTargets};
    setSvAndDispatch(kIndexSv, 1);
    vmh_registerManagedCallback(&ds, recordCb, nullptr, 11, nullptr);
    // The refresh makes the first recorded call and the clearing the second. Both carry the
    // selected DAP, but only the clearing overrides the active flag with 0.
    vmh_refreshSelection(kIndexSv);
    vmh_clearSelection(kIndexSv);
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ(0, tDAPcmp(&kTargets[1], &g_calls[1].dap));
    DataInfo info{};
    ASSERT_EQ(0, getVMInfo(0, 10, 0, 6, AllProperties, &info));
    EXPECT_EQ(info.Active, g_calls[0].active); // refresh: as the variable is
    EXPECT_EQ(0, g_calls[1].active);
}

TEST_F(HotlinkManager, OutOfMemoryStopsNamingTheRecord) {
    const sDataSourceInfo ds{0, 1, 65535, &kTargets[0]};
    // The statement runs in a child process, so the failing allocator and the stop do not reach
    // the other tests. The expected text is matched against the child's error output.
    EXPECT_DEATH(
        {
            vmh_setRecordAllocatorForTest(noMemory);
            vmh_registerManagedDS(&ds);
        },
        "current != NULL");
}

} // namespace
