// Persistence on the persist fixture: restore at start, store on change,
// the commands of the command variable.

#include "FakeTicks.h"
#include "PersistFixture.h"
#include "vmFunctionStatus.h"

namespace {

constexpr uint16_t kOwnUnit = 257;

// Reads each row back from the variable manager and compares it with the entry at the same index,
// so expected must follow the order of kRows. The trace names the row that failed.
void expectValues(const RowValues& expected) {
    for (size_t i = 0; i < kRows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], valueOf(kRows[i]));
    }
}

// A null sender stands for a change from outside, which persistence queues for storing. Passing
// the address of persistenceTask marks the write as persistence's own, and no request follows.
void writeValue(const PersistRow& row, const Bytes& value, void* sender = nullptr) {
    EXPECT_EQ(0, setVMValue(0, row.group, row.function, row.variable, value.data(), sender));
}

// Device writes seen by the storage spy during a start.
struct SeenWrite {
    uint32_t addr;
    uint32_t len;
};
// The spy only appends, so a test that counts writes in several steps has to clear the list
// between them.
std::vector<SeenWrite>& seenWrites() {
    static std::vector<SeenWrite> writes;
    return writes;
}
void spyWrite(int, uint32_t addr, uint32_t len) { seenWrites().push_back({addr, len}); }

// The order of the members matters: user is built from root, so root must be declared first.
class Persistence : public ::testing::Test {
  protected:
    TestBoardRoot root;
    UserArea user{root};
};

// A blank area holds no matching version, so the start falls back to the defaults and writes a
// complete image, ready for the next start to restore.
TEST_F(Persistence, FirstStartWritesTheDefaultsAndTheHeader) {
    ASSERT_EQ(blankArea(), user.read());
    inStart(root, [] { expectValues(kDefaults); });
    EXPECT_EQ(imageWith("TRV003000", kValidBytes, kDefaults), user.read());
}

struct StoredImageCase {
    const char* name;
    const char* version;
    bool unbound; // the user area is not bound: the header cannot be read
    bool restored;
};

// Only the first six characters of the version decide. TRV003999 shares TRV003 with the running
// TRV003000 and is restored, while TRV004000 already differs in the sixth character and is
// replaced by the defaults.
const StoredImageCase kStoredImages[] = {
    {"same first six characters", "TRV003999", false, true},
    {"other version", "TRV004000", false, false},
    {"reset marker", "ABC999999", false, false},
    {"header unreadable", "TRV003000", true, false},
};

TEST_F(Persistence, RestoresOnlyAnImageOfTheSameVersion) {
    for (const StoredImageCase& c : kStoredImages) {
        SCOPED_TRACE(c.name);
        const Bytes stored = imageWith(c.version, kValidBytes, kStored);
        user.write(stored);
        // Each case starts in its own child, so values and hooks left by one start cannot
        // influence the next.
        ChildResult child = testRunInChild([&] {
            setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
            if (c.unbound) {
                // Storage never brought up: every area access is refused.
                vm_testReset();
                StartTask_installPersistence();
                // The start reports the failure, but the variables must still hold usable defaults
                // afterwards.
                EXPECT_NE(0, persistenceInit());
            } else {
                EXPECT_EQ(0, startPersistence(root.path()));
            }
            expectValues(c.restored ? kStored : kDefaults);
        });
        // Expectations that fail inside the child show up here only as a non-zero status, so its
        // output is attached to the message.
        EXPECT_EQ(0, child.status) << child.output;
        if (c.unbound) {
            // An image that could not be read must not be overwritten with defaults: the user's
            // settings may still be intact.
            EXPECT_EQ(stored, user.read());
        } else if (c.restored) {
            // A restored image keeps its own version text. TRV003999 stays in the header and is
            // not rewritten to TRV003000.
            EXPECT_EQ(imageWith(c.version, kValidBytes, kStored), user.read());
        } else {
            EXPECT_EQ(imageWith("TRV003000", kValidBytes, kDefaults), user.read());
        }
    }
}

