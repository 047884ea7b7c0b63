// The engine core over the in-memory line: request limits, confirmation
// checks, frame reception, timeouts, recovery, error texts, data helpers.

#include "memory_line.h"
#include "modbus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Each test gets its own RTU context, addressed to slave 2, with a MemoryLine in place of the
// serial port. A test queues the answer first, then makes the call and checks what was sent, how
// long the engine waited and what errno says.
class Engine : public ::testing::Test {
  protected:
    // The event log is reached through a function and outlives a fixture, so it is emptied first.
    // The line needs an existing context, and requests fail with EINVAL until a slave is set.
    void SetUp() override {
        modbusTestEvents().clear();
        ctx = modbus_new_rtu("/dev/memory-line", 19200, 'N', 8, 1);
        ASSERT_NE(nullptr, ctx);
        line = std::make_unique<MemoryLine>(ctx);
        ASSERT_EQ(0, modbus_set_slave(ctx, 2));
    }
    // The line was built on the context, so it has to go before the context is freed.
    void TearDown() override {
        line.reset();
        modbus_free(ctx);
    }

    modbus_t* ctx = nullptr;
    std::unique_ptr<MemoryLine> line;
    SleepRecorder sleeper;
    // Larger than any count the tests request, so even a call over the limit names memory that
    // exists.
    uint16_t regs[300] = {};
    uint8_t bits[2100] = {};
};

// The call takes both buffers so that one table can hold register and bit functions; most cases
// ignore one of them.
struct LimitCase {
    const char* name;
    std::function<int(modbus_t*, uint16_t*, uint8_t*)> call;
};
// Every count is one above what is accepted: 2000 bits or 125 registers to read, 1968 bits or 123
// registers to write, and 121 registers in the writing half of the combined request.
const LimitCase kLimitCases[] = {
    {"read_bits 2001",
     [](modbus_t* c, uint16_t*, uint8_t* b) { return modbus_read_bits(c, 0, 2001, b); }},
    {"read_input_bits 2001",
     [](modbus_t* c, uint16_t*, uint8_t* b) { return modbus_read_input_bits(c, 0, 2001, b); }},
    {"read_registers 126",
     [](modbus_t* c, uint16_t* r, uint8_t*) { return modbus_read_registers(c, 0, 126, r); }},
    {"write_bits 1969",
     [](modbus_t* c, uint16_t*, uint8_t* b) { return modbus_write_bits(c, 0, 1969, b); }},
    {"write_registers 124",
     [](modbus_t* c, uint16_t* r, uint8_t*) { return modbus_write_registers(c, 0, 124, r); }},
    {"write_and_read writing 122",
     [](modbus_t* c, uint16_t* r, uint8_t*) {
         // The other half asks for a single register, so only the count under test can cause the
         // refusal.
         return modbus_write_and_read_registers(c, 0, 122, r, 0, 1, r);
     }},
    {"write_and_read reading 126",
     [](modbus_t* c, uint16_t* r, uint8_t*) {
         return modbus_write_and_read_registers(c, 0, 1, r, 0, 126, r);
     }},
};

TEST_F(Engine, RequestsOverTheLimitsSendNothing) {
    for (const auto& c : kLimitCases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the code left by the previous case cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(-1, c.call(ctx, regs, bits));
        EXPECT_EQ(EMBMDATA, errno);
        EXPECT_TRUE(line->sent.empty());
    }
}

// The fixture turns no debug output on, yet the message must appear on stderr.
TEST_F(Engine, InputRegisterLimitIsAlwaysReported) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, modbus_read_input_registers(ctx, 0, 126, regs));
    EXPECT_EQ(EMBMDATA, errno);
    EXPECT_EQ("ERROR Too many input registers requested (126 > 125)\n",
              testing::internal::GetCapturedStderr());
}

TEST_F(Engine, ReadsTheLargestBitBlockInOneFrame) {
    // 2000 is 0x07D0, the last two bytes before the CRC. Ending in a timeout, not EMBMDATA, shows
    // that the count passed the limit check.
    EXPECT_EQ(-1, modbus_read_bits(ctx, 0, 2000, bits)); // nobody answers
    EXPECT_EQ(ETIMEDOUT, errno);
    EXPECT_EQ(rtuFrame({2, 1, 0, 0, 0x07, 0xD0}), line->sent);
}

