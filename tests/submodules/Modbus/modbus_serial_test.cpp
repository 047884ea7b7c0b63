// RTU and ASCII framing over the in-memory line, and the terminal settings
// over pseudo-terminal pairs.

#include "memory_line.h"
#include "modbus-rtu-private.h"
#include "modbus-serial-private.h"
#include "modbus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The cast is unchecked, so it holds only for contexts built by modbus_new_rtu or
// modbus_new_ascii, whose backend_data is a modbus_serial_t.
modbus_serial_t* serialOf(modbus_t* ctx) {
    return static_cast<modbus_serial_t*>(ctx->backend_data);
}

// A context of either framing on the in-memory line.
class Framing : public ::testing::Test {
  protected:
    // Overwrites ctx without freeing the old one, so a test that opens several times in a loop
    // must call TearDown before each new open. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void open(bool ascii, int slave) {
        modbusTestEvents().clear();
        ctx = ascii ? modbus_new_ascii("/dev/memory-line", 19200, 'N', 8, 1)
                    : modbus_new_rtu("/dev/memory-line", 19200, 'N', 8, 1);
        ASSERT_NE(nullptr, ctx);
        line = std::make_unique<MemoryLine>(ctx);
        modbus_set_slave(ctx, slave);
    }
    void TearDown() override {
        // The line was built on ctx, so it has to go while the context still exists. ctx keeps its
        // stale value afterwards: a test that calls TearDown itself must set ctx to nullptr at its
        // end, or the framework's own TearDown would free the context twice.
        line.reset();
        modbus_free(ctx);
    }

    modbus_t* ctx = nullptr;
    std::unique_ptr<MemoryLine> line;
    SleepRecorder sleeper;
    uint16_t regs[130] = {};
    uint8_t req[MODBUS_MAX_ADU_LENGTH] = {};
};

// The request is address 1, function 3, start 0 and count 1, followed by the CRC 0x0A84 with its
// low byte first, hence 84 0A. No answer is fed, so the call's result is ignored and only the sent
// bytes count.
TEST_F(Framing, RtuRequestOnTheWire) {
    open(false, 1);
    modbus_read_registers(ctx, 0, 1, regs);
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}), line->sent);
    // Over zero bytes the CRC keeps its start value, and the null pointer is not read.
    EXPECT_EQ(0xFFFF, _modbus_rtu_crc16(nullptr, 0));
}

TEST_F(Framing, AsciiRequestOnTheWire) {
    open(true, 17);
    modbus_read_registers(ctx, 107, 3, regs);
    // The bytes 11 03 00 6B 00 03 add up to 0x82, and the LRC is the two's complement of that sum,
    // 0x7E. Each byte travels as two upper-case hex digits between the colon and CR LF.
    EXPECT_EQ(":1103006B00037E\r\n", std::string(line->sent.begin(), line->sent.end()));
    line->sent.clear();
    std::vector<uint8_t> frame = asciiBytes({0x11, 0x03, 0x00, 0x6B, 0x00, 0x03});
    // The engine handles ASCII frames as bytes: colon, six PDU bytes, LRC, CR and LF make 10. send
    // reports that count, although 17 characters go out on the line.
    EXPECT_EQ(10, ctx->backend->send(ctx, frame.data(), static_cast<int>(frame.size())));
}

TEST_F(Framing, AsciiAnswersInEitherCase) {
    open(true, 17);
    std::string answer = asciiFrame({0x11, 0x03, 0x02, 0xAB, 0xCD});
    // tolower changes only the hex letters; colon, decimal digits, CR and LF stay as they are, so
    // the frame remains valid.
    for (char& c : answer) {
        c = static_cast<char>(tolower(c));
    }
    line->feed(answer);
    EXPECT_EQ(1, modbus_read_registers(ctx, 0, 1, regs));
    EXPECT_EQ(0xABCD, regs[0]);
}

// Characters on the line and the single byte the ASCII backend must make of them.
struct DigitCase {
    const char* text;
    uint8_t byte;
};
// The expected values fit a bad digit decoding to 0xFF: as the first digit it is shifted up by
// four, giving 0xF0 with a following 0, and as the second it fills the whole byte. A colon is
// handed on as itself and does not pair with the next character.
const DigitCase kDigitCases[] = {{"G0", 0xF0}, {"1G", 0xFF}, {"a5", 0xA5}, {"::", ':'}};

TEST_F(Framing, AsciiDigits) {
    open(true, 17);
    for (const auto& c : kDigitCases) {
        SCOPED_TRACE(c.text);
        line->feed(std::string(c.text));
        uint8_t byte = 0;
        // recv counts engine bytes, so two hex characters give a result of 1.
        EXPECT_EQ(1, ctx->backend->recv(ctx, &byte, 1));
        EXPECT_EQ(c.byte, byte);
        // Drops whatever a case leaves unread, such as a second colon, before other text is fed.
        modbus_flush(ctx);
    }
}

// The digit after the colon has no partner, so there is no whole byte to deliver. The read must
// fail with ECONNRESET instead of passing on half a byte.
TEST_F(Framing, AsciiMissingSecondDigitFailsTheFrame) {
    open(true, 17);
    line->feed(std::string(":1"));
    EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 1, regs));
    EXPECT_EQ(ECONNRESET, errno);
}

