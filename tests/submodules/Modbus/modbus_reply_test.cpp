// The server's replies over the in-memory line, with fake data hooks.

#include "memory_line.h"
#include "modbus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Drives the server side of the Modbus engine with complete frames and compares the bytes it sends
// with expected replies. Addresses are judged by the mapping's sizes, while the values themselves
// are read and written through the fake hooks, which also log each access. Most tests hand a frame
// straight to modbus_reply through the fixture; the raw-frame test first passes it through
// modbus_receive, in RTU and ASCII framing. The closing test makes the mapping's allocations fail
// one after another.
constexpr uint8_t kSlave = 1;

// Owns one context, line and mapping per test. A test may free the mapping and put another in map,
// since TearDown frees whatever map then points to.
class Reply : public ::testing::Test {
  protected:
    void SetUp() override {
        modbusTestEvents().clear();
        ctx = modbus_new_rtu("/dev/memory-line", 19200, 'N', 8, 1);
        ASSERT_NE(nullptr, ctx);
        line = std::make_unique<MemoryLine>(ctx);
        modbus_set_slave(ctx, kSlave);
        // One holding register at 0 and ten coils.
        map = modbus_mapping_new(10, 0, 1, 0);
        ASSERT_NE(nullptr, map);
        hooks.registers[0] = 0x1234;
        hooks.bits[2] = 1;
        hooks.bits[4] = 1;
    }
    void TearDown() override {
        modbus_mapping_free(map);
        // The line was built on the context, so it has to go before the context is freed.
        line.reset();
        modbus_free(ctx);
    }

    // Answers the request pdu (slave and function first); the reply's pdu
    // (without CRC) lands in sentPdu.
    int reply(const std::vector<uint8_t>& pdu) {
        std::vector<uint8_t> frame = rtuFrame(pdu);
        // The buffer grows to the full frame size, but the length passed to modbus_reply counts
        // just the pdu and its two CRC bytes.
        frame.resize(MODBUS_MAX_ADU_LENGTH);
        line->sent.clear();
        int rc = modbus_reply(ctx, frame.data(), static_cast<int>(pdu.size() + 2), map);
        sentPdu = line->sent;
        if (sentPdu.size() >= 2) {
            // Rebuilding the frame from the reply without its last two bytes checks the CRC of
            // each reply, so the tables can leave it out. An unanswered request leaves sentPdu
            // empty.
            EXPECT_EQ(rtuFrame({sentPdu.begin(), sentPdu.end() - 2}), sentPdu);
            sentPdu.resize(sentPdu.size() - 2);
        }
        return rc;
    }

    modbus_t* ctx = nullptr;
    std::unique_ptr<MemoryLine> line;
    modbus_mapping_t* map = nullptr;
    FakeHooks hooks;
    SleepRecorder sleeper;
    std::vector<uint8_t> sentPdu;
};

