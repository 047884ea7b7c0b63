/*
 * Tests the glue pass that copies variables from source to target addresses by a table of rules.
 * Each test empties the variable manager and starts the change record, writes source values, runs
 * the pass, then reads the targets back or counts the announced changes. Tests that set no rules
 * run on the built-in ones. The queue fixture adds the task's queue and timer and takes single
 * loop turns by hand, so that no task has to run.
 */
#include "GlueWatcher.h"
#include "cr.h"

#include <gtest/gtest.h>

namespace {

// The pass names itself as sender with the address of CR_main; the record is checked against the
// same pointer.
void* const kGlueSender = reinterpret_cast<void*>(CR_main);

class GlueTest : public ::testing::Test {
  protected:
    void SetUp() override { startGlueRecording(); }
    // Rules set by a test are local arrays, so they are taken out here; otherwise a later test
    // would run on an array that is gone.
    void TearDown() override { CR_testSetRules(nullptr, 0); }
};

// Copies of the DWORD source 0x12345 into the WORD target (0,1,1,20).
struct MaskCase {
    uint8_t ruleType;
    uint16_t expected;
};

// 0x12345 & 0xFFFF = 0x2345 and 0x12345 & 0xFF = 0x45; in the second case the upper byte of the
// WORD target must be 0.
const MaskCase kMaskCases[] = {
    {SYNC_MB_TYPE_WORD, 0x2345},
    {SYNC_MB_TYPE_BYTE, 0x45},
};

TEST_F(GlueTest, CopiesTheLowBitsOfTheSourceAsTheGlueTask) {
    const uint32_t source = 0x12345;
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(int(c.ruleType));
        // Empties the manager and the record again for each case, so that the count of two changes
        // below holds for the second case too.
        startGlueRecording();
        ASSERT_EQ(0, setVMValueSized(0, 201, 1, 35601, &source, sizeof(source), nullptr));
        const strSyncMbDap rule[] = {{{0, 1, 1, 20}, c.ruleType, {0, 201, 1, 35601}, 2}};
        CR_testSetRules(rule, 1);
        syncModbusDaps();
        uint16_t target = 0;
        ASSERT_EQ(0, getVMValueSized(0, 1, 1, 20, &target, sizeof(target)));
        EXPECT_EQ(c.expected, target);
        std::vector<sGlueChange> changes = glueChanges();
        ASSERT_EQ(2u, changes.size()); // the source, then the target
        EXPECT_EQ(20, changes[1].dap.VariableId);
        EXPECT_EQ(kGlueSender, changes[1].sender);
    }
}

TEST_F(GlueTest, WordIntoADwordTargetIsZeroExtended) {
    const int16_t source = -2; // 0xFFFE
    ASSERT_EQ(0, setVMValueSized(0, 201, 9, 35601, &source, sizeof(source), nullptr));
    uint32_t target = 0xAAAAAAAA;
    // Filled beforehand so that a two-byte write would show as 0xAAAAFFFE and a sign-extended one
    // as 0xFFFFFFFE.
    ASSERT_EQ(0, setVMValueSized(0, 1, 1, 23, &target, sizeof(target), nullptr));
    syncModbusDaps();
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 23, &target, sizeof(target)));
    EXPECT_EQ(0xFFFEu, target);
}

TEST_F(GlueTest, TextSourceIsSkipped) {
    const char text[50] = "a long text that a word holder cannot take";
    ASSERT_EQ(0, setVMValueSized(0, 201, 8, 35601, text, sizeof(text), nullptr));
    const strSyncMbDap rule[] = {{{0, 1, 1, 22}, SYNC_MB_TYPE_WORD, {0, 201, 8, 35601}, 2}};
    CR_testSetRules(rule, 1);
    // Counted after the source write, which is itself a recorded change.
    size_t before = glueChanges().size();
    syncModbusDaps();
    EXPECT_EQ(before, glueChanges().size());
}

TEST_F(GlueTest, ShippedRulesWriteEachTargetFromItsSource) {
    const uint32_t room = 0x10203;
    const uint8_t humidity = 0x45;
    const int16_t sensor9 = 0x123;
    ASSERT_EQ(0, setVMValueSized(0, 201, 1, 35601, &room, sizeof(room), nullptr));
    ASSERT_EQ(0, setVMValueSized(0, 201, 1, 35605, &humidity, sizeof(humidity), nullptr));
    ASSERT_EQ(0, setVMValueSized(0, 201, 9, 35601, &sensor9, sizeof(sensor9), nullptr));
    syncModbusDaps();
    uint16_t word = 0;
    uint8_t byte = 0;
    uint32_t dword = 0;
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 20, &word, sizeof(word)));
    EXPECT_EQ(0x0203, word);
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 21, &byte, sizeof(byte)));
    EXPECT_EQ(0x45, byte);
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 23, &dword, sizeof(dword)));
    EXPECT_EQ(0x123u, dword);
}

// The task's loop and timer, without the task.
class GlueQueueTest : public GlueTest {
  protected:
    void SetUp() override {
        GlueTest::SetUp();
        CR_testCreateObjects();
        // The timer's own requests would mix with the test's items.
        ASSERT_EQ(1, posixOs_timer_stop(CR_testTimer(), 0));
        // The queue is emptied only after the stop; before it the timer could still add an item.
        posixOs_queue_reset(CR_testQueue());
    }
    void TearDown() override {
        CR_testDestroyObjects();
        GlueTest::TearDown();
    }
};

TEST_F(GlueQueueTest, OnlySyncItemsRunAPass) {
    const uint32_t source = 0x77;
    ASSERT_EQ(0, setVMValueSized(0, 201, 1, 35601, &source, sizeof(source), nullptr));
    size_t before = glueChanges().size();
    strMyQueue item{};
    // This item is taken off the queue but starts no pass, so the record must not grow.
    item.cmd = QueueCommand_NoCommand;
    ASSERT_EQ(1, insertIntoQueue(&item));
    EXPECT_EQ(1, CR_testLoopTurn(0));
    EXPECT_EQ(0u, posixOs_queue_get_num_messages(CR_testQueue()));
    EXPECT_EQ(before, glueChanges().size());
    item.cmd = QueueCommand_SyncModbusDaps;
    ASSERT_EQ(1, insertIntoQueue(&item));
    EXPECT_EQ(1, CR_testLoopTurn(0));
    // Only this source has been written, so the pass changes one target.
    EXPECT_EQ(before + 1, glueChanges().size());
}

TEST_F(GlueQueueTest, TimerCallbackSendsOnlyForItsOwnTimer) {
    // A handle other than the task's own timer; no item may follow.
    timerCB(reinterpret_cast<xTimerHandle>(0x1234));
    EXPECT_EQ(0u, posixOs_queue_get_num_messages(CR_testQueue()));
    timerCB(CR_testTimer());
    ASSERT_EQ(1u, posixOs_queue_get_num_messages(CR_testQueue()));
    strMyQueue item{};
    ASSERT_EQ(1, posixOs_queue_receive(CR_testQueue(), &item, 0, 0));
    EXPECT_EQ(QueueCommand_SyncModbusDaps, item.cmd);
}

} // namespace
