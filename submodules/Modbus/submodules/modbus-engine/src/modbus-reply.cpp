// The server's replies: each request answered through the reply hooks or an exception.

#include "modbus-core-private.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace modbus_core;

namespace {

// Answer of function code 17: run indicator, then the engine's identifier.
constexpr uint8_t kSlaveIdByte = 0xB4;
constexpr uint8_t kRunIndicatorOn = 0xFF;
// The closing null is not part of the answer: replyReportSlaveId copies the 20 characters only.
constexpr char kEngineIdentifier[] = "QORMODBUS_ENGINE_VER";

// Non-zero means failure, so until a read hook is installed every read that passes the count and
// range checks is answered with an illegal data address exception.
int defaultReadHook(int, uint8_t*, int*, int, int, int) { return 1; }
int defaultWriteHook(int, int, int, int) { return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS; }

// One pair for the whole process, shared by all contexts. Neither pointer is ever null, because
// modbus_set_reply_hooks puts a default where none is given; the handlers therefore call them
// without a check.
modbus_reply_hooks_t g_hooks = {defaultReadHook, defaultWriteHook};

// Whether an exception reply first discards the rest of a malformed request.
enum Flush { NO_FLUSH, FLUSH };

// An exception reply in rsp; in debug the message is printed first.
__attribute__((format(printf, 6, 7))) int responseException(modbus_t* ctx, sft_t* sft,
                                                            int exception_code, uint8_t* rsp,
                                                            Flush flush, const char* fmt, ...) {
    if (ctx->debug) {
        va_list ap;
        va_start(ap, fmt);
        vfprintf(stderr, fmt, ap);
        va_end(ap);
    }
    // The sleep lets the rest of the request arrive before the flush. Bytes still on their way
    // would otherwise survive it and be read as the start of the next request.
    if (flush == FLUSH) {
        _sleep_response_timeout(ctx);
        modbus_flush(ctx);
    }
    // A copy, so that the caller's sft keeps the plain function code. Function code 3 is answered
    // as 0x83.
    sft_t exception_sft = *sft;
    exception_sft.function = (sft->function + kExceptionBit) & 0xFF;
    // The reply is built from the start of rsp again, so whatever a handler had already put there
    // is overwritten.
    int rsp_length = ctx->backend->build_response_basis(&exception_sft, rsp);
    rsp[rsp_length++] = static_cast<uint8_t>(exception_code);
    return rsp_length;
}

// A write hook's result as the exception code to answer.
int writeFailureCode(int rc) {
    // A hook may return a Modbus exception code and have it sent as it is. Any other failure, such
    // as -1, has no code of its own on the wire and becomes a server failure.
    if (rc >= MODBUS_EXCEPTION_ILLEGAL_FUNCTION && rc < MODBUS_EXCEPTION_MAX) {
        return rc;
    }
    return MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
}

// mapping_address is relative to the table's first element, hence negative for an address below
// the table. With a table of 10 starting at 100, address 105 and 5 elements give 5 + 5 = 10 and
// pass; 6 elements give 11 and are refused. An empty table refuses everything, as nb is at least 1
// here.
bool rangeInside(int mapping_address, int nb, int table_size) {
    return mapping_address >= 0 && mapping_address + nb <= table_size;
}

// One request taken apart, filled by modbus_reply and handed to the handlers. It only points into
// the caller's buffer, so it must not outlive that call.
struct Request {
    const uint8_t* req;
    int req_length; // without the checksum
    int offset;     // of the function code
    int slave;
    int function;
    // 0 for function codes without fixed fields.
    int address;
    sft_t sft;