TEST_F(Persistence, AGrownDefinitionKeepsTheOldRowsAndDefaultsTheNewOne) {
    // The stored image comes from a definition with four rows, and its header counts only their
    // bytes as valid. The fifth row therefore has no stored value, whatever its slot contains.
    user.write(imageWith("TRV003000", kOldValidBytes, kStored, 4));
    inStart(root, [] {
        expectValues({kStored[0], kStored[1], kStored[2], kStored[3], kDefaults[4]});
    });
    // The header must now carry the larger valid length, and the new row's slot must hold its
    // default, so that the next start can treat all five rows as stored.
    Bytes expected = imageWith("TRV003000", kValidBytes, kStored, 4);
    putSlot(&expected, E, kDefaults[4]);
    EXPECT_EQ(expected, user.read());
}

struct RestoredValueCase {
    const char* name;
    size_t row;   // index into kRows
    Bytes stored; // the slot's bytes
    bool kept;    // else the default replaces it, in memory and in the slot
};

// B is a list allowing choices 0 and 1, C a number from -100 to 100, D has
// no limits.
const RestoredValueCase kRestoredValues[] = {
    {"list index 0xFF", 1, {0xFF}, false},
    {"list index 7", 1, {7}, false},
    {"list index 2, outside the mask", 1, {2}, false},
    {"lowest allowed choice", 1, {0}, true},
    {"highest allowed choice", 1, {1}, true},
    {"below the minimum", 2, le(static_cast<uint16_t>(-101), 2), false},
    {"at the minimum", 2, le(static_cast<uint16_t>(-100), 2), true},
    {"at the maximum", 2, le(100, 2), true},
    {"above the maximum", 2, le(101, 2), false},
    {"no limits", 3, le(0xFFFFFFFF, 4), true},
};

// Only the row under test differs from kStored, so the others also prove that one bad value does
// not discard the rest of the image. The signed limits matter too: -101 is stored as the 16-bit
// pattern 65435 and has to be read back as a number below -100.
TEST_F(Persistence, ARestoredValueOutsideItsLimitsGetsItsDefault) {
    for (const RestoredValueCase& c : kRestoredValues) {
        SCOPED_TRACE(c.name);
        RowValues stored = kStored;
        stored[c.row] = c.stored;
        user.write(imageWith("TRV003000", kValidBytes, stored));
        ChildResult child = testRunInChild([&] {
            (void)startPersistence(root.path());
            RowValues expected = stored;
            expected[c.row] = c.kept ? c.stored : kDefaults[c.row];
            expectValues(expected);
        });
        EXPECT_EQ(0, child.status) << child.output;
        const PersistRow& row = kRows[c.row];
        std::string message = "persistence: stored value of " + std::to_string(row.group) + "/" +
                              std::to_string(row.function) + "/" + std::to_string(row.variable) +
                              " outside its limits, default used\n";
        // The comparison is exact: a start that keeps the value prints nothing, and one that
        // replaces it prints this single line.
        EXPECT_EQ(c.kept ? "" : message, child.output);
        // The default must also reach the slot, otherwise the same bad value would be found again
        // at the next start.
        EXPECT_EQ(c.kept ? c.stored : kDefaults[c.row], slotOf(user.read(), row));
    }
}

TEST_F(Persistence, AFullLengthTextSlotComesBackTerminated) {
    Bytes area = imageWith("TRV003000", kValidBytes, kStored);
    // All 50 bytes are text and none is a terminator. The value read back must give up its last
    // character for the zero, leaving 49.
    putSlot(&area, A, Bytes(50, 'x'));
    user.write(area);
    inStart(root, [] {
        char name[50];
        ASSERT_EQ(0, getVMValue(0, A.group, A.function, A.variable, name));
        EXPECT_EQ(std::string(49, 'x'), std::string(name));
    });
}

