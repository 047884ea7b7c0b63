/*
 * Checks the storage behind static local variables: filling it from the definition tables, copying
 * values in and out with setValue and getValue, and deciding whether a unit counts as connected.
 * The size of a copy follows from the type and from whether the value or the property form is
 * meant, and setValue also tells whether the cell changed. The cells and the hook table are
 * global, so tests that need defaults call initLocalDaps first, and the hook test puts the
 * defaults back at its end.
 */
#include "vmLocalStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "TableWalk.h"
#include "vmDefLookup.h"
#include "vmHooks.h"
#include "vmTypes.h"

namespace {

TEST(LocalStore, InitFillsCellsAndRamLimitsFromTheTables) {
    // Spoil a cell and a RAM limit first so the walk proves initLocalDaps wrote them.
    const DataCfg* temperature = getDataCfg(0, 10, 0, 1);
    // Stops the test here if the row is missing, before its pointers are used.
    ASSERT_NE(nullptr, temperature);
    *static_cast<int16_t*>(temperature->Value) = 1234;
    *static_cast<int16_t*>(temperature->pAdjustablePropsRAM->Max) = 999;
    initLocalDaps();
    expectLocalRowsHoldDefaults();
    EXPECT_EQ(55, *static_cast<int16_t*>(temperature->Value));
    EXPECT_EQ(100, *static_cast<int16_t*>(temperature->pAdjustablePropsRAM->Max));
}

TEST(LocalStore, ExtendedRecordsCarryTheirTextsAndDecimals) {
    initLocalDaps();
    const DataCfg* offset = getDataCfg(0, 10, 0, 9);
    ASSERT_NE(nullptr, offset);
    EXPECT_EQ(0x2F, offset->hasAdjustableProps);
    // This cast is valid only for rows whose RAM record is of the extended kind; a plain record
    // has no decimals or texts to read.
    auto* ex = static_cast<VariablePropsEx*>(offset->pAdjustablePropsRAM);
    EXPECT_EQ(1, ex->Dez);
    EXPECT_EQ(-50, *static_cast<int16_t*>(ex->Min));
    const DataCfg* named = getDataCfg(0, 10, 0, 10);
    ASSERT_NE(nullptr, named);
    auto* namedEx = static_cast<VariablePropsEx*>(named->pAdjustablePropsRAM);
    ASSERT_NE(nullptr, namedEx->UnitString);
    EXPECT_STREQ("%", static_cast<const char*>(namedEx->UnitString));
    ASSERT_NE(nullptr, namedEx->Name);
    EXPECT_STREQ("Label", static_cast<const char*>(namedEx->Name));
}

TEST(LocalStore, TextIsStoredAsItWouldBeKept) {
    char cell[VM_STRING_SIZE] = {};
    // The answer 1 means the cell changed; writing the same text again answers 0.
    EXPECT_EQ(1, setValue("abc", cell, VMT_STRING, 1));
    EXPECT_EQ(0, setValue("abc", cell, VMT_STRING, 1));
    EXPECT_STREQ("abc", cell);

    // A long text keeps its first 49 characters; writing it again changes nothing.
    std::string longText(60, 'x');
    EXPECT_EQ(1, setValue(longText.c_str(), cell, VMT_STRING, 1));
    EXPECT_EQ(std::string(49, 'x'), std::string(cell));
    EXPECT_EQ('\0', cell[49]);
    // The comparison has to use the shortened text. Comparing all 60 characters with the 49 stored
    // ones would report a change on every write.
    EXPECT_EQ(0, setValue(longText.c_str(), cell, VMT_STRING, 1));

    // A shorter text clears the rest of the cell.
    EXPECT_EQ(1, setValue("xy", cell, VMT_STRING, 1));
    // Without the clearing, the x characters of the longer text would remain behind the new
    // terminator.
    EXPECT_EQ(std::string(VM_STRING_SIZE - 2, '\0'), std::string(cell + 2, VM_STRING_SIZE - 2));
}

TEST(LocalStore, TextSourceIsReadOnlyToItsTerminator) {
    // A heap block of exactly five bytes: reading past it is caught by ASan.
    auto source = std::make_unique<char[]>(5);
    memcpy(source.get(), "abcd", 5);
    char cell[VM_STRING_SIZE] = {};
    EXPECT_EQ(1, setValue(source.get(), cell, VMT_STRING, 1));
    EXPECT_STREQ("abcd", cell);
    // The unchanged case is run as well, because comparing could read past the source just as
    // copying could.
    EXPECT_EQ(0, setValue(source.get(), cell, VMT_STRING, 1));
}

struct CopyCase {
    const char* name;
    uint8_t type;
    uint8_t isValue;
    // Bytes that must be written; everything behind them has to stay untouched.
    size_t copied;
};

// A list takes 1 byte as a value but 4 as a limit, so the isValue flag matters. The icon bits in
// the type byte must not alter the size.
const CopyCase kCopyCases[] = {
    {"list value", VMT_LIST, 1, 1},
    {"list limit", VMT_LIST, 0, 4},
    {"list value, type byte with icon bits", VMT_LIST | 0x20, 1, 1},
    {"word", VMT_WORD, 1, 2},
    {"long int", VMT_LINT, 1, 8},
    {"report entry", VMT_REPORT_ENTRY, 1, 16},
};

TEST(LocalStore, CopiesTheSizeOfTheValueOrPropertyForm) {
    // Larger than the biggest copy of 16 bytes, so at least 8 guard bytes follow each one.
    constexpr size_t kGuarded = 24;
    for (const auto& c : kCopyCases) {
        SCOPED_TRACE(c.name);
        std::array<uint8_t, kGuarded> source;
        source.fill(0x5A);
        std::array<uint8_t, kGuarded> cell;
        cell.fill(0xEE);
        EXPECT_EQ(1, setValue(source.data(), cell.data(), c.type, c.isValue));
        EXPECT_EQ(0, setValue(source.data(), cell.data(), c.type, c.isValue));
        for (size_t i = 0; i < kGuarded; i++) {
            // For a word, bytes 0 and 1 must be 0x5A and bytes 2 to 23 must still hold the fill
            // 0xEE.
            EXPECT_EQ(i < c.copied ? 0x5A : 0xEE, cell[i]) << "byte " << i;
        }
        std::array<uint8_t, kGuarded> out;
        // A third fill pattern, so an output byte that was not written differs from both source
        // and cell.
        out.fill(0x11);
        EXPECT_EQ(0, getValue(out.data(), cell.data(), c.type, c.isValue));
        for (size_t i = 0; i < kGuarded; i++) {
            EXPECT_EQ(i < c.copied ? 0x5A : 0x11, out[i]) << "byte " << i;
        }
    }
}

TEST(LocalStore, RefusesNullPointersAndTypesWithoutSize) {
    uint8_t cell = 7;
    uint8_t value = 9;
    EXPECT_EQ(-1, setValue(nullptr, &cell, VMT_BYTE, 1));
    EXPECT_EQ(-1, setValue(&value, nullptr, VMT_BYTE, 1));
    EXPECT_EQ(-1, setValue(&value, &cell, VMT_NOTYPE, 1));
    EXPECT_EQ(-1, setValue(nullptr, &cell, VMT_STRING, 1));
    EXPECT_EQ(-1, getValue(&value, nullptr, VMT_BYTE, 1));
    EXPECT_EQ(-1, getValue(nullptr, &cell, VMT_BYTE, 1));
    EXPECT_EQ(-1, getValue(&value, &cell, VMT_RECORD, 1));
    // Refused calls must leave both sides as they were.
    EXPECT_EQ(7, cell);
    EXPECT_EQ(9, value);
}

// Stands in for the snapshot hook and lists unit 321 alone.
uint8_t listsUnit321(uint16_t unitId) { return unitId == 321 ? 1 : 0; }

TEST(LocalStore, UnitZeroIsAlwaysConnectedOthersOnlyWhenListed) {
    EXPECT_EQ(1, isUnitConnected(0));
    EXPECT_EQ(0, isUnitConnected(257));
    EXPECT_EQ(0, isUnitConnected(321));
    g_vmHooks.unitInSnapshot = listsUnit321;
    EXPECT_EQ(1, isUnitConnected(321));
    EXPECT_EQ(0, isUnitConnected(257));
    // The hook table is global, so without this later tests would still see unit 321 as connected.
    g_vmHooks = vmHooks_defaults();
}

} // namespace
