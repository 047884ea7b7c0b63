// The shipped application's definition tables with the local store.
#include <gtest/gtest.h>

#include "TableWalk.h"
#include "vmDefLookup.h"
#include "vmDynamicStore.h"
#include "vmLocalStore.h"

namespace {

// Pins what the lookups return for the shipped definition tables: default values, cells shared
// between units, index searches, connection state and the absence of dynamic storage. The expected
// numbers belong to these tables, so a change to the tables can require a change here.
// initLocalDaps has to run before the default values are compared.
TEST(AppTables, InitFillsEveryLocalCellWithItsDefault) {
    initLocalDaps();
    expectLocalRowsHoldDefaults();
    EXPECT_EQ(19200u, *static_cast<uint32_t*>(getDataCfg(0, 251, 0, 100)->Value));
    EXPECT_STREQ("/dev/ttyS1", static_cast<char*>(getDataCfg(0, 251, 0, 104)->Value));
}

TEST(AppTables, UnitsZeroAnd257ShareTheGroupArrayAndCells) {
    ASSERT_NE(nullptr, getUnitCfg(257));
    // Pointers are compared, not contents: both units reach the same cells, so a value stored
    // through unit 0 is also read through 257.
    EXPECT_EQ(getUnitCfg(0)->pDeviceCfg, getUnitCfg(257)->pDeviceCfg);
    const DataCfg* local = getDataCfg(0, 0, 0, 4045);
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(local, getDataCfg(257, 0, 0, 4045));
    EXPECT_EQ(local->Value, getDataCfg(257, 0, 0, 4045)->Value);
    EXPECT_EQ(3u, UnitConfigArrayEntries);
}

TEST(AppTables, IndexLookups) {
    EXPECT_EQ(-1, getUnitIndexFromId(65535));
    // The result is a position, not an id: unit 257 sits at index 1.
    EXPECT_EQ(1, getUnitIndexFromId(257));
    EXPECT_EQ(0, getUnitIndexFromId(0));
    EXPECT_EQ(-1, getFGroupIndexFromId(-1, 0));
    EXPECT_EQ(-1, getFuncIndexFromId(0, -1, 0));
    EXPECT_EQ(-1, getDgIndexFromId(0, 0, 99, 1));
    EXPECT_EQ(1, getVarIndexFromDAPId(0, 0, 7, 1));
    EXPECT_EQ(-1, getVarIndexFromDAPId(0, 0, 0, 1));
    int group = getFGroupIndexFromId(0, 1);
    int function = getFuncIndexFromId(0, group, 0);
    // Covers the group lookup too: a missing group gives -1, and a function lookup with group -1
    // gives -1, as checked above.
    ASSERT_GE(function, 0);
    EXPECT_EQ(2, getDgIndexFromId(0, group, function, 3));
}

TEST(AppTables, UnitConnection) {
    EXPECT_EQ(1, isUnitConnected(0));
    EXPECT_EQ(0, isUnitConnected(257));
}

TEST(AppTables, NoDynamicStorage) {
    const int8_t results[] = {
        createDynamicFunctionGroupVM(0, 0),          createDynamicFunctionVM(0, 0, 0),
        deleteDynamicFunctionGroupVM(0, 0),          deleteDynamicFunctionVM(0, 0, 0),
        initDynamicFunctionValues(0, 0, 0, nullptr), initDynamicFunctionGroupValues(0, 0, nullptr),
        createDynamicFunctionGroupVM(0, 251),
    };
    for (int8_t result : results) {
        // 1 does not mean created here: create, delete and init calls all return it, and the
        // checks below still find no storage.
        EXPECT_EQ(1, result);
    }
    EXPECT_EQ(nullptr, getDynamicVarPtr(0, 0, 0, 4045));
    EXPECT_EQ(0, isDynamicFuntionCreated(0, 251, 0));
}

} // namespace