// The expected reply excludes the CRC. Setting flushes means that the engine must flush the line
// once and sleep once before it answers with the exception.
struct ReplyCase {
    const char* name;
    std::vector<uint8_t> request;
    std::vector<uint8_t> expectedReply;
    std::vector<std::string> expectedCalls;
    bool flushes;
};
// The rows share the hooks' values, so their order matters: the first read expects 0x1234, which
// the later FC6 and FC16 rows overwrite. An exception reply is the function code plus 0x80, then
// the reason. Quantity is checked before address, so 126 registers give reason 3 although the map
// has just one. Coils are packed lowest bit first: coils 2 to 4 hold 1, 0, 1 and read as 0x05, and
// the bytes 0x05, 0x02 set coils 0, 2 and 9.
const ReplyCase kReplyCases[] = {
    {"FC3 one register", {1, 3, 0, 0, 0, 1}, {1, 3, 2, 0x12, 0x34}, {"read 0+0 fc3"}, false},
    {"FC3 beyond the mapping", {1, 3, 0, 0, 0, 2}, {1, 0x83, 2}, {}, false},
    {"FC4 without input registers", {1, 4, 0, 0, 0, 1}, {1, 0x84, 2}, {}, false},
    {"FC3 quantity 126", {1, 3, 0, 0, 0, 126}, {1, 0x83, 3}, {}, true},
    {"FC3 quantity 0", {1, 3, 0, 0, 0, 0}, {1, 0x83, 3}, {}, true},
    {"FC1 three coils",
     {1, 1, 0, 2, 0, 3},
     {1, 1, 1, 0x05},
     {"read 2+0 fc1", "read 2+1 fc1", "read 2+2 fc1"},
     false},
    {"FC5 value 0x1234", {1, 5, 0, 3, 0x12, 0x34}, {1, 0x85, 3}, {}, false},
    {"FC5 on", {1, 5, 0, 3, 0xFF, 0x00}, {1, 5, 0, 3, 0xFF, 0x00}, {"write 3 fc5 =1"}, false},
    {"FC5 beyond the coils", {1, 5, 0, 10, 0xFF, 0x00}, {1, 0x85, 2}, {}, false},
    {"FC6", {1, 6, 0, 0, 0xBE, 0xEF}, {1, 6, 0, 0, 0xBE, 0xEF}, {"write 0 fc6 =48879"}, false},
    {"FC6 beyond the mapping", {1, 6, 0, 1, 0, 1}, {1, 0x86, 2}, {}, false},
    {"bare FC8", {1, 8}, {1, 0x88, 1}, {}, true},
    {"FC17",
     {1, 17},
     {1,   17,  22,  0xB4, 0xFF, 'Q', 'O', 'R', 'M', 'O', 'D', 'B', 'U',
      'S', '_', 'E', 'N',  'G',  'I', 'N', 'E', '_', 'V', 'E', 'R'},
     {},
     false},
    {"FC16 byte count 2",
     {1, 16, 0, 0, 0, 1, 2, 0, 9},
     {1, 16, 0, 0, 0, 1},
     {"write 0 fc16 =9"},
     false},
    {"FC16 byte count 3", {1, 16, 0, 0, 0, 1, 3, 0, 9, 9}, {1, 0x90, 3}, {}, false},
    {"FC16 byte count 0", {1, 16, 0, 0, 0, 1, 0}, {1, 0x90, 3}, {}, false},
    {"FC16 quantity 124", {1, 16, 0, 0, 0, 124, 248}, {1, 0x90, 3}, {}, true},
    {"FC15 byte count 2",
     {1, 15, 0, 0, 0, 10, 2, 0x05, 0x02},
     {1, 15, 0, 0, 0, 10},
     {"write 0 fc15 =1", "write 1 fc15 =0", "write 2 fc15 =1", "write 3 fc15 =0", "write 4 fc15 =0",
      "write 5 fc15 =0", "write 6 fc15 =0", "write 7 fc15 =0", "write 8 fc15 =0",
      "write 9 fc15 =1"},
     false},
    {"FC15 byte count 1", {1, 15, 0, 0, 0, 10, 1, 0x05}, {1, 0x8F, 3}, {}, false},
    {"FC22", {1, 22, 0, 0, 0xF0, 0xF0, 0x0F, 0x0F}, {1, 0x96, 1}, {}, false},
    {"FC23", {1, 23, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 5}, {1, 0x97, 1}, {}, false},
};

TEST_F(Reply, AnswersRequests) {
    for (const auto& c : kReplyCases) {
        SCOPED_TRACE(c.name);
        // Logs and counters are cleared for each row, but register and coil values deliberately
        // carry over to the next.
        hooks.calls.clear();
        line->flushes = 0;
        sleeper.sleeps.clear();
        int rc = reply(c.request);
        EXPECT_EQ(static_cast<int>(c.expectedReply.size() + 2), rc);
        EXPECT_EQ(c.expectedReply, sentPdu);
        EXPECT_EQ(c.expectedCalls, hooks.calls);
        EXPECT_EQ(c.flushes ? 1 : 0, line->flushes);
        EXPECT_EQ(c.flushes ? std::vector<long>{500000} : std::vector<long>{}, sleeper.sleeps);
    }
    EXPECT_EQ(9, hooks.registers[0]); // the last good FC16; FC22 and FC23 changed nothing
    // This is the pattern of the FC15 row with byte count 2. Coil 3, switched on earlier by FC5,
    // is off again.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}),
              std::vector<uint8_t>(hooks.bits.begin(), hooks.bits.begin() + 10));
}