struct IntegrityCase {
    const char* name;
    bool ascii;
    std::vector<uint8_t> frame; // the engine's byte form as it arrives
    bool protocolRecovery;
    // The frame's length if accepted, 0 if ignored, -1 on error; expectedErrno is compared only in
    // the last case.
    int result;
    int expectedErrno;
    int flushes;
};
// The frame with its checksum damaged (RTU: the CRC's high byte; ASCII: the LRC).
std::vector<uint8_t> badCrc(std::vector<uint8_t> frame) {
    // The checksum is found from the end: an ASCII frame closes with LRC, CR, LF, so the LRC is
    // third from last, while an RTU frame ends with the CRC. The form is told by the first byte
    // alone, so the frame must not be empty, and an RTU frame for slave 58 (0x3A, the colon) would
    // be taken for ASCII.
    frame[frame.front() == ':' ? frame.size() - 3 : frame.size() - 1] ^= 0x01;
    return frame;
}
// The context is slave 7. Frames for slave 5 are damaged on purpose: the result 0 without a flush
// shows that the address is judged before the checksum, so noise in foreign traffic does not start
// recovery. Accepted frames return their full length, 6 + 2 = 8 for RTU and 6 + 4 = 10 for ASCII.
const IntegrityCase kIntegrityCases[] = {
    {"RTU frame for slave 5", false, badCrc(rtuFrame({5, 3, 0, 0, 0, 1})), true, 0, 0, 0},
    {"RTU broadcast", false, rtuFrame({0, 6, 0, 0, 0, 1}), false, 8, 0, 0},
    {"RTU bad CRC", false, badCrc(rtuFrame({7, 6, 0, 0, 0, 1})), false, -1, EMBBADCRC, 0},
    {"RTU bad CRC, protocol recovery", false, badCrc(rtuFrame({7, 6, 0, 0, 0, 1})), true, -1,
     EMBBADCRC, 1},
    {"ASCII bad sum", true, badCrc(asciiBytes({7, 6, 0, 0, 0, 1})), false, -1, EMBBADCRC, 0},
    {"ASCII bad sum, protocol recovery", true, badCrc(asciiBytes({7, 6, 0, 0, 0, 1})), true, -1,
     EMBBADCRC, 1},
    {"ASCII frame for slave 5", true, badCrc(asciiBytes({5, 6, 0, 0, 0, 1})), true, 0, 0, 0},
    {"ASCII request", true, asciiBytes({7, 6, 0, 0, 0, 1}), false, 10, 0, 0},
};

TEST_F(Framing, IntegrityOfIndications) {
    for (const auto& c : kIntegrityCases) {
        SCOPED_TRACE(c.name);
        open(c.ascii, 7);
        modbus_set_error_recovery(ctx, c.protocolRecovery ? MODBUS_ERROR_RECOVERY_PROTOCOL
                                                          : MODBUS_ERROR_RECOVERY_NONE);
        // check_integrity takes a writable buffer, so it works on a copy and the shared table
        // stays unchanged.
        std::vector<uint8_t> msg = c.frame;
        errno = 0;
        EXPECT_EQ(c.result, ctx->backend->check_integrity(
                                ctx, msg.data(), static_cast<int>(msg.size()), MSG_INDICATION));
        // errno means something only after a -1; for other results 0 is compared with the table's
        // 0.
        EXPECT_EQ(c.expectedErrno, c.result == -1 ? errno : 0);
        EXPECT_EQ(c.flushes, line->flushes);
        TearDown();
    }
    ctx = nullptr;
}

TEST_F(Framing, AsciiFramingChecks) {
    open(true, 7);
    // Address 7 is this server and 0xF2 is the right LRC (7 + 6 + 1 = 14, negated 0xF2), so the
    // missing colon is the only reason to ignore the frame.
    uint8_t noColon[] = {'x', 7, 6, 0, 0, 0, 1, 0xF2, '\r', '\n'};
    EXPECT_EQ(0, ctx->backend->check_integrity(ctx, noColon, sizeof noColon, MSG_INDICATION));
    // Three bytes cannot hold an LRC and CR LF. Such a frame comes back with its length and is not
    // reported as a checksum error.
    uint8_t shortFrame[] = {':', 7, 6};
    EXPECT_EQ(3, ctx->backend->check_integrity(ctx, shortFrame, 3, MSG_INDICATION));
}

TEST_F(Framing, AnswersFromAnotherSlaveAreRefused) {
    for (bool ascii : {false, true}) {
        SCOPED_TRACE(ascii);
        open(ascii, 2);
        // The answer comes from slave 3 with a correct checksum, while slave 2 was asked, so only
        // the address can be the cause of the failure.
        std::vector<uint8_t> pdu = {3, 3, 2, 0, 1};
        if (ascii) {
            line->feed(asciiFrame(pdu));
        } else {
            line->feed(rtuFrame(pdu));
        }
        EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 1, regs));
        EXPECT_EQ(EMBBADSLAVE, errno);
        EXPECT_STREQ("Response not from requested slave", modbus_strerror(errno));
        TearDown();
    }
    ctx = nullptr;
}

