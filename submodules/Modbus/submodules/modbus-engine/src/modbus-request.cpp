// The client's requests: built per function code, sent, and their answers taken apart.

#include "modbus-core-private.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace modbus_core;

namespace {

// Length of a raw request: slave and function at least, at most one PDU.
constexpr int kMinRawRequest = 2;
// One slave byte and a PDU of up to 253 bytes.
constexpr int kMaxRawRequest = 254;

// Sends a request, receives and checks its answer: the confirmed quantity or -1.
int transact(modbus_t* ctx, uint8_t* req, int req_length, uint8_t* rsp) {
    // Lets callers pass the result of build_request_basis straight on. Those that append to the
    // request must test for -1 themselves first.
    if (req_length == -1) {
        return -1;
    }
    int rc = sendMsg(ctx, req, req_length);
    if (rc == -1) {
        return -1;
    }
    rc = _modbus_receive_msg(ctx, rsp, MSG_CONFIRMATION);
    if (rc == -1) {
        return -1;
    }
    if (rc == 0) {
        // A frame the backend ignores is no answer.
        errno = EMBBADDATA;
        return -1;
    }
    // The request goes along so that the answer can be judged against it. What the result counts
    // depends on the function code: data bytes for bit reads, registers for register reads.
    return checkConfirmation(ctx, req, rsp, rc);
}

// Refuses a quantity before anything is built or sent. The text appears only in debug, errno is
// set in any case.
int tooManyData(modbus_t* ctx, const char* what, int nb, int max) {
    if (ctx->debug) {
        fprintf(stderr, "ERROR %s (%d > %d)\n", what, nb, max);
    }
    errno = EMBMDATA;
    return -1;
}

// Unpacks the answer into one byte per bit, 0 or 1, so dest needs room for nb bytes. On failure
// dest is left untouched.
int readIoStatus(modbus_t* ctx, int function, int addr, int nb, uint8_t* dest) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length = ctx->backend->build_request_basis(ctx, function, addr, nb, req);
    int rc = transact(ctx, req, req_length, rsp);
    if (rc == -1) {
        return -1;
    }
    // Skips the header, the function code and the byte count.
    int offset = static_cast<int>(ctx->backend->header_length) + 2;
    int pos = 0;
    // rc is the number of data bytes here. For nb = 10 it is 2: the first byte fills dest[0] to
    // dest[7], the second dest[8] and dest[9], and pos < nb drops its six padding bits.
    for (int i = offset; i < offset + rc; i++) {
        for (int bit = 0; bit < 8 && pos < nb; bit++) {
            dest[pos++] = (rsp[i] >> bit) & 1;
        }
    }
    // The caller asked for bits, so it gets their number and not the byte count in rc.
    return nb;
}

// Unlike in readIoStatus, the confirmed quantity is already the number of elements and is returned
// as it is. dest needs room for nb registers.
int readRegisters(modbus_t* ctx, int function, int addr, int nb, uint16_t* dest) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length = ctx->backend->build_request_basis(ctx, function, addr, nb, req);
    int rc = transact(ctx, req, req_length, rsp);
    if (rc == -1) {
        return -1;
    }
    int offset = static_cast<int>(ctx->backend->header_length) + 2;
    for (int i = 0; i < rc; i++) {
        // Two bytes per register: register 3 is read at offset + 6.
        dest[i] = readU16(rsp + offset + 2 * i);
    }
    return rc;
}

// The value goes where other requests have their quantity, since both are the second 16-bit field.
// No range is checked here.
int writeSingle(modbus_t* ctx, int function, int addr, int value) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length = ctx->backend->build_request_basis(ctx, function, addr, value, req);
    return transact(ctx, req, req_length, rsp);
}

} // namespace

int modbus_read_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Only the upper limit is tested; it keeps the answer within one frame.
    if (nb > MODBUS_MAX_READ_BITS) {
        return tooManyData(ctx, "Too many bits requested", nb, MODBUS_MAX_READ_BITS);
    }
    return readIoStatus(ctx, MODBUS_FC_READ_COILS, addr, nb, dest);
}

