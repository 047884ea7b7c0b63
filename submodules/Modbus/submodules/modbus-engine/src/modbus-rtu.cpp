// Modbus RTU framing: slave, function, data, CRC-16 (low byte first).

#include "modbus-rtu-private.h"
#include "modbus-serial-private.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kHeaderLength = 1;   // slave
constexpr unsigned kChecksumLength = 2; // CRC-16
constexpr unsigned kMaxAduLength = 256;
constexpr uint16_t kCrcPolynomial = 0xA001;
// The shortest frame: slave, function, CRC.
constexpr int kMinFrameLength = kHeaderLength + 1 + kChecksumLength;
// Bytes a skipped stretch of the line keeps: room for a whole frame behind
// the bytes already looked at.
constexpr int kSkipBufferLength = 2 * kMaxAduLength;

// Table of the byte-wise CRC: entry i is the register after shifting the
// byte i through the polynomial; split into its low and high bytes.
constexpr std::array<uint16_t, 256> makeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; i++) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; bit++) {
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ kCrcPolynomial)
                            : static_cast<uint16_t>(crc >> 1);
        }
        table[i] = crc;
    }
    return table;
}

template <int Shift> constexpr std::array<uint8_t, 256> crcByteTable() {
    constexpr auto table = makeCrcTable();
    std::array<uint8_t, 256> bytes{};
    for (unsigned i = 0; i < 256; i++) {
        bytes[i] = static_cast<uint8_t>(table[i] >> Shift);
    }
    return bytes;
}

constexpr std::array<uint8_t, 256> table_crc_lo = crcByteTable<0>();
constexpr std::array<uint8_t, 256> table_crc_hi = crcByteTable<8>();

int buildRequestBasis(modbus_t* ctx, int function, int addr, int nb, uint8_t* req) {
    if (ctx->slave == -1) {
        errno = EINVAL;
        return -1;
    }
    req[0] = static_cast<uint8_t>(ctx->slave);
    req[1] = static_cast<uint8_t>(function);
    req[2] = static_cast<uint8_t>(addr >> 8);
    req[3] = static_cast<uint8_t>(addr & 0xFF);
    req[4] = static_cast<uint8_t>(nb >> 8);
    req[5] = static_cast<uint8_t>(nb & 0xFF);
    return 6;
}

int buildResponseBasis(sft_t* sft, uint8_t* rsp) {
    rsp[0] = static_cast<uint8_t>(sft->slave);
    rsp[1] = static_cast<uint8_t>(sft->function);
    return 2;
}

int prepareResponseTid(const uint8_t* /*req*/, int* req_length) {
    *req_length -= kChecksumLength;
    return 0;
}

int sendMsgPre(uint8_t* req, int req_length) {
    uint16_t crc = _modbus_rtu_crc16(req, static_cast<uint16_t>(req_length));
    req[req_length++] = static_cast<uint8_t>(crc & 0xFF);
    req[req_length++] = static_cast<uint8_t>(crc >> 8);
    return req_length;
}

int checkIntegrity(modbus_t* ctx, uint8_t* msg, const int msg_length, msg_type_t msg_type) {
    if (_modbus_serial_for_other_slave(ctx, msg[0], msg_type)) {
        return 0;
    }
    uint16_t crc_calculated = _modbus_rtu_crc16(msg, static_cast<uint16_t>(msg_length - 2));
    uint16_t crc_received = static_cast<uint16_t>(msg[msg_length - 2] | (msg[msg_length - 1] << 8));
    if (crc_calculated == crc_received) {
        return msg_length;
    }
    if (ctx->debug) {
        fprintf(stderr, "ERROR CRC received 0x%0X != CRC calculated 0x%0X\n", crc_received,
                crc_calculated);
    }
    if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_PROTOCOL) {
        ctx->backend->flush(ctx);
    }
    errno = EMBBADCRC;
    return -1;
}

bool crcMatches(const uint8_t* frame, int length) {
    uint16_t crc = _modbus_rtu_crc16(frame, static_cast<uint16_t>(length - kChecksumLength));
    return frame[length - 2] == (crc & 0xFF) && frame[length - 1] == (crc >> 8);
}