    // pos counts from the function code: 1 is the address, 3 the quantity or value. There is no
    // bounds check; isRequest has made sure that the fixed fields are in the frame.
    uint16_t field(int pos) const { return readU16(req + offset + pos); }
};

// Function codes 1 to 4: every element comes from the read hook.
int replyRead(modbus_t* ctx, Request& r, const modbus_mapping_t* map, uint8_t* rsp) {
    // Relies on the order of the codes: 1 and 2 read bits, 3 and 4 read registers.
    bool bits = r.function <= MODBUS_FC_READ_DISCRETE_INPUTS;
    const char* name;
    int start;
    int size;
    switch (r.function) {
    case MODBUS_FC_READ_COILS:
        name = "read_bits";
        start = map->start_bits;
        size = map->nb_bits;
        break;
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        name = "read_input_bits";
        start = map->start_input_bits;
        size = map->nb_input_bits;
        break;
    case MODBUS_FC_READ_HOLDING_REGISTERS:
        name = "read_registers";
        start = map->start_registers;
        size = map->nb_registers;
        break;
    // Only function code 4 is left, since modbus_reply sends nothing but codes 1 to 4 here.
    default:
        name = "read_input_registers";
        start = map->start_input_registers;
        size = map->nb_input_registers;
        break;
    }
    int nb = r.field(3);
    int max = bits ? MODBUS_MAX_READ_BITS : MODBUS_MAX_READ_REGISTERS;
    // Tested before the reply is begun, because the byte count has a single byte and the elements
    // must fit into rsp.
    if (nb < 1 || nb > max) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp, FLUSH,
                                 "Illegal nb of values %d in %s (max %d)\n", nb, name, max);
    }
    // The mapping supplies only the bounds; its arrays are not read for the values.
    if (!rangeInside(r.address - start, nb, size)) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp, NO_FLUSH,
                                 "Illegal data address 0x%0X in %s\n", r.address, name);
    }
    int rsp_length = ctx->backend->build_response_basis(&r.sft, rsp);
    // Set before the elements are there, from the quantity alone: 10 coils take 2 bytes, 10
    // registers take 20. The hook has to append exactly that many.
    rsp[rsp_length++] = static_cast<uint8_t>(bits ? bytesForBits(nb) : 2 * nb);
    for (int i = 0; i < nb; i++) {
        // The hook places the element itself and moves rsp_length on. It gets the start address
        // and the index separately, not their sum.
        if (g_hooks.appendVariableToResponse(r.slave, rsp, &rsp_length, r.address, i, r.function) !=
            0) {
            // One failing element fails the whole read: the elements appended so far are dropped
            // and only the exception goes out.
            return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                     NO_FLUSH, "Illegal data address %0X in read_registers\n",
                                     r.address + i);
        }
    }
    return rsp_length;
}

// The request itself, as the reply of function codes 5 and 6.
int echoRequest(const Request& r, uint8_t* rsp) {
    // Fits into rsp because modbus_reply refuses requests longer than that buffer.
    memcpy(rsp, r.req, static_cast<size_t>(r.req_length));
    return r.req_length;
}

// The address is checked before the value, so a request wrong in both is answered with the address
// exception. The echo, which confirms the write, is sent only once the hook has accepted it.
int replyWriteBit(modbus_t* ctx, Request& r, const modbus_mapping_t* map, uint8_t* rsp) {
    if (!rangeInside(r.address - map->start_bits, 1, map->nb_bits)) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp, NO_FLUSH,
                                 "Illegal data address 0x%0X in write_bit\n", r.address);
    }
    int data = r.field(3);
    // A coil travels as one of two 16-bit values. Anything else is refused instead of being taken
    // as on; the hook then sees plain 1 or 0.
    if (data != kCoilOn && data != kCoilOff) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp, NO_FLUSH,
                                 "Illegal data value 0x%0X in write_bit request at address %0X\n",
                                 data, r.address);
    }
    int rc = g_hooks.writeSingleRegister(r.slave, r.address, r.function, data == kCoilOn ? 1 : 0);
    if (rc != 0) {
        return responseException(ctx, &r.sft, writeFailureCode(rc), rsp, NO_FLUSH,
                                 "Write of coil 0x%0X failed (%d)\n", r.address, rc);
    }
    return echoRequest(r, rsp);
}

// Every 16-bit value is valid for a register, so only the address is checked before the hook
// decides.
int replyWriteRegister(modbus_t* ctx, Request& r, const modbus_mapping_t* map, uint8_t* rsp) {
    if (!rangeInside(r.address - map->start_registers, 1, map->nb_registers)) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp, NO_FLUSH,
                                 "Illegal data address 0x%0X in write_register\n", r.address);
    }
    int rc = g_hooks.writeSingleRegister(r.slave, r.address, r.function, r.field(3));
    if (rc != 0) {
        return responseException(ctx, &r.sft, writeFailureCode(rc), rsp, NO_FLUSH,
                                 "Write of register 0x%0X failed (%d)\n", r.address, rc);
    }
    return echoRequest(r, rsp);
}

