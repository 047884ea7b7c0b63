// Properties over the core fixture: RAM over tables, refusals, notifications
// with property id and sender, record reads, limit and step texts.

#include <cstring>

#include "VmTestFixture.h"

namespace {

using VmPropertyTest = VmTest;

// An adjusted limit lives in RAM above the table value: getVMInfo returns the new -50, while
// getMinProp with a last argument of 1 still returns the table's -100. Writing the same limit
// again succeeds without a notification.
TEST_F(VmPropertyTest, AdjustedLimitIsReadFromRamAndNotifiedOnce) {
    listenToProperties();
    const int16_t min = -50;
    EXPECT_EQ(0, setVMInfo(0, G_VALUES, 0, V_TEMP, Min, &min, S));
    EXPECT_EQ(Log{"property 0/10/0/1 8 S"}, hooks.entries());
    int16_t read = 0;
    EXPECT_EQ(0, getVMInfo(0, G_VALUES, 0, V_TEMP, Min, &read));
    EXPECT_EQ(-50, read);
    EXPECT_EQ(0, getMinProp(0, G_VALUES, 0, V_TEMP, &read, 1));
    EXPECT_EQ(-100, read);
    hooks.clear();
    EXPECT_EQ(0, setVMInfo(0, G_VALUES, 0, V_TEMP, Min, &min, S));
    EXPECT_TRUE(hooks.entries().empty());
}

// A variableId of 0 is a marker: the loop replaces the whole address with the V_NO_RAM variable in
// G_IFACE, because the other rows all share G_VALUES.
struct RefusedSet {
    const char* what;
    uint16_t variableId;
    uint8_t infoId;
    bool nullInfo;
    int8_t result;
};

// The codes differ by reason: -3 for limits that may not be adjusted, -2 for a missing RAM record,
// -1 for the rest. After all refusals the minimum must still be -100 and no listener may have been
// called.
TEST_F(VmPropertyTest, RefusedSettersChangeNothing) {
    const RefusedSet cases[] = {
        {"limits not adjustable", V_LEVEL, Min, false, -3},
        {"decimals not adjustable", V_TEMP, DecimalDigit, false, -1},
        {"fixed property", V_TEMP, Type, false, -1},
        {"unknown variable", V_UNKNOWN, Min, false, -1},
        {"null pInfo", V_TEMP, Min, true, -1},
        {"limits without RAM record", 0, Min, false, -2},
    };
    listenToProperties();
    // Four bytes wide, so a setter that did read a 16-bit or 32-bit property from it would stay
    // inside the variable.
    const int32_t value = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t group = c.variableId == 0 ? G_IFACE : G_VALUES;
        uint8_t function = c.variableId == 0 ? F_MISC : 0;
        uint16_t variable = c.variableId == 0 ? V_NO_RAM : c.variableId;
        EXPECT_EQ(c.result, setVMInfo(0, group, function, variable, c.infoId,
                                      c.nullInfo ? nullptr : &value, S));
    }
    EXPECT_TRUE(hooks.entries().empty());
    int16_t min = 0;
    getVMInfo(0, G_VALUES, 0, V_TEMP, Min, &min);
    EXPECT_EQ(-100, min);
}

// The getter answers 1 for an id past DAPName, a null buffer and an unknown variable alike, where
// the setter uses negative codes. The 0x5A pattern shows that a refused read leaves the buffer
// alone.
TEST_F(VmPropertyTest, GetterRefusesBadRequests) {
    uint8_t out = 0x5A;
    EXPECT_EQ(1, getVMInfo(0, G_VALUES, 0, V_TEMP, DAPName + 1, &out));
    EXPECT_EQ(1, getVMInfo(0, G_VALUES, 0, V_TEMP, Type, nullptr));
    EXPECT_EQ(1, getVMInfo(0, G_VALUES, 0, V_UNKNOWN, Type, &out));
    EXPECT_EQ(0x5A, out);
}

