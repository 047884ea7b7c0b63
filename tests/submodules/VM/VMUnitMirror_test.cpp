// Mirrors of remote units over the mirrors fixture: their life, properties,
// texts and event history, at the VM level and through the C interface.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "VMLock.h"
#include "VMUnit.h"
#include "VMUnitList.h"
#include "vmAccess.h"
#include "vmDefLookup.h"
#include "vmFunctionStatus.h"
#include "vmLocalStore.h"
#include "vmInterface.h"
#include "vmProperties.h"

namespace {

// Units of the fixture.
constexpr uint16_t LOCAL = 0;
constexpr uint16_t REMOTE = 257;   // the panel's device type
constexpr uint16_t EXTERNAL = 321; // another device type
constexpr uint16_t UNKNOWN_UNIT = 300;
// Group 10, function 0.
constexpr uint8_t G = 10;
constexpr uint8_t F = 0;
constexpr uint16_t V_INT = 1;     // VMT_INT, limits adjustable, -100..100
constexpr uint16_t V_BYTE = 2;    // VMT_BYTE, access byte adjustable (0xAB)
constexpr uint16_t V_SUPPLY = 3;  // VMT_WORD, unit text, decimals and name adjustable
constexpr uint16_t V_MODE = 4;    // VMT_LIST, nothing adjustable
constexpr uint16_t V_HISTORY = 5; // VMT_REPORT
constexpr uint16_t V_TEXT = 6;    // VMT_STRING, limits adjustable
constexpr uint16_t V_COUNTER = 8; // VMT_DWORD, active adjustable, no limits in its row

constexpr uint8_t RELEASE = VAR_FLAG_RELEASE_PENDING;
constexpr uint8_t NOT_RECEIVED = VAR_FLAG_NOT_RECEIVED;

// Shared by the logging callbacks below and emptied by the fixture constructor. Tests compare the
// whole list, so an extra, missing or reordered callback fails them.
std::vector<std::string> g_log;

// Joins the address as unit/group/function/variable, so variable 1 of the remote unit reads
// "257/10/0/1".
std::string dapText(const tDAP* dap) {
    return std::to_string(dap->UnitId) + "/" + std::to_string(dap->FunctionGroup) + "/" +
           std::to_string(dap->FunctionNr) + "/" + std::to_string(dap->VariableId);
}

void logValue(const tDAP* dap, uint8_t info, void*) {
    g_log.push_back("value " + dapText(dap) + " " + std::to_string(info));
}

void logHotlink(const tDAP* dap, uint8_t info, void*) {
    g_log.push_back("hotlink " + dapText(dap) + " " + std::to_string(info));
}

// Unit provider that answers how many ids it wrote. With no room it writes nothing and answers 0.
int listRemote(uint16_t* ids, int, int capacity) {
    if (capacity < 1) {
        return 0;
    }
    ids[0] = REMOTE;
    return 1;
}

class MirrorTest : public ::testing::Test {
  protected:
    // The VM is a global that outlives each test, and so is the log. Both are reset here because
    // googletest builds a new fixture object for every test.
    MirrorTest() {
        vm_testReset();
        g_log.clear();
    }
    VM& vm() { return *g_vm; }
    // Looks in group 10, function 0 only, and gives null when either the unit or the variable is
    // not mirrored. The pointer leads into the mirror itself, so it must not be used after a step
    // that removes the mirror.
    Variable* mirrored(uint16_t unit, uint16_t variableId) {
        VMUnit* u = vm().findUnit(unit);
        return u == nullptr ? nullptr : u->findVariable(G, F, variableId);
    }
};

// ---------------------------------------------------------------------------
// Life of a mirror
// ---------------------------------------------------------------------------

TEST_F(MirrorTest, HotlinksCreateCountAndReleaseAMirror) {
    ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_INT));
    Variable* variable = mirrored(REMOTE, V_INT);
    ASSERT_NE(nullptr, variable);
    EXPECT_EQ(1, variable->users());
    EXPECT_TRUE(variable->flags() & NOT_RECEIVED);

    int16_t value = 0;
    // 10 means the variable is mirrored but no value has arrived yet.
    EXPECT_EQ(10, vm().getValue(REMOTE, G, F, V_INT, &value));
    // The first value counts as a change even when it is all zeros.
    const int16_t zero = 0;
    EXPECT_EQ(2, vm().setValue(REMOTE, G, F, V_INT, &zero, 1));
    EXPECT_EQ(0, vm().setValue(REMOTE, G, F, V_INT, &zero, 1));
    // Once a value is there, a further hotlink answers 2 instead of 0. This is the second user.
    EXPECT_EQ(2, vm().addHotlink(REMOTE, G, F, V_INT));

    // With two users the first removal answers 2 because one remains. The second answers 0 and
    // marks the mirror for release, but leaves it in place.
    EXPECT_EQ(2, vm().removeHotlink(REMOTE, G, F, V_INT));
    EXPECT_EQ(0, vm().removeHotlink(REMOTE, G, F, V_INT));
    EXPECT_TRUE(variable->flags() & RELEASE);
    EXPECT_EQ(variable, mirrored(REMOTE, V_INT));
    EXPECT_EQ(0, vm().removeHotlink(REMOTE, G, F, V_INT));

    // Clearing the release mark is what deletes a mirror without users. The emptied function and
    // group go too, while the unit object stays; the pointer held in variable must not be used
    // from here on.
    vm().clrVMVarFlags(REMOTE, G, F, V_INT, RELEASE);
    EXPECT_EQ(nullptr, vm().findUnit(REMOTE)->findVariables(G, F));
    EXPECT_EQ(nullptr, vm().findUnit(REMOTE)->findFunctions(G));
}

