// Power cuts during persistence writes. For every cut point, from no byte to
// all of them, one process runs the operation until the power fails, and a
// new process starts on the image it left; the scenario checks what the
// image format guarantees after that restart.

#include "PersistFixture.h"
#include "Scenario.h"

#include <cstdio>
#include <functional>

namespace {

// A bound on the sweep: no operation here writes more bytes.
constexpr long kMaxCutPoint = 1000;
constexpr size_t kNameCharacters = 49; // a text slot's 50 bytes hold 49 and the NUL
constexpr const char kRowNames[] = "ABCDE";
constexpr size_t kVersionCompared = 6; // characters of the version that decide
constexpr std::ptrdiff_t kVersionSize = 9;

std::string hexOf(const Bytes& bytes) {
    std::string hex;
    char digits[3];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof(digits), "%02x", byte);
        hex += digits;
    }
    return hex;
}

Bytes bytesOf(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

size_t rowIndex(const std::string& name) { return std::string(kRowNames).find(name); }

// The values of the rows as the step reported them.
RowValues reportedValues(const ScenarioRun& run) {
    RowValues values;
    for (size_t i = 0; i < kRows.size(); ++i) {
        auto found = run.reported.find(std::string(1, kRowNames[i]));
        values[i] = found != run.reported.end() ? bytesOf(found->second) : Bytes{};
    }
    return values;
}

void reportValues() {
    for (size_t i = 0; i < kRows.size(); ++i) {
        scenarioReport(std::string(1, kRowNames[i]), hexOf(valueOf(kRows[i])));
    }
}

long cutOf(const ScenarioArgs& args) { return args.empty() ? -1 : std::stol(args[0]); }

// A start of the panel, the power failing after args[0] bytes when given;
// reports every value the start left in memory.
QOR_SCENARIO_STEP(start) {
    (void)startPersistence(scenarioBoardRoot(), cutOf(args));
    reportValues();
    scenarioReportComplete();
}

// A start, then the command args[1] written to the command variable and
// served, the power failing after args[0] bytes of serving it.
QOR_SCENARIO_STEP(command) {
    (void)startPersistence(scenarioBoardRoot());
    STORAGE_TestSetPowerCut(cutOf(args));
    writeCommand(static_cast<uint8_t>(std::stoul(args.at(1))));
    (void)persistence_testServeWaiting();
    scenarioReportComplete();
}

// A start, then row args[1] set to the bytes args[2] (hex) and stored, the
// power failing after args[0] bytes of storing it.
QOR_SCENARIO_STEP(set) {
    (void)startPersistence(scenarioBoardRoot());
    const PersistRow& row = kRows.at(rowIndex(args.at(1)));
    Bytes value = bytesOf(args.at(2));
    STORAGE_TestSetPowerCut(cutOf(args));
    EXPECT_EQ(0, setVMValue(0, row.group, row.function, row.variable, value.data(), nullptr));
    (void)persistence_testServeWaiting();
    scenarioReportComplete();
}

// What one cut point left: the user area after the cut, the values and the
// user area after the restart on it.
struct CutOutcome {
    long cut;
    Bytes afterCut;
    RowValues restored;
    Bytes afterRestart;
};

class PowerCut : public ::testing::Test {
  protected:
    // Runs step (with the cut point as its first argument) for every cut
    // point, each on the user area before, restarts and hands the outcome to
    // check.
    void sweep(const Bytes& before, const std::string& step, const ScenarioArgs& args,
               const std::function<void(const CutOutcome&)>& check) {
        bool reachedTheEnd = false;
        for (long cut = 0; !reachedTheEnd && cut <= kMaxCutPoint && !HasFailure(); ++cut) {
            SCOPED_TRACE("power cut after " + std::to_string(cut) + " bytes");
            user.write(before);
            ScenarioArgs cutArgs = {std::to_string(cut)};
            cutArgs.insert(cutArgs.end(), args.begin(), args.end());
            ScenarioRun operation = scenarioRunStep(root.path(), step, cutArgs);
            ASSERT_EQ(0, operation.status) << operation.output;
            reachedTheEnd = operation.completed;
            CutOutcome outcome{cut, user.read(), {}, {}};
            ScenarioRun restart = scenarioRunStep(root.path(), "start");
            ASSERT_EQ(0, restart.status) << restart.output;
            ASSERT_TRUE(restart.completed) << restart.output;
            outcome.restored = reportedValues(restart);
            outcome.afterRestart = user.read();
            check(outcome);
        }
        EXPECT_TRUE(reachedTheEnd);
    }

    TestBoardRoot root;
    UserArea user{root};
};

// A start keeps a stored version that matches in its deciding characters, so
// a version cut after those stays as the cut left it; it still decides alike.
TEST_F(PowerCut, FirstStartOnABlankUserAreaEndsWithEveryDefault) {
    sweep(blankArea(), "start", {}, [](const CutOutcome& outcome) {
        EXPECT_EQ(kDefaults, outcome.restored);
        Bytes expected = imageWith("TRV003000", kValidBytes, kDefaults);
        const auto deciding = static_cast<std::ptrdiff_t>(kVersionCompared);
        std::copy(outcome.afterRestart.begin() + deciding,
                  outcome.afterRestart.begin() + kVersionSize, expected.begin() + deciding);
        EXPECT_EQ(expected, outcome.afterRestart);
    });
}

TEST_F(PowerCut, CommandThirtyRestoresAllOrNothing) {
    sweep(imageWith("TRV003000", kValidBytes, kStored), "command", {"30"},
          [](const CutOutcome& outcome) {
              if (outcome.cut == 0) {
                  EXPECT_EQ(kStored, outcome.restored);
              } else {
                  EXPECT_EQ(kDefaults, outcome.restored);
              }
          });
}

TEST_F(PowerCut, AGrownDefinitionAlwaysKeepsTheOldRows) {
    sweep(imageWith("TRV003000", kOldValidBytes, kStored, 4), "start", {},
          [](const CutOutcome& outcome) {
              RowValues expected = kStored;
              expected[4] = kDefaults[4];
              EXPECT_EQ(expected, outcome.restored);
              EXPECT_EQ(kValidBytes, validBytesOf(outcome.afterRestart));
          });
}

TEST_F(PowerCut, AOneByteSettingIsOldOrNew) {
    const Bytes newValue = {1};
    ASSERT_NE(kStored[1], newValue);
    sweep(imageWith("TRV003000", kValidBytes, kStored), "set", {"B", hexOf(newValue)},
          [&](const CutOutcome& outcome) {
              RowValues expected = kStored;
              if (outcome.restored[1] == newValue) {
                  expected[1] = newValue;
              }
              EXPECT_EQ(expected, outcome.restored);
          });
}

struct MultiByteCase {
    const char* row;
    Bytes value;
};

// A multi-byte slot may come back mixed; only that slot may change, and the
// start on it must not fail.
TEST_F(PowerCut, AMultiByteSettingTouchesOnlyItsSlot) {
    const MultiByteCase cases[] = {
        {"C", le(static_cast<uint16_t>(-7), 2)},
        {"D", le(115200, 4)},
        {"A", text(std::string(kNameCharacters, 'y'), 50)},
    };
    const Bytes before = imageWith("TRV003000", kValidBytes, kStored);
    for (const MultiByteCase& c : cases) {
        SCOPED_TRACE(c.row);
        const size_t changed = rowIndex(c.row);
        sweep(before, "set", {c.row, hexOf(c.value)}, [&](const CutOutcome& outcome) {
            Bytes expected = before;
            putSlot(&expected, kRows[changed], slotOf(outcome.afterCut, kRows[changed]));
            EXPECT_EQ(expected, outcome.afterCut);
            // A mixed value outside the variable's limits is replaced by its
            // default at the restart; any other start writes nothing.
            Bytes restarted = outcome.afterCut;
            if (outcome.restored[changed] != slotOf(outcome.afterCut, kRows[changed])) {
                EXPECT_EQ(kDefaults[changed], outcome.restored[changed]);
                putSlot(&restarted, kRows[changed], kDefaults[changed]);
            }
            EXPECT_EQ(restarted, outcome.afterRestart);
            for (size_t i = 0; i < kRows.size(); ++i) {
                if (i != changed) {
                    EXPECT_EQ(kStored[i], outcome.restored[i]) << kRowNames[i];
                }
            }
            const Bytes& name = outcome.restored[0];
            ASSERT_EQ(A.size, name.size());
            EXPECT_LE(strnlen(reinterpret_cast<const char*>(name.data()), name.size()),
                      kNameCharacters);
        });
    }
}

} // namespace
