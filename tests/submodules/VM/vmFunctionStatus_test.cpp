// Function status, blocked functions, function data and access bytes over
// the mirrors fixture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "VMLock.h"
#include "VMUnit.h"
#include "vmDefLookup.h"
#include "vmFunctionStatus.h"
#include "vmInterface.h"
#include "vmProperties.h"

namespace {

constexpr uint8_t G_MANY = 11; // functions 0..9, a 2-byte bitmap
constexpr uint8_t G_TEST = 10;
constexpr uint8_t G_WIDE = 12; // function 0: variables 1..300; function 1: row 2 without RAM
constexpr uint8_t G_UNKNOWN = 99;
constexpr uint16_t EXTERNAL = 321;

// One log for all the fake callbacks, so a test can check the order across back-ends, list task
// and receivers.
std::vector<std::string> g_log;

std::string bytes(const uint8_t* data, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        // to_string turns each byte into a decimal number, so a bitmap of 0xFF and 0x03 reads "255
        // 3".
        text += (i ? " " : "") + std::to_string(data[i]);
    }
    return text;
}

// true when another thread cannot take the lock at once.
bool lockTaken(lock_t lock) {
    // Starts as true, so a failed attempt needs no branch of its own.
    bool taken = true;
    // The attempt needs a second thread, since the calling thread may be the holder. Joining it at
    // once makes the flag complete before it is returned and keeps the reference to it valid.
    std::thread([&taken, lock] {
        // A wait of 0 means the call does not block, so a back-end that runs under the lock cannot
        // deadlock here.
        if (posixOs_mutex_lock(lock, 0) == 1) {
            taken = false;
            posixOs_mutex_unlock(lock);
        }
    }).join();
    return taken;
}

int resultA(uint8_t group, uint8_t* status, int length) {
    // Probed while the callback runs, because that is the only moment that shows whether the
    // caller holds the lock.
    bool locked = lockTaken(vmFuncInfoSem);
    g_log.push_back("A " + std::to_string(group) + " [" + bytes(status, length) + "]" +
                    (locked ? " locked" : ""));
    return 0;
}
int resultB(uint8_t group, uint8_t*, int length) {
    g_log.push_back("B " + std::to_string(group) + " " + std::to_string(length));
    return 0;
}
void localUpdate(uint8_t group) { g_log.push_back("local " + std::to_string(group)); }
void remoteUpdate(uint16_t unit, uint8_t group, uint8_t* status, int length) {
    g_log.push_back("remote " + std::to_string(unit) + " " + std::to_string(group) + " [" +
                    bytes(status, length) + "]");
}

class FunctionStatusTest : public ::testing::Test {
  protected:
    // The reset is in the base constructor, so it runs before a derived fixture registers its
    // callbacks and cannot wipe them.
    FunctionStatusTest() {
        vm_testReset();
        g_log.clear();
    }
};

// ---------------------------------------------------------------------------
// Function status
// ---------------------------------------------------------------------------

class LocalStatusTest : public FunctionStatusTest {
  protected:
    LocalStatusTest() {
        // Function 9 is switched off before any callback is registered. Each test then starts from
        // the bitmap [255 1], with functions 0 to 8 on, and can switch function 9 on as a real
        // change.
        EXPECT_EQ(0, setFunctionInfo(G_MANY, 9, 0));
        const sFunctionStatusImpl a{resultA, nullptr};
        const sFunctionStatusImpl b{resultB, nullptr};
        registerListImplCallback(&a);
        registerListImplCallback(&b);
        registerListHelperTask(remoteUpdate, localUpdate);
        g_log.clear();
    }
    const DeviceCfg* group() { return getDeviceCfg(0, G_MANY); }
};

TEST_F(LocalStatusTest, ASetBitIsReportedToBackEndsUnderTheLockThenToTheListTask) {
    EXPECT_EQ(0, setFunctionInfo(G_MANY, 9, 1));
    // Function 9 is bit 9 % 8 = 1 of byte 9 / 8 = 1, hence the mask 0x02.
    EXPECT_EQ(0x02, group()->functionStatus[1] & 0x02);
    // Byte 1 becomes 3, the bits of functions 8 and 9. Both back-ends come before the list task,
    // in the order they were registered.
    EXPECT_EQ((std::vector<std::string>{"A 11 [255 3] locked", "B 11 2", "local 11"}), g_log);
    g_log.clear();
    // The bit is already set, so the call succeeds without a report.
    EXPECT_EQ(0, setFunctionInfo(G_MANY, 9, 1));
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(1, getFunctionInfo(G_MANY, 9));
}