// Traffic of other slaves on a shared line, then a request to this server
// (slave 7, response timeout 0.5 s): each frame after the given silence.
struct SharedLineStep {
    long long silenceUs;
    std::vector<uint8_t> pdu;
    // A broadcast counts as a request too, because address 0 is meant for this server as well.
    bool request; // received as a request (else ignored: 0)
};
struct SharedLineCase {
    const char* name;
    std::vector<SharedLineStep> steps;
};
// Function 16 writes one register with the value 3. Its request carries a byte count and data, but
// its answer would be only six bytes, so a server that mistook this frame for an answer would read
// the wrong length.
const std::vector<uint8_t> kOwnRequest = {7, 16, 0, 0, 0, 1, 2, 0, 3};
// After a request to another slave, the next frame may be that slave's answer or a new request,
// and the two differ in length for the same function code. The cases vary address and silence;
// 600000 µs lies just beyond the 0.5 s response timeout.
const SharedLineCase kSharedLineCases[] = {
    {"other slave answers",
     {{0, {5, 3, 0, 0, 0, 1}, false}, {0, {5, 3, 2, 0, 9}, false}, {0, kOwnRequest, true}}},
    {"other slave silent, own request at once",
     {{0, {5, 3, 0, 0, 0, 1}, false}, {0, kOwnRequest, true}}},
    {"other slave silent, own request 8 s later",
     {{0, {5, 3, 0, 0, 0, 1}, false}, {8000000, kOwnRequest, true}}},
    {"the addressed slave again after the response timeout",
     {{0, {5, 3, 0, 0, 0, 1}, false}, {600000, {5, 6, 0, 0, 0, 1}, false}, {0, kOwnRequest, true}}},
    {"a third slave asked before the second answered",
     {{0, {5, 3, 0, 0, 0, 1}, false},
      {0, {6, 3, 0, 0, 0, 1}, false},
      {0, {6, 3, 2, 0, 9}, false},
      {0, kOwnRequest, true}}},
    {"broadcast", {{0, {0, 6, 0, 0, 0, 1}, true}, {0, kOwnRequest, true}}},
};

TEST_F(Framing, TrafficOfOtherSlavesCostsNoRequest) {
    for (bool ascii : {false, true}) {
        for (const auto& c : kSharedLineCases) {
            SCOPED_TRACE(std::string(c.name) + (ascii ? " (ASCII)" : " (RTU)"));
            open(ascii, 7);
            for (const auto& step : c.steps) {
                // Line time moves on before the frame is fed, so the silence lies between the
                // previous frame and this one.
                line->pass(step.silenceUs);
                if (ascii) {
                    line->feed(asciiFrame(step.pdu));
                } else {
                    line->feed(rtuFrame(step.pdu));
                }
                int expected =
                    step.request ? static_cast<int>(step.pdu.size()) + (ascii ? 4 : 2) : 0;
                EXPECT_EQ(expected, modbus_receive(ctx, req));
                // Even an ignored frame must be consumed to its last byte, or its rest would be
                // read as the start of the next one.
                EXPECT_EQ(0u, line->pending());
            }
            // The function code follows the address, one place later in ASCII because the colon
            // takes index 0. Each case ends with kOwnRequest, so it is 16.
            EXPECT_EQ(16, req[ascii ? 2 : 1]);
            TearDown();
        }
    }
    ctx = nullptr;
}

// Foreign traffic on a shared line, then a request for this server (slave
// 17): whatever the traffic and however closely the request follows it, the
// request is answered once, and nothing sleeps or flushes for the traffic.
struct WirePiece {
    std::vector<uint8_t> bytes;
    bool raw; // as it is on the wire; else a PDU framed with its checksum
};
WirePiece pdu(std::vector<uint8_t> bytes) { return {std::move(bytes), false}; }
WirePiece raw(std::vector<uint8_t> bytes) { return {std::move(bytes), true}; }
struct ForeignTraffic {
    std::string name;
    std::vector<WirePiece> rtu;
    std::vector<WirePiece> ascii; // empty: the same as for RTU
};

