// The VM lists and the VM task's loop on the lists fixture.
#include <gtest/gtest.h>

#include "VMUnitList.h"
#include "vmFunctionStatus.h"
#include "vmInterface.h"
#include "vmlist.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint8_t G_ITEMS = 30; // functions 0-9, filter variable 7, word 8
constexpr uint8_t G_OTHER = 31; // device type 5, functions 0-2, word 8
constexpr uint16_t V_FILTER = 7;
constexpr uint16_t V_WORD = 8;
constexpr uint16_t EXT_UNIT = 321;
constexpr uint16_t OWN_ID = 257;
constexpr tListId L_PLAIN = 10;     // own unit only
constexpr tListId L_EQUAL = 12;     // own unit only, active when the filter equals 5
constexpr tListId L_TWO_TYPES = 13; // groups 30 (type 4) and 31 (type 5)
// Larger than the ten functions of group 30, so a full listing fits unless a test lowers
// buffersize.
constexpr uint16_t kLarge = 32;

// Global because the callback that fills it is a plain function without captures; the fixture
// clears it for each test.
std::vector<std::string> g_hotlinks;

// Turns a change into one comparable line, for example "+321/31/0/8" for an added link. A sender
// other than vmlist_loop appends a suffix, so comparing whole strings also checks who reported the
// change. The int casts keep byte-sized numbers from being printed as characters.
void logHotlink(const tDAP* dap, uint8_t added, void* sender) {
    std::ostringstream out;
    out << (added ? "+" : "-") << dap->UnitId << "/" << int(dap->FunctionGroup) << "/"
        << int(dap->FunctionNr) << "/" << dap->VariableId
        << (sender == reinterpret_cast<void*>(&vmlist_loop) ? "" : " (other sender)");
    g_hotlinks.push_back(out.str());
}

// Fills ids and returns how many it wrote. With room for fewer than two it writes nothing and
// returns 0, so it never reports a partial list.
int listExternal(uint16_t* ids, int, int capacity) {
    if (capacity < 2) {
        return 0;
    }
    ids[0] = OWN_ID; // the panel itself is never taken
    ids[1] = EXT_UNIT;
    return 2;
}

// Each test starts from reset managers, ten present functions in group 30 and an empty hotlink
// log.
class VmListTest : public ::testing::Test {
  protected:
    VmListTest() {
        vm_testReset();
        vmlist_testReset();
        // Function status outlives the reset of the variable manager.
        for (uint8_t func = 0; func < 10; ++func) {
            EXPECT_EQ(0, setFunctionInfo(G_ITEMS, func, 1));
        }
        EXPECT_EQ(0, vmlist_init(nullptr));
        g_hotlinks.clear();
        // Size the vector before taking its data pointer: buffer only borrows that storage, and a
        // later reallocation would leave it dangling.
        entries.resize(kLarge);
        buffer = {entries.data(), kLarge};
    }
    ~VmListTest() override {
        vmlist_testReset();
        vm_testReset();
    }

    // "unit/group/function" of the first count entries.
    std::string listed(eListType type, tListId list = L_PLAIN) {
        // Starts at 0 so that a failed call that leaves it untouched yields an empty string
        // besides the failed expectation.
        uint16_t count = 0;
        EXPECT_EQ(0, vmlist_getList(&buffer, list, type, &count));
        std::ostringstream out;
        for (uint16_t i = 0; i < count; ++i) {
            out << (i ? " " : "") << entries[i].unitId << "/" << int(entries[i].fgId) << "/"
                << int(entries[i].funId);
        }
        return out.str();
    }
    unsigned long queued() { return posixOs_queue_get_num_messages(vmlist_testQueue()); }

    std::vector<tVMListEntry> entries;
    tListBuffer buffer{};
};

TEST_F(VmListTest, SmallBufferKeepsTheFirstFunctions) {
    // Only the stated capacity shrinks, not the vector. Of ten valid functions the first two are
    // listed, and the call still returns 0.
    buffer.buffersize = 2;
    EXPECT_EQ("0/30/0 0/30/1", listed(ListType_Valid));
    EXPECT_EQ(-1, vmlist_getList(&buffer, 99, ListType_Valid, nullptr));
    EXPECT_EQ(-1, vmlist_getList(nullptr, L_PLAIN, ListType_Valid, nullptr));
}