TEST_F(LocalStatusTest, UnknownFunctionsAreRefused) {
    EXPECT_EQ(1, setFunctionInfo(G_MANY, 10, 1));
    EXPECT_EQ(1, setFunctionInfo(G_UNKNOWN, 0, 1));
    EXPECT_EQ(-1, getFunctionInfo(G_MANY, 10));
    EXPECT_EQ(0, getFunctionInfo(G_MANY, 9));
    // A value that is neither on nor off, so the 1 below must have been written by the call.
    uint8_t status = 7;
    EXPECT_EQ(0, getVMFunctionStatus(0, G_MANY, 8, &status));
    EXPECT_EQ(1, status);
    EXPECT_EQ(-1, getVMFunctionStatus(0, G_MANY, 10, &status));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(LocalStatusTest, AWholeBitmapIsReplacedWhenItDiffers) {
    uint8_t bitmap[2] = {};
    ASSERT_EQ(0, getAllFunctionInfoEx(group(), bitmap));
    // Three bytes are refused because the length has to match the 2-byte bitmap of the group.
    EXPECT_EQ(-1, setAllFunctionInfo(G_MANY, bitmap, 3));
    EXPECT_EQ(0, setAllFunctionInfo(G_MANY, bitmap, 2));
    EXPECT_TRUE(g_log.empty());
    bitmap[0] = 0x0F;
    EXPECT_EQ(0, setAllFunctionInfo(G_MANY, bitmap, 2));
    // Replacing the whole bitmap differs from setting one bit: the list task hears of it first,
    // and back-end A finds the lock free, as its entry lacks "locked". The values 15 and 1 mean
    // that functions 0 to 3 and 8 are on.
    EXPECT_EQ((std::vector<std::string>{"local 11", "A 11 [15 1]", "B 11 2"}), g_log);
    EXPECT_EQ(-1, getAllFunctionInfoEx(nullptr, bitmap));
}

TEST_F(FunctionStatusTest, FunctionIdsByRowIndex) {
    EXPECT_EQ(9, getFunctionIdFromIndex(0, G_MANY, 9));
    EXPECT_EQ(-1, getFunctionIdFromIndex(0, G_UNKNOWN, 0));
    // The ten rows end at index 9. An index past them answers -2, which keeps it apart from the -1
    // of an unknown group.
    EXPECT_EQ(-2, getFunctionIdFromIndex(0, G_MANY, 10));
}

// ---------------------------------------------------------------------------
// Scans of remote units
// ---------------------------------------------------------------------------

int scanDecides(ScanRequest*) {
    g_log.push_back("scan 0");
    return 0;
}
int scanPasses(ScanRequest*) {
    g_log.push_back("scan 2");
    return 2;
}
int scanNext(ScanRequest*) {
    g_log.push_back("scan 1");
    return 1;
}

// Builds a request whose group ids are stored inside the request itself. Pass at most
// SCAN_INLINE_GROUPS ids; a longer list has to be sent through the pGroups pointer instead.
ScanRequest inlineScan(uint16_t unit, std::vector<uint8_t> groups) {
    ScanRequest request{};
    request.destUnit = unit;
    request.length = static_cast<uint8_t>(groups.size());
    memcpy(request.payload.groups, groups.data(), groups.size());
    return request;
}

TEST_F(FunctionStatusTest, TheFallbackReportsEveryFunctionOfARemoteUnit) {
    // The null pointer leaves out the local callback, as this test reports for a remote unit only.
    registerListHelperTask(remoteUpdate, nullptr);
    uint8_t status = 0;
    // No status is known for the remote unit before a scan has run, which answers -3.
    EXPECT_EQ(-3, getVMFunctionStatus(EXTERNAL, G_TEST, 0, &status));
    ScanRequest local = inlineScan(0, {G_TEST});
    // A scan of the own unit is not taken and answers 1.
    EXPECT_EQ(1, sendScanRequest(&local));
    ScanRequest scan = inlineScan(EXTERNAL, {G_TEST});
    EXPECT_EQ(0, sendScanRequest(&scan));
    EXPECT_EQ(0, getVMFunctionStatus(EXTERNAL, G_TEST, 0, &status));
    EXPECT_EQ(1, status);
    // The single status byte has all bits set, and the entry also proves that the refused local
    // scan reported nothing.
    EXPECT_EQ(std::vector<std::string>{"remote 321 10 [255]"}, g_log);
    ScanRequest unknown = inlineScan(EXTERNAL, {G_TEST, G_UNKNOWN});
    EXPECT_EQ(-1, sendScanRequest(&unknown));
}

TEST_F(FunctionStatusTest, TheFallbackFreesAPayloadPointerAlsoOnFailure) {
    ScanRequest request{};
    request.destUnit = EXTERNAL;
    request.length = 5;
    // The block must come from malloc because sendScanRequest takes it over and frees it; the test
    // must not free it again.
    request.payload.pGroups = static_cast<uint8_t*>(malloc(request.length));
    // The unknown group sits in the middle, so the scan fails after valid groups and with others
    // still to come.
    const uint8_t groups[] = {G_TEST, G_TEST, G_UNKNOWN, G_TEST, G_TEST};
    memcpy(request.payload.pGroups, groups, sizeof groups);
    EXPECT_EQ(-1, sendScanRequest(&request)); // the leak check shows the block freed
}

TEST_F(FunctionStatusTest, ScanBackEndsAreAskedInOrder) {
    const sFunctionStatusImpl passes{nullptr, scanPasses};
    const sFunctionStatusImpl next{nullptr, scanNext};
    const sFunctionStatusImpl decides{nullptr, scanDecides};
    registerListImplCallback(&next);
    registerListImplCallback(&passes);
    registerListImplCallback(&decides);
    ScanRequest scan = inlineScan(EXTERNAL, {G_TEST});
    EXPECT_EQ(0, sendScanRequest(&scan));
    // The results 1 and 2 both let the next back-end be asked, and 0 ends the search. The log
    // follows the order of registration.
    EXPECT_EQ((std::vector<std::string>{"scan 1", "scan 2", "scan 0"}), g_log);
    uint8_t status = 0;
    // The fallback would have stored a status for the unit, so the -3 shows that the deciding
    // back-end replaced it.
    EXPECT_EQ(-3, getVMFunctionStatus(EXTERNAL, G_TEST, 0, &status)); // no fallback ran
}

TEST_F(FunctionStatusTest, AScanResultOtherThanOneIsReturned) {
    const sFunctionStatusImpl passes{nullptr, scanPasses};
    registerListImplCallback(&passes);
    ScanRequest scan = inlineScan(EXTERNAL, {G_TEST});
    // The 2 did not stop the search in the test above; here no back-end follows, so it becomes the
    // result.
    EXPECT_EQ(2, sendScanRequest(&scan));
}

// ---------------------------------------------------------------------------
// Blocked functions
// ---------------------------------------------------------------------------

TEST_F(FunctionStatusTest, BlockingUsesTheLastFreeRow) {
    uint8_t index = 0;
    EXPECT_EQ(0, blockFunctionLoc(1, 0, 5));
    EXPECT_EQ(1, isFunctionBlockedEx(1, 0, 5, &index));
    // Free rows are taken from the end of the table, so the first block lands in the last row.
    EXPECT_EQ(BLOCKED_FUNCTION_ROWS - 1, index);
    // The third argument matters: asking with the 5 that set the block answers 1, asking with
    // another value answers 2.
    EXPECT_EQ(2, isFunctionBlocked(1, 0, 0));
    EXPECT_EQ(1, isFunctionBlocked(1, 0, 5));
    EXPECT_EQ(1, blockFunctionLoc(1, 0, 5));
    // A value other than the one that set the block cannot lift it; the next line shows the block
    // still in place.
    EXPECT_EQ(2, unblockFunctionLoc(1, 0, 0));
    EXPECT_EQ(2, isFunctionBlocked(1, 0, 0));
    EXPECT_EQ(0, unblockFunctionLoc(1, 0, 5));
    EXPECT_EQ(0, isFunctionBlocked(1, 0, 0));
    // Lifting a block that is not there counts as success.
    EXPECT_EQ(0, unblockFunctionLoc(1, 0, 5));
}

TEST_F(FunctionStatusTest, AFullTableRefusesNewBlocks) {
    for (uint8_t f = 0; f < BLOCKED_FUNCTION_ROWS; ++f) {
        ASSERT_EQ(0, blockFunctionLoc(2, f, 7));
    }
    uint8_t index = 0;
    // Every row is in use by group 2, so a further block is refused with 3.
    EXPECT_EQ(3, blockFunctionLoc(1, 0, 5));
    EXPECT_EQ(3, isFunctionBlockedEx(1, 0, 5, &index));
    EXPECT_EQ(BLOCKED_INDEX_NONE, index);
    // The simple query answers 0 for a function that is not in the full table, while the extended
    // one and the unblock call pass on the 3.
    EXPECT_EQ(0, isFunctionBlocked(1, 0, 5));
    EXPECT_EQ(3, unblockFunctionLoc(1, 0, 5));
}

TEST_F(FunctionStatusTest, OnlyLocalFunctionsAreBlockedAndBlockReads) {
    // Unit 257 is not the own unit until setMyUnitId makes it so, and only then is the same call
    // accepted.
    EXPECT_EQ(-1, blockVMFunction(257, G_TEST, 0, 5));
    setMyUnitId(257);
    EXPECT_EQ(0, blockVMFunction(257, G_TEST, 0, 5));
    int16_t value = 0;
    // The block was set through id 257 but holds for reads through unit 0 as well, as both name
    // the own unit. The NoBlock variant below ignores it.
    EXPECT_EQ(-2, getVMValue(0, G_TEST, 0, 1, &value));
    EXPECT_EQ(0, getVMValueNoBlock(0, G_TEST, 0, 1, &value));
    EXPECT_EQ(-1, unblockVMFunction(EXTERNAL, G_TEST, 0, 5));
    // Unit 0 lifts the block that was set under id 257.
    EXPECT_EQ(0, unblockVMFunction(0, G_TEST, 0, 5));
    EXPECT_EQ(0, getVMValue(0, G_TEST, 0, 1, &value));
}

// ---------------------------------------------------------------------------
// Function data
// ---------------------------------------------------------------------------

int8_t answers7(uint16_t, uint8_t, uint8_t, uint8_t) { return 7; }
int8_t answers9(uint16_t, uint8_t, uint8_t, uint8_t) { return 9; }
int8_t answers0(uint16_t, uint8_t, uint8_t, uint8_t) {
    g_log.push_back("handled");
    return 0;
}

sFunctionDataImpl valuesBackEnd(int8_t (*send)(uint16_t, uint8_t, uint8_t, uint8_t)) {
    // The braces set all other members to null, so this back-end can answer requests for values
    // only.
    sFunctionDataImpl impl{};
    impl.sendGetFunctionValues = send;
    return impl;
}

TEST_F(FunctionStatusTest, RequestsGoToTheBackEndsInOrder) {
    struct Case {
        const char* name;
        std::vector<int8_t (*)(uint16_t, uint8_t, uint8_t, uint8_t)> senders;
        int8_t expected;
    };
    const Case cases[] = {
        {"none", {}, 1},
        {"7 then 0", {answers7, answers0}, 0},
        {"7 then 9", {answers7, answers9}, 9},
        {"no sender then 0", {nullptr, answers0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registrations add up, so without a reset each case would also ask the back-ends of the
        // cases before it.
        vm_testReset();
        for (auto send : c.senders) {
            const sFunctionDataImpl impl = valuesBackEnd(send);
            registerFunctionDataImpl(&impl);
        }
        EXPECT_EQ(c.expected, getFunctionValues(EXTERNAL, G_TEST, 0, 1));
        EXPECT_EQ(1, getFunctionLimits(EXTERNAL, G_TEST, 0, 1)); // no back-end has it
    }
}

TEST_F(FunctionStatusTest, ASixthBackEndIsIgnored) {
    const sFunctionDataImpl fails = valuesBackEnd(answers7);
    for (int i = 0; i < FUNCTION_IMPL_SLOTS; ++i) {
        registerFunctionDataImpl(&fails);
    }
    const sFunctionDataImpl handles = valuesBackEnd(answers0);
    registerFunctionDataImpl(&handles);
    // A 0 would mean that the extra back-end had been stored and asked after the failing ones.
    EXPECT_EQ(7, getFunctionValues(EXTERNAL, G_TEST, 0, 1));
}

void receiverA(uint16_t, uint8_t, uint8_t, uint8_t, uint16_t, const void*, uint8_t) {
    g_log.push_back("A");
}
void receiverB(uint16_t src, uint8_t group, uint8_t, uint8_t, uint16_t, const void*,
               uint8_t length) {
    g_log.push_back("B " + std::to_string(src) + " " + std::to_string(group) + " " +
                    std::to_string(length));
}
// A receiver is not told its own id, so the test leaves it here for receiverLeaving to use.
int g_selfId = -1;
void receiverLeaving(uint16_t, uint8_t, uint8_t, uint8_t, uint16_t, const void*, uint8_t) {
    // Deregisters from inside the running notification and logs the result, where 0 means success.
    g_log.push_back("leaving " + std::to_string(deregisterFuncDataMsgCB(g_selfId)));
}

TEST_F(FunctionStatusTest, ReceiversTakeTheFirstFreeSlot) {
    for (int id = 0; id < FUNC_DATA_RECEIVERS; ++id) {
        EXPECT_EQ(id, registerFuncDataMsgCB(receiverA));
    }
    // A full table answers -2, a null function -1.
    EXPECT_EQ(-2, registerFuncDataMsgCB(receiverB));
    EXPECT_EQ(-1, registerFuncDataMsgCB(nullptr));
    EXPECT_EQ(0, deregisterFuncDataMsgCB(2));
    // The slot was emptied one line above, so a second removal finds nothing.
    EXPECT_EQ(-1, deregisterFuncDataMsgCB(2));
    EXPECT_EQ(-1, deregisterFuncDataMsgCB(5));
    EXPECT_EQ(-1, deregisterFuncDataMsgCB(-1));
    // Slot 2 is the only free one, so the new receiver gets id 2 and the others keep theirs.
    EXPECT_EQ(2, registerFuncDataMsgCB(receiverB));
}

TEST_F(FunctionStatusTest, AReceiverMayDeregisterItself) {
    ASSERT_EQ(0, registerFuncDataMsgCB(receiverA));
    g_selfId = registerFuncDataMsgCB(receiverLeaving);
    ASSERT_EQ(1, g_selfId);
    ASSERT_EQ(2, registerFuncDataMsgCB(receiverB));
    const uint8_t data[3] = {};
    // The leaving receiver sits between the two others, so this round shows that emptying its slot
    // does not make the walk skip B.
    callFunctionDataCb(EXTERNAL, G_TEST, 0, 1, 0, data, sizeof data);
    // The second round shows that the receiver is really gone: A and B are called, and nothing is
    // logged between them.
    callFunctionDataCb(EXTERNAL, G_TEST, 0, 1, 0, data, sizeof data);
    EXPECT_EQ((std::vector<std::string>{"A", "leaving 0", "B 321 10 3", "A", "B 321 10 3"}), g_log);
}

// ---------------------------------------------------------------------------
// Access bytes of a range of variables
// ---------------------------------------------------------------------------

TEST_F(FunctionStatusTest, AccessBytesComeFromRamForAdjustableVariables) {
    const uint8_t readLevel = 6;
    ASSERT_EQ(0, setVMInfo(0, G_TEST, 0, 2, AccessLevelRead, &readLevel, nullptr));
    uint8_t buffer[6] = {};
    // The range runs from row index 0 up to but not including 2, and the result is the number of
    // variables written.
    EXPECT_EQ(2, getAccessLevelandActive(0, G_TEST, 0, 0, 2, buffer, sizeof buffer));
    // Variable 1: active, write level 3 (table); variable 2: write 5, read 6 (RAM).
    const uint8_t expected[6] = {0, 1, 0x98, 0, 2, 0xAE};
    EXPECT_EQ(0, memcmp(expected, buffer, sizeof buffer));
}

TEST_F(FunctionStatusTest, AccessBytesBeyondRow255) {
    const uint8_t readLevel = 4;
    ASSERT_EQ(0, setVMInfo(0, G_WIDE, 0, 300, AccessLevelRead, &readLevel, nullptr));
    // Rows 250 to 299 need 50 times 3 bytes, exactly the size of this buffer.
    std::vector<uint8_t> buffer(150, 0xEE);
    ASSERT_EQ(50, getAccessLevelandActive(0, G_WIDE, 0, 250, 300, buffer.data(), buffer.size()));
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // Ids start at 1, so row 250 holds variable 251. From id 256 on the high byte is 1; id 300
        // is written as 1 and 44.
        uint16_t id = static_cast<uint16_t>(251 + i);
        EXPECT_EQ(id >> 8, buffer[3 * i]);
        EXPECT_EQ(id & 0xFF, buffer[3 * i + 1]);
        // The levels are write 2 and read 1, except for variable 300, whose read level was raised
        // to 4 above.
        EXPECT_EQ(id == 300 ? 0x94 : 0x91, buffer[3 * i + 2]);
    }
}

TEST_F(FunctionStatusTest, AccessBytesRefuseBadRanges) {
    std::vector<uint8_t> buffer(150, 0xEE);
    // One byte too few for 50 entries refuses the whole call. The check below shows that no
    // leading entries were written either.
    EXPECT_EQ(-1, getAccessLevelandActive(0, G_WIDE, 0, 250, 300, buffer.data(), 149));
    EXPECT_EQ(std::vector<uint8_t>(150, 0xEE), buffer);
    // An empty range is valid and gives zero entries.
    EXPECT_EQ(0, getAccessLevelandActive(0, G_WIDE, 0, 5, 5, buffer.data(), buffer.size()));
    // The function has 300 rows, so 301 is past the end. The stated size of 1000 covers the 903
    // bytes needed, which leaves the range as the reason for the refusal.
    EXPECT_EQ(-1, getAccessLevelandActive(0, G_WIDE, 0, 0, 301, buffer.data(), 1000));
    EXPECT_EQ(-1, getAccessLevelandActive(0, G_UNKNOWN, 0, 0, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(-1, getAccessLevelandActive(0, G_WIDE, 0, 0, 1, nullptr, buffer.size()));
}

// ---------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------

struct FailureCase {
    const char* what;
    // std::function rather than a plain pointer, because the calls capture local requests and
    // buffers.
    std::function<int()> call;
};

// A failure answers -1 and leaves nothing half done: no group of a scan is
// reported, no access record written.
TEST_F(FunctionStatusTest, FailuresAnswerTheirErrorAndLeaveNoPartialResult) {
    // With this callback any group reported too early would show up in the log.
    registerListHelperTask(remoteUpdate, nullptr);
    ScanRequest nullPayload{};
    nullPayload.destUnit = EXTERNAL;
    // One more than fits inline, so the groups are looked for behind the pointer, which is null.
    nullPayload.length = SCAN_INLINE_GROUPS + 1;
    nullPayload.payload.pGroups = nullptr;
    // The known group comes first, so the scan has to check all groups before it reports one.
    ScanRequest unknownLast = inlineScan(EXTERNAL, {G_TEST, G_UNKNOWN});
    // Room for both variables of the range, so the missing RAM record and not the size causes the
    // failure. Any byte written for variable 1 would replace the fill.
    std::vector<uint8_t> buffer(6, 0xEE);
    const FailureCase cases[] = {
        {"groups behind a null pointer", [&] { return sendScanRequest(&nullPayload); }},
        {"an unknown group after a known one", [&] { return sendScanRequest(&unknownLast); }},
        {"access bytes up to a row without its RAM record",
         [&] { return getAccessLevelandActive(0, G_WIDE, 1, 0, 2, buffer.data(), buffer.size()); }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        EXPECT_EQ(-1, c.call());
        EXPECT_EQ(std::vector<std::string>{}, g_log);
        EXPECT_EQ(std::vector<uint8_t>(6, 0xEE), buffer);
    }
}

} // namespace