// Many payloads contain 17 (0x11), often followed by 3, which are this server's address and
// function code. The long FC8/0 echo even holds 17 3 0 0 0 1, the own request without its
// checksum. A receiver that looked for a frame start inside foreign data would be caught by these.
std::vector<ForeignTraffic> foreignTraffic() {
    std::vector<ForeignTraffic> cases = {
        {"FC1 and its answer", {pdu({5, 1, 0, 0, 0, 10}), pdu({5, 1, 2, 0xFF, 0x03})}, {}},
        {"FC2 and its answer", {pdu({5, 2, 0, 0, 0, 8}), pdu({5, 2, 1, 0x11})}, {}},
        {"FC3 and its answer", {pdu({5, 3, 0, 0, 0, 2}), pdu({5, 3, 4, 0x11, 0x03, 0, 17})}, {}},
        {"FC4 unanswered", {pdu({5, 4, 0, 0x11, 0, 3})}, {}},
        {"FC5 and its answer", {pdu({5, 5, 0, 1, 0xFF, 0}), pdu({5, 5, 0, 1, 0xFF, 0})}, {}},
        {"FC6 and its answer", {pdu({5, 6, 0, 1, 0, 17}), pdu({5, 6, 0, 1, 0, 17})}, {}},
        {"FC8/0 echo", {pdu({5, 8, 0, 0, 0x12, 0x34}), pdu({5, 8, 0, 0, 0x12, 0x34})}, {}},
        {"FC8/0 long echo", {pdu({5, 8, 0, 0, 17, 3, 0, 0, 0, 1, 9})}, {}},
        {"FC8/1 restart with data ff01", {pdu({5, 8, 0, 1, 0xFF, 0x01})}, {}},
        {"FC8/4 listen only", {pdu({5, 8, 0, 4, 0, 0})}, {}},
        {"FC8/10 clear counters", {pdu({5, 8, 0, 10, 0, 0}), pdu({5, 8, 0, 10, 0, 0})}, {}},
        {"FC8/11 message count", {pdu({5, 8, 0, 11, 0, 0}), pdu({5, 8, 0, 11, 0x01, 0x08})}, {}},
        {"FC15 and its answer",
         {pdu({5, 15, 0, 0, 0, 10, 2, 0xFF, 0x03}), pdu({5, 15, 0, 0, 0, 10})},
         {}},
        {"FC16 and its answer",
         {pdu({5, 16, 0, 0, 0, 2, 4, 0, 17, 0, 3}), pdu({5, 16, 0, 0, 0, 2})},
         {}},
        {"FC17 and its answer", {pdu({5, 17}), pdu({5, 17, 3, 0x11, 0xFF, 0x42})}, {}},
        {"FC20 and its answer",
         {pdu({5, 20, 7, 6, 0, 4, 0, 1, 0, 2}), pdu({5, 20, 6, 5, 6, 0x0D, 0xFE, 0, 0x20})},
         {}},
        {"FC21 and its answer",
         {pdu({5, 21, 13, 6, 0, 4, 0, 7, 0, 3, 0x06, 0xAF, 0x04, 0xBE, 0x10, 0x0D}),
          pdu({5, 21, 13, 6, 0, 4, 0, 7, 0, 3, 0x06, 0xAF, 0x04, 0xBE, 0x10, 0x0D})},
         {}},
        {"FC22 and its answer",
         {pdu({5, 22, 0, 4, 0, 0xF2, 0, 0x25}), pdu({5, 22, 0, 4, 0, 0xF2, 0, 0x25})},
         {}},
        {"FC23 and its answer",
         {pdu({5, 23, 0, 3, 0, 2, 0, 14, 0, 1, 2, 0, 0xFF}), pdu({5, 23, 4, 0, 0xFE, 0x0A, 0xCD})},
         {}},
        {"FC24 and its answer",
         {pdu({5, 24, 0x04, 0xDE}), pdu({5, 24, 0, 6, 0, 2, 0x01, 0xB8, 0x12, 0x84})},
         {}},
        {"FC43/14 unanswered", {pdu({5, 43, 14, 1, 0})}, {}},
        {"FC43/14 and its answer",
         {pdu({5, 43, 14, 1, 0}), pdu({5,   43,  14, 1, 1,   0,   0, 3, 0,   3,   'Q',
                                       'O', 'R', 1,  2, 'P', '1', 2, 3, '1', '.', '0'})},
         {}},
        {"one noise byte", {raw({0xA5})}, {raw({0xA5})}},
        {"a truncated frame", {raw({5, 3, 0, 0})}, {raw({':', '0', '5', '0', '3', '0'})}},
    };
    // Function codes 65 to 72 are user-defined, so the code gives no length. The payload varies
    // from one to three bytes with fc % 3: 65 gets 11 22 33, 66 only 11.
    for (uint8_t fc = 65; fc <= 72; fc++) {
        std::vector<uint8_t> frame = {5, fc};
        for (int i = 0; i <= fc % 3; i++) {
            frame.push_back(static_cast<uint8_t>(0x11 * (i + 1)));
        }
        cases.push_back({"FC" + std::to_string(fc), {pdu(frame)}, {}});
    }
    // The second user-defined range. The payload starts with 17 3, again this server's address and
    // function code.
    for (uint8_t fc = 100; fc <= 110; fc++) {
        cases.push_back({"FC" + std::to_string(fc), {pdu({5, fc, 17, 3, 0, fc, 0xFF})}, {}});
    }
    return cases;
}

// Gaps on the line at 19200 baud 8N1 (one character 520 µs).
const long long kLineGaps[] = {0, 520, 1820, 20000};