TEST_F(Engine, DecodesAnswers) {
    line->feed(rtuFrame({2, 3, 4, 0x12, 0x34, 0xAB, 0xCD}));
    EXPECT_EQ(2, modbus_read_registers(ctx, 0x10, 2, regs));
    EXPECT_EQ(rtuFrame({2, 3, 0, 0x10, 0, 2}), line->sent);
    EXPECT_EQ(0x1234, regs[0]);
    EXPECT_EQ(0xABCD, regs[1]);

    // Bits unpack lowest first, one per byte of the buffer: 0xA5 gives 1 0 1 0 0 1 0 1, and the
    // ninth comes from bit 0 of 0x01.
    line->feed(rtuFrame({2, 2, 2, 0xA5, 0x01}));
    EXPECT_EQ(9, modbus_read_input_bits(ctx, 0, 9, bits));
    const uint8_t expected[9] = {1, 0, 1, 0, 0, 1, 0, 1, 1};
    EXPECT_EQ(0, memcmp(expected, bits, sizeof expected));

    // The line keeps appending what is sent, so earlier requests must be dropped before comparing.
    // The first eight bits pack to 1 + 4 + 8 + 64 + 128 = 0xCD, the last two to 0x01.
    line->sent.clear();
    const uint8_t src[10] = {1, 0, 1, 1, 0, 0, 1, 1, 1, 0};
    line->feed(rtuFrame({2, 15, 0, 19, 0, 10}));
    EXPECT_EQ(10, modbus_write_bits(ctx, 19, 10, src));
    EXPECT_EQ(rtuFrame({2, 15, 0, 19, 0, 10, 2, 0xCD, 0x01}), line->sent);

    // The result is the length of the answer's data, 3, although only the 2 bytes that fit are
    // stored.
    line->feed(rtuFrame({2, 17, 3, 0xB4, 0xFF, 'Q'}));
    uint8_t id[2] = {};
    EXPECT_EQ(3, modbus_report_slave_id(ctx, 2, id));
    EXPECT_EQ(0xB4, id[0]);
    EXPECT_EQ(0xFF, id[1]);
}

struct ConfirmationCase {
    const char* name;
    std::vector<uint8_t> answer; // without CRC
    int expectedErrno;
};
// Each answers a request to slave 2 for 10 holding registers at 0.
const ConfirmationCase kConfirmationCases[] = {
    {"9 registers for 10",
     {2, 3, 18, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9},
     EMBBADDATA},
    {"another function code",
     {2, 4, 20, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10},
     EMBBADDATA},
    {"exception 2", {2, 0x83, 2}, EMBXILADD},
    {"exception 12", {2, 0x83, 12}, EMBBADEXC},
    {"exception 0", {2, 0x83, 0}, EMBBADEXC},
    {"exception of another function", {2, 0x84, 2}, EMBBADEXC},
    {"answer from slave 3", {3, 0x83, 2}, EMBBADSLAVE},
};

// Exception codes are added to MODBUS_ENOBASE, where 12 is already the engine's own "Invalid CRC";
// codes outside the known range must therefore become EMBBADEXC. The slave is compared before the
// exception is decoded, as the last case shows. A rejected answer is still read to its end, or its
// rest would open the next case.
TEST_F(Engine, ChecksConfirmations) {
    for (const auto& c : kConfirmationCases) {
        SCOPED_TRACE(c.name);
        line->feed(rtuFrame(c.answer));
        errno = 0;
        EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 10, regs));
        EXPECT_EQ(c.expectedErrno, errno);
        EXPECT_EQ(0u, line->pending());
    }
    EXPECT_STREQ("Illegal data address", modbus_strerror(EMBXILADD));
}

// The answer is well formed and names the right address, but confirms 3 registers where 2 were
// written.
TEST_F(Engine, ChecksTheConfirmedQuantity) {
    line->feed(rtuFrame({2, 16, 0, 5, 0, 3}));
    EXPECT_EQ(-1, modbus_write_registers(ctx, 5, 2, regs));
    EXPECT_EQ(EMBBADDATA, errno);
}

TEST_F(Engine, ExceptionOfTheWrongLength) {
    // An exception frame normally has one byte after the function code, 5 bytes in all. The hook
    // makes the engine read two, so a 6-byte frame arrives with a valid CRC and only its length is
    // wrong.
    modbus_set_meta_len_hook(ctx, [](modbus_t*, int, uint8_t) { return 2; });
    line->feed(rtuFrame({2, 0x83, 2, 0}));
    EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 1, regs));
    EXPECT_EQ(EMBBADEXC, errno);
}

// With slave 0 addressed, an answer carrying address 5 is accepted.
TEST_F(Engine, BroadcastAnswersAreNotComparedBySlave) {
    modbus_set_slave(ctx, 0);
    line->feed(rtuFrame({5, 6, 0, 1, 0, 7}));
    EXPECT_EQ(1, modbus_write_register(ctx, 1, 7));
}