// More holders than an 8-bit count holds: the mirror stays until the last one goes.
TEST_F(MirrorTest, ManyHoldersKeepTheMirrorUntilTheLastLeaves) {
    // An 8-bit count would wrap to 44 (300 - 256), and the 44th removal would already look like
    // the last one.
    constexpr int kHolders = 300;
    for (int i = 0; i < kHolders; ++i) {
        // Each add answers 0, not 2, because no value arrives in this test.
        ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_INT));
    }
    // Starts at 1, so 299 of the 300 holders leave and exactly one remains.
    for (int i = 1; i < kHolders; ++i) {
        ASSERT_EQ(2, vm().removeHotlink(REMOTE, G, F, V_INT)) << "remove " << i;
    }
    Variable* variable = mirrored(REMOTE, V_INT);
    ASSERT_NE(nullptr, variable);
    EXPECT_EQ(1u, variable->users());
    EXPECT_FALSE(variable->flags() & RELEASE);
    EXPECT_EQ(1, vm().hasHotlink(REMOTE, G, F, V_INT));
    EXPECT_EQ(0, vm().removeHotlink(REMOTE, G, F, V_INT));
    EXPECT_TRUE(variable->flags() & RELEASE);
}

// Clearing the mark deletes a mirror only when nobody uses it. Here one hotlink still counts, so
// the variable survives with the mark gone and its count of 1 untouched.
TEST_F(MirrorTest, ClearingTheReleaseOfAFollowedVariableKeepsIt) {
    ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_INT));
    vm().setVMVarFlags(REMOTE, G, F, V_INT, RELEASE);
    vm().clrVMVarFlags(REMOTE, G, F, V_INT, RELEASE);
    Variable* variable = mirrored(REMOTE, V_INT);
    ASSERT_NE(nullptr, variable);
    EXPECT_FALSE(variable->flags() & RELEASE);
    EXPECT_EQ(1, variable->users());
}

TEST_F(MirrorTest, UnknownUnitIsNotMirrored) {
    uint8_t status = 0;
    EXPECT_EQ(1, vm().addHotlink(UNKNOWN_UNIT, G, F, V_INT));
    EXPECT_EQ(-1, getVMFunctionStatus(UNKNOWN_UNIT, G, F, &status));
    EXPECT_EQ(nullptr, vm().findUnit(UNKNOWN_UNIT));
    EXPECT_EQ(1, vm().addHotlink(REMOTE, G, F, 99)); // no such variable
    // The unit is known and its object exists, but the refused add must not leave an empty
    // function or group behind.
    EXPECT_EQ(nullptr, vm().findUnit(REMOTE)->findFunctions(G));
}