int modbus_read_input_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Same limit as for coils; the two calls differ in the function code and the debug text.
    if (nb > MODBUS_MAX_READ_BITS) {
        return tooManyData(ctx, "Too many discrete inputs requested", nb, MODBUS_MAX_READ_BITS);
    }
    return readIoStatus(ctx, MODBUS_FC_READ_DISCRETE_INPUTS, addr, nb, dest);
}

int modbus_read_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // The limit is lower than for bits, because each register takes two bytes of the answer.
    if (nb > MODBUS_MAX_READ_REGISTERS) {
        return tooManyData(ctx, "Too many registers requested", nb, MODBUS_MAX_READ_REGISTERS);
    }
    return readRegisters(ctx, MODBUS_FC_READ_HOLDING_REGISTERS, addr, nb, dest);
}

int modbus_read_input_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (nb > MODBUS_MAX_READ_REGISTERS) {
        // Written whether debugging or not.
        fprintf(stderr, "ERROR Too many input registers requested (%d > %d)\n", nb,
                MODBUS_MAX_READ_REGISTERS);
        errno = EMBMDATA;
        return -1;
    }
    return readRegisters(ctx, MODBUS_FC_READ_INPUT_REGISTERS, addr, nb, dest);
}

int modbus_write_bit(modbus_t* ctx, int addr, int status) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Any non-zero status switches the coil on. On the wire only the two coil values exist, and
    // replyWriteBit refuses others.
    return writeSingle(ctx, MODBUS_FC_WRITE_SINGLE_COIL, addr, status ? kCoilOn : kCoilOff);
}

int modbus_write_register(modbus_t* ctx, int addr, const uint16_t value) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return writeSingle(ctx, MODBUS_FC_WRITE_SINGLE_REGISTER, addr, value);
}

// src holds one byte per coil, any non-zero byte meaning on; the coils are packed here, eight to a
// byte.
int modbus_write_bits(modbus_t* ctx, int addr, int nb, const uint8_t* src) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Also bounds what is written into req below and keeps the byte count within its single byte.
    if (nb > MODBUS_MAX_WRITE_BITS) {
        return tooManyData(ctx, "Writing too many bits", nb, MODBUS_MAX_WRITE_BITS);
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length =
        ctx->backend->build_request_basis(ctx, MODBUS_FC_WRITE_MULTIPLE_COILS, addr, nb, req);
    // Needed before appending: req_length is used as an index, and -1 would write in front of the
    // buffer.
    if (req_length == -1) {
        return -1;
    }
    int byte_count = bytesForBits(nb);
    req[req_length++] = static_cast<uint8_t>(byte_count);
    // For nb = 10 two bytes are sent: the second carries src[8] and src[9] in its bits 0 and 1,
    // and its upper six bits stay 0. The test against nb also keeps the loop from reading past the
    // end of src.
    for (int i = 0; i < byte_count; i++) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8 && i * 8 + bit < nb; bit++) {
            if (src[i * 8 + bit]) {
                byte |= static_cast<uint8_t>(1 << bit);
            }
        }
        req[req_length++] = byte;
    }
    return transact(ctx, req, req_length, rsp);
}

int modbus_write_registers(modbus_t* ctx, int addr, int nb, const uint16_t* src) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (nb > MODBUS_MAX_WRITE_REGISTERS) {
        return tooManyData(ctx, "Trying to write to too many registers", nb,
                           MODBUS_MAX_WRITE_REGISTERS);
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length =
        ctx->backend->build_request_basis(ctx, MODBUS_FC_WRITE_MULTIPLE_REGISTERS, addr, nb, req);
    if (req_length == -1) {
        return -1;
    }
    // Three registers give a byte count of 6, the value replyWriteMultiple compares with the
    // quantity.
    req[req_length++] = static_cast<uint8_t>(nb * 2);
    for (int i = 0; i < nb; i++) {
        // putU16 returns the position after the value, so the length grows by 2 per register.
        req_length = putU16(req, req_length, src[i]);
    }
    return transact(ctx, req, req_length, rsp);
}

int modbus_mask_write_register(modbus_t* ctx, int addr, uint16_t and_mask, uint16_t or_mask) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    // The count of 0 is a mere placeholder that is cut off again below.
    int req_length =
        ctx->backend->build_request_basis(ctx, MODBUS_FC_MASK_WRITE_REGISTER, addr, 0, req);
    if (req_length == -1) {
        return -1;
    }
    req_length -= 2; // the two masks replace the count
    req_length = putU16(req, req_length, and_mask);
    req_length = putU16(req, req_length, or_mask);
    return transact(ctx, req, req_length, rsp);
}