// The flag starts at 1, so setting it to 1 is silent and setting it to 0 notifies with property id
// 10. Afterwards getVMInfo gives the adjusted 0, while getActiveProp with a last argument of 1
// still gives the original 1.
TEST_F(VmPropertyTest, ActiveFlagNotifiesOnlyAChange) {
    listenToProperties();
    const int8_t on = 1;
    const int8_t off = 0;
    EXPECT_EQ(0, setVMInfo(0, G_IFACE, F_ACTIVE, 1, Active, &on, S));
    EXPECT_TRUE(hooks.entries().empty());
    EXPECT_EQ(0, setVMInfo(0, G_IFACE, F_ACTIVE, 1, Active, &off, S));
    EXPECT_EQ(Log{"property 0/11/10/1 10 S"}, hooks.entries());
    uint8_t active = 1;
    EXPECT_EQ(0, getVMInfo(0, G_IFACE, F_ACTIVE, 1, Active, &active));
    EXPECT_EQ(0, active);
    EXPECT_EQ(0, getActiveProp(0, G_IFACE, F_ACTIVE, 1, &active, 1));
    EXPECT_EQ(1, active);
}

// The record keeps the two pointers and does not copy the limits, so min and max must outlive it.
// The numbers are, in order, Active, read level, write level and decimals.
AdjustableDataInfo newOffsetProps(const int16_t* min, const int16_t* max) {
    return AdjustableDataInfo{min, max, 0, 5, 6, 2};
}

// Each part differs from its present value, so each one notifies. Active (10) comes first, and Min
// (8) and Max (9) come last, an order the next test relies on.
TEST_F(VmPropertyTest, AdjustableRecordIsAppliedInOrder) {
    listenToProperties();
    const int16_t min = -20;
    const int16_t max = 20;
    AdjustableDataInfo props = newOffsetProps(&min, &max);
    EXPECT_EQ(0, setVMInfo(0, G_VALUES, 0, V_OFFSET, AdjustableProperties, &props, S));
    EXPECT_EQ((Log{"property 0/10/0/9 10 S", "property 0/10/0/9 11 S", "property 0/10/0/9 12 S",
                   "property 0/10/0/9 3 S", "property 0/10/0/9 8 S", "property 0/10/0/9 9 S"}),
              hooks.entries());
    AdjustableDataInfo read{};
    EXPECT_EQ(0, getVMInfo(0, G_VALUES, 0, V_OFFSET, AdjustableProperties, &read));
    EXPECT_EQ(-20, *static_cast<const int16_t*>(read.Min));
    EXPECT_EQ(20, *static_cast<const int16_t*>(read.Max));
    EXPECT_EQ(0, read.Active);
    EXPECT_EQ(5, read.AccessLevelRead);
    EXPECT_EQ(6, read.AccessLevelWrite);
    EXPECT_EQ(2, read.decimalDigit);
}

// V_TEMP is refused with -3 before anything is applied. For V_OFFSET a null Max stops the work at
// the last step with 1: the five earlier properties have already been announced and are not rolled
// back, and Max keeps its 50. A caller must not read a failure as "nothing changed".
TEST_F(VmPropertyTest, AdjustableRecordStopsWhereItCannotGoOn) {
    listenToProperties();
    const int16_t min = -20;
    const int16_t max = 20;
    AdjustableDataInfo props = newOffsetProps(&min, &max);
    EXPECT_EQ(-3, setVMInfo(0, G_VALUES, 0, V_TEMP, AdjustableProperties, &props, S));
    EXPECT_TRUE(hooks.entries().empty());

    props.Max = nullptr;
    EXPECT_EQ(1, setVMInfo(0, G_VALUES, 0, V_OFFSET, AdjustableProperties, &props, S));
    EXPECT_EQ(5u, hooks.entries().size());
    EXPECT_EQ("property 0/10/0/9 8 S", hooks.entries().back());
    int16_t read = 0;
    getVMInfo(0, G_VALUES, 0, V_OFFSET, Max, &read);
    EXPECT_EQ(50, read);
}

struct SizeCase {
    uint16_t variableId;
    uint8_t infoId;
    size_t bytes;
};