// Where a request for this slave starts whose length, worked out from its
// function code, ends right at the end of the bytes and whose CRC matches;
// -1 when there is none.
int ownRequestEndingAt(modbus_t* ctx, const uint8_t* bytes, int length) {
    for (int start = 0; start + kMinFrameLength <= length; start++) {
        if (bytes[start] != ctx->slave) {
            continue;
        }
        const uint8_t* pdu = bytes + start + kHeaderLength;
        int pdu_length = _modbus_request_pdu_length(pdu, length - start - kHeaderLength);
        int frame_length = static_cast<int>(kHeaderLength) + pdu_length + kChecksumLength;
        if (pdu_length > 0 && start + frame_length == length &&
            crcMatches(bytes + start, frame_length)) {
            return start;
        }
    }
    return -1;
}

// Reads a frame the engine cannot size from its function code, or one for
// another slave, up to the line's silence of 3.5 characters. A request for
// this slave that follows without that silence is taken as soon as its last
// byte is in. A frame of this slave's own (or a broadcast) is then checked
// whole; anything else is ignored.
int skipToSilence(modbus_t* ctx, uint8_t* msg, int msg_length) {
    uint8_t bytes[kSkipBufferLength];
    memcpy(bytes, msg, static_cast<size_t>(msg_length));
    int length = msg_length;
    bool own = !_modbus_serial_for_other_slave(ctx, msg[0], MSG_INDICATION);
    long silence = _modbus_serial_silence_us(ctx);
    for (;;) {
        int rc = _modbus_next_byte(ctx, silence, _modbus_serial_recv, bytes + length);
        if (rc == -1) {
            return -1;
        }
        if (rc == 0) {
            break;
        }
        length++;
        int start = ownRequestEndingAt(ctx, bytes, length);
        if (start >= 0) {
            memcpy(msg, bytes + start, static_cast<size_t>(length - start));
            return length - start;
        }
        if (length == kSkipBufferLength) {
            // Keep what a request could still end in; the frame's own start
            // is gone with the rest.
            memmove(bytes, bytes + length - kMaxAduLength, kMaxAduLength);
            length = kMaxAduLength;
            own = false;
        }
    }
    if (!own) {
        return 0;
    }
    if (length < kMinFrameLength || length > static_cast<int>(kMaxAduLength)) {
        errno = EMBBADDATA;
        _error_print(ctx, "frame length");
        return -1;
    }
    memcpy(msg, bytes, static_cast<size_t>(length));
    return _modbus_check_request_or_answer(ctx, msg, length, MSG_INDICATION);
}

// A request for this slave (or a broadcast) with a function code of known
// length is read by its length; any other frame up to the line's silence.
int frameHead(modbus_t* ctx, uint8_t* msg, int* msg_length) {
    if (*msg_length < static_cast<int>(kHeaderLength) + 1) {
        return _MODBUS_FRAME_READ_ON;
    }
    bool own = msg[0] == ctx->slave || msg[0] == MODBUS_BROADCAST_ADDRESS;
    if (own && _modbus_request_pdu_length(msg + kHeaderLength, 1) != -1) {
        return _MODBUS_FRAME_READ_ON;
    }
    return skipToSilence(ctx, msg, *msg_length);
}

const modbus_backend_t _modbus_rtu_backend = {
    _MODBUS_BACKEND_TYPE_SERIAL,
    kHeaderLength,
    kChecksumLength,
    kMaxAduLength,
    _modbus_serial_set_slave,
    buildRequestBasis,
    buildResponseBasis,
    prepareResponseTid,
    sendMsgPre,
    _modbus_serial_send,
    _modbus_serial_receive,
    _modbus_serial_recv,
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

uint16_t _modbus_rtu_crc16(const uint8_t* buffer, uint16_t buffer_length) {
    uint8_t crc_lo = 0xFF;
    uint8_t crc_hi = 0xFF;
    for (uint16_t i = 0; i < buffer_length; i++) {
        unsigned idx = crc_lo ^ buffer[i];
        crc_lo = static_cast<uint8_t>(crc_hi ^ table_crc_lo[idx]);
        crc_hi = table_crc_hi[idx];
    }
    return static_cast<uint16_t>((crc_hi << 8) | crc_lo);
}

modbus_t* modbus_new_rtu(const char* device, int baud, char parity, int data_bit, int stop_bit) {
    return _modbus_serial_new(&_modbus_rtu_backend, frameHead, device, baud, parity, data_bit,
                              stop_bit);
}