TEST_F(Persistence, AChangeIsStoredOnceWithTheValueCurrentWhenServed) {
    inStart(root, [] {
        STORAGE_TestSetWriteSpy(spyWrite);
        // The same value twice: one change, one request.
        writeValue(D, le(19200, 4));
        // Writing 19200 again changes nothing, so it must not add a second request.
        writeValue(D, le(19200, 4));
        EXPECT_EQ(1u, persistence_testServeWaiting());
        ASSERT_EQ(1u, seenWrites().size());
        // Only the four bytes of the changed slot are written. The header and the neighbouring
        // slots are not touched.
        EXPECT_EQ(kUserAreaAt + kSlotsAt + D.addr, seenWrites()[0].addr);
        EXPECT_EQ(4u, seenWrites()[0].len);
        // Two changes before the task runs: both requests store the newest value.
        seenWrites().clear();
        writeValue(C, le(1, 2));
        writeValue(C, le(2, 2));
        EXPECT_EQ(2u, persistence_testServeWaiting());
        // Requests for the same variable are not merged. The first one served already finds 2 in
        // memory, and the second writes 2 again.
        EXPECT_EQ(2u, seenWrites().size());
    });
    Bytes area = user.read();
    EXPECT_EQ(le(19200, 4), slotOf(area, D));
    EXPECT_EQ(le(2, 2), slotOf(area, C));
}

TEST_F(Persistence, WritesByPersistenceAreNotQueuedWritesWithoutNotificationAre) {
    inStart(root, [] {
        // The value changes in memory only. Without the sender check, each value persistence sets
        // itself would come back as a request to store it.
        writeValue(B, {0}, reinterpret_cast<void*>(&persistenceTask));
        EXPECT_EQ(0u, persistence_testServeWaiting());
        uint32_t baud = 38400;
        // A write that skips the notification must still leave a request, or 38400 would be lost
        // at the next start.
        EXPECT_EQ(0, setVMValueNoBlockUseCB(0, D.group, D.function, D.variable, &baud, 0, nullptr));
        EXPECT_EQ(1u, persistence_testServeWaiting());
    });
    Bytes area = user.read();
    EXPECT_EQ(kDefaults[1], slotOf(area, B));
    EXPECT_EQ(le(38400, 4), slotOf(area, D));
}

// Another unit blocks the function: its setting, changed through the
// block-free write, is still stored.
TEST_F(Persistence, AChangeOfABlockedFunctionIsStored) {
    constexpr uint16_t kBlockingUnit = 5;
    inStart(root, [] {
        ASSERT_EQ(0, blockVMFunction(0, D.group, D.function, kBlockingUnit));
        uint32_t baud = 38400;
        // Confirms that the block is in force: an ordinary read is refused with -2. Otherwise the
        // test would pass without showing anything about blocked functions.
        ASSERT_EQ(-2, getVMValue(0, D.group, D.function, D.variable, &baud));
        EXPECT_EQ(0, setVMValueNoBlock(0, D.group, D.function, D.variable, &baud, nullptr));
        // Serving has to read the current value in spite of the block, since the request is
        // handled while the other unit still holds the function.
        EXPECT_EQ(1u, persistence_testServeWaiting());
    });
    EXPECT_EQ(le(38400, 4), slotOf(user.read(), D));
}

TEST_F(Persistence, AFullQueueRefusesTheRequest) {
    inStart(root, [] {
        // Nothing is served inside the loop, so 1000 requests for the same variable fill the
        // queue. They count separately although they are identical.
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(0, persistenceStoreValue(D.group, D.function, D.variable, nullptr));
        }
        EXPECT_EQ(1, persistenceStoreValue(D.group, D.function, D.variable, nullptr));
        // A request from persistence itself is answered with 0 even now, because it is dropped
        // before it needs a place in the queue.
        EXPECT_EQ(0, persistenceStoreValue(D.group, D.function, D.variable,
                                           reinterpret_cast<void*>(&persistenceTask)));
    });
}