TEST_F(VmListTest, PriorityFunctionComesFirst) {
    ASSERT_EQ(0, vmlist_setPriorityFunction(L_PLAIN, 0, G_ITEMS, 7));
    // Function 7 moves to the front and is not repeated at its usual place; the others keep their
    // ascending order.
    EXPECT_EQ("0/30/7 0/30/0 0/30/1 0/30/2 0/30/3 0/30/4 0/30/5 0/30/6 0/30/8 0/30/9",
              listed(ListType_Valid));
    EXPECT_EQ(-1, vmlist_setPriorityFunction(99, 0, G_ITEMS, 7));
}

TEST_F(VmListTest, TypesFollowTheFunctionStatusAndFilter) {
    // Status 0 makes a function inactive, so the ten functions split into eight active and two
    // inactive ones.
    ASSERT_EQ(0, setFunctionInfo(G_ITEMS, 3, 0));
    ASSERT_EQ(0, setFunctionInfo(G_ITEMS, 8, 0));
    EXPECT_EQ("0/30/0 0/30/1 0/30/2 0/30/4 0/30/5 0/30/6 0/30/7 0/30/9", listed(ListType_Active));
    EXPECT_EQ("0/30/3 0/30/8", listed(ListType_Inactive));

    const uint8_t five = 5;
    // Both functions get the matching filter value 5, so only their status can tell them apart in
    // the filtered list.
    for (uint8_t func : {2, 3}) {
        ASSERT_EQ(0, setVMValueSized(0, G_ITEMS, func, V_FILTER, &five, 1, nullptr));
    }
    EXPECT_EQ("0/30/2", listed(ListType_Filtered, L_EQUAL)); // function 3 is absent
    EXPECT_EQ("", listed(ListType_Filtered, L_PLAIN));       // no filter list
}

TEST_F(VmListTest, OwnIdListsThePanelsFunctions) {
    // From here on the panel's entries carry 257 instead of unit id 0.
    setMyUnitId(OWN_ID);
    buffer.buffersize = 1;
    EXPECT_EQ("257/30/0", listed(ListType_Valid));
}

TEST_F(VmListTest, LinksByDeviceType) {
    // 0 means contained, 1 not contained and 255 an unknown list. L_TWO_TYPES has both groups, yet
    // unit 321 matches only group 31, because the group has to fit the unit's device type.
    EXPECT_EQ(0, vmlist_containsFGId(L_TWO_TYPES, EXT_UNIT, G_OTHER));
    EXPECT_EQ(1, vmlist_containsFGId(L_TWO_TYPES, EXT_UNIT, G_ITEMS));
    EXPECT_EQ(1, vmlist_containsFGId(L_PLAIN, EXT_UNIT, G_OTHER));
    EXPECT_EQ(255, vmlist_containsFGId(99, 0, G_ITEMS));
    const tDAP dap = {0, G_ITEMS, 1, V_WORD};
    EXPECT_EQ(0, vmlist_containsDap(L_TWO_TYPES, &dap));
    // A null DAP counts as not contained, not as an error.
    EXPECT_EQ(1, vmlist_containsDap(L_TWO_TYPES, nullptr));
}

TEST_F(VmListTest, AllocatedBufferHasTheCapacityAndIsFreedOnce) {
    tListBuffer* allocated = nullptr;
    ASSERT_EQ(0, vmlist_alloc(L_TWO_TYPES, &allocated));
    ASSERT_NE(nullptr, allocated);
    EXPECT_EQ(16, allocated->buffersize);
    // Index 15 is the last of the 16 entries; an entry not yet filled has unit id 0xFFFF.
    EXPECT_EQ(0xFFFF, allocated->entries[15].unitId);
    // The refused call must leave the pointer alone, because the next line frees the first buffer
    // through it.
    EXPECT_EQ(-3, vmlist_alloc(99, &allocated));
    EXPECT_EQ(0, vmlist_free(allocated));
    EXPECT_EQ(-1, vmlist_free(nullptr));
    tListBuffer empty = {nullptr, 0};
    // A buffer without entries gets its own code, -2, distinct from -1 for a null pointer.
    EXPECT_EQ(-2, vmlist_free(&empty));
}