// The getter gets no buffer size, so callers depend on these widths. V_MODE needs 1 byte for its
// Step but 4 for its Min.
TEST_F(VmPropertyTest, GetterWritesExactlyThePropertySize) {
    const SizeCase cases[] = {
        {V_MODE, Step, 1}, {V_MODE, Min, 4},          {V_MODE, Text, 2},
        {V_MODE, Type, 1}, {V_TEMP, DefaultValue, 2},
    };
    constexpr uint8_t kGuard = 0xEE;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.infoId);
        uint8_t buffer[16];
        memset(buffer, kGuard, sizeof buffer);
        // Writing starts at index 1 so that a guard byte lies on either side. The index of the
        // last changed byte then equals the number of bytes written; for a 4-byte Min, index 5
        // must still hold the guard.
        EXPECT_EQ(0, getVMInfo(0, G_VALUES, 0, c.variableId, c.infoId, buffer + 1));
        EXPECT_EQ(kGuard, buffer[0]);
        size_t written = 0;
        for (size_t i = 1; i < sizeof buffer; ++i) {
            if (buffer[i] != kGuard) {
                written = i;
            }
        }
        // At most, not exactly: high bytes that happen to equal the guard would go uncounted.
        EXPECT_LE(written, c.bytes);
        EXPECT_EQ(kGuard, buffer[c.bytes + 1]);
    }
}

// A record is filled completely or not at all. The variable without a RAM record answers 1 and
// leaves all bytes as they were. DefaultValue and Min are pointers to values of the variable's
// type, hence the casts to 16 bits.
TEST_F(VmPropertyTest, RecordsAreFilledWhole) {
    DataInfo info;
    memset(&info, 0x5A, sizeof info);
    const DataInfo before = info;
    EXPECT_EQ(1, getVMInfo(0, G_IFACE, F_MISC, V_NO_RAM, AllProperties, &info));
    EXPECT_EQ(0, memcmp(&before, &info, sizeof info));

    EXPECT_EQ(0, getVMInfo(0, G_VALUES, 0, V_OFFSET, AllProperties, &info));
    EXPECT_EQ(VMT_INT, info.Type);
    EXPECT_EQ(1, info.decimalDigit);
    EXPECT_EQ(-5, *static_cast<const int16_t*>(info.DefaultValue));
    EXPECT_EQ(-50, *static_cast<const int16_t*>(info.Min));
    EXPECT_EQ(1, info.Active);
    EXPECT_EQ(1, info.AccessLevelRead);
    EXPECT_EQ(3, info.AccessLevelWrite);
    EXPECT_EQ(0, info.Persistent);
    EXPECT_EQ(0, getVMInfo(0, G_VALUES, 0, V_TEMP, AllProperties, &info));
    EXPECT_EQ(1, info.Persistent);
}

// Positive answers are not normalised to 1, as 2 and 0x20 show, and an unknown variable gives -1.
// Callers must therefore test for greater than zero, not for nonzero or for 1. getVMSetId differs
// again: 0 for an unknown variable and 65535 for V_TEMP.
TEST_F(VmPropertyTest, AdjustableQueries) {
    EXPECT_EQ(2, hasVMAdjustablePropActive(0, G_VALUES, 0, V_SPEED));
    EXPECT_EQ(0, hasVMAdjustablePropLimits(0, G_VALUES, 0, V_SPEED));
    EXPECT_EQ(0x20, hasVMAdjustablePropDecimalDigit(0, G_VALUES, 0, V_OFFSET));
    EXPECT_EQ(1, hasVMAdjustableProps(0, G_VALUES, 0, V_OFFSET));
    EXPECT_EQ(0, hasVMAdjustableProps(0, G_VALUES, 0, V_LEVEL));
    EXPECT_EQ(-1, hasVMAdjustablePropActive(0, G_VALUES, 0, V_UNKNOWN));
    EXPECT_EQ(0, getVMSetId(0, G_VALUES, 0, V_UNKNOWN));
    EXPECT_EQ(1, getVMSetId(0, G_VALUES, 0, V_MODE));
    EXPECT_EQ(65535, getVMSetId(0, G_VALUES, 0, V_TEMP));
}

