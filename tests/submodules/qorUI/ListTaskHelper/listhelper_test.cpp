// Data sources over the UI fixture: DAP arrays and VM lists selected by
// screen variables, list expansion and its bounded walk.

#include "HotlinkFakes.h"
#include "listTask.h"
#include "listhelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kIndexSv = 4; // VMT_INT
constexpr uint16_t kFullSv = 18; // VMT_DWORD
constexpr uint16_t kListModeVar = 501;
// The three targets differ only in their last member, so a tDAPcmp match tells which index was
// picked.
const tDAP kTargets[] = {{0, 10, 0, 5}, {0, 10, 0, 6}, {0, 10, 0, 7}};

// The list-element query of the tests: position p is (257, 10, p + 1);
// answer overrides everything when set.
struct ListQuery {
    std::vector<std::string> calls; // "position/type/var"
    int answer = 0;
};
ListQuery g_query;

// Position 0 yields (257, 10, 1, varID). The third member is cast to uint8_t, so position 255
// would wrap to 0.
int fakeListElement(uint8_t, uint16_t position, uint8_t entryType, uint16_t varID, tDAP* dap) {
    g_query.calls.push_back(std::to_string(position) + "/" + std::to_string(entryType) + "/" +
                            std::to_string(varID));
    // The call is already recorded here, so queries that answer with an override still count in
    // calls.
    if (g_query.answer != 0) {
        return g_query.answer;
    }
    *dap = tDAP{257, 10, static_cast<uint8_t>(position + 1), varID};
    return 0;
}

class DataSources : public UiVmTest {
  protected:
    // g_query is shared by the whole file; without this reset, calls and an answer set by one test
    // would leak into the next.
    void SetUp() override {
        UiVmTest::SetUp();
        g_query = ListQuery{};
    }
    static void setListMode(uint8_t mode) { writeByte(89, 2, kListModeVar, mode); }
    static void useFakeList() { listhelper_setElementQueryForTest(fakeListElement); }
};