// The parameters name the write part first, but the request carries the read address and count
// first, which is why those go into the basis.
int modbus_write_and_read_registers(modbus_t* ctx, int write_addr, int write_nb,
                                    const uint16_t* src, int read_addr, int read_nb,
                                    uint16_t* dest) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Each part has a limit of its own: the registers to write have to fit into the request, those
    // to read into the answer.
    if (write_nb > MODBUS_MAX_WR_WRITE_REGISTERS) {
        return tooManyData(ctx, "Too many registers to write", write_nb,
                           MODBUS_MAX_WR_WRITE_REGISTERS);
    }
    if (read_nb > MODBUS_MAX_WR_READ_REGISTERS) {
        return tooManyData(ctx, "Too many registers requested", read_nb,
                           MODBUS_MAX_WR_READ_REGISTERS);
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length = ctx->backend->build_request_basis(ctx, MODBUS_FC_WRITE_AND_READ_REGISTERS,
                                                       read_addr, read_nb, req);
    if (req_length == -1) {
        return -1;
    }
    // The write part follows the basis: address, count, byte count, then the values.
    req_length = putU16(req, req_length, write_addr);
    req_length = putU16(req, req_length, write_nb);
    req[req_length++] = static_cast<uint8_t>(write_nb * 2);
    for (int i = 0; i < write_nb; i++) {
        req_length = putU16(req, req_length, src[i]);
    }
    int rc = transact(ctx, req, req_length, rsp);
    if (rc == -1) {
        return -1;
    }
    int offset = static_cast<int>(ctx->backend->header_length) + 2;
    // rc counts the registers read; the write part is confirmed only by the answer not being an
    // exception.
    for (int i = 0; i < rc; i++) {
        dest[i] = readU16(rsp + offset + 2 * i);
    }
    return rc;
}

// Returns the length the device reported even when dest was too small. A result above max_dest
// tells the caller that the data was cut.
int modbus_report_slave_id(modbus_t* ctx, int max_dest, uint8_t* dest) {
    if (ctx == nullptr || max_dest <= 0) {
        errno = EINVAL;
        return -1;
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length = ctx->backend->build_request_basis(ctx, MODBUS_FC_REPORT_SLAVE_ID, 0, 0, req);
    if (req_length == -1) {
        return -1;
    }
    // Takes off the two 16-bit fields, so only header and function code are sent. Going through
    // build_request_basis still makes a context without a slave fail.
    req_length -= 4; // no address and count
    int rc = transact(ctx, req, req_length, rsp);
    if (rc == -1) {
        return -1;
    }
    int offset = static_cast<int>(ctx->backend->header_length) + 2;
    // With 22 bytes reported and max_dest = 10, ten are copied and 22 is returned.
    for (int i = 0; i < rc && i < max_dest; i++) {
        dest[i] = rsp[offset + i];
    }
    return rc;
}

// raw_req starts with slave and function code, without the transport's other header bytes or a
// checksum. This only sends; the answer is fetched with modbus_receive_confirmation.
int modbus_send_raw_request(modbus_t* ctx, const uint8_t* raw_req, int raw_req_length) {
    if (ctx == nullptr || raw_req == nullptr || raw_req_length < kMinRawRequest ||
        raw_req_length > kMaxRawRequest) {
        errno = EINVAL;
        return -1;
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    sft_t sft = {raw_req[0], raw_req[1], 0};
    // The response basis fits here because it takes the slave from sft, not from the context, and
    // adds no address or quantity.
    int req_length = ctx->backend->build_response_basis(&sft, req);
    // The first two bytes are already in the basis. Of a raw request of 6 bytes, the last 4 are
    // copied; with 2 bytes nothing is.
    memcpy(req + req_length, raw_req + kMinRawRequest,
           static_cast<size_t>(raw_req_length - kMinRawRequest));
    req_length += raw_req_length - kMinRawRequest;
    return sendMsg(ctx, req, req_length);
}