TEST_F(VmPropertyTest, LimitAndStepTexts) {
    char text[VM_STRING_SIZE] = "untouched";
    EXPECT_EQ(0, getVMStepAsString(0, G_VALUES, 0, V_TEMP, text));
    EXPECT_STREQ("0.5", text);
    // An unusable step still answers 0, so the text is what tells the caller.
    EXPECT_EQ(0, getVMStepAsString(0, G_VALUES, 0, V_INVALID_STEP, text));
    EXPECT_STREQ("---", text);
    const int16_t min = -12345;
    ASSERT_EQ(0, setVMInfo(0, G_VALUES, 0, V_TEMP, Min, &min, S));
    // Raw -12345 with one decimal is -1234.5, and the last argument of 1 adds the space between
    // the thousands. The limit lies far below the original -100 and is accepted.
    EXPECT_EQ(0, getVMMinAsStringEx(0, G_VALUES, 0, V_TEMP, text, 1));
    EXPECT_STREQ("-1 234.5", text);
    EXPECT_EQ(0, getVMMaxAsString(0, G_VALUES, 0, V_TEMP, text));
    EXPECT_STREQ("10.0", text);
    // The buffer holds "10.0" from the call before, so the marker is written again to show that a
    // failed call leaves it alone.
    strcpy(text, "untouched");
    EXPECT_EQ(1, getVMMinAsString(0, G_VALUES, 0, V_UNKNOWN, text));
    EXPECT_STREQ("untouched", text);
    EXPECT_EQ(-1, getVMMinAsString(0, G_VALUES, 0, V_TEMP, nullptr));
}

// Although 257 is the own unit and the property is stored locally, the entry keeps 257. Value
// changes report 0 in the same situation, so a listener to both must treat the two ids as one
// unit.
TEST_F(VmPropertyTest, PropertyChangeIsAnnouncedWithTheUnitAsGiven) {
    setMyUnitId(OWN_ID);
    listenToProperties();
    const int16_t min = -1;
    EXPECT_EQ(0, setVMInfo(OWN_ID, G_VALUES, 0, V_TEMP, Min, &min, S));
    EXPECT_EQ(Log{"property 257/10/0/1 8 S"}, hooks.entries());
}

// For a property the mirror's 2 means changed: the caller gets 0 and listeners are told. Its 0
// also gives 0 but stays silent, and its 1 is returned as a failure. Hence three writes leave a
// single entry, the one for Min.
TEST_F(VmPropertyTest, RemotePropertiesGoToTheMirror) {
    listenToProperties();
    const int16_t min = -1;
    hooks.mirrorPropertyAnswer = 2;
    EXPECT_EQ(0, setVMInfo(EXT_ID, G_VALUES, 0, 1, Min, &min, S));
    hooks.mirrorPropertyAnswer = 0;
    EXPECT_EQ(0, setVMInfo(EXT_ID, G_VALUES, 0, 1, Max, &min, S));
    hooks.mirrorPropertyAnswer = 1;
    EXPECT_EQ(1, setVMInfo(EXT_ID, G_VALUES, 0, 1, Active, &min, S));
    EXPECT_EQ(Log{"property 321/10/0/1 8 S"}, hooks.entries());

    int16_t limit = 0x5A5A;
    EXPECT_EQ(1, getVMInfo(EXT_ID, G_VALUES, 0, 1, Min, &limit)); // the mirror has none
    EXPECT_EQ(0x5A5A, limit);
    uint8_t type = 0;
    EXPECT_EQ(0, getVMInfo(EXT_ID, G_VALUES, 0, 1, Type, &type)); // from the tables
    EXPECT_EQ(VMT_INT, type);
}

// Adjusting the decimals moves the point and leaves the raw value alone: -5 reads as -0.5 with the
// original one decimal and as -0.05 with two.
TEST_F(VmPropertyTest, DecimalsFollowTheAdjustedValueInTexts) {
    const int8_t twoDecimals = 2;
    EXPECT_EQ(0, setVMInfo(0, G_VALUES, 0, V_OFFSET, DecimalDigit, &twoDecimals, S));
    char text[VM_STRING_SIZE];
    EXPECT_EQ(0, getVMValueAsString(0, G_VALUES, 0, V_OFFSET, text));
    EXPECT_STREQ("-0.05", text);
}

} // namespace