TEST_F(Persistence, WithoutAQueueRequestsAreRefused) {
    const Bytes stored = imageWith("TRV003000", kValidBytes, kStored);
    user.write(stored);
    inStart(root, [] {
        persistence_testReset(); // as when the queue could not be created
        EXPECT_EQ(1, persistenceStoreValue(D.group, D.function, D.variable, nullptr));
        // The change, the command and the reset request all pass through the queue. Without one
        // they must end quietly, with nothing stored and no restart.
        writeValue(D, le(38400, 4));
        writeCommand(31);
        resetPersitence();
        EXPECT_EQ(0u, persistence_testServeWaiting());
        EXPECT_EQ(0, resetsSeen());
    });
    EXPECT_EQ(stored, user.read());
}

// A variable manager that the start-up has not connected to the board finds
// no user area: the variables keep their defaults, the stored image is
// neither read nor written and a reset of the settings restarts nothing.
TEST_F(Persistence, WithoutTheBoardEntriesNothingIsReadStoredOrRestarted) {
    const Bytes stored = imageWith("TRV003000", kValidBytes, kStored);
    user.write(stored);
    ChildResult child = testRunInChild([&] {
        setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
        // The path has to be reloaded after the variable is set and before the storage starts, so
        // that the storage opens the area below this root.
        bspPathReload();
        ASSERT_EQ(0, STORAGE_Init(&storageDefinition));
        BSP_SetResetHook(recordReset);
        vm_testReset();
        vmPersistence_installHooks();
        EXPECT_NE(0, persistenceInit());
        persistence_testRegisterCallback();
        expectValues(kDefaults);
        writeValue(D, le(38400, 4));
        writeCommand(31);
        resetPersitence();
        // The queue works although the start failed. The change, command 31 and the reset request
        // make three entries, which are served without effect.
        EXPECT_EQ(3u, persistence_testServeWaiting());
        EXPECT_EQ(0, resetsSeen());
    });
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_EQ(stored, user.read());
}

TEST_F(Persistence, OnlyUnitZeroIsStored) {
    inStart(root, [] {
        STORAGE_TestSetWriteSpy(spyWrite);
        // The request is built by hand and served directly, past the queue. The row itself is
        // persistent, so only unit 257 keeps it from being stored.
        persistenceCommand request{};
        request.command = CMD_SET;
        request.argument.dap = {kOwnUnit, D.group, D.function, D.variable};
        persistenceServe(&request);
        request.command = CMD_NOCMD;
        persistenceServe(&request);
        EXPECT_TRUE(seenWrites().empty());
    });
}

// With no task serving the queue, a reset waits its 2 s bound (on the
// OS layer's tick), names the settings left unstored and ends anyway.
TEST_F(Persistence, AResetWaitsBoundedForTheQueueAndNamesWhatIsLeft) {
    inStart(root, [] {
        FakeTicks ticks;
        BSP_Ioctl(BSP_RESET, nullptr);
        EXPECT_TRUE(ticks.sleeps().empty()); // nothing queued: no wait
        // Both requests stay queued, because nothing in this test calls
        // persistence_testServeWaiting.
        writeValue(D, le(38400, 4));
        writeValue(C, le(5, 2));
        testing::internal::CaptureStdout();
        BSP_Ioctl(BSP_RESET, nullptr);
        EXPECT_EQ("persistence: setting 251/0/100 not stored before the reset\n"
                  "persistence: setting 83/0/1 not stored before the reset\n",
                  testing::internal::GetCapturedStdout());
        // The bound is 2000 ticks. The margin of 100 allows for the last sleep running a little
        // past it.
        EXPECT_GE(ticks.now(), 2000u);
        EXPECT_LT(ticks.now(), 2100u);
        // Both resets count: the first with an empty queue and the second after giving up the
        // wait.
        EXPECT_EQ(2, resetsSeen());
    });
    EXPECT_EQ(kDefaults[3], slotOf(user.read(), D));
}

struct ResetCase {
    const char* name;
    void (*request)();
    int resets;
};