TEST_F(Reply, ExceptionStatusIsNotAnswered) {
    // Cleared so that a value left by an earlier call cannot satisfy the check below.
    errno = 0;
    EXPECT_EQ(-1, reply({1, 7}));
    EXPECT_EQ(ENOPROTOOPT, errno);
    EXPECT_TRUE(line->sent.empty());
}

// Slave address 0 addresses all stations, so a reply from each would collide. The write takes
// effect and modbus_reply returns 0, the number of bytes sent.
TEST_F(Reply, BroadcastsChangeValuesWithoutAReply) {
    EXPECT_EQ(0, reply({0, 6, 0, 0, 0, 42}));
    EXPECT_EQ(42, hooks.registers[0]);
    EXPECT_EQ(0, reply({0, 3, 0, 0, 0, 1}));
    EXPECT_EQ(0, reply({0, 6, 0, 5, 0, 42})); // even an exception stays unsent
    EXPECT_TRUE(line->sent.empty());
}

TEST_F(Reply, ReadHookFailureEndsTheRead) {
    modbus_mapping_free(map);
    // Ten registers replace the single one, so that address 3 is valid and the exception can come
    // from the hook alone.
    map = modbus_mapping_new(0, 0, 10, 0);
    hooks.failReadAt = 3;
    EXPECT_EQ(5, reply({1, 3, 0, 0, 0, 5}));
    EXPECT_EQ((std::vector<uint8_t>{1, 0x83, 2}), sentPdu);
    // Registers 0, 1 and 2 are read, 3 fails and 4 is not asked for. The values already gathered
    // are dropped in favour of the exception.
    EXPECT_EQ(4u, hooks.calls.size());
}

struct WriteFailureCase {
    int hookResult;
    uint8_t exception;
};
// A hook result that is a Modbus exception code, such as 2, 4 or 11, goes out unchanged. Results
// outside that range, here 99 and -1, are reported as 4.
const WriteFailureCase kWriteFailures[] = {{4, 4}, {2, 2}, {11, 11}, {99, 4}, {-1, 4}};

TEST_F(Reply, FailedWritesAreNotAcknowledged) {
    hooks.failWriteAt = 0;
    for (const auto& c : kWriteFailures) {
        SCOPED_TRACE(c.hookResult);
        hooks.failWriteCode = c.hookResult;
        EXPECT_EQ(5, reply({1, 6, 0, 0, 0, 9}));
        EXPECT_EQ((std::vector<uint8_t>{1, 0x86, c.exception}), sentPdu);
    }
}

// The request writes 1, 2, 3 to registers 5, 6, 7 and the hook fails at 6. Register 5 keeps its
// new value, as nothing is rolled back, and 7 is not attempted, so the log holds two calls.
TEST_F(Reply, MultipleWriteStopsAtTheFailingRegister) {
    modbus_mapping_free(map);
    map = modbus_mapping_new(0, 0, 10, 0);
    hooks.failWriteAt = 6;
    EXPECT_EQ(5, reply({1, 16, 0, 5, 0, 3, 6, 0, 1, 0, 2, 0, 3}));
    EXPECT_EQ((std::vector<uint8_t>{1, 0x90, 4}), sentPdu);
    EXPECT_EQ(1, hooks.registers[5]);
    EXPECT_EQ(0, hooks.registers[7]);
    EXPECT_EQ(2u, hooks.calls.size());
}

TEST_F(Reply, StartAddressesShiftTheMapping) {
    modbus_mapping_free(map);
    // The pair 100, 2 makes holding registers 100 and 101 valid. The hooks still see the address
    // from the request rather than an index into the map, which is why the test sets
    // registers[101].
    map = modbus_mapping_new_start_address(0, 0, 0, 0, 100, 2, 0, 0);
    hooks.registers[101] = 7;
    EXPECT_EQ(5, reply({1, 3, 0, 99, 0, 1}));
    EXPECT_EQ((std::vector<uint8_t>{1, 0x83, 2}), sentPdu);
    // Nine bytes: slave, function, byte count, two registers of two bytes and the CRC.
    EXPECT_EQ(9, reply({1, 3, 0, 100, 0, 2}));
    EXPECT_EQ((std::vector<uint8_t>{1, 3, 4, 0, 0, 0, 7}), sentPdu);
}