// Turns a piece into the exact bytes on the line. The test also uses it for the expected answer,
// so requests and answers are framed by the same helpers.
std::vector<uint8_t> onWire(bool ascii, const WirePiece& piece) {
    if (piece.raw) {
        return piece.bytes;
    }
    if (!ascii) {
        return rtuFrame(piece.bytes);
    }
    std::string text = asciiFrame(piece.bytes);
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(Framing, ForeignTrafficCostsNoOwnRequest) {
    const std::vector<uint8_t> ownRequest = {17, 3, 0, 0, 0, 1};
    const std::vector<uint8_t> ownAnswer = {17, 3, 2, 0x12, 0x34};
    for (bool ascii : {false, true}) {
        std::vector<uint8_t> expected = onWire(ascii, pdu(ownAnswer));
        for (const auto& traffic : foreignTraffic()) {
            // With gap 0 the request follows the traffic directly; 1820 µs is 3.5 characters of
            // 520 µs, the RTU frame pause.
            for (long long gap : kLineGaps) {
                SCOPED_TRACE(traffic.name + (ascii ? " (ASCII)" : " (RTU)") + ", gap " +
                             std::to_string(gap) + " us");
                open(ascii, 17);
                modbus_set_error_recovery(
                    ctx, static_cast<modbus_error_recovery_mode>(MODBUS_ERROR_RECOVERY_LINK |
                                                                 MODBUS_ERROR_RECOVERY_PROTOCOL));
                FakeHooks hooks;
                // The expected answer's 12 34 is this value, high byte first. The mapping created
                // below starts with zeroed registers, so the value has to come from the hooks.
                hooks.registers[0] = 0x1234;
                modbus_mapping_t* map = modbus_mapping_new(0, 0, 10, 0);
                const auto& pieces = ascii && !traffic.ascii.empty() ? traffic.ascii : traffic.rtu;
                for (const auto& piece : pieces) {
                    line->feed(onWire(ascii, piece));
                    // The silence follows every piece, so it also separates the last foreign piece
                    // from the own request.
                    line->feedSilence(gap);
                }
                line->feed(onWire(ascii, pdu(ownRequest)));
                // How many calls the foreign bytes take is left open, so the loop runs until the
                // line is empty. Results of 0 and -1 are passed over, and only a positive length
                // is answered.
                while (!line->drained()) {
                    int rc = modbus_receive(ctx, req);
                    if (rc > 0) {
                        modbus_reply(ctx, req, rc, map);
                    }
                }
                // Comparing all that was sent catches a missing answer, a second one, and any
                // reply to foreign traffic.
                EXPECT_EQ(expected, line->sent);
                EXPECT_TRUE(sleeper.sleeps.empty());
                EXPECT_EQ(0, line->flushes);
                // Link recovery is on, so an error wrongly taken for a lost device would show up
                // as a reconnect.
                EXPECT_EQ(0, line->connects);
                modbus_mapping_free(map);
                TearDown();
            }
        }
    }
    ctx = nullptr;
}

// A stray byte, then silence beyond the byte timeout, then a request for
// this server: the byte is dropped without a sleep or flush that could
// swallow the request.
TEST_F(Framing, StrayByteBeforeALongSilenceCostsNothing) {
    open(false, 17);
    modbus_set_error_recovery(ctx,
                              static_cast<modbus_error_recovery_mode>(
                                  MODBUS_ERROR_RECOVERY_LINK | MODBUS_ERROR_RECOVERY_PROTOCOL));
    line->feed(std::vector<uint8_t>{0xA5});
    line->feedSilence(1000000);
    std::vector<uint8_t> request = rtuFrame({17, 6, 0, 0, 0, 1});
    line->feed(request);
    // The stray byte uses up one call and returns 0. The request then arrives whole in the next
    // call, 6 PDU bytes plus CRC.
    EXPECT_EQ(0, modbus_receive(ctx, req));
    EXPECT_EQ(8, modbus_receive(ctx, req));
    EXPECT_EQ(request, std::vector<uint8_t>(req, req + 8));
    EXPECT_TRUE(sleeper.sleeps.empty());
    EXPECT_EQ(0, line->flushes);
}

// A request for this server whose length its function code does not give
// ends with the line's silence (RTU) or its CR LF (ASCII): checked whole, it
// is refused as an unknown function after the usual pause and flush, and a
// damaged one is dropped.
struct UnsizedOwnCase {
    const char* name;
    std::vector<uint8_t> pdu;
    bool damaged;
    std::vector<uint8_t> answer; // empty: none
};
// A refusal repeats the function code with the top bit set, then exception code 1: 8 becomes 0x88
// and 65 (0x41) becomes 0xC1. A code that already has that bit, such as 0x83, gets no answer, and
// neither does a damaged frame.
const UnsizedOwnCase kUnsizedOwnCases[] = {
    {"FC8 with data", {17, 8, 0, 1, 0xFF, 0x01}, false, {17, 0x88, 1}},
    {"bare FC8", {17, 8}, false, {17, 0x88, 1}},
    {"FC65 with data", {17, 65, 1, 2, 3}, false, {17, 0xC1, 1}},
    {"FC65 damaged", {17, 65, 1, 2, 3}, true, {}},
    {"exception bit", {17, 0x83, 2}, false, {}},
};

TEST_F(Framing, UnsizedOwnRequestIsCheckedWhole) {
    for (bool ascii : {false, true}) {
        for (const auto& c : kUnsizedOwnCases) {
            SCOPED_TRACE(std::string(c.name) + (ascii ? " (ASCII)" : " (RTU)"));
            open(ascii, 17);
            FakeHooks hooks;
            modbus_mapping_t* map = modbus_mapping_new(0, 0, 10, 0);
            std::vector<uint8_t> frame = onWire(ascii, pdu(c.pdu));
            if (c.damaged) {
                // Hits the LRC, third from the end before CR LF, or the last CRC byte.
                frame[frame.size() - (ascii ? 3 : 1)] ^= 0x01;
            }
            line->feed(frame);
            // In RTU only this silence marks the end of a frame whose length is unknown; ASCII has
            // already ended at CR LF.
            line->feedSilence(20000);
            int rc = modbus_receive(ctx, req);
            if (rc > 0) {
                modbus_reply(ctx, req, rc, map);
            }
            // No answer means that nothing at all is sent. An empty PDU must not go through
            // onWire, which would still wrap it in framing.
            EXPECT_EQ(c.answer.empty() ? std::vector<uint8_t>{} : onWire(ascii, pdu(c.answer)),
                      line->sent);
            modbus_mapping_free(map);
            TearDown();
        }
    }
    ctx = nullptr;
}

// With link recovery, a device that is gone is reopened after pauses that
// double from 0.1 s up to 5 s; once it is back the line opens at once, and a
// later loss starts again at 0.1 s.
TEST_F(Framing, ReopeningAGoneDeviceBacksOff) {
    open(false, 7);
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_LINK);
    // Makes every attempt to reopen fail until it is set back to 0.
    line->connectResult = -1;
    modbus_close(ctx); // the device is gone
    // Eight turns reach the limit and go one past it: after 3.2 s doubling would give 6.4 s, which
    // is cut to 5 s and stays there.
    for (int turn = 0; turn < 8; turn++) {
        EXPECT_EQ(-1, modbus_receive(ctx, req));
        EXPECT_EQ(EBADF, errno);
    }
    EXPECT_EQ(
        (std::vector<long>{100000, 200000, 400000, 800000, 1600000, 3200000, 5000000, 5000000}),
        sleeper.sleeps);
    line->connectResult = 0; // it is back
    sleeper.sleeps.clear();
    // The turn that reopens the line still returns -1, so a caller must call again to get a
    // request. It must not sleep either, as the empty list checked below covers this turn too.
    EXPECT_EQ(-1, modbus_receive(ctx, req)); // this turn reopens it
    line->feed(rtuFrame({7, 6, 0, 0, 0, 1}));
    EXPECT_EQ(8, modbus_receive(ctx, req));
    EXPECT_TRUE(sleeper.sleeps.empty());
    line->connectResult = -1;
    modbus_close(ctx);
    EXPECT_EQ(-1, modbus_receive(ctx, req));
    // The successful reopening has reset the pause; without that the first entry would be 5000000.
    EXPECT_EQ(std::vector<long>{100000}, sleeper.sleeps);
}

