// Modbus ASCII framing. In the engine a frame is held as bytes (':', slave,
// function, data, LRC, CR, LF); on the wire every byte between ':' and CR LF
// is two hexadecimal digits.

#include "modbus-serial-private.h"

#include <cerrno>
#include <cstdio>

namespace {

constexpr unsigned kHeaderLength = 2;   // ':' and slave
constexpr unsigned kChecksumLength = 3; // LRC, CR, LF
// The engine's frame size: frames and buffers are no longer.
constexpr unsigned kMaxAduLength = MODBUS_MAX_ADU_LENGTH;
// Characters of the longest frame on the wire, with room to spare.
constexpr int kMaxSendChars = 552;
constexpr uint8_t kStart = ':';
constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';
// Bytes sent as they are: the ':' in front, CR and LF behind.
constexpr int kFramingChars = 3;
// High nibble of a byte whose first digit is no hexadecimal digit.
constexpr int kBadHighDigit = 0xF;
// A byte whose second digit is no hexadecimal digit.
constexpr uint8_t kBadByte = 0xFF;
const char kHexDigits[] = "0123456789ABCDEF";
// What the last byte received held of a ':': nothing, the ':' itself, or a
// ':' that stood where the byte's second digit belonged.
constexpr int kNoStart = 0;
constexpr int kStartAsByte = 1;
constexpr int kStartInByte = 2;

int hexValue(uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

uint8_t lrc(const uint8_t* data, int length) {
    unsigned sum = 0;
    for (int i = 0; i < length; i++) {
        sum += data[i];
    }
    return static_cast<uint8_t>(-sum);
}

int buildRequestBasis(modbus_t* ctx, int function, int addr, int nb, uint8_t* req) {
    if (ctx->slave == -1) {
        errno = EINVAL;
        return -1;
    }
    req[0] = kStart;
    req[1] = static_cast<uint8_t>(ctx->slave);
    req[2] = static_cast<uint8_t>(function);
    req[3] = static_cast<uint8_t>(addr >> 8);
    req[4] = static_cast<uint8_t>(addr & 0xFF);
    req[5] = static_cast<uint8_t>(nb >> 8);
    req[6] = static_cast<uint8_t>(nb & 0xFF);
    return 7;
}

int buildResponseBasis(sft_t* sft, uint8_t* rsp) {
    rsp[0] = kStart;
    rsp[1] = static_cast<uint8_t>(sft->slave);
    rsp[2] = static_cast<uint8_t>(sft->function);
    return 3;
}

int prepareResponseTid(const uint8_t* /*req*/, int* req_length) {
    *req_length -= kChecksumLength;
    return 0;
}

int sendMsgPre(uint8_t* req, int req_length) {
    req[req_length] = lrc(req + 1, req_length - 1);
    req[req_length + 1] = kCr;
    req[req_length + 2] = kLf;
    return req_length + 3;
}

ssize_t asciiSend(modbus_t* ctx, const uint8_t* req, int req_length) {
    if (req_length < kFramingChars || req_length > static_cast<int>(kMaxAduLength)) {
        errno = EINVAL;
        return -1;
    }
    uint8_t text[kMaxSendChars];
    int n = 0;
    text[n++] = req[0];
    for (int i = 1; i < req_length - 2; i++) {
        text[n++] = static_cast<uint8_t>(kHexDigits[req[i] >> 4]);
        text[n++] = static_cast<uint8_t>(kHexDigits[req[i] & 0xF]);
    }
    text[n++] = req[req_length - 2];
    text[n++] = req[req_length - 1];
    ssize_t rc = _modbus_serial_send(ctx, text, n);
    if (rc <= 0) {
        return rc;
    }
    // The frame's length in bytes.
    return (rc - kFramingChars) / 2 + kFramingChars;
}

modbus_serial_t* serialOf(modbus_t* ctx) {
    return static_cast<modbus_serial_t*>(ctx->backend_data);
}

uint8_t byteOfDigits(uint8_t high_digit, uint8_t low_digit) {
    int high = hexValue(high_digit);
    int low = hexValue(low_digit);
    if (low < 0) {
        return kBadByte;
    }
    return static_cast<uint8_t>(((high < 0 ? kBadHighDigit : high) << 4) | low);
}

// One frame byte per call: ':', CR and LF as they are, anything else as the
// high digit of a byte whose low digit follows within the byte timeout. A
// server's frame head learns whether the last character was a ':'.
ssize_t asciiRecv(modbus_t* ctx, uint8_t* rsp, int /*rsp_length*/) {
    modbus_serial_t* ctx_serial = serialOf(ctx);
    ctx_serial->start_seen = kNoStart;
    uint8_t c;
    ssize_t rc = _modbus_serial_recv(ctx, &c, 1);
    if (rc <= 0) {
        return rc;
    }
    if (c == kStart || c == kCr || c == kLf) {
        ctx_serial->start_seen = c == kStart ? kStartAsByte : kNoStart;
        *rsp = c;
        return 1;
    }
    uint8_t high_digit = c;
    struct timeval tv = ctx->byte_timeout;
    if (ctx->backend->select(ctx, &tv, 1) == -1) {
        return 0;
    }
    rc = _modbus_serial_recv(ctx, &c, 1);
    if (rc <= 0) {
        return rc;
    }
    ctx_serial->start_seen = c == kStart ? kStartInByte : kNoStart;
    *rsp = byteOfDigits(high_digit, c);
    return 1;
}

int checkIntegrity(modbus_t* ctx, uint8_t* msg, const int msg_length, msg_type_t msg_type) {
    if (msg[0] != kStart) {
        if (ctx->debug) {
            printf("No leading colon.\n");
        }
        return 0;
    }
    if (_modbus_serial_for_other_slave(ctx, msg[1], msg_type)) {
        return 0;
    }
    if (msg_length == kFramingChars) {
        return msg_length;
    }
    // Slave to LRC: the sum is 0 for an intact frame.
    uint8_t negated = lrc(msg + 1, msg_length - kFramingChars);
    if (negated == 0) {
        return msg_length;
    }
    if (ctx->debug) {
        fprintf(stderr, "ERROR lrc received %0X != 0\n", negated);
    }
    if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_PROTOCOL) {
        ctx->backend->flush(ctx);
    }
    errno = EMBBADCRC;
    return -1;
}

// How long a skipped frame may pause before it counts as ended.
long skipWaitUs(modbus_t* ctx) {
    const struct timeval& tv = ctx->byte_timeout.tv_sec != 0 || ctx->byte_timeout.tv_usec != 0
                                   ? ctx->byte_timeout
                                   : ctx->response_timeout;
    return tv.tv_sec * 1000000L + tv.tv_usec;
}

// Decodes the text of a frame after its function code (data and LRC digits,
// then CR) into msg behind the first three bytes, closed by CR and LF: the
// frame's length, or -1 when the text cannot be a frame.
int decodeRest(const uint8_t* text, int text_length, uint8_t* msg) {
    int digits = text_length - 1;
    if (digits < 0 || text[digits] != kCr || digits % 2 != 0 ||
        kHeaderLength + 1 + digits / 2 + 2 > kMaxAduLength) {
        return -1;
    }
    int length = kHeaderLength + 1;
    for (int i = 0; i < digits; i += 2) {
        msg[length++] = byteOfDigits(text[i], text[i + 1]);
    }
    msg[length++] = kCr;
    msg[length++] = kLf;
    return length;
}

// Reads a frame that does not start with ':', is for another slave, or has
// a function code the engine cannot size, character by character up to its
// LF. A ':' on the way starts the next frame, whose head is then read on;
// a frame that stops short is dropped. A frame of this slave's own (or a
// broadcast) is decoded and checked whole; anything else is ignored.
int skipToLineEnd(modbus_t* ctx, uint8_t* msg, int* msg_length, bool own) {
    uint8_t text[2 * kMaxAduLength];
    int text_length = 0;
    long wait = skipWaitUs(ctx);
    for (;;) {
        uint8_t c;
        int rc = _modbus_next_byte(ctx, wait, _modbus_serial_recv, &c);
        if (rc != 1) {
            return rc;
        }
        if (c == kStart) {
            msg[0] = kStart;
            *msg_length = 1;
            return _MODBUS_FRAME_READ_ON;
        }
        if (c == kLf) {
            break;
        }
        if (own && text_length < static_cast<int>(sizeof text)) {
            text[text_length++] = c;
        }
    }
    if (!own) {
        return 0;
    }
    int length = decodeRest(text, text_length, msg);
    if (length == -1) {
        errno = EMBBADDATA;
        _error_print(ctx, "frame text");
        return -1;
    }
    return _modbus_check_request_or_answer(ctx, msg, length, MSG_INDICATION);
}

// A request for this slave (or a broadcast) with a function code of known
// length is read by its length; any other frame up to its CR LF. A ':'
// always starts a frame anew.
int frameHead(modbus_t* ctx, uint8_t* msg, int* msg_length) {
    int start_seen = serialOf(ctx)->start_seen;
    if (start_seen == kStartInByte || (start_seen == kStartAsByte && *msg_length > 1)) {
        msg[0] = kStart;
        *msg_length = 1;
        return _MODBUS_FRAME_READ_ON;
    }
    if (msg[0] != kStart) {
        return skipToLineEnd(ctx, msg, msg_length, false);
    }
    if (*msg_length < static_cast<int>(kHeaderLength)) {
        return _MODBUS_FRAME_READ_ON;
    }
    if (_modbus_serial_for_other_slave(ctx, msg[1], MSG_INDICATION)) {
        return skipToLineEnd(ctx, msg, msg_length, false);
    }
    if (*msg_length < static_cast<int>(kHeaderLength) + 1) {
        return _MODBUS_FRAME_READ_ON;
    }
    if (_modbus_request_pdu_length(msg + kHeaderLength, 1) != -1) {
        return _MODBUS_FRAME_READ_ON;
    }
    return skipToLineEnd(ctx, msg, msg_length, true);
}

const modbus_backend_t _modbus_ascii_backend = {
    _MODBUS_BACKEND_TYPE_SERIAL,
    kHeaderLength,
    kChecksumLength,
    kMaxAduLength,
    _modbus_serial_set_slave,
    buildRequestBasis,
    buildResponseBasis,
    prepareResponseTid,
    sendMsgPre,
    asciiSend,
    _modbus_serial_receive,
    asciiRecv,
    checkIntegrity,
    _modbus_serial_pre_check_confirmation,
    _modbus_serial_connect,
    _modbus_serial_close,
    _modbus_serial_flush,
    _modbus_serial_select,
    _modbus_serial_free,
    _modbus_serial_takes_waiting_bytes,
};

} // namespace

modbus_t* modbus_new_ascii(const char* device, int baud, char parity, int data_bit, int stop_bit) {
    return _modbus_serial_new(&_modbus_ascii_backend, frameHead, device, baud, parity, data_bit,
                              stop_bit);
}