TEST_F(Reply, ExplicitExceptions) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH] = {0, 3, 0, 0, 0, 1};
    // Code 12 is not accepted as an exception code, so the call fails with EINVAL.
    EXPECT_EQ(-1, modbus_reply_exception(ctx, req, 12));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(5, modbus_reply_exception(ctx, req, 6)); // sent even to a broadcast
    // This call bypasses the fixture's reply helper, so the raw bytes are compared with the CRC
    // still on them.
    EXPECT_EQ(rtuFrame({0, 0x83, 6}), line->sent);
}

TEST_F(Reply, ImpossibleRequestLengthsAreRefused) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH] = {1, 6, 0, 0, 0, 1};
    // Even the smallest RTU frame has four bytes: slave, function and CRC. Lengths below that or
    // above the maximum fail with EINVAL, unlike a frame that is too short for its function code,
    // which gives EMBBADDATA.
    for (int length : {-1, 0, 3, MODBUS_MAX_ADU_LENGTH + 1}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(-1, modbus_reply(ctx, req, length, map));
        EXPECT_EQ(EINVAL, errno);
    }
    EXPECT_TRUE(hooks.calls.empty());
}

// Raw frames on the in-memory line, received and answered as the slave loop
// does, in both framings (slave 1, ten coils and one holding register).
struct RawFrameCase {
    const char* name;
    std::vector<uint8_t> pdu;
    int receiveErrno; // 0: received as a request
    std::vector<uint8_t> reply;
};
// How many bytes the receiver waits for depends on the function code. Code 0 needs four more
// bytes, so the bare one runs into the timeout, while with its fields it is received and refused
// with exception 1. Code 8 is taken as complete at once.
const RawFrameCase kRawFrameCases[] = {
    // The exception bit marks an answer, never a request.
    {"bare FC 0x80", {1, 0x80}, EMBBADDATA, {}},
    {"bare FC 0xC8", {1, 0xC8}, EMBBADDATA, {}},
    {"bare FC 0xFF", {1, 0xFF}, EMBBADDATA, {}},
    // Function code 0 carries address and count like 1 to 6.
    {"bare FC 0", {1, 0}, ETIMEDOUT, {}},
    {"FC 0 with its fields", {1, 0, 0, 0, 0, 1}, 0, {1, 0x80, 1}},
    {"bare FC 8", {1, 8}, 0, {1, 0x88, 1}},
    // The byte count belongs to the quantity: exception 3 before the address.
    {"FC15 byte count 1 for 10 coils beyond the map", {1, 15, 0, 40, 0, 10, 1, 5}, 0, {1, 0x8F, 3}},
    {"FC16 byte count 4 for 1 register beyond the map",
     {1, 16, 0, 40, 0, 1, 4, 0, 1, 0, 2},
     0,
     {1, 0x90, 3}},
    // FC5 checks the address before the value.
    {"FC5 value 0x1234 beyond the coils", {1, 5, 0, 40, 0x12, 0x34}, 0, {1, 0x85, 2}},
};

TEST(RawFrames, AreAnsweredOrRefused) {
    FakeHooks hooks;
    SleepRecorder sleeper;
    modbus_mapping_t* map = modbus_mapping_new(10, 0, 1, 0);
    ASSERT_NE(nullptr, map);
    for (bool ascii : {false, true}) {
        // The same table serves both framings, since the rows hold just the pdu; checksum and text
        // encoding are added when the frame is fed and when the reply is compared.
        for (const auto& c : kRawFrameCases) {
            SCOPED_TRACE(std::string(c.name) + (ascii ? " (ASCII)" : " (RTU)"));
            modbus_t* ctx = ascii ? modbus_new_ascii("/dev/memory-line", 19200, 'N', 8, 1)
                                  : modbus_new_rtu("/dev/memory-line", 19200, 'N', 8, 1);
            ASSERT_NE(nullptr, ctx);
            {
                // The inner block ends the line's life before modbus_free releases the context it
                // refers to.
                MemoryLine line(ctx);
                modbus_set_slave(ctx, kSlave);
                if (ascii) {
                    line.feed(asciiFrame(c.pdu));
                } else {
                    line.feed(rtuFrame(c.pdu));
                }
                uint8_t req[MODBUS_MAX_ADU_LENGTH] = {};
                errno = 0;
                int rc = modbus_receive(ctx, req);
                if (c.receiveErrno != 0) {
                    EXPECT_EQ(-1, rc);
                    EXPECT_EQ(c.receiveErrno, errno);
                } else {
                    ASSERT_GT(rc, 0);
                    EXPECT_GT(modbus_reply(ctx, req, rc, map), 0);
                }
                // Stays empty for frames refused on receipt, so the comparison below also proves
                // that nothing was sent for them.
                std::vector<uint8_t> expected;
                if (!c.reply.empty() && ascii) {
                    std::string text = asciiFrame(c.reply);
                    expected.assign(text.begin(), text.end());
                } else if (!c.reply.empty()) {
                    expected = rtuFrame(c.reply);
                }
                EXPECT_EQ(expected, line.sent);
            }
            modbus_free(ctx);
        }
    }
    // No row, in either framing, may get as far as reading or writing a value.
    EXPECT_TRUE(hooks.calls.empty());
    modbus_mapping_free(map);
}