// An ASCII write request with byte count 255: 266 bytes in the engine's form,
// longer than any buffer. It must fail without writing past the buffer.
TEST_F(Framing, OverlongAsciiRequestIsRefused) {
    open(true, 7);
    // The count byte promises 255 data bytes: 7 + 255 = 262 PDU bytes, and colon, LRC, CR and LF
    // make 266.
    std::vector<uint8_t> pdu = {7, 16, 0, 0, 0, 127, 255};
    pdu.resize(pdu.size() + 255, 0x41);
    ASSERT_EQ(266u, asciiBytes(pdu).size());
    line->feed(asciiFrame(pdu));
    // A heap block of exactly the maximum length, so that a memory checker can report a write past
    // its end.
    auto buffer = std::make_unique<uint8_t[]>(MODBUS_MAX_ADU_LENGTH);
    EXPECT_EQ(-1, modbus_receive(ctx, buffer.get()));
    EXPECT_EQ(EMBBADDATA, errno);
}

// A server takes the bytes already on the line without a wait and waits
// only where the line holds nothing yet: one system call per step saved.
TEST_F(Framing, ARequestOnTheLineIsTakenWithoutAWait) {
    open(false, 7);
    std::vector<uint8_t> request = rtuFrame({7, 3, 0, 0, 0, 1});
    line->feed(request);
    EXPECT_EQ(8, modbus_receive(ctx, req));
    EXPECT_TRUE(line->waits.empty());

    // Three bytes cover the address, the function and one byte of the fixed fields. The read of
    // the remaining six therefore comes up short, and the server has to wait once for the rest.
    line->feed(std::vector<uint8_t>(request.begin(), request.begin() + 3));
    line->feedSilence(500);
    line->feed(std::vector<uint8_t>(request.begin() + 3, request.end()));
    EXPECT_EQ(8, modbus_receive(ctx, req));
    // The first request added no wait, so the single entry belongs to the split one. It is the
    // timeout granted, not the 500 µs that passed.
    EXPECT_EQ(std::vector<long>{500000}, line->waits); // the byte timeout
    EXPECT_TRUE(line->drained());
}

// A request without a byte count is read in two steps: its address and
// function, then its fixed fields with the checksum. One with a byte count
// needs the count before its data.
struct ReadStepsCase {
    const char* name;
    std::vector<uint8_t> pdu;
    // Size of each read in bytes; together they make up the whole frame with its CRC.
    std::vector<size_t> reads;
};

TEST_F(Framing, ARequestIsReadInAsFewStepsAsItsLengthAllows) {
    // For function 16 the steps are 2 bytes (address, function), 5 (start, quantity, byte count)
    // and 6 (four data bytes and CRC), 13 in all. Function 7 has no fields, so its second read is
    // the CRC alone.
    const ReadStepsCase cases[] = {
        {"read holding registers", {7, 3, 0, 0, 0, 1}, {2, 6}},
        {"write single register", {7, 6, 0, 1, 0x12, 0x34}, {2, 6}},
        {"read exception status", {7, 7}, {2, 2}},
        {"write multiple registers", {7, 16, 0, 0, 0, 2, 4, 0, 1, 0, 2}, {2, 5, 6}},
        {"write multiple coils", {7, 15, 0, 0, 0, 9, 2, 0xFF, 0x01}, {2, 5, 4}},
    };
    for (const ReadStepsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh line for each case, so that its list of reads starts empty.
        open(false, 7);
        std::vector<uint8_t> request = rtuFrame(c.pdu);
        line->feed(request);
        EXPECT_EQ(static_cast<int>(request.size()), modbus_receive(ctx, req));
        EXPECT_EQ(c.reads, line->reads);
        EXPECT_TRUE(line->drained());
        TearDown();
    }
    ctx = nullptr;
}

// A master waits for the first bytes of an answer and takes what the line
// already holds of the rest without another wait; a part that is not there
// yet is waited for with the byte timeout.
TEST_F(Framing, AnAnswerOnTheLineCostsOneWait) {
    struct AnswerCase {
        const char* name;
        std::vector<uint8_t> pdu;
        int result;
    };
    const AnswerCase cases[] = {
        {"registers read", {7, 3, 2, 0xAB, 0xCD}, 1},
        {"exception", {7, 0x83, 2}, -1},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(false, 7);
        // The answer is on the line before the request goes out, so sending must not discard
        // input.
        line->feed(rtuFrame(c.pdu));
        EXPECT_EQ(c.result, modbus_read_registers(ctx, 0, 1, regs));
        EXPECT_EQ(std::vector<long>{500000}, line->waits); // the response timeout
        EXPECT_TRUE(line->drained());
        TearDown();
    }
    // This last context is left to the fixture's TearDown, so ctx is not set to nullptr here.
    open(false, 7);
    std::vector<uint8_t> answer = rtuFrame({7, 3, 2, 0xAB, 0xCD});
    line->feed(std::vector<uint8_t>(answer.begin(), answer.begin() + 3));
    line->feedSilence(300);
    line->feed(std::vector<uint8_t>(answer.begin() + 3, answer.end()));
    EXPECT_EQ(1, modbus_read_registers(ctx, 0, 1, regs));
    EXPECT_EQ(0xABCD, regs[0]);
    // Both timeouts are 0.5 s, so the entries look alike: the first wait is for the start of the
    // answer, the second for the part after the 300 µs gap.
    EXPECT_EQ((std::vector<long>{500000, 500000}), line->waits); // response, then byte timeout
}