struct IndicationCase {
    const char* name;
    std::vector<uint8_t> frame; // without CRC
};
// The engine must work out from the bytes read so far where a request ends. For FC16 the byte
// count 4 sits at index 6 (function code at 1, plus 5), giving 7 + 4 + 2 CRC bytes = 13.
const IndicationCase kIndicationCases[] = {
    {"FC7 ends after the function code", {2, 7}},
    {"FC17 ends after the function code", {2, 17}},
    {"FC16 data length from fc + 5", {2, 16, 0, 0, 0, 2, 4, 0, 1, 0, 2}},
    {"FC23 data length from fc + 9", {2, 23, 0, 0, 0, 1, 0, 3, 0, 1, 2, 0, 9}},
    {"FC5 has four meta bytes", {2, 5, 0, 3, 0xFF, 0}},
};

TEST_F(Engine, IndicationLengths) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    for (const auto& c : kIndicationCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> frame = rtuFrame(c.frame);
        line->feed(frame);
        line->feed(std::vector<uint8_t>{0x55}); // the next frame's first byte stays unread
        EXPECT_EQ(static_cast<int>(frame.size()), modbus_receive(ctx, req));
        EXPECT_EQ(1u, line->pending());
        line->flushes = 0;
        // Drops the extra 0x55, which would otherwise be taken as the slave address of the next
        // case.
        modbus_flush(ctx);
    }
}

// The byte count announces 3 + 254 + 2 = 259 bytes, more than the 256 of an RTU frame. The engine
// has to stop once it has read that count, leaving the other 256 bytes on the line.
TEST_F(Engine, OverlongConfirmationFailsBeforeItIsRead) {
    std::vector<uint8_t> answer = {2, 3, 254};
    answer.resize(3 + 254, 0x11);
    line->feed(rtuFrame(answer));
    EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 125, regs));
    EXPECT_EQ(EMBBADDATA, errno);
    EXPECT_GT(line->pending(), 200u);
}

TEST_F(Engine, FirstWaitIsTheResponseTimeout) {
    EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 1, regs));
    EXPECT_EQ(ETIMEDOUT, errno);
    EXPECT_EQ(std::vector<long>{500000}, line->waits);
}

// The answer arrives in the pieces its steps read (address and function,
// byte count, the rest), so that every step waits for the line.
TEST_F(Engine, ByteTimeoutOfZeroLeavesTheRestOfTheFirstWait) {
    const std::vector<uint8_t> answer = rtuFrame({2, 3, 2, 0, 7});
    // The silences keep one read from running on into the next piece.
    auto feedInSteps = [&] {
        line->feed(std::vector<uint8_t>(answer.begin(), answer.begin() + 2));
        line->feedSilence(0);
        line->feed(std::vector<uint8_t>(answer.begin() + 2, answer.begin() + 3));
        line->feedSilence(0);
        line->feed(std::vector<uint8_t>(answer.begin() + 3, answer.end()));
    };
    // Each wait uses up 1000 microseconds. With no byte timeout the remainder carries over:
    // 500000, 499000, 498000. With one set, later waits start afresh at 200000 whatever has
    // elapsed.
    line->elapsedPerWait = 1000;
    feedInSteps();
    ASSERT_EQ(0, modbus_set_byte_timeout(ctx, 0, 0));
    EXPECT_EQ(1, modbus_read_registers(ctx, 0, 1, regs));
    EXPECT_EQ((std::vector<long>{500000, 499000, 498000}), line->waits);

    line->waits.clear();
    feedInSteps();
    ASSERT_EQ(0, modbus_set_byte_timeout(ctx, 0, 200000));
    EXPECT_EQ(1, modbus_read_registers(ctx, 0, 1, regs));
    EXPECT_EQ((std::vector<long>{500000, 200000, 200000}), line->waits);
}

// A zero response timeout is refused, while zero is valid for the byte and indication timeouts.
// Microseconds must stay below 1000000, and a refused setting leaves the default of 500000 in
// place.
TEST_F(Engine, TimeoutSettings) {
    uint32_t sec = 9;
    uint32_t usec = 9;
    EXPECT_EQ(-1, modbus_set_response_timeout(ctx, 0, 0));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, modbus_set_response_timeout(ctx, 1, 1000000));
    modbus_get_response_timeout(ctx, &sec, &usec);
    EXPECT_EQ(0u, sec);
    EXPECT_EQ(500000u, usec);
    EXPECT_EQ(0, modbus_set_byte_timeout(ctx, 0, 0));
    EXPECT_EQ(0, modbus_set_indication_timeout(ctx, 0, 0));
    EXPECT_EQ(-1, modbus_set_indication_timeout(ctx, 0, 1000000));
    EXPECT_EQ(-1, modbus_set_slave(ctx, 256));
    EXPECT_EQ(0, modbus_set_slave(ctx, 255));
    EXPECT_EQ(-1, modbus_set_slave(nullptr, 1));
}

