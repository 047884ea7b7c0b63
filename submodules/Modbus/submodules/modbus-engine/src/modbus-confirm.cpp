// The client's check of an answer against the request it answers.

#include "modbus-core-private.h"

#include <cerrno>
#include <cstdio>

using namespace modbus_core;

namespace {

// Marks a confirmation whose length is not compared (function code 17).
constexpr int kLengthUndefined = -1;

// Expected length of the answer to req, or kLengthUndefined.
int responseLengthFromRequest(modbus_t* ctx, const uint8_t* req) {
    // header_length bytes stand before the function code, so in a request the function code is at
    // offset, the address at offset + 1 and the count at offset + 3.
    int offset = static_cast<int>(ctx->backend->header_length);
    int length;
    switch (req[offset]) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        // Function code and byte count take 2 bytes, then the packed bits follow: 10 coils need 2
        // bytes, so the length is 4.
        length = 2 + bytesForBits(readU16(req + offset + 3));
        break;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
        // Two bytes per register: 3 registers give 2 + 6 = 8. Write-and-read shares this case
        // because its read count also stands at offset + 3, ahead of the write fields.
        length = 2 + 2 * readU16(req + offset + 3);
        break;
    case MODBUS_FC_READ_EXCEPTION_STATUS:
        length = 3;
        break;
    case MODBUS_FC_REPORT_SLAVE_ID:
        return kLengthUndefined;
    case MODBUS_FC_MASK_WRITE_REGISTER:
        // Function code, address, AND mask and OR mask: 1 + 2 + 2 + 2.
        length = 7;
        break;
    default:
        // Function code and two 16-bit fields, the form in which writes are confirmed.
        length = 5;
    }
    return offset + length + static_cast<int>(ctx->backend->checksum_length);
}

// Turns an exception answer into an errno value. It must have the exact length of an exception
// frame and carry the request's function code with the top bit set; anything else becomes
// EMBBADEXC.
int exceptionErrno(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length) {
    int offset = static_cast<int>(ctx->backend->header_length);
    int exception_length = offset + 2 + static_cast<int>(ctx->backend->checksum_length);
    if (rsp_length == exception_length && req[offset] == rsp[offset] - kExceptionBit) {
        int code = rsp[offset + 1];
        // Code 0 is no exception either.
        if (code >= MODBUS_EXCEPTION_ILLEGAL_FUNCTION && code < MODBUS_EXCEPTION_MAX) {
            // A request with function 3 answered by 0x83 and code 2 gives MODBUS_ENOBASE + 2.
            return MODBUS_ENOBASE + code;
        }
    }
    return EMBBADEXC;
}

// The quantity an answer confirms, compared with the request's.
int checkQuantity(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp) {
    int offset = static_cast<int>(ctx->backend->header_length);
    int function = rsp[offset];
    // Function codes without a case below keep 1 and 1, so they pass and the answer counts as one
    // item.
    int req_nb = 1;
    int rsp_nb = 1;
    switch (function) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        // Bits are compared as packed bytes, since the answer carries only a byte count. The value
        // returned is therefore bytes too: 2 for a request of 10 coils.
        req_nb = bytesForBits(readU16(req + offset + 3));
        rsp_nb = rsp[offset + 1];
        break;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
        req_nb = readU16(req + offset + 3);
        rsp_nb = rsp[offset + 1] / 2;
        break;
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        req_nb = readU16(req + offset + 3);
        rsp_nb = readU16(rsp + offset + 3);
        break;
    case MODBUS_FC_REPORT_SLAVE_ID:
        // The request names no quantity here, so the answer's own byte count is returned as it
        // stands.
        req_nb = rsp_nb = rsp[offset + 1];
        break;
    default:
        break;
    }
    if (req_nb != rsp_nb) {
        if (ctx->debug) {
            fprintf(stderr, "Quantity not corresponding to the request (%d != %d)\n", rsp_nb,
                    req_nb);
        }
        // Recovery may sleep and flush the line, which can change errno, so errno is set after it.
        protocolRecovery(ctx);
        errno = EMBBADDATA;
        return -1;
    }
    return rsp_nb;
}

} // namespace

namespace modbus_core {

int checkConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length) {
    int offset = static_cast<int>(ctx->backend->header_length);
    // The backend's hook is optional. Its errno is saved because recovery may overwrite it before
    // the caller sees it.
    if (ctx->backend->pre_check_confirmation != nullptr &&
        ctx->backend->pre_check_confirmation(ctx, req, rsp, rsp_length) == -1) {
        int saved = errno;
        protocolRecovery(ctx);
        errno = saved;
        return -1;
    }
    int function = rsp[offset];
    // Exceptions are sorted out before the length test: they are shorter than most normal answers
    // and would otherwise be reported as EMBBADDATA instead of their own code.
    if (function >= kExceptionBit) {
        errno = exceptionErrno(ctx, req, rsp, rsp_length);
        _error_print(ctx, nullptr);
        return -1;
    }
    int expected = responseLengthFromRequest(ctx, req);
    if (expected != kLengthUndefined && rsp_length != expected) {
        if (ctx->debug) {
            fprintf(stderr, "Message length not corresponding to the computed length (%d != %d)\n",
                    rsp_length, expected);
        }
        protocolRecovery(ctx);
        errno = EMBBADDATA;
        return -1;
    }
    // checkQuantity picks its case by the answer's function code but reads the request's fields
    // with it, so both codes must agree before it runs.
    if (function != req[offset]) {
        if (ctx->debug) {
            fprintf(stderr, "Received function not corresponding to the request (0x%X != 0x%X)\n",
                    function, req[offset]);
        }
        protocolRecovery(ctx);
        errno = EMBBADDATA;
        return -1;
    }
    return checkQuantity(ctx, req, rsp);
}

} // namespace modbus_core