// Function codes 15 and 16: the hook stores each element in turn; a failing
// element ends the write with its exception, earlier elements stay written.
int replyWriteMultiple(modbus_t* ctx, Request& r, const modbus_mapping_t* map, uint8_t* rsp) {
    bool bits = r.function == MODBUS_FC_WRITE_MULTIPLE_COILS;
    int nb = r.field(3);
    int max = bits ? MODBUS_MAX_WRITE_BITS : MODBUS_MAX_WRITE_REGISTERS;
    const char* name = bits ? "write_bits" : "write_registers";
    // Must precede the byte count check, whose expected value is derived from this quantity.
    if (nb < 1 || nb > max) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp, FLUSH,
                                 "Illegal number of values %d in %s (max %d)\n", nb, name, max);
    }
    // The byte count belongs to the quantity: it must match, and the data
    // must be in the frame, or the hooks would store bytes that are no values.
    int byte_count = r.req[r.offset + 5];
    int expected = bits ? bytesForBits(nb) : 2 * nb;
    // Example with a one-byte header: 3 registers need a byte count of 6, the data starts at 1 + 6
    // = 7, and the request must be at least 13 bytes long without its checksum.
    if (byte_count != expected || r.offset + 6 + byte_count > r.req_length) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp, NO_FLUSH,
                                 "Illegal byte count %d in %s (expected %d)\n", byte_count, name,
                                 expected);
    }
    int start = bits ? map->start_bits : map->start_registers;
    int size = bits ? map->nb_bits : map->nb_registers;
    // The whole range is checked before the first hook call, so a range that runs past the table
    // writes nothing at all.
    if (!rangeInside(r.address - start, nb, size)) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp, NO_FLUSH,
                                 "Illegal data address 0x%0X in %s\n", r.address, name);
    }
    // Function code, address, quantity and byte count take 1 + 2 + 2 + 1 = 6 bytes.
    const uint8_t* data = r.req + r.offset + 6;
    for (int i = 0; i < nb; i++) {
        // Bits are packed lowest first: element 10 is bit 2 of data[1]. Register 3 starts at
        // data[6].
        int value = bits ? (data[i / 8] >> (i % 8)) & 1 : readU16(data + 2 * i);
        // The hook is the same for coils and registers; the function code passed along tells it
        // which one is meant.
        int rc = g_hooks.writeSingleRegister(r.slave, r.address + i, r.function, value);
        if (rc != 0) {
            return responseException(ctx, &r.sft, writeFailureCode(rc), rsp, NO_FLUSH,
                                     "Write of 0x%0X failed (%d) in %s\n", r.address + i, rc, name);
        }
    }
    int rsp_length = ctx->backend->build_response_basis(&r.sft, rsp);
    // The same offset serves both buffers, because the reply's header and function code are as
    // long as the request's.
    memcpy(rsp + rsp_length, r.req + rsp_length, 4); // address and quantity
    return rsp_length + 4;
}

int replyReportSlaveId(modbus_t* ctx, Request& r, uint8_t* rsp) {
    // sizeof counts the closing null, which is taken off here.
    constexpr int kIdentifierLength = sizeof kEngineIdentifier - 1;
    int rsp_length = ctx->backend->build_response_basis(&r.sft, rsp);
    // The byte count covers the two bytes below and the identifier: 2 + 20 = 22.
    rsp[rsp_length++] = 2 + kIdentifierLength;
    rsp[rsp_length++] = kSlaveIdByte;
    rsp[rsp_length++] = kRunIndicatorOn;
    memcpy(rsp + rsp_length, kEngineIdentifier, kIdentifierLength);
    return rsp_length + kIdentifierLength;
}

// A frame that is no request gets no reply: an exception answer, or one
// too short for its function code's fixed fields.
bool isRequest(modbus_t* ctx, const Request& r) {
    // The exception bit needs its own test: fixedFieldsLength gives 0 for a code such as 0x83, so
    // the length test alone would let it pass. For function code 16 behind a one-byte header, at
    // least 1 + 1 + 5 = 7 bytes are required.
    if ((r.function & kExceptionBit) != 0 ||
        r.req_length < r.offset + 1 + fixedFieldsLength(r.function)) {
        if (ctx->debug) {
            fprintf(stderr, "Frame with function code 0x%0X is no request\n", r.function);
        }
        return false;
    }
    return true;
}

} // namespace

void modbus_set_reply_hooks(const modbus_reply_hooks_t* hooks) {
    // Starts from the defaults, not from the hooks in force: a null member, or null hooks, brings
    // the default back. The pointers are copied, so the caller's struct need not live on.
    g_hooks = modbus_reply_hooks_t{defaultReadHook, defaultWriteHook};
    if (hooks != nullptr) {
        if (hooks->appendVariableToResponse != nullptr) {
            g_hooks.appendVariableToResponse = hooks->appendVariableToResponse;
        }
        if (hooks->writeSingleRegister != nullptr) {
            g_hooks.writeSingleRegister = hooks->writeSingleRegister;
        }
    }
}

