// The C interface over the core fixture: addressing, reads, writes, texts,
// hotlinks, notifications with sender and unit, and the hand-offs to the
// persistence and alarm services.

#include <atomic>
#include <cstring>
#include <latch>
#include <thread>

#include "VMLock.h"
#include "VmTestFixture.h"

namespace {

using VmValueTest = VmTest;

// Once setMyUnitId has named 257 as the own unit, that id and 0 reach the same local cell: 7
// written through 257 is read back through 0. The log entry reads unit/group/function/variable,
// then the callback's byte argument and the sender. It shows unit 0 although the write used 257,
// so value listeners see the own unit in its normalised form.
TEST_F(VmValueTest, OwnUnitIdAndZeroAddressTheSameCells) {
    setMyUnitId(OWN_ID);
    listenToValues();
    uint8_t seven = 7;
    EXPECT_EQ(0, setVMValue(OWN_ID, G_VALUES, 0, V_LEVEL, &seven, S));
    uint8_t read = 0;
    EXPECT_EQ(0, getVMValue(0, G_VALUES, 0, V_LEVEL, &read));
    EXPECT_EQ(7, read);
    EXPECT_EQ(Log{"value 0/10/0/2 1 S"}, hooks.entries());
}

// This test never calls setMyUnitId, so 257 counts as a foreign unit. With no connection to it,
// reads and writes both answer 2 instead of falling back to the local cells.
TEST_F(VmValueTest, AnotherUnitWithoutProviderIsNotConnected) {
    uint8_t read = 0;
    EXPECT_EQ(2, getVMValue(OWN_ID, G_VALUES, 0, V_LEVEL, &read));
    EXPECT_EQ(2, setVMValue(OWN_ID, G_VALUES, 0, V_LEVEL, &read, S));
}

// V_LEVEL starts at 3 in the fixture, so writing 3 succeeds without a callback and writing 4
// produces one. Both answer 0, so a caller cannot tell from the result whether anything changed.
TEST_F(VmValueTest, OnlyAChangeIsNotifiedAndItAnswersZero) {
    listenToValues();
    uint8_t same = 3;
    EXPECT_EQ(0, setVMValue(0, G_VALUES, 0, V_LEVEL, &same, S));
    EXPECT_TRUE(hooks.entries().empty());
    uint8_t next = 4;
    EXPECT_EQ(0, setVMValue(0, G_VALUES, 0, V_LEVEL, &next, S));
    EXPECT_EQ(Log{"value 0/10/0/2 1 S"}, hooks.entries());
}

// The argument before the sender selects the callback: 1 runs the value callbacks and is passed on
// to them, 0 suppresses them. Persistence does not depend on it, as the second write still logs a
// persist entry. That entry carries no unit, just group/function/variable.
TEST_F(VmValueTest, PersistentChangeGoesToPersistenceAfterTheCallbacks) {
    listenToValues();
    int16_t value = 12;
    EXPECT_EQ(0, setVMValueNoBlockUseCB(0, G_VALUES, 0, V_TEMP, &value, 1, S));
    EXPECT_EQ((Log{"value 0/10/0/1 1 S", "persist 10/0/1 S"}), hooks.entries());

    hooks.clear();
    uint8_t byte = 8;
    EXPECT_EQ(0, setVMValueNoBlockUseCB(0, G_IFACE, F_MISC, V_PERSIST_BYTE, &byte, 0, S));
    EXPECT_EQ(Log{"persist 11/11/2 S"}, hooks.entries());
}

// The codes tell the failures apart: -1 for a null value pointer, 1 for a variable without a row,
// 2 for a row without a cell, and -3 for a null address in the DAP variant.
TEST_F(VmValueTest, ArgumentsAndMissingRowsAndCells) {
    uint8_t value = 1;
    EXPECT_EQ(-1, getVMValue(0, G_VALUES, 0, V_LEVEL, nullptr));
    EXPECT_EQ(-1, setVMValue(0, G_VALUES, 0, V_LEVEL, nullptr, S));
    EXPECT_EQ(1, getVMValue(0, G_VALUES, 0, V_UNKNOWN, &value));
    EXPECT_EQ(1, setVMValue(0, G_VALUES, 0, V_UNKNOWN, &value, S));
    EXPECT_EQ(2, getVMValue(0, G_VALUES, 0, V_NO_CELL, &value));
    EXPECT_EQ(2, setVMValue(0, G_VALUES, 0, V_NO_CELL, &value, S));
    EXPECT_EQ(-3, getVMValueDAP(nullptr, &value));
}

// V_TEMP is a 16-bit cell, so a 4-byte buffer is refused in both directions. The guard pattern
// proves that the refused read copies nothing, not even the two bytes that would fit. With a
// matching size the ordinary codes apply, such as 1 for an unknown variable.
TEST_F(VmValueTest, SizedAccessRefusesABufferOfAnotherSize) {
    const uint32_t guard = 0xA5A5A5A5;
    uint32_t wide = guard;
    EXPECT_EQ(-1, getVMValueSized(0, G_VALUES, 0, V_TEMP, &wide, sizeof wide));
    EXPECT_EQ(guard, wide);
    EXPECT_EQ(-1, setVMValueSized(0, G_VALUES, 0, V_TEMP, &wide, sizeof wide, S));
    int16_t exact = 0;
    EXPECT_EQ(0, getVMValueSized(0, G_VALUES, 0, V_TEMP, &exact, sizeof exact));
    EXPECT_EQ(55, exact);
    exact = 60;
    EXPECT_EQ(0, setVMValueSized(0, G_VALUES, 0, V_TEMP, &exact, sizeof exact, S));
    EXPECT_EQ(1, getVMValueSized(0, G_VALUES, 0, V_UNKNOWN, &exact, sizeof exact));
}

// A callback that writes one variable and reads another when V_LEVEL changes.
void writeCounterReadTemp(const tDAP* dap, uint8_t, void*) {
    // The write to V_COUNTER below notifies this same callback again. Without this filter the
    // inner call would run the body a second time and log an extra nested line.
    if (dap->VariableId != V_LEVEL) {
        return;
    }
    uint32_t counter = 99;
    int16_t temp = 0;
    // The null sender is what marks the nested write in the log, where the outer write carries S.
    int8_t wrote = setVMValue(0, G_VALUES, 0, V_COUNTER, &counter, nullptr);
    int8_t read = getVMValue(0, G_VALUES, 0, V_TEMP, &temp);
    VmHookRecorder::current()->log("nested " + std::to_string(wrote) + " " + std::to_string(read) +
                                   " " + std::to_string(temp));
}

TEST_F(VmValueTest, CallbacksMayWriteAndReadAgain) {
    // Registered ahead of the recorder on purpose: callbacks run in registration order, so
    // everything nested is logged before the recorder sees the outer V_LEVEL change.
    ASSERT_EQ(0, registerVarchangedCB(writeCounterReadTemp));
    listenToValues();
    uint8_t level = 5;
    EXPECT_EQ(0, setVMValue(0, G_VALUES, 0, V_LEVEL, &level, S));
    // The nested write notifies (on this thread) before the outer callbacks go on.
    EXPECT_EQ((Log{"value 0/10/0/6 1 null", "persist 10/0/6 null", "nested 0 0 55",
                   "value 0/10/0/2 1 S"}),
              hooks.entries());
}

// Both calls sit in one expression whose operands have no fixed evaluation order. That does not
// matter here because each is refused without changing the registry.
void registerFromCallback(const tDAP*, uint8_t, void*) {
    VmHookRecorder::current()->log(
        "register " + std::to_string(registerVarchangedCB(VmHookRecorder::valueCallback)) +
        " deregister " + std::to_string(deregisterVarchangedCB(0)));
}

// Registration waits for running callbacks to finish, so a callback that registered would wait for
// itself. It gets -3 at once instead, for deregistering too, and the write that triggered it still
// stores its 5.
TEST_F(VmValueTest, ACallbackCannotRegisterButTheWriteCompletes) {
    ASSERT_EQ(0, registerVarchangedCB(registerFromCallback));
    uint8_t level = 5;
    EXPECT_EQ(0, setVMValue(0, G_VALUES, 0, V_LEVEL, &level, S));
    EXPECT_EQ(Log{"register -3 deregister -3"}, hooks.entries());
    uint8_t read = 0;
    getVMValue(0, G_VALUES, 0, V_LEVEL, &read);
    EXPECT_EQ(5, read);
}

// Callbacks are plain function pointers and cannot capture, so the blocking callback shares its
// state with the test through globals. The flag is atomic because the writer thread sets it while
// the test thread polls it.
std::atomic<bool> g_inCallback{false};
// Points at a latch on the stack of the running test. It must be set before the callback can fire
// and is valid only until that test returns.
std::latch* g_release = nullptr;

void blockInCallback(const tDAP*, uint8_t, void*) {
    // The flag has to be raised before the wait. The other way round, the test would spin for ever
    // on a callback that is itself waiting for the test.
    g_inCallback = true;
    g_release->wait();
}

// One thread is held inside a callback while a second tries to register. The registration must
// stay pending until the callback returns and then succeed.
TEST_F(VmValueTest, RegistrationWaitsForRunningCallbacks) {
    std::latch release(1);
    g_release = &release;
    g_inCallback = false;
    ASSERT_EQ(0, registerVarchangedCB(blockInCallback));
    std::thread writer([] {
        // The value must differ from the starting 3, otherwise no callback runs and the loop below
        // never ends.
        uint8_t level = 6;
        setVMValue(0, G_VALUES, 0, V_LEVEL, &level, nullptr);
    });
    while (!g_inCallback) {
        std::this_thread::yield();
    }
    // -10 stands for "not returned yet"; it differs from the results seen in these tests, such as
    // 0, 1 and -3.
    std::atomic<int> registered{-10};
    std::thread registrar(
        [&] { registered = registerVarchangedCB(VmHookRecorder::valueCallback); });
    // A waiting writer on the notify lock shows that the registrar has really reached the lock.
    // Checking earlier could pass merely because the thread had not started.
    while (getRWSemaphoreWaitingWriters(VM_RW_NOTIFY) == 0) {
        std::this_thread::yield();
    }
    // EXPECT and not ASSERT: an early return would destroy joinable threads, which terminates the
    // program.
    EXPECT_EQ(-10, registered);
    // The latch must open before the joins, as both threads depend on it: the writer directly, the
    // registrar through the lock.
    release.count_down();
    writer.join();
    registrar.join();
    // The first registration answered 0 and this one answers 1, so a successful call returns a
    // running number rather than a plain success code.
    EXPECT_EQ(1, registered);
}

// With the blocked answer 2, the plain and text accessors give -2 and leave the caller's value
// alone, while the NoBlock getter still reads the 3. The refused write offers that same 3, so the
// block check comes before the comparison for a change.
TEST_F(VmValueTest, BlockedFunctionRefusesBlockingAccessOnly) {
    hooks.blockedAnswer = 2;
    uint8_t value = 9;
    EXPECT_EQ(-2, getVMValue(0, G_VALUES, 0, V_LEVEL, &value));
    EXPECT_EQ(9, value);
    EXPECT_EQ(0, getVMValueNoBlock(0, G_VALUES, 0, V_LEVEL, &value));
    EXPECT_EQ(3, value);
    EXPECT_EQ(-2, setVMValue(0, G_VALUES, 0, V_LEVEL, &value, S));
    char text[VM_STRING_SIZE] = "x";
    EXPECT_EQ(-2, getVMValueAsString(0, G_VALUES, 0, V_LEVEL, text));
    EXPECT_EQ(-2, setVMValueAsString(0, G_VALUES, 0, V_LEVEL, "4", S));
    hooks.blockedAnswer = 1; // blocked by this panel itself
    EXPECT_EQ(0, getVMValue(0, G_VALUES, 0, V_LEVEL, &value));
}

// The stored field is the raw cell content expected afterwards, without its decimal point, and is
// wide enough for both cell types used.
struct TextWriteCase {
    uint16_t variableId;
    const char* text;
    int8_t result;
    int32_t stored;
};

// V_TEMP has one decimal, so "12,5" becomes raw 125 and "4000" would need 40000, above the 32767
// of a 16-bit integer. Raw 125 is accepted although the variable's maximum is 100, so text input
// is held to the type's range and not to the Min and Max properties.
TEST_F(VmValueTest, TextInputIsConvertedAndClampedInputRefused) {
    const TextWriteCase cases[] = {
        {V_TEMP, "12,5", 0, 125},
        {V_TEMP, "4000", -1, 55}, // beyond VMT_INT: clamped, so refused
        {V_LEVEL, "300", -1, 3},  // beyond VMT_BYTE
        {V_LEVEL, "abc", -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row starts from the fixture values 55 and 3. Without the reset, a refused V_TEMP
        // row would find the 125 of the first row.
        vm_testReset();
        EXPECT_EQ(c.result, setVMValueAsString(0, G_VALUES, 0, c.variableId, c.text, S));
        int32_t stored = 0;
        // The getter writes as many bytes as the cell has, so the local must have the cell's own
        // type. Reading straight into the 32-bit variable would fill just part of it.
        if (c.variableId == V_TEMP) {
            int16_t v = 0;
            getVMValue(0, G_VALUES, 0, V_TEMP, &v);
            stored = v;
        } else {
            uint8_t v = 0;
            getVMValue(0, G_VALUES, 0, c.variableId, &v);
            stored = v;
        }
        EXPECT_EQ(c.stored, stored);
    }
    EXPECT_EQ(-1, setVMValueAsString(0, G_VALUES, 0, V_TEMP, nullptr, S));
    EXPECT_EQ(1, setVMValueAsString(0, G_VALUES, 0, V_UNKNOWN, "1", S));
}

// An unknown variable leaves the buffer untouched, whereas a row without a cell answers 2 and
// still writes "---". Callers that display the text regardless of the result must allow for both.
TEST_F(VmValueTest, ValueTexts) {
    char text[VM_STRING_SIZE] = "untouched";
    EXPECT_EQ(1, getVMValueAsString(0, G_VALUES, 0, V_UNKNOWN, text));
    EXPECT_STREQ("untouched", text);
    EXPECT_EQ(-1, getVMValueAsString(0, G_VALUES, 0, V_LEVEL, nullptr));

    // 0xFF in this byte cell counts as no valid value: the write is taken, and the text call
    // answers 0 with "---" instead of "255".
    uint8_t invalid = 0xFF;
    setVMValue(0, G_VALUES, 0, V_LEVEL, &invalid, S);
    EXPECT_EQ(0, getVMValueAsString(0, G_VALUES, 0, V_LEVEL, text));
    EXPECT_STREQ("---", text);

    EXPECT_EQ(0, getVMValueAsString(0, G_VALUES, 0, V_TEMP, text));
    EXPECT_STREQ("5.5", text);
    // The last two arguments are the digits before and after the point: raw 55 with one decimal is
    // 5.5, padded to "005.50".
    EXPECT_EQ(0, getVMValueAsFormatString(0, G_VALUES, 0, V_TEMP, text, 3, 2));
    EXPECT_STREQ("005.50", text);
    EXPECT_EQ(0, getVMValueAsString(0, G_VALUES, 0, V_LABEL, text));
    EXPECT_STREQ("panel", text);
    EXPECT_EQ(2, getVMValueAsString(0, G_VALUES, 0, V_NO_CELL, text));
    EXPECT_STREQ("---", text);
}

struct DapCmpCase {
    tDAP a;
    tDAP b;
    int8_t result;
};

// The result names the highest level that differs: 4 unit, 3 group, 2 function, 1 variable, 0 for
// equal. The first row differs in unit and variable and yields 4, so the unit wins. It is not an
// ordering, since swapping the operands gives no sign; -1 means a null pointer.
TEST(VmDap, ComparesFromUnitDownToVariable) {
    const DapCmpCase cases[] = {
        {{0, 10, 0, 1}, {257, 10, 0, 2}, 4}, {{0, 10, 0, 1}, {0, 11, 0, 1}, 3},
        {{0, 10, 0, 1}, {0, 10, 1, 1}, 2},   {{0, 10, 0, 1}, {0, 10, 0, 2}, 1},
        {{0, 10, 0, 1}, {0, 10, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, tDAPcmp(&c.a, &c.b));
    }
    EXPECT_EQ(-1, tDAPcmp(nullptr, &cases[0].a));
    EXPECT_EQ(-1, tDAPcmp(&cases[0].a, nullptr));
}

// Device and variable types are answered for 257 and 321 although neither is connected here, so
// these queries do not depend on a live unit.
TEST_F(VmValueTest, DeviceTypesAndVersions) {
    EXPECT_EQ(4, getDeviceType(257));
    EXPECT_EQ(4, getDeviceType(0));
    EXPECT_EQ(5, getDeviceType(321));
    EXPECT_STREQ("TRV003000", getVMAppVersion());
    EXPECT_EQ(getVMResAppVersion(0), getVMResAppVersion(257));
    EXPECT_EQ(VMT_INT, getVMVariableType(0, G_VALUES, 0, V_TEMP));
    EXPECT_EQ(VMT_NOTYPE, getVMVariableType(0, G_VALUES, 0, V_UNKNOWN));
    EXPECT_EQ(VMT_INT, getVMVariableType(EXT_ID, G_VALUES, 0, 1));
    EXPECT_EQ(-1, getVMVariableIconType(0, G_VALUES, 0, V_UNKNOWN));
}

// Null comes back for a type that does not match the cell, for a string cell even with the right
// type, and for a unit that is not local. The pointer is taken before the write, so finding -7
// through it proves that it refers to the live cell and not to a copy.
TEST_F(VmValueTest, LocalValuePointerOnlyForSmallCellsOfTheExpectedType) {
    EXPECT_EQ(nullptr, getLocalValuePtr(0, G_VALUES, 0, V_TEMP, VMT_UINT));
    EXPECT_EQ(nullptr, getLocalValuePtr(0, G_VALUES, 0, V_LABEL, VMT_STRING));
    EXPECT_EQ(nullptr, getLocalValuePtr(OWN_ID, G_VALUES, 0, V_TEMP, VMT_INT));
    auto* cell = static_cast<int16_t*>(getLocalValuePtr(0, G_VALUES, 0, V_TEMP, VMT_INT));
    ASSERT_NE(nullptr, cell);
    int16_t value = -7;
    setVMValue(0, G_VALUES, 0, V_TEMP, &value, S);
    EXPECT_EQ(-7, std::atomic_ref<int16_t>(*cell).load(std::memory_order_relaxed));
}

// Local variables behave as if permanently linked: adding answers 2, and after a removal that
// answers 0 the link is still reported. Adding passes the present value to the callbacks with 0 as
// the byte argument, unless the NOCB variant is used. An unknown variable or function answers 1
// and reports nothing.
TEST_F(VmValueTest, LocalStaticHotlinkReportsTheValueOnlyForAVariable) {
    listenToValues();
    EXPECT_EQ(2, addHotlink(0, G_VALUES, 0, V_TEMP, S));
    EXPECT_EQ(Log{"value 0/10/0/1 0 S"}, hooks.entries());
    hooks.clear();
    EXPECT_EQ(1, addHotlink(0, G_VALUES, 0, V_UNKNOWN, S));
    EXPECT_EQ(1, addHotlink(0, G_VALUES, 7, V_TEMP, S));
    EXPECT_EQ(2, addHotlink_NOCB(0, G_VALUES, 0, V_TEMP, S));
    EXPECT_TRUE(hooks.entries().empty());
    EXPECT_EQ(0, removeHotlink(0, G_VALUES, 0, V_TEMP, S));
    EXPECT_EQ(1, hasHotlink(0, G_VALUES, 0, V_TEMP));
}

TEST_F(VmValueTest, ResetStoresTheDefaultNotifiesAndPersists) {
    int16_t value = 77;
    setVMValue(0, G_VALUES, 0, V_TEMP, &value, S);
    listenToValues();
    // The preparing write of 77 also goes to persistence, so its entry is dropped before the reset
    // is judged.
    hooks.clear();
    EXPECT_EQ(0, resetVMValue(0, G_VALUES, 0, V_TEMP, T));
    getVMValue(0, G_VALUES, 0, V_TEMP, &value);
    EXPECT_EQ(55, value);
    EXPECT_EQ((Log{"value 0/10/0/1 1 T", "persist 10/0/1 T"}), hooks.entries());
    // A row without a cell answers 1 here, not the 2 that reads and writes give for it.
    EXPECT_EQ(1, resetVMValue(0, G_VALUES, 0, V_NO_CELL, T));
    EXPECT_EQ(1, resetVMValue(0, G_VALUES, 0, V_UNKNOWN, T));
}

// Resetting a function puts its variables back to their defaults 20, 5 and 300 and clears their
// Active flags. The property entries carry id 10, which is Active, and a null sender even though S
// was passed in.
TEST_F(VmValueTest, ResetFunctionRestoresDefaultsAndDeactivates) {
    int16_t temp = 1;
    uint8_t level = 2;
    uint16_t speed = 3;
    setVMValue(0, G_IFACE, F_ACTIVE, 1, &temp, S);
    setVMValue(0, G_IFACE, F_ACTIVE, 2, &level, S);
    setVMValue(0, G_IFACE, F_ACTIVE, 3, &speed, S);
    listenToProperties();
    EXPECT_EQ(0, resetVMFunction(0, G_IFACE, F_ACTIVE, S));
    getVMValue(0, G_IFACE, F_ACTIVE, 1, &temp);
    getVMValue(0, G_IFACE, F_ACTIVE, 2, &level);
    getVMValue(0, G_IFACE, F_ACTIVE, 3, &speed);
    EXPECT_EQ(20, temp);
    EXPECT_EQ(5, level);
    EXPECT_EQ(300, speed);
    for (uint16_t v = 1; v <= 3; ++v) {
        uint8_t active = 1;
        EXPECT_EQ(0, getVMInfo(0, G_IFACE, F_ACTIVE, v, Active, &active));
        EXPECT_EQ(0, active);
    }
    EXPECT_EQ((Log{"property 0/11/10/1 10 null", "property 0/11/10/2 10 null",
                   "property 0/11/10/3 10 null"}),
              hooks.entries());
    EXPECT_EQ(1, resetVMFunction(EXT_ID, G_VALUES, 0, S));
    EXPECT_EQ(-1, resetVMFunction(0, G_IFACE, 99, S));
}

// The alarm hand-off runs on each of these writes. The first stores the 0 already there, so no
// value entry appears, yet the alarm entry does. When the value changes, the value callbacks run
// before the alarm hand-off.
TEST_F(VmValueTest, AlarmWriteRunsTheBookkeepingAlsoWhenUnchanged) {
    listenToValues();
    uint8_t off = 0;
    EXPECT_EQ(0, setVMValue(0, G_IFACE, F_MISC, V_ALARM, &off, S));
    EXPECT_EQ(Log{"alarm 0/11/11/1 0 0 1 S"}, hooks.entries());
    hooks.clear();
    uint8_t on = 1;
    EXPECT_EQ(0, setVMValue(0, G_IFACE, F_MISC, V_ALARM, &on, S));
    EXPECT_EQ((Log{"value 0/11/11/1 1 S", "alarm 0/11/11/1 1 1 1 S"}), hooks.entries());
}

TEST_F(VmValueTest, ConnectedRemoteUnitIsReadThroughItsMirror) {
    hooks.connectedUnits = {OWN_ID};
    // The two bytes are the little-endian form of the 16-bit value 10.
    hooks.mirrorValue = {10, 0};
    hooks.mirrorGetAnswer = 0;
    int16_t value = 0;
    EXPECT_EQ(0, getVMValue(OWN_ID, G_VALUES, 0, V_TEMP, &value));
    EXPECT_EQ(10, value);
    hooks.mirrorGetAnswer = 10; // not yet received
    EXPECT_EQ(10, getVMValue(OWN_ID, G_VALUES, 0, V_TEMP, &value));

    listenToValues();
    // The mirror's 2 becomes a 0 for the caller and notifies with 1. Then the mirror answers 0,
    // yet callback mode 2 notifies all the same and passes its 2 on. Neither write logs a persist
    // entry, although V_TEMP is persistent locally.
    hooks.mirrorSetAnswer = 2;
    EXPECT_EQ(0, setVMValue(OWN_ID, G_VALUES, 0, V_TEMP, &value, S));
    hooks.mirrorSetAnswer = 0;
    EXPECT_EQ(0, setVMValueNoBlockUseCB(OWN_ID, G_VALUES, 0, V_TEMP, &value, 2, S));
    EXPECT_EQ((Log{"value 257/10/0/1 1 S", "value 257/10/0/1 2 S"}), hooks.entries());
}

// When the mirror answers 2, the hotlink callback runs first and the value callback follows with
// 0, so a listener gets the present value without waiting for a change. An answer of 1 is handed
// back with no callback.
TEST_F(VmValueTest, RemoteHotlinkReportsThePresentValueAtOnce) {
    listenToValues();
    ASSERT_EQ(0, registerHotlinkchangedCB(VmHookRecorder::hotlinkCallback));
    hooks.mirrorHotlinkAnswer = 2;
    EXPECT_EQ(2, addHotlink(EXT_ID, G_VALUES, 0, 1, S));
    EXPECT_EQ((Log{"hotlink 321/10/0/1 1 S", "value 321/10/0/1 0 S"}), hooks.entries());
    hooks.clear();
    hooks.mirrorHotlinkAnswer = 1;
    EXPECT_EQ(1, addHotlink(EXT_ID, G_VALUES, 0, 1, S));
    EXPECT_TRUE(hooks.entries().empty());
    EXPECT_EQ(1, addHotlink(EXT_ID, G_VALUES, 3, 1, S)); // unknown function of that unit
}

TEST_F(VmValueTest, UnitsComeAndGo) {
    ASSERT_EQ(0, registerUNITInfochangedCB(VmHookRecorder::unitCallback));
    connectVMUnit(OWN_ID, S);
    EXPECT_EQ(Log{"unit 257 1 S"}, hooks.entries());
    hooks.clear();
    hooks.hasUnitList = true;
    // The entries 0 and 65535 must be skipped: just 257 and 321 are reported as gone, each
    // followed by its own reset and with a null sender.
    hooks.unitList = {0, OWN_ID, EXT_ID, 65535};
    clrVMBusArray();
    EXPECT_EQ((Log{"unit 257 0 null", "reset 257 null", "unit 321 0 null", "reset 321 null"}),
              hooks.entries());
}

// The two clock values lie one second apart across the turn of the year, so the date must roll
// over in day, month and year together. The time text drops the seconds instead of rounding
// 23:59:59 up. A null buffer answers 1 here, not the -1 of the value texts.
TEST_F(VmValueTest, DateAndTimeOfThePanelClock) {
    g_vmHooks.getMyDt = [] { return uint32_t{946684799}; }; // 1999-12-31 23:59:59 UTC
    char text[VM_STRING_SIZE];
    EXPECT_EQ(0, getVMDateAsString(text));
    EXPECT_STREQ("31.12.1999", text);
    EXPECT_EQ(0, getVMTimeAsString(text));
    EXPECT_STREQ("23:59", text);
    g_vmHooks.getMyDt = [] { return uint32_t{946684800}; };
    EXPECT_EQ(0, getVMDateAsString(text));
    EXPECT_STREQ("01.01.2000", text);
    EXPECT_EQ(1, getVMDateAsString(nullptr));
}

} // namespace
