// Frame reception: a request or an answer read in length-driven steps and checked.

#include "modbus-core-private.h"

#include <cerrno>
#include <cstdio>

using namespace modbus_core;

namespace modbus_core {

// Bytes after the function code that a request's fixed fields take, which
// the meta step of a request reads: address and count or value, and the byte
// count of function codes 15 and 16.
int fixedFieldsLength(int function) {
    if (function <= MODBUS_FC_WRITE_SINGLE_REGISTER) {
        return 4;
    }
    switch (function) {
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        return 5;
    case MODBUS_FC_MASK_WRITE_REGISTER:
        return 6;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
        return 9;
    default:
        return 0;
    }
}

} // namespace modbus_core

namespace {

bool timeoutIsZero(const struct timeval& tv) { return tv.tv_sec == 0 && tv.tv_usec == 0; }

// Bytes after the function code that the meta step reads.
int metaLengthAfterFunction(modbus_t* ctx, int function, msg_type_t msg_type) {
    if (msg_type == MSG_INDICATION) {
        return fixedFieldsLength(function);
    }
    switch (function) {
    case MODBUS_FC_WRITE_SINGLE_COIL:
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        return 4;
    case MODBUS_FC_MASK_WRITE_REGISTER:
        return 6;
    default:
        if (ctx->fp_meta_len != nullptr) {
            int length = ctx->fp_meta_len(ctx, function, static_cast<uint8_t>(msg_type)) % 256;
            return length < 0 ? 0 : length;
        }
        return 1;
    }
}

// Whether a request carries a byte count of its data in its fixed fields;
// every other request ends with its checksum right after them.
bool requestCountsItsData(int function) {
    return function == MODBUS_FC_WRITE_MULTIPLE_COILS ||
           function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS ||
           function == MODBUS_FC_WRITE_AND_READ_REGISTERS;
}

// Bytes of data (and checksum) that the data step reads.
int dataLengthAfterMeta(modbus_t* ctx, uint8_t* msg, msg_type_t msg_type) {
    int header = static_cast<int>(ctx->backend->header_length);
    int function = msg[header];
    int length = 0;
    if (msg_type == MSG_INDICATION) {
        if (requestCountsItsData(function)) {
            length = msg[header + fixedFieldsLength(function)];
        }
    } else if (function <= MODBUS_FC_READ_INPUT_REGISTERS ||
               function == MODBUS_FC_REPORT_SLAVE_ID ||
               function == MODBUS_FC_WRITE_AND_READ_REGISTERS) {
        length = msg[header + 1];
    } else if (ctx->fp_data_len != nullptr) {
        length = ctx->fp_data_len(ctx, msg, static_cast<uint8_t>(msg_type));
        length = length < 0 ? 0 : length;
    }
    return length + static_cast<int>(ctx->backend->checksum_length);
}

// Waits for the line, then reads up to length bytes: their number, 0 when
// the line fell silent inside a frame's header (in_header: a stray byte or a
// cut frame, dropped without any recovery), or -1 (link recovery applied).
ssize_t waitAndRead(modbus_t* ctx, struct timeval* p_tv, uint8_t* at, int length, bool in_header) {
    int rc = ctx->backend->select(ctx, p_tv, length);
    if (rc == -1 && errno == ETIMEDOUT && in_header) {
        if (ctx->debug) {
            printf("\nIncomplete frame ignored\n");
        }
        return 0;
    }
    if (rc == -1) {
        _error_print(ctx, "select");
        if (errno == ETIMEDOUT || errno == EBADF) {
            recoverLink(ctx, errno == EBADF);
        }
        return -1;
    }
    ssize_t n = ctx->backend->recv(ctx, at, length);
    if (n == 0) {
        errno = ECONNRESET;
        n = -1;
    }
    if (n == -1) {
        _error_print(ctx, "read");
        if (errno == ECONNRESET || errno == ECONNREFUSED || errno == EBADF) {
            recoverLink(ctx, true);
        }
        return -1;
    }
    return n;
}

// The bytes the line already holds, up to length; 0 when there are none (the
// caller then waits as for any step).
ssize_t takeWaiting(modbus_t* ctx, uint8_t* at, int length) {
    int saved = errno;
    ssize_t n = ctx->backend->recv(ctx, at, length);
    if (n > 0) {
        return n;
    }
    errno = saved;
    return 0;
}

// Reads one frame in three length-driven steps. A server passes head: it is
// asked after each read of the header and function code and either lets the
// length-driven read go on (_MODBUS_FRAME_READ_ON, possibly after moving the
// frame's start) or takes over the frame and gives the receive's result.
// take_waiting: a step first takes what the line holds and waits only when
// it holds nothing (see _modbus_receive_request).
int receiveFrame(modbus_t* ctx, uint8_t* msg, msg_type_t msg_type, modbus_frame_head_t head,
                 bool take_waiting) {
    enum { STEP_FUNCTION, STEP_META, STEP_DATA } step = STEP_FUNCTION;
    if (ctx->debug) {
        printf(msg_type == MSG_INDICATION ? "Waiting for an indication...\n"
                                          : "Waiting for a confirmation...\n");
    }
    struct timeval tv;
    struct timeval* p_tv = &tv;
    if (msg_type == MSG_INDICATION) {
        tv = ctx->indication_timeout;
        if (timeoutIsZero(tv)) {
            p_tv = nullptr; // for ever
        }
    } else {
        tv = ctx->response_timeout;
    }
    const int head_length = static_cast<int>(ctx->backend->header_length) + 1;
    int length_to_read = head_length;
    int msg_length = 0;
    while (length_to_read != 0) {
        // An answer cannot be there before its request went out: a master
        // waits for its first bytes and takes the rest as the line holds it.
        bool take = take_waiting && (msg_type == MSG_INDICATION || msg_length > 0);
        ssize_t n = take ? takeWaiting(ctx, msg + msg_length, length_to_read) : 0;
        if (n == 0) {
            bool in_header = head != nullptr && msg_length > 0 && step == STEP_FUNCTION;
            n = waitAndRead(ctx, p_tv, msg + msg_length, length_to_read, in_header);
            if (n <= 0) {
                return static_cast<int>(n);
            }
        }
        if (ctx->debug) {
            for (int i = 0; i < n; i++) {
                printf("<%.2X>", msg[msg_length + i]);
            }
        }
        msg_length += static_cast<int>(n);
        length_to_read -= static_cast<int>(n);
        if (head != nullptr && step == STEP_FUNCTION) {
            int result = head(ctx, msg, &msg_length);
            if (result != _MODBUS_FRAME_READ_ON) {
                if (ctx->debug) {
                    printf("\n");
                }
                return result;
            }
            length_to_read = head_length - msg_length;
        }
        if (length_to_read == 0) {
            if (step == STEP_FUNCTION) {
                int function = msg[ctx->backend->header_length];
                length_to_read = metaLengthAfterFunction(ctx, function, msg_type);
                step = STEP_META;
                if (msg_type == MSG_INDICATION && !requestCountsItsData(function)) {
                    // The rest of such a request is known now: its fixed
                    // fields and checksum are taken in one read.
                    length_to_read += static_cast<int>(ctx->backend->checksum_length);
                    step = STEP_DATA;
                }
            }
            if (length_to_read == 0 && step == STEP_META) {
                length_to_read = dataLengthAfterMeta(ctx, msg, msg_type);
                if (msg_length + length_to_read > static_cast<int>(ctx->backend->max_adu_length)) {
                    errno = EMBBADDATA;
                    _error_print(ctx, "too many data");
                    return -1;
                }
                step = STEP_DATA;
            }
        }
        if (length_to_read > 0 && !timeoutIsZero(ctx->byte_timeout)) {
            tv = ctx->byte_timeout;
            p_tv = &tv;
        }
    }
    if (ctx->debug) {
        printf("\n");
    }
    return _modbus_check_request_or_answer(ctx, msg, msg_length, msg_type);
}

} // namespace