TEST_F(MirrorTest, TheOwnUnitIsMirroredWhole) {
    // Has to come before the hotlink: otherwise 257 would be mirrored as a remote unit instead of
    // leading to unit 0.
    setMyUnitId(REMOTE);
    ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_INT)); // the own id stands for unit 0
    VMUnit* local = vm().findUnit(LOCAL);
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(nullptr, vm().findUnit(REMOTE));
    const UnitCfg* unit = getUnitCfg(LOCAL);
    // A hotlink on a single variable must bring in the whole own unit. The walk over the
    // configuration therefore demands every function, with as many variables as it has data points
    // and with status 1.
    for (unsigned g = 0; g < unit->nrOfFunctionGroups; ++g) {
        const DeviceCfg& group = unit->pDeviceCfg[g];
        for (unsigned f = 0; f < group.nrOfFunctions; ++f) {
            const FunctionGroupCfg& function = group.pFunctionGroupCfg[f];
            SCOPED_TRACE(std::to_string(group.functiongroupId) + "/" +
                         std::to_string(function.functionId));
            const VariableMap* variables =
                local->findVariables(group.functiongroupId, function.functionId);
            ASSERT_NE(nullptr, variables);
            EXPECT_EQ(function.nrOfDatapoints, variables->size());
            uint8_t status = 0;
            EXPECT_EQ(
                0, local->getFunctionStatus({group.functiongroupId, function.functionId}, &status));
            EXPECT_EQ(1, status);
        }
    }
    // Unit 0 keeps its mirrors whatever the hotlinks do.
    EXPECT_EQ(0, vm().removeHotlink(LOCAL, G, F, V_INT));
    EXPECT_NE(nullptr, local->findVariable(G, F, V_INT));
}

// Going offline removes neither the unit nor its followed variables. The reads answer 10, as they
// do before a first value, and the stored function statuses are dropped.
TEST_F(MirrorTest, AUnitGoingOffLineForgetsValuesAndStatuses) {
    ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_INT));
    ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_BYTE));
    const int16_t temperature = 215;
    const uint8_t level = 7;
    ASSERT_EQ(2, vm().setValue(REMOTE, G, F, V_INT, &temperature, 1));
    ASSERT_EQ(2, vm().setValue(REMOTE, G, F, V_BYTE, &level, 1));
    ASSERT_EQ(0, vm().setVMFunctionStatus(REMOTE, G, F, 1));

    deleteVMUnit(REMOTE, nullptr);
    int16_t value = 0;
    EXPECT_EQ(10, vm().getValue(REMOTE, G, F, V_INT, &value));
    EXPECT_EQ(10, vm().getValue(REMOTE, G, F, V_BYTE, &value));
    EXPECT_EQ(0u, vm().findUnit(REMOTE)->functionStatusCount());
}

// Reads a value inside the hotlink callback and checks from another thread
// that the store's lock is free while the callback runs.
void readInsideHotlinkCallback(const tDAP* dap, uint8_t info, void* sender) {
    uint8_t buffer[VM_STRING_SIZE] = {};
    (void)getVMValue(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, buffer);
    bool storeFree = false;
    // The probe needs its own thread, since a mutex that its holder may lock again would let this
    // one in even while it is held. Joining at once makes storeFree ready to read below.
    std::thread([&storeFree] {
        storeFree = posixOs_mutex_lock(vmSem, 0) == 1;
        if (storeFree) {
            posixOs_mutex_unlock(vmSem);
        }
    }).join();
    EXPECT_TRUE(storeFree);
    logHotlink(dap, info, sender);
}

TEST_F(MirrorTest, RemovingAllHotlinksReportsEachVariableOutsideTheStoreLock) {
    ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_INT));
    ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_BYTE));
    ASSERT_EQ(0, vm().addHotlink(EXTERNAL, G, F, V_INT));
    // Registered after the hotlinks were added, so the log can hold only calls made from the
    // removal onwards.
    ASSERT_GE(registerHotlinkchangedCB(readInsideHotlinkCallback), 0);
    removeExternalUnits();
    EXPECT_EQ((std::vector<std::string>{"hotlink 257/10/0/1 0", "hotlink 257/10/0/2 0",
                                        "hotlink 321/10/0/1 0"}),
              g_log);
    // No release mark has to be cleared here: the variables are gone as soon as the call returns,
    // unlike after removeHotlink.
    EXPECT_EQ(nullptr, vm().findUnit(REMOTE)->findFunctions(G));
    EXPECT_EQ(nullptr, vm().findUnit(EXTERNAL)->findFunctions(G));
}