// Frames shorter than their function code's fixed fields, handed straight to
// the reply in buffers of exactly their length: no reply, nothing read
// beyond the frame (AddressSanitizer watches the heap copies).
TEST_F(Reply, ShortFramesGetNoReply) {
    // Most entries stop inside the fixed fields: {1, 15, 0, 0, 0, 1} has address and quantity but
    // no byte count, and the FC22 entry lacks half of its second mask. The last two carry the
    // exception bit, which no request may have.
    const std::vector<uint8_t> kShort[] = {{1, 3},
                                           {1, 1, 0, 0, 0},
                                           {1, 5, 0, 3},
                                           {1, 6, 0},
                                           {1, 15, 0, 0, 0, 1},
                                           {1, 16, 0, 0, 0},
                                           {1, 22, 0, 0, 0, 0, 0},
                                           {1, 23, 0, 0, 0, 1, 0, 0, 0},
                                           {1, 0x83},
                                           {1, 0x90, 0, 0, 0, 1}};
    for (const auto& pdu : kShort) {
        SCOPED_TRACE(testing::PrintToString(pdu));
        std::vector<uint8_t> frame = rtuFrame(pdu);
        auto exact = std::make_unique<uint8_t[]>(frame.size());
        std::copy(frame.begin(), frame.end(), exact.get());
        errno = 0;
        EXPECT_EQ(-1, modbus_reply(ctx, exact.get(), static_cast<int>(frame.size()), map));
        EXPECT_EQ(EMBBADDATA, errno);
    }
    EXPECT_TRUE(line->sent.empty());
    EXPECT_TRUE(hooks.calls.empty());
}

int g_allocations = 0;
int g_failAt = 0;
// Counts from 1 and returns null for the call whose number equals g_failAt; other calls reach the
// real calloc. The count has to be reset before each run.
void* failingCalloc(size_t count, size_t size) {
    return ++g_allocations == g_failAt ? nullptr : calloc(count, size);
}

TEST(ModbusMapping, AllocationFailureLeavesNothing) {
    // A mapping with four non-empty tables takes five allocations, so 1 to 5 fail each of them in
    // turn. With 6 the failure is not reached and the mapping must succeed.
    for (int failAt = 1; failAt <= 6; failAt++) {
        SCOPED_TRACE(failAt);
        g_allocations = 0;
        g_failAt = failAt;
        _modbus_set_calloc(failingCalloc);
        modbus_mapping_t* map = modbus_mapping_new(1, 2, 3, 4);
        // Restores the default allocator before anything else allocates through the library.
        _modbus_set_calloc(nullptr);
        EXPECT_EQ(failAt == 6, map != nullptr); // the record and four arrays
        // After a failed run map is null, so this also relies on modbus_mapping_free accepting
        // null.
        modbus_mapping_free(map);               // ASan reports any leak
    }
    // Tables of size zero are no error: the mapping exists and its coil pointer is null.
    modbus_mapping_t* empty = modbus_mapping_new(0, 0, 0, 0);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(nullptr, empty->tab_bits);
    modbus_mapping_free(empty);
}

} // namespace