TEST_F(Engine, LinkRecoveryReconnectsUntilTheSendSucceeds) {
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_LINK);
    // One entry is used per send, and 0 lets it through. Each failure costs a close, a sleep as
    // long as the response timeout and a connect before the request is sent again.
    line->sendErrors = {EBADF, EBADF, 0};
    line->feed(rtuFrame({2, 6, 0, 1, 0, 7}));
    EXPECT_EQ(1, modbus_write_register(ctx, 1, 7));
    const std::vector<std::string> expected = {"write failed", "close",        "sleep 500000",
                                               "connect",      "write failed", "close",
                                               "sleep 500000", "connect",      "write 8"};
    EXPECT_EQ(expected, modbusTestEvents());
}

TEST_F(Engine, LinkRecoveryGivesUpAfterTenRounds) {
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_LINK);
    // More errors than the engine will retry, so the round limit ends the call. The caller still
    // sees the errno of the send, not one from the recovery.
    line->sendErrors = std::deque<int>(50, EPIPE);
    EXPECT_EQ(-1, modbus_write_register(ctx, 1, 7));
    EXPECT_EQ(EPIPE, errno);
    EXPECT_EQ(10, line->closes);
    EXPECT_EQ(10, line->connects);

    line->sendErrors = std::deque<int>(50, EIO); // not a lost link: wait and flush
    EXPECT_EQ(-1, modbus_write_register(ctx, 1, 7));
    EXPECT_EQ(EIO, errno);
    EXPECT_EQ(10, line->flushes);
}

// A timeout leads to one sleep and one flush, but the request is not repeated: the log holds a
// single write.
TEST_F(Engine, LinkRecoveryAfterATimedOutWait) {
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_LINK);
    EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 1, regs));
    EXPECT_EQ(ETIMEDOUT, errno);
    EXPECT_EQ((std::vector<std::string>{"write 8", "sleep 500000", "flush"}), modbusTestEvents());
}

TEST_F(Engine, WithoutRecoveryASendFailsOnce) {
    line->sendErrors = {EBADF};
    EXPECT_EQ(-1, modbus_write_register(ctx, 1, 7));
    EXPECT_EQ(EBADF, errno);
    EXPECT_EQ(0, line->closes);
    EXPECT_TRUE(sleeper.sleeps.empty());
}

// One register arrives where two were requested. The sleep lets late bytes come in before the
// flush discards them, so they cannot be read as part of the next answer.
TEST_F(Engine, ProtocolRecoveryWaitsAndFlushes) {
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_PROTOCOL);
    line->feed(rtuFrame({2, 3, 2, 0, 1}));
    modbusTestEvents().clear();
    EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 2, regs));
    EXPECT_EQ(EMBBADDATA, errno);
    EXPECT_EQ((std::vector<std::string>{"write 8", "sleep 500000", "flush"}), modbusTestEvents());
}

// The address in the raw bytes is sent, not the context's slave, and the CRC is appended. That
// limits the input to 254 bytes: 255 + 2 would exceed 256. The final size check shows that neither
// refused call sent anything.
TEST_F(Engine, RawRequests) {
    const uint8_t raw[] = {0x11, 0x03, 0x00, 0x6B, 0x00, 0x03};
    EXPECT_EQ(8, modbus_send_raw_request(ctx, raw, sizeof raw));
    EXPECT_EQ(rtuFrame({0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}), line->sent);
    uint8_t big[300] = {};
    EXPECT_EQ(-1, modbus_send_raw_request(ctx, raw, 1));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, modbus_send_raw_request(ctx, big, 255));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(8u, line->sent.size());
}

TEST_F(Engine, RequestsNeedASlave) {
    modbus_t* fresh = modbus_new_rtu("/dev/memory-line", 9600, 'N', 8, 1);
    {
        // The inner scope ends the line before its context is freed, the same order as in
        // TearDown.
        MemoryLine freshLine(fresh);
        EXPECT_EQ(-1, modbus_read_registers(fresh, 0, 1, regs));
        EXPECT_EQ(EINVAL, errno);
        EXPECT_TRUE(freshLine.sent.empty());
    }
    modbus_free(fresh);
}