TEST_F(VmListTest, LoopServesOneUnitChangePerCall) {
    // Three identical changes stay three messages, as the queue does not merge duplicates. Each
    // loop call then takes one, so the count goes from 3 to 2 to 1.
    for (uint16_t unit : {EXT_UNIT, EXT_UNIT, EXT_UNIT}) {
        cb_unitUpdate(unit, 1, nullptr);
    }
    ASSERT_EQ(3u, queued());
    EXPECT_EQ(0, vmlist_loop(nullptr));
    EXPECT_EQ(2u, queued());
    EXPECT_EQ(0, vmlist_loop(nullptr));
    EXPECT_EQ(1u, queued());
}

TEST_F(VmListTest, UnitsComingAndGoingMoveTheUserHotlinks) {
    ASSERT_GE(registerHotlinkchangedCB(logHotlink), 0);
    // This pair is added twice, here and two lines below, but the unit's arrival later logs three
    // links, not six. The L_PLAIN hotlink adds none for unit 321, since that list covers the own
    // unit only.
    ASSERT_EQ(0, vmlist_addUserHotlink(L_TWO_TYPES, V_WORD)); // no unit on line yet
    ASSERT_EQ(0, vmlist_addUserHotlink(L_PLAIN, V_WORD));
    ASSERT_EQ(0, vmlist_addUserHotlink(L_TWO_TYPES, V_WORD));
    EXPECT_EQ(-1, vmlist_addUserHotlink(99, V_WORD));
    ASSERT_EQ(0, registerUnitListCallback(listExternal));

    // The panel itself, under either id, changes nothing.
    setMyUnitId(OWN_ID);
    connectVMUnit(0, nullptr);
    connectVMUnit(OWN_ID, nullptr);
    // Drains whatever the two calls queued, so the single loop call after the next connect serves
    // that unit's message.
    while (queued() > 0) {
        vmlist_loop(nullptr);
    }
    EXPECT_TRUE(g_hotlinks.empty());

    connectVMUnit(EXT_UNIT, nullptr);
    vmlist_loop(nullptr);
    EXPECT_EQ((std::vector<std::string>{"+321/31/0/8", "+321/31/1/8", "+321/31/2/8"}), g_hotlinks);

    // Cleared so that the comparison below sees only the removals, which mirror the additions in
    // the same function order.
    g_hotlinks.clear();
    deleteVMUnit(EXT_UNIT, nullptr);
    vmlist_loop(nullptr);
    EXPECT_EQ((std::vector<std::string>{"-321/31/0/8", "-321/31/1/8", "-321/31/2/8"}), g_hotlinks);
}

TEST_F(VmListTest, AddingAUserHotlinkReachesTheUnitsOnLine) {
    setMyUnitId(OWN_ID);
    ASSERT_GE(registerHotlinkchangedCB(logHotlink), 0);
    ASSERT_EQ(0, registerUnitListCallback(listExternal));
    // The callback already names unit 321, so its three links, functions 0 to 2 of group 31, are
    // reported during this call without a loop run. The panel's own id in the same list adds none.
    ASSERT_EQ(0, vmlist_addUserHotlink(L_TWO_TYPES, V_WORD));
    EXPECT_EQ(3u, g_hotlinks.size());
    ASSERT_EQ(0, vmlist_removeUserHotlink(L_TWO_TYPES, V_WORD));
    // Cleared after the removal, so whatever that call itself logged does not count; only the
    // later departure of the unit is checked.
    g_hotlinks.clear();
    deleteVMUnit(EXT_UNIT, nullptr);
    vmlist_loop(nullptr);
    EXPECT_TRUE(g_hotlinks.empty()); // forgotten ids are not removed later
}

} // namespace