TEST_F(MirrorTest, TheCInterfaceFollowsAConnectedUnit) {
    ASSERT_EQ(0, registerUnitListCallback(listRemote));
    ASSERT_GE(registerVarchangedCB(logValue), 0);
    ASSERT_GE(registerHotlinkchangedCB(logHotlink), 0);

    EXPECT_EQ(0, addHotlink(REMOTE, G, F, V_INT, nullptr));
    int16_t value = 0;
    EXPECT_EQ(10, getVMValue(REMOTE, G, F, V_INT, &value));
    const int16_t zero = 0;
    // The C function answers 0 for this first value, where VM::setValue answers 2 for the same
    // change.
    EXPECT_EQ(0, setVMValue(REMOTE, G, F, V_INT, &zero, nullptr));
    EXPECT_EQ(0, getVMValue(REMOTE, G, F, V_INT, &value));
    EXPECT_EQ(2, addHotlink(REMOTE, G, F, V_INT, nullptr));
    EXPECT_EQ(2, removeHotlink(REMOTE, G, F, V_INT, nullptr));
    EXPECT_EQ(0, removeHotlink(REMOTE, G, F, V_INT, nullptr));
    clrVMVarFlags(REMOTE, G, F, V_INT, RELEASE);
    EXPECT_EQ(nullptr, mirrored(REMOTE, V_INT));
    // The hotlink entry ending in 0 appears once, at the end, although two removals ran: only the
    // last user leaving is reported that way.
    EXPECT_EQ((std::vector<std::string>{"hotlink 257/10/0/1 1", "value 257/10/0/1 1",
                                        "hotlink 257/10/0/1 1", "value 257/10/0/1 0",
                                        "hotlink 257/10/0/1 0"}),
              g_log);
}

// A write to a variable nobody follows creates its mirror already marked for release. The flags
// are compared as a whole, so the mark for a missing value must be gone as well, and the write
// itself counts as one user.
TEST_F(MirrorTest, AWriteMirrorsTheVariableForReleaseByTheBus) {
    ASSERT_EQ(0, registerUnitListCallback(listRemote));
    const uint8_t level = 9;
    EXPECT_EQ(0, setVMValue(REMOTE, G, F, V_BYTE, &level, nullptr));
    Variable* variable = mirrored(REMOTE, V_BYTE);
    ASSERT_NE(nullptr, variable);
    EXPECT_EQ(RELEASE, variable->flags());
    EXPECT_EQ(1, variable->users());
}

// ---------------------------------------------------------------------------
// Properties and texts
// ---------------------------------------------------------------------------

class MirrorPropertyTest : public MirrorTest {
  protected:
    // Follows every variable the property tests need, on the remote unit only, so the external
    // unit can serve as the unmirrored case. The checks are EXPECT because the fatal ASSERT macros
    // cannot be used in a constructor.
    MirrorPropertyTest() {
        for (uint16_t v : {V_INT, V_BYTE, V_SUPPLY, V_MODE, V_TEXT, V_COUNTER}) {
            EXPECT_EQ(0, vm().addHotlink(REMOTE, G, F, v));
        }
    }
};

TEST_F(MirrorPropertyTest, LimitsChangeOnlyWhereTheRowAllowsIt) {
    const int16_t min = -50;
    // The setters answer 2 for a change, 0 for an equal value and 1 for a refusal.
    EXPECT_EQ(2, vm().setMinProp(REMOTE, G, F, V_INT, &min));
    EXPECT_EQ(0, vm().setMinProp(REMOTE, G, F, V_INT, &min));
    EXPECT_EQ(0, memcmp(&min, vm().getMin(REMOTE, G, F, V_INT), sizeof min));
    EXPECT_EQ(1, vm().setMinProp(EXTERNAL, G, F, V_INT, &min)); // not mirrored
    EXPECT_EQ(1, vm().setMinProp(REMOTE, G, F, V_MODE, &min));  // mask 0
    int16_t max = 0;
    EXPECT_EQ(0, getVMInfo(REMOTE, G, F, V_INT, Max, &max));
    // Changing the minimum leaves the maximum at the 100 of the row.
    EXPECT_EQ(100, max);
}