TEST(SerialContext, ConstructorRefusesBadSettings) {
    struct BadCase {
        const char* device;
        int baud;
        char parity;
        int dataBits;
        int stopBits;
        const char* message;
    };
    // Each row breaks one setting and leaves the others valid, so the message names a single
    // cause. Data bits are tried on both sides of 5 to 8, and zero and negative baud rates have
    // separate messages.
    const BadCase cases[] = {
        {"", 9600, 'N', 8, 1, "The device string is empty\n"},
        {nullptr, 9600, 'N', 8, 1, "The device string is empty\n"},
        {"/dev/ttyS1", 0, 'N', 8, 1, "The baud rate value must not be zero\n"},
        {"/dev/ttyS1", -9600, 'N', 8, 1, "The baud rate -9600 is invalid\n"},
        {"/dev/ttyS1", 9600, 'X', 8, 1, "The parity 'X' is invalid (not 'N', 'E' or 'O')\n"},
        {"/dev/ttyS1", 9600, 'N', 99, 1, "The data bits 99 are invalid (not 5 to 8)\n"},
        {"/dev/ttyS1", 9600, 'N', 4, 1, "The data bits 4 are invalid (not 5 to 8)\n"},
        {"/dev/ttyS1", 9600, 'N', 8, 0, "The stop bits 0 are invalid (not 1 or 2)\n"},
        {"/dev/ttyS1", 9600, 'N', 8, 3, "The stop bits 3 are invalid (not 1 or 2)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        for (bool ascii : {false, true}) {
            testing::internal::CaptureStderr();
            // Cleared so that EINVAL must come from this constructor call and not from an earlier
            // case.
            errno = 0;
            modbus_t* ctx =
                ascii ? modbus_new_ascii(c.device, c.baud, c.parity, c.dataBits, c.stopBits)
                      : modbus_new_rtu(c.device, c.baud, c.parity, c.dataBits, c.stopBits);
            EXPECT_EQ(nullptr, ctx);
            EXPECT_EQ(EINVAL, errno);
            // The whole of stderr is compared, so a second message or a missing newline fails too.
            EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
        }
    }
}

TEST(SerialContext, SettingsAndRts) {
    modbus_t* ctx = modbus_new_rtu("/dev/ttyS1", 19200, 'N', 8, 1);
    ASSERT_NE(nullptr, ctx);
    // One character is a start bit, 8 data bits and a stop bit: 10 * 1000000 / 19200 = 520.8, cut
    // to 520 µs. The RTS delay starts with the same value.
    EXPECT_EQ(520, serialOf(ctx)->onebyte_time);
    EXPECT_EQ(520, modbus_serial_get_rts_delay(ctx));
    EXPECT_EQ(-1, modbus_serial_set_rts(ctx, 3));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, modbus_serial_set_rts_delay(ctx, -1));
    EXPECT_EQ(EINVAL, errno);
    // The refused switch must leave the mode as it was, which the getter confirms.
    EXPECT_EQ(-1, modbus_serial_set_serial_mode(ctx, MODBUS_SERIAL_RS485));
    EXPECT_EQ(EOPNOTSUPP, errno);
    EXPECT_EQ(MODBUS_SERIAL_RS232, modbus_serial_get_serial_mode(ctx));
    EXPECT_EQ(-1, modbus_serial_set_serial_mode(nullptr, MODBUS_SERIAL_RS485));
    EXPECT_EQ(EINVAL, errno);
    modbus_free(ctx);
}

// Writes into the same event log as the recorded sleeps and writes, so the order between them can
// be checked.
void recordRts(modbus_t*, int on) { modbusTestEvents().push_back("rts " + std::to_string(on)); }

struct RtsCase {
    int mode;
    std::vector<std::string> events;
};
// The first event is the idle level set by modbus_serial_set_rts. Around the frame RTS changes
// level, settles for one character (520 µs), and is held for 4680 µs = 8 * 520 + 520, the time of
// the 8 bytes plus one more delay. Without RTS control only the idle level and the write appear.
const RtsCase kRtsCases[] = {
    {MODBUS_SERIAL_RTS_UP, {"rts 0", "rts 1", "sleep 520", "write 8", "sleep 4680", "rts 0"}},
    {MODBUS_SERIAL_RTS_DOWN, {"rts 1", "rts 0", "sleep 520", "write 8", "sleep 4680", "rts 1"}},
    {MODBUS_SERIAL_RTS_NONE, {"rts 1", "write 8"}},
};

TEST(SerialContext, RtsFramesTheSend) {
    for (const auto& c : kRtsCases) {
        SCOPED_TRACE(c.mode);
        modbus_t* ctx = modbus_new_rtu("/dev/memory-line", 19200, 'N', 8, 1);
        {
            // The inner scope ends the line's life before modbus_free releases the context it was
            // built on.
            MemoryLine line(ctx);
            SleepRecorder sleeper;
            modbus_set_slave(ctx, 1);
            modbus_serial_set_custom_rts(ctx, recordRts);
            // The log is cleared before the mode is set, so the idle level is its first entry.
            modbusTestEvents().clear();
            ASSERT_EQ(0, modbus_serial_set_rts(ctx, c.mode)); // sets the idle level
            modbus_write_register(ctx, 0, 1);                 // nobody answers
            std::vector<std::string> events = modbusTestEvents();
            // Cuts off what follows the send, such as the failed wait for an answer. If there are
            // too few events, resize adds empty strings and the comparison fails.
            events.resize(c.events.size());
            EXPECT_EQ(c.events, events);
        }
        modbus_free(ctx);
    }
}