TEST_F(DataSources, DapArrayFollowsItsScreenVariable) {
    // An element of -1 means the target is not compared, because the lookup is expected to fail
    // with 1. With three elements, value 2 selects kTargets[2] and value 5 fails, while svID 65535
    // falls to kTargets[0].
    const struct {
        const char* name;
        uint8_t numElements;
        uint16_t svID;
        int16_t svValue;
        int result;
        int element;
    } cases[] = {
        {"one element ignores the index", 1, kIndexSv, 2, 0, 0},
        {"index 2", 3, kIndexSv, 2, 0, 2},
        {"index beyond the array", 3, kIndexSv, 5, 1, -1},
        {"failed read (-1)", 3, 17, 0, 1, -1},
        {"no screen variable", 3, 65535, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSvAndDispatch(kIndexSv, c.svValue);
        const sDataSourceInfo ds{0, c.numElements, c.svID, kTargets};
        tDAP dap{};
        EXPECT_EQ(c.result, getDAPFromSource(&ds, &dap));
        if (c.element >= 0) {
            EXPECT_EQ(0, tDAPcmp(&kTargets[c.element], &dap));
        }
    }
}

TEST_F(DataSources, ListSourceTakesFullSelectionOrIndex) {
    useFakeList();
    const sListData list{65535, 1, {.varID = 3}};
    const struct {
        const char* name;
        uint8_t kind;
        uint16_t svID;
        uint32_t full;
        uint8_t mode;
        int result;
        tDAP dap;
        // Empty where the outcome must be reached without asking for a list element. The full
        // value 0x01010A02 splits into 0x0101 = 257, 0x0A = 10 and 2; the list's varID 3 completes
        // the DAP.
        std::vector<std::string> queries;
    } cases[] = {
        {"full selection, all shown", 1, kFullSv, 0x01010A02, 0, 0, {257, 10, 2, 3}, {}},
        {"no selection, all shown", 1, kFullSv, 0xFFFFFFFF, 0, 1, {}, {}},
        {"no selection, fixed entry", 1, kFullSv, 0xFFFFFFFF, 2, 0, {257, 10, 1, 3}, {"0/4/3"}},
        {"selection ignored, fixed entry",
         1,
         kFullSv,
         0x01010A02,
         2,
         0,
         {257, 10, 1, 3},
         {"0/4/3"}},
        {"accessible entries by index", 0x81, kIndexSv, 0, 2, 0, {257, 10, 2, 3}, {"1/2/3"}},
    };
    // Set once for all rows, but only the last row reads it: index 1 becomes position 1 in its
    // query "1/2/3", whose answer has 2 as third member.
    setSvAndDispatch(kIndexSv, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_query.calls.clear();
        setFullSvAndDispatch(kFullSv, c.full);
        setListMode(c.mode);
        const sDataSourceInfo ds{c.kind, 1, c.svID, &list};
        tDAP dap{};
        EXPECT_EQ(c.result, getDAPFromSource(&ds, &dap));
        if (c.result == 0) {
            EXPECT_EQ(0, tDAPcmp(&c.dap, &dap));
        }
        EXPECT_EQ(c.queries, g_query.calls);
    }
}

// An index past the end falls back to the first ID here, unlike a DAP array, where it fails: value
// 1 gives 12 and value 5 gives 11. The count passed must match the union member in use: varArray
// for three IDs, varID for one.
TEST_F(DataSources, VariableIdFollowsTheListsScreenVariable) {
    const uint16_t ids[] = {11, 12, 13};
    const sListData list{kIndexSv, 1, {.varArray = ids}};
    setSvAndDispatch(kIndexSv, 1);
    EXPECT_EQ(12, getVarID(3, &list));
    setSvAndDispatch(kIndexSv, 5);
    EXPECT_EQ(11, getVarID(3, &list));
    const sListData single{kIndexSv, 1, {.varID = 9}};
    EXPECT_EQ(9, getVarID(1, &single));
}

TEST_F(DataSources, ExpansionCopiesArraysAndWalksLists) {
    const sDataSourceInfo array{0, 3, kIndexSv, kTargets};
    tDAP* daps = nullptr;
    int count = 0;
    ASSERT_EQ(0, getAllDAPsFromList(&array, &daps, &count));
    ASSERT_EQ(3, count);
    EXPECT_EQ(0, tDAPcmp(&kTargets[2], &daps[2]));
    // The expansion hands over an allocated array that the caller frees, here before daps is
    // reused below.
    std::free(daps);

    const sListData list{65535, 1, {.varID = 3}};
    const sDataSourceInfo unknownList{1, 1, 65535, nullptr};
    EXPECT_EQ(-1, getNumElementsInSource(&unknownList, 0));
    // No list with ID 99 is found, so the length is -1 and the expansion reports 1.
    const sListData missing{65535, 99, {.varID = 3}};
    const sDataSourceInfo missingList{1, 1, 65535, &missing};
    EXPECT_EQ(-1, getNumElementsInSource(&missingList, 0));
    EXPECT_EQ(1, getAllDAPsFromList(&missingList, &daps, &count));

    startLists();
    const sDataSourceInfo ds{0x81, 1, 65535, &list};
    const int length = getNumElementsInSource(&ds, 0);
    // Also guards the read of daps[0] below, which needs at least one entry.
    ASSERT_GT(length, 0);
    useFakeList();
    ASSERT_EQ(0, getAllDAPsFromList(&ds, &daps, &count));
    EXPECT_EQ(length, count);
    // The fake stores position + 1 in this member, so 1 shows that the walk began at position 0.
    EXPECT_EQ(1, daps[0].FunctionNr);
    std::free(daps);
}

TEST_F(DataSources, ListWalkEndsAfterTheLastPosition) {
    startLists();
    useFakeList();
    // Every query is answered with a skip, so no entry is ever accepted and only the walk's own
    // bound can end it.
    g_query.answer = LIST_ELEMENT_SKIP;
    const sListData list{65535, 1, {.varID = 3}};
    const sDataSourceInfo ds{0x81, 1, 65535, &list};
    tDAP* daps = nullptr;
    // Starts at -1 so that the expected 0 must have been written by the call.
    int count = -1;
    ASSERT_EQ(0, getAllDAPsFromList(&ds, &daps, &count));
    EXPECT_EQ(0, count);
    // One query per position, 256 in all, although nothing was collected.
    EXPECT_EQ(256u, g_query.calls.size());
    std::free(daps);
}

} // namespace