TEST_F(MirrorPropertyTest, AccessSettersReplaceOnlyTheirBits) {
    // One step of a chain: expected is the whole access byte after this step and all earlier ones,
    // so the order of the cases matters.
    struct Case {
        const char* name;
        int8_t (VM::*set)(uint16_t, uint8_t, uint8_t, uint16_t, int8_t);
        int8_t value;
        uint8_t expected;
    };
    // The row starts active, read level 3, write level 5 (0xAB).
    const Case cases[] = {
        {"active off", &VM::setActiveProp, 0, 0x2B},
        {"read 6", &VM::setAccessLevelReadProp, 6, 0x2E},
        {"write 1", &VM::setAccessLevelWriteProp, 1, 0x0E},
        {"active on", &VM::setActiveProp, 1, 0x8E},
    };
    // The cast is unchecked and relies on this variable having an adjustable access byte, which
    // makes its mirror the derived type.
    auto* byte = static_cast<VariableAdjustableProps*>(mirrored(REMOTE, V_BYTE));
    // Bit 7 is active, bits 3 to 5 the write level and bits 0 to 2 the read level. 0xAB loses bit
    // 7 and becomes 0x2B, read level 6 turns the low bits 011 into 110 for 0x2E, write level 1
    // gives 0x0E, and setting bit 7 again gives 0x8E.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(2, (vm().*c.set)(REMOTE, G, F, V_BYTE, c.value));
        EXPECT_EQ(0, (vm().*c.set)(REMOTE, G, F, V_BYTE, c.value));
        EXPECT_EQ(c.expected, byte->accessByte());
    }
    int8_t level = 0;
    EXPECT_EQ(0, vm().getAccessLevelReadProp(REMOTE, G, F, V_BYTE, &level));
    EXPECT_EQ(6, level);
    EXPECT_EQ(1, vm().setActiveProp(REMOTE, G, F, V_INT, 0)); // not adjustable
}

TEST_F(MirrorPropertyTest, DecimalsAreKeptOnlyByTheExtendedMirror) {
    EXPECT_EQ(1, vm().setDecimalDigitProp(REMOTE, G, F, V_INT, 3));
    int8_t decimals = 0;
    // The refused 3 leaves no trace: the getter still gives the single decimal of the row.
    EXPECT_EQ(0, vm().getDecimalDigitProp(REMOTE, G, F, V_INT, &decimals));
    EXPECT_EQ(1, decimals);
    EXPECT_EQ(2, vm().setDecimalDigitProp(REMOTE, G, F, V_SUPPLY, 17)); // 17 & 0x0F
    // 17 was stored as 1, so writing 1 is no change.
    EXPECT_EQ(0, vm().setDecimalDigitProp(REMOTE, G, F, V_SUPPLY, 1));
    EXPECT_EQ(0, vm().getDecimalDigitProp(REMOTE, G, F, V_SUPPLY, &decimals));
    EXPECT_EQ(1, decimals);
}

TEST_F(MirrorPropertyTest, NamesAndUnitTextsAreCutTo49Characters) {
    const std::string longText(60, 'x');
    const std::string stored(VM_STRING_SIZE - 1, 'x');
    char text[VM_STRING_SIZE];

    EXPECT_EQ(2, vm().setNameById(REMOTE, G, F, V_SUPPLY, longText.c_str()));
    // The comparison must use the cut text. Compared at its full 60 characters, the same name
    // would count as a change on each write.
    EXPECT_EQ(0, vm().setNameById(REMOTE, G, F, V_SUPPLY, longText.c_str()));
    EXPECT_EQ(0, vm().getNameById(REMOTE, G, F, V_SUPPLY, text));
    EXPECT_EQ(stored, text);

    EXPECT_EQ(0, vm().getUnitString(REMOTE, G, F, V_SUPPLY, text));
    // The literal is split because a hex escape takes every hex digit that follows, and C is one.
    EXPECT_STREQ("   \xb0"
                 "C",
                 text);
    EXPECT_EQ(2, vm().setUnitString(REMOTE, G, F, V_SUPPLY, longText.c_str()));
    EXPECT_EQ(0, vm().setUnitString(REMOTE, G, F, V_SUPPLY, longText.c_str()));
    EXPECT_EQ(0, vm().getUnitString(REMOTE, G, F, V_SUPPLY, text));
    EXPECT_EQ(stored, text);
    EXPECT_EQ(1, vm().setNameById(REMOTE, G, F, V_INT, "name")); // name not adjustable
}

