// Persistence of the shipped application: the first start on a panel that
// never ran, and a setting that survives a restart.

#include "PersistenceTestSupport.h"

#include "vmDefTypes.h"
#include "vmProperties.h"

namespace {

// The end of the panel's own settings; the account rows follow it.
constexpr uint32_t kSettingsEnd = 1148;
// getSizeOfType: the size of a value.
constexpr uint8_t kAsValue = 1;

PersistRow rowOf(const ST_PersistenceDefinition& row) {
    VariableType type = getVMVariableType(0, row.FunctionGroup, row.FunctionNr, row.VariableId);
    return {row.FunctionGroup, row.FunctionNr, row.VariableId, row.Addr,
            getSizeOfType(type, kAsValue)};
}

Bytes defaultOf(const PersistRow& row) {
    Bytes value(row.size);
    EXPECT_EQ(0, getVMInfo(0, row.group, row.function, row.variable, DefaultValue, value.data()));
    return value;
}

std::string where(const PersistRow& row) {
    return std::to_string(row.group) + "/" + std::to_string(row.function) + "/" +
           std::to_string(row.variable);
}

TEST(PersistenceShipped, FirstStartWritesEveryDefaultAndTheHeader) {
    TestBoardRoot root;
    UserArea user{root};
    ChildResult child = testRunInChild([&] {
        EXPECT_EQ(0, startPersistence(root.path()));
        Bytes area = user.read();
        uint32_t end = 0;
        for (uint16_t i = 0; i < PersistenceVariablesCnt; ++i) {
            PersistRow row = rowOf(PersistenceDefinition[i]);
            SCOPED_TRACE(where(row));
            ASSERT_NE(0u, row.size);
            Bytes expected = defaultOf(row);
            EXPECT_EQ(expected, valueOf(row));
            EXPECT_EQ(expected, slotOf(area, row));
            end = std::max(end, static_cast<uint32_t>(row.addr + row.size));
        }
        EXPECT_GT(end, kSettingsEnd);
        EXPECT_EQ("TRV003000", versionOf(area));
        EXPECT_EQ(end, validBytesOf(area));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST(PersistenceShipped, ASettingSurvivesARestart) {
    TestBoardRoot root;
    const PersistRow standby{80, 0, 50, 1146, 1};
    inStart(root, [&] {
        EXPECT_NE(Bytes{7}, valueOf(standby));
        uint8_t minutes = 7;
        EXPECT_EQ(
            0, setVMValue(0, standby.group, standby.function, standby.variable, &minutes, nullptr));
        EXPECT_EQ(1u, persistence_testServeWaiting());
    });
    inStart(root, [&] { EXPECT_EQ(Bytes{7}, valueOf(standby)); });
}

} // namespace