// The handlers only fill rsp and return its length; sending happens once, at the end. The result
// is that of the send, 0 for a broadcast that is not answered, or -1 with errno set.
int modbus_reply(modbus_t* ctx, const uint8_t* req, int req_length, modbus_mapping_t* mb_mapping) {
    if (ctx == nullptr || req == nullptr || mb_mapping == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // A received request holds at least its header, function and checksum.
    int min_length =
        static_cast<int>(ctx->backend->header_length + 1 + ctx->backend->checksum_length);
    // The lower limit makes the slave and function bytes readable below: 1 + 1 + 2 = 4 for a
    // one-byte header and a two-byte checksum. The upper one keeps an echoed request inside rsp.
    if (req_length < min_length || req_length > MODBUS_MAX_ADU_LENGTH) {
        errno = EINVAL;
        return -1;
    }
    Request r;
    r.req = req;
    r.req_length = req_length;
    r.offset = static_cast<int>(ctx->backend->header_length);
    // The slave is the last byte of the header, right before the function code.
    r.slave = req[r.offset - 1];
    r.function = req[r.offset];
    r.sft.slave = r.slave;
    r.sft.function = r.function;
    // Takes the request's length by pointer and adjusts it to exclude the checksum. This has to
    // come before isRequest and the handlers, which treat req_length as the end of the data.
    r.sft.t_id = ctx->backend->prepare_response_tid(req, &r.req_length);
    // Nothing is sent for such a frame; the caller gets -1.
    if (!isRequest(ctx, r)) {
        errno = EMBBADDATA;
        return -1;
    }
    // Codes without fixed fields may have no byte there to read.
    r.address = fixedFieldsLength(r.function) >= 2 ? readU16(req + r.offset + 1) : 0;

    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int rsp_length;
    switch (r.function) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
        rsp_length = replyRead(ctx, r, mb_mapping, rsp);
        break;
    case MODBUS_FC_WRITE_SINGLE_COIL:
        rsp_length = replyWriteBit(ctx, r, mb_mapping, rsp);
        break;
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
        rsp_length = replyWriteRegister(ctx, r, mb_mapping, rsp);
        break;
    case MODBUS_FC_READ_EXCEPTION_STATUS:
        if (ctx->debug) {
            fprintf(stderr, "FIXME Not implemented\n");
        }
        errno = ENOPROTOOPT;
        return -1;
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        rsp_length = replyWriteMultiple(ctx, r, mb_mapping, rsp);
        break;
    case MODBUS_FC_REPORT_SLAVE_ID:
        rsp_length = replyReportSlaveId(ctx, r, rsp);
        break;
    case MODBUS_FC_MASK_WRITE_REGISTER:
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
        // Their values would live only in the mapping's arrays, which no read
        // and no variable uses: refused rather than acknowledged.
        rsp_length = responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_FUNCTION, rsp,
                                       NO_FLUSH, "Function code 0x%0X not supported\n", r.function);
        break;
    // The length of an unknown request cannot be told, so the receiver may have left part of it on
    // the line; hence the flush.
    default:
        rsp_length = responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_FUNCTION, rsp, FLUSH,
                                       "Unknown Modbus function code: 0x%0X\n", r.function);
        break;
    }
    // A broadcast on a serial line gets no reply.
    if (ctx->backend->backend_type == _MODBUS_BACKEND_TYPE_SERIAL &&
        r.slave == MODBUS_BROADCAST_ADDRESS) {
        // Decided only after the handler has run: a broadcast write takes effect, and its
        // exceptions are held back as well.
        return 0;
    }
    return sendMsg(ctx, rsp, rsp_length);
}

// Takes only the slave and function code from req, which must hold at least the header and one
// more byte. No length is passed, so this cannot be checked here.
int modbus_reply_exception(modbus_t* ctx, const uint8_t* req, unsigned int exception_code) {
    if (ctx == nullptr || req == nullptr || exception_code >= MODBUS_EXCEPTION_MAX) {
        errno = EINVAL;
        return -1;
    }
    int offset = static_cast<int>(ctx->backend->header_length);
    // Function code 6 becomes 0x86, as in responseException, but nothing is flushed.
    sft_t sft = {req[offset - 1], (req[offset] + kExceptionBit) & 0xFF, 0};
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int rsp_length = ctx->backend->build_response_basis(&sft, rsp);
    rsp[rsp_length++] = static_cast<uint8_t>(exception_code);
    return sendMsg(ctx, rsp, rsp_length);
}