TEST_F(MirrorPropertyTest, TheNameIsTakenAtCreation) {
    // Three characters and the terminator fill this buffer exactly.
    char text[4];
    EXPECT_EQ(0, vm().getNameByIdEx(REMOTE, G, F, V_SUPPLY, text, sizeof text));
    EXPECT_STREQ("---", text);
}

TEST_F(MirrorPropertyTest, LargeLimitsAreNotKept) {
    ASSERT_EQ(0, vm().addHotlink(EXTERNAL, G, F, V_TEXT));
    for (uint16_t unit : {REMOTE, EXTERNAL}) {
        SCOPED_TRACE(unit);
        // The marker text shows that a refused read leaves the caller's buffer alone.
        char limit[VM_STRING_SIZE] = "unchanged";
        EXPECT_EQ(1, getVMInfo(unit, G, F, V_TEXT, Min, limit));
        EXPECT_STREQ("unchanged", limit);
        // The last byte stays zero from the initialisation, so the limit is a terminated string of
        // full length.
        memset(limit, 'z', sizeof limit - 1);
        EXPECT_EQ(1, setVMInfo(unit, G, F, V_TEXT, Max, limit, nullptr));
    }
}

TEST_F(MirrorPropertyTest, RecordLimitsAreNeitherReadNorWritten) {
    const DataCfgExtern* row = getDataCfgHead(REMOTE, 13, 0, 1); // VMT_REPORT_ENTRY
    ASSERT_NE(nullptr, row);
    ASSERT_EQ(VMT_REPORT_ENTRY, vmTypeOf(row));
    // Built straight from the configuration row, so no hotlink or unit mirror takes part.
    VariableAdjustableProps record(REMOTE, row);
    EXPECT_EQ(nullptr, record.getMin());
    EXPECT_EQ(nullptr, record.getMax());
    const uint8_t limit[sizeof(tREPORT_ENTRY)] = {1, 2, 3};
    EXPECT_FALSE(record.setMin(limit));
    EXPECT_FALSE(record.setMax(limit));
}

TEST_F(MirrorPropertyTest, ARowWithoutLimitsHasNone) {
    ASSERT_NE(nullptr, mirrored(REMOTE, V_COUNTER));
    uint32_t limit = 0xA5A5A5A5;
    EXPECT_EQ(1, getVMInfo(REMOTE, G, F, V_COUNTER, Min, &limit));
    EXPECT_EQ(0xA5A5A5A5u, limit);
    uint8_t active = 0;
    // The same variable answers this request, so the refusal above is about its limits and not
    // about the variable.
    EXPECT_EQ(0, getVMInfo(REMOTE, G, F, V_COUNTER, Active, &active));
    EXPECT_EQ(1, active);
}

TEST_F(MirrorPropertyTest, ListTextOfAMirroredValue) {
    char text[VM_STRING_SIZE] = "unchanged";
    EXPECT_EQ(1, vm().getSetString(REMOTE, G, F, V_MODE, text)); // not received yet
    const uint8_t two = 2;
    ASSERT_EQ(2, vm().setValue(REMOTE, G, F, V_MODE, &two, 1));
    EXPECT_EQ(0, vm().getSetString(REMOTE, G, F, V_MODE, text));
    EXPECT_STREQ("---", text);
    EXPECT_EQ(1, vm().getSetString(REMOTE, G, F, V_INT, text));
}

// ---------------------------------------------------------------------------
// Remote event history
// ---------------------------------------------------------------------------

tREPORT_ENTRY entry(uint8_t type, uint16_t code, uint16_t minute) {
    // Starts from zeros so that fields not set below have a defined value when entries are
    // compared bytewise.
    tREPORT_ENTRY e{};
    e.ErrorTyp = type;
    e.ErrorCode = code;
    e.Source = REMOTE;
    e.FctGroup = G;
    e.FctNumber = F;
    e.Appearance = {minute, 1};
    e.Disappear = {0xFFFF, 0xFFFF};
    return e;
}

