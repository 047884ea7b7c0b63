// Persistence of the shipped application: the slots of its settings, the
// first start on a panel that never ran, and a setting that survives a
// restart (a scenario: each start is a new process on the same board root).

#include "PersistenceTestSupport.h"
#include "Scenario.h"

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

// The panel's own settings: their slots are part of every stored image.
const PersistRow kSettings[] = {
    {0, 0, 4005, 8, 50},    // Function name
    {2, 0, 32, 1042, 50},   // Contact info
    {80, 0, 0, 1142, 1},    // Language
    {80, 0, 50, 1146, 1},   // Duration until standby
    {80, 0, 51, 1143, 1},   // Standby behaviour
    {80, 0, 52, 1144, 1},   // Sleep mode at night
    {80, 1, 0, 292, 1},     // Mode
    {80, 1, 1, 293, 1},     // Time until darkening
    {80, 1, 2, 294, 1},     // Max. brightness
    {80, 1, 3, 295, 1},     // Min. brightness
    {80, 1, 4, 296, 1},     // Lower power brightness
    {80, 6, 12, 306, 2},    // Time zone
    {80, 7, 4, 308, 1},     // Click sound
    {80, 7, 5, 309, 1},     // Alarm sound
    {83, 0, 1, 310, 2},     // Offset
    {83, 0, 4, 312, 1},     // Correction factor
    {83, 0, 11, 317, 1},    // useFilteredTemp
    {83, 1, 1, 318, 2},     // Day/night limit value
    {83, 1, 2, 320, 2},     // Day night hysteresis
    {83, 2, 2, 322, 2},     // Voltage limit value
    {89, 0, 1, 1145, 1},    // Timeout display
    {89, 0, 2, 1147, 1},    // Time until log off
    {251, 0, 2, 675, 1},    // Master/Slave
    {251, 0, 3, 676, 1},    // Protocol
    {251, 0, 4, 677, 1},    // Error Recovery
    {251, 0, 5, 678, 4},    // Response Timeout
    {251, 0, 6, 682, 4},    // Byte Timeout
    {251, 0, 7, 686, 4},    // Indication Timeout
    {251, 0, 10, 690, 1},   // Id
    {251, 0, 100, 692, 4},  // Serial - Baud
    {251, 0, 101, 696, 1},  // Serial - Parity
    {251, 0, 102, 697, 1},  // Serial - Data bits
    {251, 0, 103, 698, 1},  // Serial - Stop bits
    {251, 0, 104, 699, 50}, // Serial - Port
    {251, 0, 105, 749, 1},  // Serial - Mode
    {251, 0, 106, 750, 4},  // Serial - RTS Delay
    {251, 0, 107, 754, 1},  // Serial - RTS Inverted
    {251, 0, 200, 755, 4},  // TCP address
    {251, 0, 201, 759, 2},  // TCP - Port
    {251, 0, 202, 761, 1},  // TCP - Number of connections
};

bool operator==(const PersistRow& a, const PersistRow& b) {
    return a.group == b.group && a.function == b.function && a.variable == b.variable &&
           a.addr == b.addr && a.size == b.size;
}

TEST(PersistenceShipped, TheSettingsKeepTheirSlotsAndAccountsFollowThem) {
    vm_testReset();
    const size_t settings = std::size(kSettings);
    ASSERT_GE(PersistenceVariablesCnt, settings);
    for (size_t i = 0; i < settings; ++i) {
        SCOPED_TRACE(where(kSettings[i]));
        EXPECT_TRUE(kSettings[i] == rowOf(PersistenceDefinition[i])) << "row " << i;
    }
    for (size_t i = settings; i < PersistenceVariablesCnt; ++i) {
        EXPECT_GE(PersistenceDefinition[i].Addr, kSettingsEnd) << "row " << i;
    }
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

// Settings whose choices the panel sets while it runs: the Modbus task offers
// master and slave, RTU and ASCII, when it starts.
const PersistRow kRole{251, 0, 2, 675, 1};
const PersistRow kProtocol{251, 0, 3, 676, 1};
constexpr uint32_t kTwoChoices = 0x03;

struct DamagedChoiceCase {
    const char* name;
    PersistRow row;
    uint8_t stored; // the slot's byte in the damaged image
    bool kept;      // else the default replaces it, in memory and in the slot
};

const DamagedChoiceCase kDamagedChoices[] = {
    {"role 7", kRole, 7, false},         {"role 2, not offered", kRole, 2, false},
    {"role 0xFF", kRole, 0xFF, false},   {"slave role", kRole, 1, true},
    {"protocol 5", kProtocol, 5, false}, {"ASCII", kProtocol, 1, true},
};

TEST(PersistenceShipped, AStoredChoiceOutsideTheChoicesOfferedLaterGetsItsDefault) {
    for (const DamagedChoiceCase& c : kDamagedChoices) {
        SCOPED_TRACE(c.name);
        TestBoardRoot root;
        UserArea user{root};
        ChildResult first = testRunInChild([&] { EXPECT_EQ(0, startPersistence(root.path())); });
        ASSERT_EQ(0, first.status) << first.output;
        Bytes damaged = user.read();
        const Bytes fallback = slotOf(damaged, c.row); // the first start wrote the default
        putSlot(&damaged, c.row, {c.stored});
        user.write(damaged);
        ChildResult child = testRunInChild([&] {
            (void)startPersistence(root.path());
            EXPECT_EQ(fallback, defaultOf(c.row));
            uint32_t mask = kTwoChoices;
            EXPECT_EQ(
                0, setVMInfo(0, c.row.group, c.row.function, c.row.variable, Min, &mask, nullptr));
            EXPECT_EQ(c.kept ? Bytes{c.stored} : fallback, valueOf(c.row));
            EXPECT_EQ(c.kept ? 0u : 1u, persistence_testServeWaiting());
        });
        EXPECT_EQ(0, child.status) << child.output;
        std::string message =
            "persistence: stored value of " + where(c.row) + " outside its limits, default used\n";
        EXPECT_EQ(c.kept ? "" : message, child.output);
        EXPECT_EQ(c.kept ? Bytes{c.stored} : fallback, slotOf(user.read(), c.row));
    }
}

// A start of the panel that reports the standby delay and, given args[0],
// sets it to that many minutes and stores it.
QOR_SCENARIO_STEP(standby) {
    const PersistRow standby{80, 0, 50, 1146, 1};
    EXPECT_EQ(0, startPersistence(scenarioBoardRoot()));
    scenarioReport("standby", std::to_string(valueOf(standby).at(0)));
    if (!args.empty()) {
        auto minutes = static_cast<uint8_t>(std::stoul(args[0]));
        EXPECT_EQ(
            0, setVMValue(0, standby.group, standby.function, standby.variable, &minutes, nullptr));
        EXPECT_EQ(1u, persistence_testServeWaiting());
    }
    scenarioReportComplete();
}

TEST(PersistenceShipped, ASettingSurvivesARestart) {
    TestBoardRoot root;
    ScenarioRun first = scenarioRunStep(root.path(), "standby", {"7"});
    ASSERT_EQ(0, first.status) << first.output;
    ASSERT_TRUE(first.completed) << first.output;
    EXPECT_NE("7", first.reported["standby"]);
    ScenarioRun restart = scenarioRunStep(root.path(), "standby");
    ASSERT_EQ(0, restart.status) << restart.output;
    EXPECT_EQ("7", restart.reported["standby"]);
}

} // namespace
