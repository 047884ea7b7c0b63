/*
 * Checks how unit, group, function and variable ids are resolved to rows of the definition tables,
 * and how row positions are resolved the same way. Units of the local type use rows that carry
 * value cells, while unit 321 is reached through the separate external lookups, so each family
 * answers null for the other's units. The tests only read the linked fixture tables and keep no
 * state between them, so their order does not matter.
 */
#include "vmDefLookup.h"

#include <gtest/gtest.h>

namespace {

TEST(DefLookup, FindsRowsByIdInBothRowLayouts) {
    const DataCfg* local = getDataCfg(0, 10, 0, 7);
    // A fatal check, because the next line dereferences the row.
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(7, local->ID);
    EXPECT_EQ(nullptr, getDataCfg(0, 10, 0, 13));
    EXPECT_EQ(nullptr, getDataCfg(0, 10, 1, 1));
    EXPECT_EQ(nullptr, getDataCfg(0, 14, 0, 1));
    EXPECT_EQ(nullptr, getDataCfg(1, 10, 0, 1));

    // Unit 321 is of another device type: external rows only.
    EXPECT_EQ(nullptr, getDataCfg(321, 10, 0, 1));
    EXPECT_EQ(nullptr, getFunctionGroupCfg(321, 10, 0));
    const FunctionGroupCfgExtern* external = getFunctionGroupCfgExtern(321, 10, 0);
    ASSERT_NE(nullptr, external);
    EXPECT_EQ(2, getDataCfgFromFuncExtern(external, 2)->ID);
    // The head lookup also finds rows of an external unit, where getDataCfg answers null.
    EXPECT_EQ(2, getDataCfgHead(321, 10, 0, 2)->ID);
    EXPECT_EQ(nullptr, getFunctionGroupCfgExtern(0, 10, 0));
    EXPECT_EQ(nullptr, getDataCfgFromFuncExtern(nullptr, 2));
}

TEST(DefLookup, UnitsOfTheLocalTypeShareOneGroupArrayAndItsCells) {
    EXPECT_EQ(getUnitCfg(0)->pDeviceCfg, getUnitCfg(257)->pDeviceCfg);
    // Since the cells are shared, a value written through unit 0 is also the value of unit 257.
    EXPECT_EQ(getDataCfg(0, 10, 0, 3)->Value, getDataCfg(257, 10, 0, 3)->Value);
    EXPECT_EQ(nullptr, getUnitCfg(65535)); // the sentinel is no unit
}

TEST(DefLookup, RowsByIndex) {
    const FunctionGroupCfg* function = getFunctionGroupCfg(0, 10, 0);
    ASSERT_NE(nullptr, function);
    EXPECT_EQ(1, getDataCfgByIndex(0, 10, 0, 0)->ID);
    EXPECT_EQ(12, getDataCfgByIndex(0, 10, 0, 11)->ID);
    // Indexes count from 0, so the twelve rows end at index 11 and 12 is the first one past the
    // end.
    EXPECT_EQ(nullptr, getDataCfgByIndex(0, 10, 0, 12));
    EXPECT_EQ(getDataCfgByIndex(0, 10, 0, 3), getDataCfgByIndexEx(function, 257, 3));
    // The function row alone is not enough: the unit id is checked too, and an external unit has
    // no local rows.
    EXPECT_EQ(nullptr, getDataCfgByIndexEx(function, 321, 3));
    EXPECT_EQ(getDataCfg(0, 10, 0, 4), getDataCfgEx(function, 0, 4));
    EXPECT_EQ(nullptr, getDataCfgEx(nullptr, 0, 4));
    EXPECT_EQ(2, getDataCfgByIndexFromFuncExtern(getFunctionGroupCfgExtern(321, 10, 0), 1)->ID);
}

struct IndexCase {
    const char* name;
    int result;
    int expected;
};

TEST(DefLookup, IndexLookupsAnswerMinusOneForAbsentIdsAndBadIndexes) {
    // The lookups run while this array is built, and the loop below only compares. Indexes are
    // table positions: units 0, 257 and 321 sit at 0, 1 and 2, so unit index 3 is the sentinel
    // row, and group 13 is at index 3 because the groups start at 10.
    const IndexCase cases[] = {
        {"unit 0", getUnitIndexFromId(0), 0},
        {"unit 257", getUnitIndexFromId(257), 1},
        {"unit 321", getUnitIndexFromId(321), 2},
        {"sentinel id", getUnitIndexFromId(65535), -1},
        {"group 13", getFGroupIndexFromId(0, 13), 3},
        {"group of a negative unit index", getFGroupIndexFromId(-1, 0), -1},
        {"group of the sentinel row", getFGroupIndexFromId(3, 10), -1},
        {"function 9 of group 11", getFuncIndexFromId(0, 1, 9), 9},
        {"function of a negative group index", getFuncIndexFromId(0, -1, 0), -1},
        {"function of a group index past the end", getFuncIndexFromId(0, 4, 0), -1},
        {"function of the external unit", getFuncIndexFromId(2, 0, 0), 0},
        {"display group 7", getDgIndexFromId(0, 0, 0, 7), 0},
        {"unknown display group", getDgIndexFromId(0, 0, 0, 8), -1},
        {"display group of a function index past the end", getDgIndexFromId(0, 0, 99, 1), -1},
        {"display group of a negative function index", getDgIndexFromId(0, 0, -1, 7), -1},
        {"variable 9 by index", getVarIndexFromId(0, 0, 0, 9), 8},
        {"variable of a negative unit index", getVarIndexFromId(-1, 0, 0, 9), -1},
        {"variable by ids", getVarIndexFromDAPId(0, 10, 0, 12), 11},
        {"variable of the external unit", getVarIndexFromDAPId(321, 10, 0, 2), 1},
        {"unknown function", getVarIndexFromDAPId(0, 10, 5, 1), 1},
        {"unknown variable", getVarIndexFromDAPId(0, 10, 0, 99), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, c.result) << c.name;
    }
}

} // namespace