// Starts with a full history of entries of type 1. Element i has code 100 + i, so a code tells
// where an entry first stood: 107 was element 7 and 148 was element 48.
class MirrorHistoryTest : public MirrorTest {
  protected:
    MirrorHistoryTest() {
        EXPECT_EQ(0, vm().addHotlink(REMOTE, G, F, V_HISTORY));
        for (uint16_t i = 0; i < VM_REPORT_ENTRIES; ++i) {
            history[i] = entry(1, static_cast<uint16_t>(100 + i), i);
        }
        EXPECT_EQ(2, vm().setValue(REMOTE, G, F, V_HISTORY, history, 1));
    }
    // Reads the complete history into a new vector, so a copy taken earlier does not show later
    // inserts.
    std::vector<tREPORT_ENTRY> stored() {
        std::vector<tREPORT_ENTRY> entries(VM_REPORT_ENTRIES);
        EXPECT_EQ(0, vm().getValue(REMOTE, G, F, V_HISTORY, entries.data()));
        return entries;
    }
    // An index below VM_REPORT_ENTRIES overwrites that element. VM_REPORT_ENTRIES itself names no
    // element and is used for going entries, where resetAsEntry decides whether the entry is also
    // inserted at the front.
    int8_t insert(const tREPORT_ENTRY& e, uint8_t index, uint8_t resetAsEntry) {
        return vm().insertRBEntry(REMOTE, G, F, V_HISTORY, &e, index, resetAsEntry);
    }
    tREPORT_ENTRY history[VM_REPORT_ENTRIES];
};

TEST_F(MirrorHistoryTest, AnEntryOverwritesItsIndex) {
    const tREPORT_ENTRY e = entry(2, 7, 500);
    EXPECT_EQ(0, insert(e, 3, 0));
    // Storing the identical entry again changes nothing and answers 1.
    EXPECT_EQ(1, insert(e, 3, 0));
    EXPECT_EQ(0, memcmp(&e, &stored()[3], sizeof e));
}

TEST_F(MirrorHistoryTest, AGoingEntryClosesItsComingEntry) {
    // 0x81 is type 1 with the top bit set, and code 107 matches element 7. That element's
    // disappear time changes from 0xFFFF to 900, the appearance time of the going entry.
    const tREPORT_ENTRY going = entry(0x81, 107, 900);
    EXPECT_EQ(0, insert(going, VM_REPORT_ENTRIES, 0));
    std::vector<tREPORT_ENTRY> entries = stored();
    EXPECT_EQ(900, entries[7].Disappear.Time);
    EXPECT_EQ(100, entries[0].ErrorCode); // nothing inserted
}

TEST_F(MirrorHistoryTest, AGoingEntryIsAlsoInsertedWhenAsked) {
    const tREPORT_ENTRY going = entry(0x81, 107, 900);
    // The new entry takes element 0 and the rest move up by one, so 7 becomes 8 and 48 becomes 49.
    EXPECT_EQ(0, insert(going, VM_REPORT_ENTRIES, 1));
    std::vector<tREPORT_ENTRY> entries = stored();
    EXPECT_EQ(0, memcmp(&going, &entries[0], sizeof going));
    EXPECT_EQ(900, entries[8].Disappear.Time); // old element 7
    EXPECT_EQ(148, entries[49].ErrorCode);     // old element 49 dropped
}

TEST_F(MirrorHistoryTest, AGoingEntryWithoutMatchStoresNothing) {
    // Code 999 lies outside the stored codes, which start at 100 and rise by one, so the history
    // must stay byte for byte the same.
    EXPECT_EQ(1, insert(entry(0x81, 999, 900), VM_REPORT_ENTRIES, 0));
    EXPECT_EQ(0, memcmp(history, stored().data(), sizeof history));
}

TEST_F(MirrorHistoryTest, OnlyAMirroredReportTakesEntries) {
    const tREPORT_ENTRY e = entry(1, 1, 1);
    ASSERT_EQ(0, vm().addHotlink(REMOTE, G, F, V_INT));
    // Being mirrored is not enough, as this variable is no report. The next call names a report
    // that is not mirrored, and both answer -1.
    EXPECT_EQ(-1, vm().insertRBEntry(REMOTE, G, F, V_INT, &e, 0, 0));
    EXPECT_EQ(-1, vm().insertRBEntry(EXTERNAL, G, F, V_HISTORY, &e, 0, 0));
}

// ---------------------------------------------------------------------------
// Unit snapshots
// ---------------------------------------------------------------------------