// Each route marks the image in the same way. They differ only in whether a restart follows:
// command 31 and resetPersitence ask for one.
const ResetCase kResets[] = {
    {"command 30", [] { writeCommand(30); }, 0},
    {"command 31", [] { writeCommand(31); }, 1},
    {"resetPersitence", resetPersitence, 1},
    {"resetPersitenceNoRestart", resetPersitenceNoRestart, 0},
};

TEST_F(Persistence, ResetRequestsMarkTheImageAndRestartWhenAsked) {
    for (const ResetCase& c : kResets) {
        SCOPED_TRACE(c.name);
        user.write(imageWith("TRV003000", kValidBytes, kStored));
        inStart(root, [&] {
            c.request();
            EXPECT_EQ(1u, persistence_testServeWaiting());
            EXPECT_EQ(c.resets, resetsSeen());
            expectValues(kStored); // memory keeps the values until the restart
        });
        // Only the version text changes. The valid length and the slots stay as they were, so the
        // mark alone discards the settings.
        EXPECT_EQ(imageWith("ABC999999", kValidBytes, kStored), user.read());
        // The reset takes effect here: the next start does not recognise ABC999999 and loads the
        // defaults.
        inStart(root, [] { expectValues(kDefaults); });
    }
}

TEST_F(Persistence, OtherCommandsLeaveTheImageAlone) {
    const Bytes stored = imageWith("TRV003000", kValidBytes, kStored);
    user.write(stored);
    inStart(root, [] {
        writeCommand(13);
        // The command is queued and served like the others, so the unchanged image is not the
        // result of a lost request.
        EXPECT_EQ(1u, persistence_testServeWaiting());
        EXPECT_EQ(0, resetsSeen());
    });
    EXPECT_EQ(stored, user.read());
}

TEST_F(Persistence, ResetWithAnUnreadableHeaderDoesNothing) {
    const Bytes stored = imageWith("TRV003000", kValidBytes, kStored);
    user.write(stored);
    inStart(root, [] {
        // The area is taken away after the start, so that only the serving of the command meets an
        // unreadable header.
        STORAGE_SetAreaDefinition(STORAGE_USER, 0, 0, 0);
        writeCommand(31);
        EXPECT_EQ(1u, persistence_testServeWaiting());
        // Without the mark a restart would merely bring back the old settings, so none is made.
        EXPECT_EQ(0, resetsSeen());
    });
    EXPECT_EQ(stored, user.read());
}

// The answer is 2 for the version of the running program and 1 for the reset marker.
struct HeaderTestCase {
    const char* version;
    uint8_t answer;
};

TEST_F(Persistence, TheHeaderTestAnswersIntoTheGivenVariable) {
    const HeaderTestCase cases[] = {{"TRV003000", 2}, {"ABC999999", 1}};
    for (const HeaderTestCase& c : cases) {
        SCOPED_TRACE(c.version);
        ChildResult child = testRunInChild([&] {
            (void)startPersistence(root.path());
            Bytes area = imageWith(c.version, kValidBytes, kStored);
            // The nine version characters are written after the start. Had ABC999999 been there
            // before, the start would have replaced it with TRV003000 and the test would see the
            // wrong header.
            ASSERT_EQ(0, STORAGE_WriteArea(STORAGE_USER, 0, 9, area.data()));
            tDAP result = {0, B.group, B.function, B.variable};
            // Neither answer is B's value before the test, so each is stored.
            writeValue(B, {0}, reinterpret_cast<void*>(&persistenceTask));
            testPersistenceHeader(&result);
            // The test, then the store of the answer (B is persistent).
            EXPECT_EQ(2u, persistence_testServeWaiting());
            EXPECT_EQ(Bytes{c.answer}, valueOf(B));
        });
        EXPECT_EQ(0, child.status) << child.output;
        // The start may print lines of its own, so the version line is searched for and not
        // compared with the whole output.
        EXPECT_NE(std::string::npos,
                  child.output.find(std::string("header.version ") + c.version + "\n"))
            << child.output;
    }
}

} // namespace