// A pseudo-terminal pair whose master end stays open for the whole test.
class Pty : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[64];
        ASSERT_EQ(0, openpty(&master, &slave, name, nullptr, nullptr));
        path = name;
    }
    void TearDown() override {
        // A test may stop before it creates a context, so ctx can still be null here.
        if (ctx != nullptr) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
        close(slave);
        close(master);
    }
    // Reads the settings through the context's own descriptor, so the context must be connected.
    // If the call fails, the test is marked as failed and zeroed settings are returned.
    struct termios lineSettings() {
        struct termios tios = {};
        EXPECT_EQ(0, tcgetattr(modbus_get_socket(ctx), &tios));
        return tios;
    }

    int master = -1;
    int slave = -1;
    std::string path;
    modbus_t* ctx = nullptr;
};

// The constructor accepts 250000, as it is positive; the fallback shows only in the terminal's
// speed after connecting.
TEST_F(Pty, UnknownBaudRateFallsBackTo9600) {
    ctx = modbus_new_rtu(path.c_str(), 250000, 'N', 8, 1);
    ASSERT_EQ(0, modbus_connect(ctx));
    struct termios tios = lineSettings();
    EXPECT_EQ(B9600, cfgetospeed(&tios));
}

TEST_F(Pty, ConnectConfiguresTheTerminal) {
    ctx = modbus_new_ascii(path.c_str(), 19200, 'O', 7, 2);
    struct termios built;
    speed_t speed;
    // The settings are built without an open terminal, so all of them can be checked here. A Linux
    // pseudo-terminal keeps 8 data bits and no parity bit whatever is asked, which is why CS7 and
    // PARENB are not looked for after connecting.
    _modbus_serial_build_termios(serialOf(ctx), &built, &speed);
    EXPECT_EQ(B19200, speed);
    EXPECT_EQ(static_cast<tcflag_t>(CS7), built.c_cflag & CSIZE);
    for (tcflag_t flag : {PARENB, PARODD, CSTOPB, CREAD, CLOCAL}) {
        EXPECT_TRUE(built.c_cflag & flag) << flag;
    }
    EXPECT_TRUE(built.c_iflag & INPCK);

    ASSERT_EQ(0, modbus_connect(ctx));
    struct termios tios = lineSettings();
    EXPECT_EQ(B19200, cfgetospeed(&tios));
    EXPECT_TRUE(tios.c_cflag & PARODD);
    EXPECT_TRUE(tios.c_cflag & CSTOPB);
    EXPECT_TRUE(tios.c_iflag & INPCK);
    // With line editing, echo or signals on, the terminal would hold back, repeat or swallow bytes
    // of a binary frame; output processing could alter them.
    EXPECT_FALSE(tios.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tios.c_oflag & OPOST);
    // With VMIN and VTIME both 0 a read returns at once with what is there, so the terminal adds
    // no wait of its own to the timeouts.
    EXPECT_EQ(0, tios.c_cc[VMIN]);
    EXPECT_EQ(0, tios.c_cc[VTIME]);

    struct termios before = lineSettings();
    EXPECT_EQ(-1, modbus_serial_set_serial_mode(ctx, MODBUS_SERIAL_RS485));
    struct termios after = lineSettings();
    // A refused mode change must not touch the terminal. Comparing whole structs works because
    // lineSettings zeroes each one before filling it.
    EXPECT_EQ(0, memcmp(&before, &after, sizeof before));
}

TEST_F(Pty, FramesTravelOverTheTerminal) {
    ctx = modbus_new_rtu(path.c_str(), 19200, 'E', 8, 1);
    ASSERT_EQ(0, modbus_connect(ctx));
    modbus_set_slave(ctx, 1);
    // The answer to function 6 repeats the request, so the same 8 bytes serve as the slave's reply
    // and as the expected request.
    std::vector<uint8_t> answer = rtuFrame({1, 6, 0, 4, 0, 9});
    ASSERT_EQ(static_cast<ssize_t>(answer.size()), write(master, answer.data(), answer.size()));
    EXPECT_EQ(1, modbus_write_register(ctx, 4, 9));
    uint8_t sent[16] = {};
    // Only the request may arrive here. If the terminal still echoed, the answer written above
    // would come back to the master end and mix with it.
    EXPECT_EQ(8, read(master, sent, sizeof sent));
    EXPECT_EQ(answer, std::vector<uint8_t>(sent, sent + 8));
}

// A terminal without modem lines has no RTS driver to settle before the
// frame or to hold after it: the frame goes out without a sleep.
TEST_F(Pty, WithoutModemLinesTheFrameGoesOutWithoutRtsDelays) {
    ctx = modbus_new_rtu(path.c_str(), 19200, 'N', 8, 1);
    ASSERT_EQ(0, modbus_connect(ctx));
    ASSERT_EQ(0, modbus_serial_set_rts(ctx, MODBUS_SERIAL_RTS_UP));
    modbus_set_slave(ctx, 1);
    std::vector<uint8_t> answer = rtuFrame({1, 6, 0, 4, 0, 9});
    ASSERT_EQ(static_cast<ssize_t>(answer.size()), write(master, answer.data(), answer.size()));
    // Recording starts after connecting and setting RTS, so only sleeps of the write itself would
    // be listed.
    SleepRecorder sleeper;
    EXPECT_EQ(1, modbus_write_register(ctx, 4, 9));
    EXPECT_EQ(std::vector<long>{}, sleeper.sleeps);
}

TEST(SerialContext, MissingDeviceFailsToConnect) {
    modbus_t* ctx = modbus_new_rtu("/nonexistent/tty", 9600, 'N', 8, 1);
    EXPECT_EQ(-1, modbus_connect(ctx));
    // A failed connect leaves no descriptor behind, so the context can be freed without a close.
    EXPECT_EQ(-1, modbus_get_socket(ctx));
    modbus_free(ctx);
}

} // namespace