int listTwo(uint16_t* ids, int, int) {
    ids[0] = 257;
    ids[1] = 258;
    return 2;
}
int listOne(uint16_t* ids, int, int) {
    ids[0] = 321;
    return 1;
}
// A negative answer adds no units and does not stop the providers after it.
int listNegative(uint16_t*, int, int) { return -4; }
// Answers more than its room (it writes only the room).
int listTooMany(uint16_t* ids, int, int capacity) {
    // The ids count up from 400, so the last id kept shows where the list was cut.
    for (int i = 0; i < capacity; ++i) {
        ids[i] = static_cast<uint16_t>(400 + i);
    }
    return 200;
}
int g_neverCalled = 0;
int listNever(uint16_t*, int, int) {
    ++g_neverCalled;
    return 0;
}

// Takes a snapshot and gives back its used part. The ids are copied before vmul_free, which also
// sets the handle to null.
std::vector<uint16_t> snapshotIds() {
    sUnitList list = nullptr;
    EXPECT_EQ(0, vmul_alloc(&list));
    std::vector<uint16_t> ids(list->unitIds, list->unitIds + vmul_getNumUnits(&list));
    EXPECT_EQ(0, vmul_free(&list));
    EXPECT_EQ(nullptr, list);
    return ids;
}

TEST_F(MirrorTest, WithoutProvidersTheSnapshotIsEmpty) {
    sUnitList list = nullptr;
    ASSERT_EQ(0, vmul_alloc(&list));
    EXPECT_EQ(0, vmul_getNumUnits(&list));
    // Covers every slot of the array, not only the used ones, so unused slots must hold the marker
    // too.
    for (uint16_t id : list->unitIds) {
        EXPECT_EQ(VMUL_NO_UNIT, id);
    }
    EXPECT_EQ(VMUL_NO_UNIT, vmul_getUnit(&list, 0));
    vmul_free(&list);
    EXPECT_EQ(0, isUnitConnected(REMOTE));
    // The local unit counts as connected even without a provider.
    EXPECT_EQ(1, isUnitConnected(LOCAL));
}

TEST_F(MirrorTest, ProvidersFillTheSnapshotInOrder) {
    ASSERT_EQ(0, registerUnitListCallback(listTwo));
    // Placed between the two others to show that it neither leaves a gap nor shifts the order.
    ASSERT_EQ(0, registerUnitListCallback(listNegative));
    ASSERT_EQ(0, registerUnitListCallback(listOne));
    EXPECT_EQ((std::vector<uint16_t>{257, 258, 321}), snapshotIds());
    EXPECT_EQ(1, isUnitConnected(321));

    sUnitList list = nullptr;
    ASSERT_EQ(0, vmul_alloc(&list));
    // The count is one past the last valid index, so it gives the marker, as a negative index
    // does.
    EXPECT_EQ(VMUL_NO_UNIT, vmul_getUnit(&list, vmul_getNumUnits(&list)));
    EXPECT_EQ(VMUL_NO_UNIT, vmul_getUnit(&list, -1));
    EXPECT_EQ(2, vmul_getIndex(&list, 321));
    EXPECT_EQ(-1, vmul_getIndex(&list, 999));
    vmul_free(&list);
    EXPECT_EQ(-1, vmul_alloc(nullptr));
    EXPECT_EQ(-1, vmul_free(nullptr));
}

TEST_F(MirrorTest, AProviderCannotOverfillTheSnapshot) {
    ASSERT_EQ(0, registerUnitListCallback(listTooMany));
    ASSERT_EQ(0, registerUnitListCallback(listNever));
    std::vector<uint16_t> ids = snapshotIds();
    // Fatal on purpose, because back() on an empty vector is undefined. The claimed 200 units must
    // be cut to the room there is.
    ASSERT_EQ(static_cast<size_t>(VMUL_MAX_UNITS), ids.size());
    EXPECT_EQ(400 + VMUL_MAX_UNITS - 1, ids.back());
}

TEST_F(MirrorTest, ASixthProviderIsRefused) {
    // The same function may be registered repeatedly, and each time it takes another place.
    for (int i = 0; i < VMUL_MAX_PROVIDERS; ++i) {
        ASSERT_EQ(0, registerUnitListCallback(listNegative));
    }
    g_neverCalled = 0;
    EXPECT_EQ(-1, registerUnitListCallback(listNever));
    EXPECT_EQ(-1, registerUnitListCallback(nullptr));
    // Taking the snapshot calls the registered providers, so it must run before the counter is
    // checked.
    EXPECT_TRUE(snapshotIds().empty());
    EXPECT_EQ(0, g_neverCalled);
}

} // namespace