struct ErrorTextCase {
    int code;
    const char* text; // null: the C library's text
};
// Codes are offsets from MODBUS_ENOBASE. 9 and 15 have no text of their own and fall through to
// strerror.
const ErrorTextCase kErrorTexts[] = {
    {1, "Illegal function"},
    {2, "Illegal data address"},
    {3, "Illegal data value"},
    {4, "Slave device or server failure"},
    {5, "Acknowledge"},
    {6, "Slave device or server is busy"},
    {7, "Negative acknowledge"},
    {8, "Memory parity error"},
    {9, nullptr},
    {10, "Gateway path unavailable"},
    {11, "Target device failed to respond"},
    {12, "Invalid CRC"},
    {13, "Invalid data"},
    {14, "Invalid exception code"},
    {15, nullptr},
    {16, "Too many data"},
    {17, "Response not from requested slave"},
};

TEST(ModbusStrerror, TextsOfTheEngineCodes) {
    for (const auto& c : kErrorTexts) {
        SCOPED_TRACE(c.code);
        int code = MODBUS_ENOBASE + c.code;
        // Copied into a string because a later strerror call may overwrite the text.
        std::string expected = c.text != nullptr ? c.text : strerror(code);
        EXPECT_EQ(expected, std::string(modbus_strerror(code)));
    }
    EXPECT_STREQ(strerror(ETIMEDOUT), modbus_strerror(ETIMEDOUT));
}

TEST(ModbusData, BitsAndBytes) {
    uint8_t dst[10] = {};
    modbus_set_bits_from_byte(dst, 1, 0xA5);
    const uint8_t expected[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    EXPECT_EQ(0, memcmp(expected, dst + 1, 8));
    EXPECT_EQ(0xA5, modbus_get_byte_from_bits(dst, 1, 8));
    // Only three bits are taken, 1 0 1 from index 1 on, with the first as the lowest: 5.
    EXPECT_EQ(0x05, modbus_get_byte_from_bits(dst, 1, 3));
    const uint8_t bytes[2] = {0x0F, 0x01};
    uint8_t many[9] = {};
    modbus_set_bits_from_bytes(many, 0, 9, bytes);
    EXPECT_EQ(1, many[3]);
    EXPECT_EQ(0, many[4]);
    EXPECT_EQ(1, many[8]);
}

struct FloatCase {
    const char* name;
    void (*set)(float, uint16_t*);
    float (*get)(const uint16_t*);
    uint16_t reg0, reg1; // 0x47F12000 = 123456.0f
};
// The low word comes first in badc and float, the high word in dcba. abcd is badc with the bytes
// swapped inside each register, and cdab is dcba swapped likewise.
const FloatCase kFloatCases[] = {
    {"abcd", modbus_set_float_abcd, modbus_get_float_abcd, 0x0020, 0xF147},
    {"dcba", modbus_set_float_dcba, modbus_get_float_dcba, 0x47F1, 0x2000},
    {"badc", modbus_set_float_badc, modbus_get_float_badc, 0x2000, 0x47F1},
    {"cdab", modbus_set_float_cdab, modbus_get_float_cdab, 0xF147, 0x0020},
    {"float", modbus_set_float, modbus_get_float, 0x2000, 0x47F1},
};

TEST(ModbusData, FloatLayouts) {
    for (const auto& c : kFloatCases) {
        SCOPED_TRACE(c.name);
        uint16_t r[2] = {};
        c.set(123456.0f, r);
        EXPECT_EQ(c.reg0, r[0]);
        EXPECT_EQ(c.reg1, r[1]);
        EXPECT_EQ(123456.0f, c.get(r));
        // Both test values are exact in binary (0.15625 is 5/32), so the round trip can be
        // compared for equality.
        c.set(-0.15625f, r);
        EXPECT_EQ(-0.15625f, c.get(r));
    }
}

// The result is the full source length, 6, even when the copy is cut to three characters and a
// terminator. A size of 0 writes nothing, not even the terminator.
TEST(ModbusData, Strlcpy) {
    char dst[8] = "xxxxxxx";
    EXPECT_EQ(6u, strlcpy(dst, "abcdef", 4));
    EXPECT_STREQ("abc", dst);
    char untouched[2] = {'q', 'q'};
    EXPECT_EQ(6u, strlcpy(untouched, "abcdef", 0));
    EXPECT_EQ('q', untouched[0]);
}

} // namespace