int _modbus_check_request_or_answer(modbus_t* ctx, uint8_t* msg, int msg_length,
                                    msg_type_t msg_type) {
    int rc = ctx->backend->check_integrity(ctx, msg, msg_length, msg_type);
    if (rc > 0 && msg_type == MSG_INDICATION &&
        (msg[ctx->backend->header_length] & kExceptionBit) != 0) {
        // An exception answer is no request: nothing to answer.
        errno = EMBBADDATA;
        _error_print(ctx, "exception bit in a request");
        return -1;
    }
    return rc;
}

int _modbus_request_pdu_length(const uint8_t* pdu, int available) {
    if (available < 1) {
        return 0;
    }
    int function = pdu[0];
    switch (function) {
    case MODBUS_FC_READ_EXCEPTION_STATUS:
    case MODBUS_FC_REPORT_SLAVE_ID:
        return 1;
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
    case MODBUS_FC_WRITE_AND_READ_REGISTERS: {
        // Fixed fields, then as many data bytes as their last byte counts.
        int count_at = fixedFieldsLength(function);
        return available > count_at ? 1 + count_at + pdu[count_at] : 0;
    }
    default: {
        int fixed = fixedFieldsLength(function);
        return fixed > 0 ? 1 + fixed : -1;
    }
    }
}

int _modbus_next_byte(modbus_t* ctx, long wait_us, modbus_byte_reader_t read, uint8_t* byte) {
    struct timeval tv;
    tv.tv_sec = wait_us / kMicrosPerSecond;
    tv.tv_usec = wait_us % kMicrosPerSecond;
    if (ctx->backend->select(ctx, &tv, 1) == -1) {
        if (errno == ETIMEDOUT) {
            return 0;
        }
        _error_print(ctx, "select");
        recoverLink(ctx, errno == EBADF);
        return -1;
    }
    ssize_t n = read(ctx, byte, 1);
    if (n == 1) {
        return 1;
    }
    if (n == 0) {
        errno = ECONNRESET;
    }
    _error_print(ctx, "read");
    if (errno == ECONNRESET || errno == ECONNREFUSED || errno == EBADF) {
        recoverLink(ctx, true);
    }
    return -1;
}

int _modbus_receive_msg(modbus_t* ctx, uint8_t* msg, msg_type_t msg_type) {
    bool take_waiting =
        ctx->backend->takes_waiting_bytes != nullptr && ctx->backend->takes_waiting_bytes(ctx);
    return receiveFrame(ctx, msg, msg_type, nullptr, take_waiting);
}

int _modbus_receive_request(modbus_t* ctx, uint8_t* msg, modbus_frame_head_t head,
                            bool take_waiting) {
    return receiveFrame(ctx, msg, MSG_INDICATION, head, take_waiting);
}

int modbus_receive(modbus_t* ctx, uint8_t* req) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return ctx->backend->receive(ctx, req);
}

int modbus_receive_confirmation(modbus_t* ctx, uint8_t* rsp) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return _modbus_receive_msg(ctx, rsp, MSG_CONFIRMATION);
}
