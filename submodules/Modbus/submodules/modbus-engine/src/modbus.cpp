// Core of the protocol engine: contexts, client requests and their checks,
// frame reception, and the server's replies.

#include "modbus-private.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

const unsigned int modbus_version_major = 3;
const unsigned int modbus_version_minor = 1;
const unsigned int modbus_version_micro = 5;

namespace {

constexpr int kMicrosPerSecond = 1000000;
constexpr int kMicrosPerMilli = 1000;
// An exception answer repeats the request's function code with this bit set, so a failed read with
// code 0x03 comes back as 0x83.
constexpr uint8_t kExceptionBit = 0x80;
// Coil values of function code 5.
constexpr int kCoilOn = 0xFF00;
constexpr int kCoilOff = 0x0000;
// Reconnect rounds of link recovery for one send.
constexpr int kMaxLinkRecoveryRounds = 10;
// Pauses between reconnects while the device stays absent: doubling from
// the first to the longest.
constexpr long kFirstLinkBackoffUs = 100000;
constexpr long kMaxLinkBackoffUs = 5000000;
// Answer of function code 17: run indicator, then the engine's identifier.
constexpr uint8_t kSlaveIdByte = 0xB4;
constexpr uint8_t kRunIndicatorOn = 0xFF;
constexpr char kEngineIdentifier[] = "QORMODBUS_ENGINE_VER";
// Length of a raw request: slave and function at least, at most one PDU.
constexpr int kMinRawRequest = 2;
// One slave byte plus the 253 bytes of the longest PDU; the checksum is added later by the backend
// and does not count.
constexpr int kMaxRawRequest = 254;
// Marks a confirmation whose length is not compared (function code 17).
constexpr int kLengthUndefined = -1;

// Splits the time into the seconds and nanoseconds nanosleep wants: 1500000 us become 1 s and
// 500000000 ns. A signal cuts nanosleep short, so the loop goes on with the time that remained;
// otherwise a recovery pause could end before late bytes have arrived.
void defaultSleep(long usec) {
    struct timespec request;
    request.tv_sec = usec / kMicrosPerSecond;
    request.tv_nsec = (usec % kMicrosPerSecond) * 1000;
    struct timespec remaining;
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR) {
        request = remaining;
    }
}

// Shared by every context in the process. The setter turns a null pointer back into the default,
// so callers invoke it without a check.
modbus_sleep_t g_sleep = defaultSleep;

// A non-zero result makes replyRead answer with an illegal data address, so reads are refused
// until a real hook is set.
int defaultReadHook(int, uint8_t*, int*, int, int, int) { return 1; }
// The result is itself an exception code, which writeFailureCode passes on to the client
// unchanged.
int defaultWriteHook(int, int, int, int) { return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS; }

modbus_reply_hooks_t g_hooks = {defaultReadHook, defaultWriteHook};

// Used for the mapping and its tables. They are released with free(), so a replacement must hand
// out memory that free() accepts.
modbus_calloc_t g_calloc = calloc;

// Microseconds from a clock that does not jump when the system time is set. Its zero point is
// arbitrary, so only differences between two readings mean anything.
long long monotonicClock() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

modbus_clock_t g_clock = monotonicClock;

// Modbus fields are big-endian: the bytes 0x01 0x2C give 300.
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Writes the high byte first and returns the position after the field, so calls can be chained
// with req_length = putU16(req, req_length, ...). Bits above the lowest 16 are dropped.
int putU16(uint8_t* p, int pos, int value) {
    p[pos] = static_cast<uint8_t>(value >> 8);
    p[pos + 1] = static_cast<uint8_t>(value & 0xFF);
    return pos + 2;
}

// Rounds up to whole bytes: 8 bits take 1 byte, 10 bits take 2, and 0 bits take none.
int bytesForBits(int nb) { return nb / 8 + ((nb % 8) ? 1 : 0); }

// Zero is a special value, not a short wait: for the indication timeout it means waiting for ever,
// for the byte timeout it means keeping the wait already in force.
bool timeoutIsZero(const struct timeval& tv) { return tv.tv_sec == 0 && tv.tv_usec == 0; }

// The microsecond part must stay below one second, as timeval requires; 1000000 is refused and has
// to be passed as 1 second and 0 microseconds.
int checkTimeout(uint32_t to_usec) {
    if (to_usec >= static_cast<uint32_t>(kMicrosPerSecond)) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

// The pause comes before the flush so that bytes of a bad answer still on their way arrive and are
// dropped too, instead of being read as the start of the next answer. Sleep and flush may change
// errno, so callers set or restore it afterwards.
void protocolRecovery(modbus_t* ctx) {
    if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_PROTOCOL) {
        _sleep_response_timeout(ctx);
        modbus_flush(ctx);
    }
}

// Bytes after the function code that a request's fixed fields take, which
// the meta step of a request reads: address and count or value, and the byte
// count of function codes 15 and 16.
int fixedFieldsLength(int function) {
    // Codes up to 6 carry two 16-bit fields. The comparison also takes in code 0, which is
    // therefore measured like a read.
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
        // Two pairs of address and quantity, 8 bytes, and the byte count of the data to write.
        return 9;
    default:
        // Codes without fixed fields and unknown codes look the same here; callers that must tell
        // them apart do so themselves.
        return 0;
    }
}

// Bytes after the function code that the meta step reads.
int metaLengthAfterFunction(modbus_t* ctx, int function, msg_type_t msg_type) {
    // Requests and answers with the same function code differ in layout: a read request has 4
    // fixed bytes, its answer starts with a single byte count.
    if (msg_type == MSG_INDICATION) {
        return fixedFieldsLength(function);
    }
    // Answers to writes repeat the address and the value or quantity, so their length is known
    // without a byte count.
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
            // The hook decides for all remaining answers, the standard reads included. The
            // remainder keeps the length below 256, and a negative result counts as no meta bytes,
            // which sends receiveFrame straight on to the data step.
            int length = ctx->fp_meta_len(ctx, function, static_cast<uint8_t>(msg_type)) % 256;
            return length < 0 ? 0 : length;
        }
        // One byte serves both cases: it is the byte count of a read answer or the exception code
        // of an exception answer.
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
    // Must run after the meta step, because it reads the byte count from msg. The checksum is part
    // of the result, so the last read of a frame takes data and checksum together.
    int header = static_cast<int>(ctx->backend->header_length);
    int function = msg[header];
    int length = 0;
    if (msg_type == MSG_INDICATION) {
        if (requestCountsItsData(function)) {
            // The byte count is the last fixed field. Counting from the function code, it sits at
            // index 5 for codes 15 and 16 and at index 9 for code 23.
            length = msg[header + fixedFieldsLength(function)];
        }
    } else if (function <= MODBUS_FC_READ_INPUT_REGISTERS ||
               function == MODBUS_FC_REPORT_SLAVE_ID ||
               function == MODBUS_FC_WRITE_AND_READ_REGISTERS) {
        length = msg[header + 1];
    } else if (ctx->fp_data_len != nullptr) {
        // Asked for every answer without a byte count of its own, including those to writes and
        // exception answers. Without a hook only the checksum is left to read.
        length = ctx->fp_data_len(ctx, msg, static_cast<uint8_t>(msg_type));
        length = length < 0 ? 0 : length;
    }
    return length + static_cast<int>(ctx->backend->checksum_length);
}

// Opens the line anew. While the device stays absent every failed attempt
// is followed by a longer pause, so that a loop retrying at once does not
// spin; a successful one ends the back-off.
void reconnectLink(modbus_t* ctx) {
    // The pauses after failed attempts run 0.1 s, 0.2 s, 0.4 s, 0.8 s, 1.6 s, 3.2 s and then 5 s
    // each time, since the next doubling, 6.4 s, is cut to the limit. The state lives in the
    // context, so it carries over from one receive to the next.
    modbus_close(ctx);
    if (modbus_connect(ctx) == 0) {
        ctx->link_backoff_us = 0;
        return;
    }
    long pause = ctx->link_backoff_us == 0 ? kFirstLinkBackoffUs : 2 * ctx->link_backoff_us;
    ctx->link_backoff_us = pause < kMaxLinkBackoffUs ? pause : kMaxLinkBackoffUs;
    _modbus_sleep(ctx->link_backoff_us);
}

// Link recovery after a failed wait or read; errno is kept.
void recoverLink(modbus_t* ctx, bool reconnect) {
    // Does nothing unless link recovery is switched on. With reconnect the line is closed and
    // opened again; without it the line stays open and only its pending input is dropped after a
    // pause. Callers return -1 either way, so the saved errno still tells them why the wait or
    // read failed.
    if (!(ctx->error_recovery & MODBUS_ERROR_RECOVERY_LINK)) {
        return;
    }
    int saved = errno;
    if (reconnect) {
        reconnectLink(ctx);
    } else {
        _sleep_response_timeout(ctx);
        modbus_flush(ctx);
    }
    errno = saved;
}

int sendMsg(modbus_t* ctx, uint8_t* msg, int msg_length) {
    // The backend completes the frame in place and returns its new length, so msg needs room for
    // what it appends, such as a checksum. This happens once, before the loop: a retry sends the
    // finished frame again and must not complete it twice.
    msg_length = ctx->backend->send_msg_pre(msg, msg_length);
    if (ctx->debug) {
        for (int i = 0; i < msg_length; i++) {
            printf("[%.2X]", msg[i]);
        }
        printf("\n");
    }
    ssize_t rc = -1;
    // Each failed send is followed by one recovery, and the last allowed round gives up without
    // one. With a limit of 10 the frame is thus sent at most 11 times. Without link recovery the
    // first failure is final.
    for (int round = 0;; ++round) {
        rc = ctx->backend->send(ctx, msg, msg_length);
        if (rc != -1) {
            break;
        }
        _error_print(ctx, nullptr);
        if (!(ctx->error_recovery & MODBUS_ERROR_RECOVERY_LINK) ||
            round == kMaxLinkRecoveryRounds) {
            return -1;
        }
        int saved = errno;
        // These errors mean the connection itself is gone, so it is opened again. The result of
        // the connect is not needed here: if it failed, the next send fails as well and uses up
        // another round.
        if (saved == EBADF || saved == ECONNRESET || saved == EPIPE) {
            modbus_close(ctx);
            _sleep_response_timeout(ctx);
            modbus_connect(ctx);
        } else {
            _sleep_response_timeout(ctx);
            modbus_flush(ctx);
        }
        errno = saved;
    }
    // A frame sent only in part cannot be repaired by sending the rest later, so it is reported as
    // bad data.
    if (rc > 0 && rc != msg_length) {
        errno = EMBBADDATA;
        return -1;
    }
    return static_cast<int>(rc);
}

// Expected length of the answer to req, or kLengthUndefined.
int responseLengthFromRequest(modbus_t* ctx, const uint8_t* req) {
    // Works out from the request alone how long a regular answer must be. Reading 10 registers
    // with a header of 1 byte and a checksum of 2 gives 1 + (2 + 20) + 2 = 25 bytes. Exception
    // answers do not fit this and have to be handled before.
    int offset = static_cast<int>(ctx->backend->header_length);
    int length;
    switch (req[offset]) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        // Function code and byte count, then the packed bits; the quantity stands three bytes
        // after the function code in the request.
        length = 2 + bytesForBits(readU16(req + offset + 3));
        break;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
        length = 2 + 2 * readU16(req + offset + 3);
        break;
    case MODBUS_FC_READ_EXCEPTION_STATUS:
        length = 3;
        break;
    case MODBUS_FC_REPORT_SLAVE_ID:
        // The length of the identifier is up to the device, so there is nothing to compare.
        return kLengthUndefined;
    case MODBUS_FC_MASK_WRITE_REGISTER:
        // Function code, address and the two masks, all echoed from the request.
        length = 7;
        break;
    default:
        // Function code and the four echoed bytes of a write: address and value or quantity.
        length = 5;
    }
    return offset + length + static_cast<int>(ctx->backend->checksum_length);
}

// Accepts an exception only if the frame has exactly the length of one and its function code is
// the request's plus 0x80. Code 2 then becomes MODBUS_ENOBASE + 2, the errno for an illegal data
// address; everything else gives EMBBADEXC.
int exceptionErrno(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length) {
    int offset = static_cast<int>(ctx->backend->header_length);
    int exception_length = offset + 2 + static_cast<int>(ctx->backend->checksum_length);
    if (rsp_length == exception_length && req[offset] == rsp[offset] - kExceptionBit) {
        int code = rsp[offset + 1];
        // Code 0 is no exception either.
        if (code >= MODBUS_EXCEPTION_ILLEGAL_FUNCTION && code < MODBUS_EXCEPTION_MAX) {
            return MODBUS_ENOBASE + code;
        }
    }
    return EMBBADEXC;
}

// The quantity an answer confirms, compared with the request's.
int checkQuantity(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp) {
    // Both sides start at 1, so answers to single writes, which carry no quantity, count as one
    // confirmed element. The result is what transact returns to the client functions.
    int offset = static_cast<int>(ctx->backend->header_length);
    int function = rsp[offset];
    int req_nb = 1;
    int rsp_nb = 1;
    switch (function) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        // For bits the comparison is made in bytes, because the answer holds only a byte count: a
        // request for 20 bits must be answered with 3. The returned number is therefore bytes,
        // which readIoStatus relies on.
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
        // The request names no quantity, so the answer's own count is taken as confirmed.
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
        // Recovery comes first and errno last, since the sleep and the flush may overwrite it.
        protocolRecovery(ctx);
        errno = EMBBADDATA;
        return -1;
    }
    return rsp_nb;
}

// The order of the checks matters. The backend first rules out an answer to another request;
// exceptions come next because their length never matches the regular one; the length is settled
// before checkQuantity reads fields of the answer. An exception is a well-formed answer and so
// triggers no protocol recovery.
int checkConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length) {
    int offset = static_cast<int>(ctx->backend->header_length);
    if (ctx->backend->pre_check_confirmation != nullptr &&
        ctx->backend->pre_check_confirmation(ctx, req, rsp, rsp_length) == -1) {
        int saved = errno;
        protocolRecovery(ctx);
        errno = saved;
        return -1;
    }
    int function = rsp[offset];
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

// Sends a request, receives and checks its answer: the confirmed quantity or -1.
int transact(modbus_t* ctx, uint8_t* req, int req_length, uint8_t* rsp) {
    // Passes on a failure of the step that built the request, so callers may hand over its result
    // unchecked.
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
    return checkConfirmation(ctx, req, rsp, rc);
}

int tooManyData(modbus_t* ctx, const char* what, int nb, int max) {
    if (ctx->debug) {
        fprintf(stderr, "ERROR %s (%d > %d)\n", what, nb, max);
    }
    errno = EMBMDATA;
    return -1;
}

// Reads coils or discrete inputs and unpacks them to one byte per bit, 0 or 1. It returns nb and
// not the confirmed number, which is in bytes here.
int readIoStatus(modbus_t* ctx, int function, int addr, int nb, uint8_t* dest) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length = ctx->backend->build_request_basis(ctx, function, addr, nb, req);
    int rc = transact(ctx, req, req_length, rsp);
    if (rc == -1) {
        return -1;
    }
    int offset = static_cast<int>(ctx->backend->header_length) + 2;
    int pos = 0;
    for (int i = offset; i < offset + rc; i++) {
        // The first address is in the lowest bit of the first byte. For 10 bits the second byte
        // supplies two values, and the test on pos keeps its six padding bits out of dest.
        for (int bit = 0; bit < 8 && pos < nb; bit++) {
            dest[pos++] = (rsp[i] >> bit) & 1;
        }
    }
    return nb;
}

// Returns the number of registers read. dest needs room for nb values; it is written only after
// the answer has passed all checks, so a failed read leaves it untouched.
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
        dest[i] = readU16(rsp + offset + 2 * i);
    }
    return rc;
}

// The value takes the place of the count in the request basis, as both are 16-bit fields after the
// address. On success the result is 1, the default quantity of checkQuantity.
int writeSingle(modbus_t* ctx, int function, int addr, int value) {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length = ctx->backend->build_request_basis(ctx, function, addr, value, req);
    return transact(ctx, req, req_length, rsp);
}

} // namespace

void modbus_set_reply_hooks(const modbus_reply_hooks_t* hooks) {
    // Both hooks return to their defaults first, so each call replaces the whole set: a null
    // member, or a null pointer for the set, leaves the refusing default in place rather than the
    // hook of an earlier call.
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

void modbus_set_sleep_function(modbus_sleep_t sleep) {
    g_sleep = sleep != nullptr ? sleep : defaultSleep;
}

void _modbus_set_calloc(modbus_calloc_t allocator) {
    // Null restores the standard allocator.
    g_calloc = allocator != nullptr ? allocator : calloc;
}

void _modbus_sleep(long usec) { g_sleep(usec); }

// The pause of the recovery steps. Anything below a millisecond is cut off: 500999 us give a pause
// of 500000 us.
void _sleep_response_timeout(modbus_t* ctx) {
    // Millisecond precision.
    long usec = ctx->response_timeout.tv_sec * kMicrosPerSecond +
                (ctx->response_timeout.tv_usec / kMicrosPerMilli) * kMicrosPerMilli;
    _modbus_sleep(usec);
}

// Prints the text for the current errno, so it has to be called before anything else can change
// that value. Silent unless debugging is on.
void _error_print(modbus_t* ctx, const char* context) {
    if (ctx->debug) {
        fprintf(stderr, "ERROR %s", modbus_strerror(errno));
        if (context != nullptr) {
            fprintf(stderr, ": %s\n", context);
        } else {
            fprintf(stderr, "\n");
        }
    }
}

// Start values common to the backends: no slave and no open descriptor are both -1, an answer and
// the gap between its parts may each take half a second, and the zero indication timeout lets a
// server wait for ever.
void _modbus_init_common(modbus_t* ctx) {
    ctx->slave = -1;
    ctx->s = -1;
    ctx->debug = 0;
    ctx->error_recovery = MODBUS_ERROR_RECOVERY_NONE;
    ctx->response_timeout.tv_sec = 0;
    ctx->response_timeout.tv_usec = 500000;
    ctx->byte_timeout.tv_sec = 0;
    ctx->byte_timeout.tv_usec = 500000;
    ctx->indication_timeout.tv_sec = 0;
    ctx->indication_timeout.tv_usec = 0;
    ctx->fp_meta_len = nullptr;
    ctx->fp_data_len = nullptr;
    ctx->link_backoff_us = 0;
}

const char* modbus_strerror(int errnum) {
    switch (errnum) {
    case EMBXILFUN:
        return "Illegal function";
    case EMBXILADD:
        return "Illegal data address";
    case EMBXILVAL:
        return "Illegal data value";
    case EMBXSFAIL:
        return "Slave device or server failure";
    case EMBXACK:
        return "Acknowledge";
    case EMBXSBUSY:
        return "Slave device or server is busy";
    case EMBXNACK:
        return "Negative acknowledge";
    case EMBXMEMPAR:
        return "Memory parity error";
    case EMBXGPATH:
        return "Gateway path unavailable";
    case EMBXGTAR:
        return "Target device failed to respond";
    case EMBBADCRC:
        return "Invalid CRC";
    case EMBBADDATA:
        return "Invalid data";
    case EMBBADEXC:
        return "Invalid exception code";
    case EMBMDATA:
        return "Too many data";
    case EMBBADSLAVE:
        return "Response not from requested slave";
    default:
        // Errors that are not the engine's own are left to the system's text, so this function can
        // be used for every errno the engine sets.
        return strerror(errnum);
    }
}

namespace {

// Waits for the line, then reads up to length bytes: their number, 0 when
// the line fell silent inside a frame's header (in_header: a stray byte or a
// cut frame, dropped without any recovery), or -1 (link recovery applied).
ssize_t waitAndRead(modbus_t* ctx, struct timeval* p_tv, uint8_t* at, int length, bool in_header) {
    // The timeout covers this wait only. The read afterwards may return fewer bytes than asked
    // for, and the caller then comes back for the rest.
    int rc = ctx->backend->select(ctx, p_tv, length);
    if (rc == -1 && errno == ETIMEDOUT && in_header) {
        if (ctx->debug) {
            printf("\nIncomplete frame ignored\n");
        }
        return 0;
    }
    if (rc == -1) {
        _error_print(ctx, "select");
        // Silence means the line is still usable, so it is only flushed; a bad descriptor needs a
        // reconnect. Other errors of the wait are reported without recovery.
        if (errno == ETIMEDOUT || errno == EBADF) {
            recoverLink(ctx, errno == EBADF);
        }
        return -1;
    }
    ssize_t n = ctx->backend->recv(ctx, at, length);
    // After a successful wait, a read of nothing means the other side has closed the connection.
    // It is turned into ECONNRESET so that it leads to a reconnect like a reset.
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
    // Reads without waiting first. A failure here usually just means that nothing is there, so
    // errno is put back and the caller's regular wait decides whether there is a real error.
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
// take_waiting: see _modbus_receive_request.
int receiveFrame(modbus_t* ctx, uint8_t* msg, msg_type_t msg_type, modbus_frame_head_t head,
                 bool take_waiting) {
    // With a header of 1 byte and a checksum of 2, a request to write 2 registers is read as 2
    // bytes (slave, function), then 5 (address, quantity, byte count), then 6 (4 data bytes and
    // the checksum): 13 in all. Each step tells how much the next one has to read.
    enum { STEP_FUNCTION, STEP_META, STEP_DATA } step = STEP_FUNCTION;
    if (ctx->debug) {
        printf(msg_type == MSG_INDICATION ? "Waiting for an indication...\n"
                                          : "Waiting for a confirmation...\n");
    }
    struct timeval tv;
    struct timeval* p_tv = &tv;
    if (msg_type == MSG_INDICATION) {
        tv = ctx->indication_timeout;
        // A null timeout makes the wait open-ended. It holds for the start of the frame only;
        // later waits use the byte timeout if one is set.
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
        ssize_t n = take_waiting ? takeWaiting(ctx, msg + msg_length, length_to_read) : 0;
        if (n == 0) {
            // Only a server that passes head drops a cut header quietly, and only once at least
            // one byte has arrived. In later steps a timeout is an error with link recovery.
            bool in_header = head != nullptr && msg_length > 0 && step == STEP_FUNCTION;
            n = waitAndRead(ctx, p_tv, msg + msg_length, length_to_read, in_header);
            // Zero passes through as the result and means that a frame was ignored; it is not an
            // error.
            if (n <= 0) {
                return static_cast<int>(n);
            }
        }
        if (ctx->debug) {
            for (int i = 0; i < n; i++) {
                printf("<%.2X>", msg[msg_length + i]);
            }
        }
        // A read may bring only part of the step, so the loop goes on until length_to_read has run
        // down to zero.
        msg_length += static_cast<int>(n);
        length_to_read -= static_cast<int>(n);
        if (head != nullptr && step == STEP_FUNCTION) {
            // The function may shift the frame's start and thereby shorten msg_length, so the
            // remaining length is worked out anew below. If bytes were dropped, more are read
            // before the function code is taken as valid.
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
                // Without meta bytes this is zero, and the next condition then works out the data
                // length in the same pass.
                length_to_read = metaLengthAfterFunction(ctx, function, msg_type);
                step = STEP_META;
                if (msg_type == MSG_INDICATION && !requestCountsItsData(function)) {
                    // The rest of such a request is known now: its fixed
                    // fields and checksum are taken in one read.
                    length_to_read += static_cast<int>(ctx->backend->checksum_length);
                    step = STEP_DATA;
                }
            }
            // Reached once the meta bytes are in, or at once when there are none. In the data step
            // a zero length ends the loop instead.
            if (length_to_read == 0 && step == STEP_META) {
                length_to_read = dataLengthAfterMeta(ctx, msg, msg_type);
                // Tested before the read, because the length comes from the frame itself and would
                // otherwise decide how far msg is written. The caller's buffer must hold the
                // backend's max_adu_length bytes.
                if (msg_length + length_to_read > static_cast<int>(ctx->backend->max_adu_length)) {
                    errno = EMBBADDATA;
                    _error_print(ctx, "too many data");
                    return -1;
                }
                step = STEP_DATA;
            }
        }
        // From the first bytes on, the shorter limit between parts of a frame applies. It is set
        // again in each round, since a wait may have used up the value. If the byte timeout is
        // zero, the pointer and timeout from the start stay in force.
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
    // A positive result is the length of an accepted frame, 0 a frame to be ignored and -1 an
    // error. Only accepted requests are tested for the exception bit, and the other results are
    // passed on as they are.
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

// Length of a request from its function code on, as far as the available bytes tell: 0 means more
// bytes are needed, -1 that the function code is not known. A write of 2 registers gives 1 + 5 + 4
// = 10.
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
        // The byte count has index count_at, so more than count_at bytes must be there before it
        // is read. Until then the answer is 0.
        return available > count_at ? 1 + count_at + pdu[count_at] : 0;
    }
    default: {
        int fixed = fixedFieldsLength(function);
        // A code without fixed fields that was not named above has no known length.
        return fixed > 0 ? 1 + fixed : -1;
    }
    }
}

// Waits up to wait_us for a single byte: 1 when it was read, 0 when the line stayed silent, -1 on
// an error. Silence is a normal result here and starts no recovery, unlike in waitAndRead.
int _modbus_next_byte(modbus_t* ctx, long wait_us, modbus_byte_reader_t read, uint8_t* byte) {
    struct timeval tv;
    tv.tv_sec = wait_us / kMicrosPerSecond;
    tv.tv_usec = wait_us % kMicrosPerSecond;
    if (ctx->backend->select(ctx, &tv, 1) == -1) {
        if (errno == ETIMEDOUT) {
            return 0;
        }
        _error_print(ctx, "select");
        // A bad descriptor is reconnected; for other errors of the wait the input is flushed after
        // a pause.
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
    // Without head, a timeout inside the header counts as an error, and bytes are only read after
    // a wait.
    return receiveFrame(ctx, msg, msg_type, nullptr, false);
}

int _modbus_receive_request(modbus_t* ctx, uint8_t* msg, modbus_frame_head_t head,
                            bool take_waiting) {
    return receiveFrame(ctx, msg, MSG_INDICATION, head, take_waiting);
}

void _modbus_set_clock(modbus_clock_t clock) {
    g_clock = clock != nullptr ? clock : monotonicClock;
}

long long _modbus_now_us(void) { return g_clock(); }

int modbus_receive(modbus_t* ctx, uint8_t* req) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // The backend decides how a request is received, since the start of a frame is recognised
    // differently on each kind of line.
    return ctx->backend->receive(ctx, req);
}

// Checks only the integrity of the frame. Unlike transact it knows no request, so comparing
// function code, length and quantity is left to the caller.
int modbus_receive_confirmation(modbus_t* ctx, uint8_t* rsp) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return _modbus_receive_msg(ctx, rsp, MSG_CONFIRMATION);
}

// Reads coils into dest, one byte of 0 or 1 for each, and returns nb. The limit is checked before
// anything is sent, so too large a request costs no traffic.
int modbus_read_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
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

// Any non-zero status switches the coil on; on the wire only 0xFF00 and 0x0000 are used.
int modbus_write_bit(modbus_t* ctx, int addr, int status) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return writeSingle(ctx, MODBUS_FC_WRITE_SINGLE_COIL, addr, status ? kCoilOn : kCoilOff);
}

int modbus_write_register(modbus_t* ctx, int addr, const uint16_t value) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return writeSingle(ctx, MODBUS_FC_WRITE_SINGLE_REGISTER, addr, value);
}

// Takes one byte per coil in src, non-zero meaning on, and returns the number of coils confirmed
// by the device.
int modbus_write_bits(modbus_t* ctx, int addr, int nb, const uint8_t* src) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (nb > MODBUS_MAX_WRITE_BITS) {
        return tooManyData(ctx, "Writing too many bits", nb, MODBUS_MAX_WRITE_BITS);
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    // The basis ends with address and quantity. Byte count and data are appended after it, so a
    // failed basis must be caught here, before req_length is used as an index.
    int req_length =
        ctx->backend->build_request_basis(ctx, MODBUS_FC_WRITE_MULTIPLE_COILS, addr, nb, req);
    if (req_length == -1) {
        return -1;
    }
    int byte_count = bytesForBits(nb);
    req[req_length++] = static_cast<uint8_t>(byte_count);
    for (int i = 0; i < byte_count; i++) {
        uint8_t byte = 0;
        // The first coil goes into the lowest bit. For 10 coils the second byte carries two values
        // and its upper six bits stay zero.
        for (int bit = 0; bit < 8 && i * 8 + bit < nb; bit++) {
            if (src[i * 8 + bit]) {
                byte |= static_cast<uint8_t>(1 << bit);
            }
        }
        req[req_length++] = byte;
    }
    return transact(ctx, req, req_length, rsp);
}

// Two registers give a byte count of 4 and four data bytes, high byte first. The limit on nb also
// keeps the byte count within its single byte.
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
    req[req_length++] = static_cast<uint8_t>(nb * 2);
    for (int i = 0; i < nb; i++) {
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
    int req_length =
        ctx->backend->build_request_basis(ctx, MODBUS_FC_MASK_WRITE_REGISTER, addr, 0, req);
    if (req_length == -1) {
        return -1;
    }
    // The basis always ends with a 16-bit count, here a dummy 0, which this function code does not
    // have.
    req_length -= 2; // the two masks replace the count
    req_length = putU16(req, req_length, and_mask);
    req_length = putU16(req, req_length, or_mask);
    return transact(ctx, req, req_length, rsp);
}

// Writes src and reads into dest in one exchange. The result is the number of registers read, not
// written.
int modbus_write_and_read_registers(modbus_t* ctx, int write_addr, int write_nb,
                                    const uint16_t* src, int read_addr, int read_nb,
                                    uint16_t* dest) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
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
    // The read range comes first in the frame, and it is its quantity that
    // responseLengthFromRequest and checkQuantity compare with the answer. Swapping the two ranges
    // would break those checks as well as the request.
    int req_length = ctx->backend->build_request_basis(ctx, MODBUS_FC_WRITE_AND_READ_REGISTERS,
                                                       read_addr, read_nb, req);
    if (req_length == -1) {
        return -1;
    }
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
    for (int i = 0; i < rc; i++) {
        dest[i] = readU16(rsp + offset + 2 * i);
    }
    return rc;
}

// Copies at most max_dest bytes but returns the full number the device sent. A result above
// max_dest therefore tells the caller that the data was cut.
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
    req_length -= 4; // no address and count
    int rc = transact(ctx, req, req_length, rsp);
    if (rc == -1) {
        return -1;
    }
    int offset = static_cast<int>(ctx->backend->header_length) + 2;
    for (int i = 0; i < rc && i < max_dest; i++) {
        dest[i] = rsp[offset + i];
    }
    return rc;
}

// Expects slave, function code and data without header or checksum, and sends them without waiting
// for an answer; the caller fetches that with modbus_receive_confirmation. The result is the
// length of the frame sent.
int modbus_send_raw_request(modbus_t* ctx, const uint8_t* raw_req, int raw_req_length) {
    if (ctx == nullptr || raw_req == nullptr || raw_req_length < kMinRawRequest ||
        raw_req_length > kMaxRawRequest) {
        errno = EINVAL;
        return -1;
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    sft_t sft = {raw_req[0], raw_req[1], 0};
    // Slave and function code go through the backend, which may need a longer header than the one
    // slave byte, so only the bytes after them are copied.
    int req_length = ctx->backend->build_response_basis(&sft, req);
    memcpy(req + req_length, raw_req + kMinRawRequest,
           static_cast<size_t>(raw_req_length - kMinRawRequest));
    req_length += raw_req_length - kMinRawRequest;
    return sendMsg(ctx, req, req_length);
}

// ---------------------------------------------------------------------------
// Server replies
// ---------------------------------------------------------------------------

namespace {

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
    // Used when the end of the request is in doubt: bytes left over from it would otherwise be
    // read as the start of the next one. The pause lets them arrive before they are dropped.
    if (flush == FLUSH) {
        _sleep_response_timeout(ctx);
        modbus_flush(ctx);
    }
    // Works on a copy, so the caller's function code stays that of the request. Code 0x03 becomes
    // 0x83.
    sft_t exception_sft = *sft;
    exception_sft.function = (sft->function + kExceptionBit) & 0xFF;
    // Builds the frame from the start of rsp, so a reply already begun there is overwritten.
    int rsp_length = ctx->backend->build_response_basis(&exception_sft, rsp);
    rsp[rsp_length++] = static_cast<uint8_t>(exception_code);
    return rsp_length;
}

// A write hook's result as the exception code to answer.
int writeFailureCode(int rc) {
    // A hook that returns 2 has an illegal data address reported. Values that are no exception
    // code, such as -1, become a server failure, so that a client never receives an undefined
    // code.
    if (rc >= MODBUS_EXCEPTION_ILLEGAL_FUNCTION && rc < MODBUS_EXCEPTION_MAX) {
        return rc;
    }
    return MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
}

// The address is relative to the start of the table, and a request below that start gives a
// negative one. With 100 elements, 10 from address 90 fit, while 10 from address 95 end at 105 and
// are refused.
bool rangeInside(int mapping_address, int nb, int table_size) {
    return mapping_address >= 0 && mapping_address + nb <= table_size;
}

// What the reply functions need of a request. It points into the caller's buffer and owns nothing,
// so it is valid only as long as that buffer.
struct Request {
    const uint8_t* req;
    int req_length; // without the checksum
    int offset;     // of the function code
    int slave;
    int function;
    int address;
    sft_t sft;

    // Counts from the function code: 1 is the address, 3 the quantity or value. isRequest has made
    // sure that these bytes are there.
    uint16_t field(int pos) const { return readU16(req + offset + pos); }
};

// Function codes 1 to 4: every element comes from the read hook.
int replyRead(modbus_t* ctx, Request& r, const modbus_mapping_t* map, uint8_t* rsp) {
    // Codes 1 and 2 read bits, 3 and 4 registers; this picks both the limit and the way the byte
    // count is worked out.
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
    default:
        name = "read_input_registers";
        start = map->start_input_registers;
        size = map->nb_input_registers;
        break;
    }
    int nb = r.field(3);
    int max = bits ? MODBUS_MAX_READ_BITS : MODBUS_MAX_READ_REGISTERS;
    // The quantity is checked before the address, and both before the reply is begun. The upper
    // limit is what lets the reply fit into rsp and its byte count into one byte.
    if (nb < 1 || nb > max) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp, FLUSH,
                                 "Illegal nb of values %d in %s (max %d)\n", nb, name, max);
    }
    // Only the start and size of the table are used from the mapping; the values come from the
    // hook.
    if (!rangeInside(r.address - start, nb, size)) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp, NO_FLUSH,
                                 "Illegal data address 0x%0X in %s\n", r.address, name);
    }
    int rsp_length = ctx->backend->build_response_basis(&r.sft, rsp);
    rsp[rsp_length++] = static_cast<uint8_t>(bits ? bytesForBits(nb) : 2 * nb);
    for (int i = 0; i < nb; i++) {
        // The hook gets the first address and the index separately, writes the value into rsp and
        // moves rsp_length on. It has to add as many bytes as the byte count above announces.
        if (g_hooks.appendVariableToResponse(r.slave, rsp, &rsp_length, r.address, i, r.function) !=
            0) {
            // A failing element turns the whole reply into an exception, which replaces the values
            // already collected.
            return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                     NO_FLUSH, "Illegal data address %0X in read_registers\n",
                                     r.address + i);
        }
    }
    return rsp_length;
}

// The request itself, as the reply of function codes 5 and 6.
int echoRequest(const Request& r, uint8_t* rsp) {
    // The length excludes the checksum, which sendMsg has the backend add again.
    memcpy(rsp, r.req, static_cast<size_t>(r.req_length));
    return r.req_length;
}

// Changes nothing unless address and value are both valid. The echo is sent only after the hook
// has stored the value, so it confirms a write that was carried out.
int replyWriteBit(modbus_t* ctx, Request& r, const modbus_mapping_t* map, uint8_t* rsp) {
    if (!rangeInside(r.address - map->start_bits, 1, map->nb_bits)) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp, NO_FLUSH,
                                 "Illegal data address 0x%0X in write_bit\n", r.address);
    }
    // Only two values are defined for a coil. They reach the hook as 1 and 0, not as 0xFF00 and 0.
    int data = r.field(3);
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

int replyWriteRegister(modbus_t* ctx, Request& r, const modbus_mapping_t* map, uint8_t* rsp) {
    if (!rangeInside(r.address - map->start_registers, 1, map->nb_registers)) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp, NO_FLUSH,
                                 "Illegal data address 0x%0X in write_register\n", r.address);
    }
    // Every 16-bit value is allowed in a register, so only the address is checked before the hook
    // is called.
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
    if (nb < 1 || nb > max) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp, FLUSH,
                                 "Illegal number of values %d in %s (max %d)\n", nb, name, max);
    }
    // The byte count belongs to the quantity: it must match, and the data
    // must be in the frame, or the hooks would store bytes that are no values.
    int byte_count = r.req[r.offset + 5];
    int expected = bits ? bytesForBits(nb) : 2 * nb;
    // Ten coils need a byte count of 2, two registers one of 4. The data begins six bytes after
    // the function code.
    if (byte_count != expected || r.offset + 6 + byte_count > r.req_length) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp, NO_FLUSH,
                                 "Illegal byte count %d in %s (expected %d)\n", byte_count, name,
                                 expected);
    }
    int start = bits ? map->start_bits : map->start_registers;
    int size = bits ? map->nb_bits : map->nb_registers;
    if (!rangeInside(r.address - start, nb, size)) {
        return responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp, NO_FLUSH,
                                 "Illegal data address 0x%0X in %s\n", r.address, name);
    }
    const uint8_t* data = r.req + r.offset + 6;
    for (int i = 0; i < nb; i++) {
        // Coil 9 of a request is bit 1 of the second data byte; register 1 is made of the data
        // bytes 2 and 3.
        int value = bits ? (data[i / 8] >> (i % 8)) & 1 : readU16(data + 2 * i);
        int rc = g_hooks.writeSingleRegister(r.slave, r.address + i, r.function, value);
        if (rc != 0) {
            return responseException(ctx, &r.sft, writeFailureCode(rc), rsp, NO_FLUSH,
                                     "Write of 0x%0X failed (%d) in %s\n", r.address + i, rc, name);
        }
    }
    int rsp_length = ctx->backend->build_response_basis(&r.sft, rsp);
    // The header and function code are as long in the reply as in the request, so the same
    // position serves both buffers.
    memcpy(rsp + rsp_length, r.req + rsp_length, 4); // address and quantity
    return rsp_length + 4;
}

int replyReportSlaveId(modbus_t* ctx, Request& r, uint8_t* rsp) {
    // Leaves out the terminating zero of the string: 20 characters, which makes the byte count 22
    // with the two bytes before them.
    constexpr int kIdentifierLength = sizeof kEngineIdentifier - 1;
    int rsp_length = ctx->backend->build_response_basis(&r.sft, rsp);
    rsp[rsp_length++] = 2 + kIdentifierLength;
    rsp[rsp_length++] = kSlaveIdByte;
    rsp[rsp_length++] = kRunIndicatorOn;
    memcpy(rsp + rsp_length, kEngineIdentifier, kIdentifierLength);
    return rsp_length + kIdentifierLength;
}

// A frame that is no request gets no reply: an exception answer, or one
// too short for its function code's fixed fields.
bool isRequest(modbus_t* ctx, const Request& r) {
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

// Expects a request as modbus_receive delivered it, with its checksum. Returns the length of the
// reply sent, 0 if none is due, or -1. Exceptions sent to the client count as replies, not as
// errors.
int modbus_reply(modbus_t* ctx, const uint8_t* req, int req_length, modbus_mapping_t* mb_mapping) {
    if (ctx == nullptr || req == nullptr || mb_mapping == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // A received request holds at least its header, function and checksum.
    int min_length =
        static_cast<int>(ctx->backend->header_length + 1 + ctx->backend->checksum_length);
    if (req_length < min_length || req_length > MODBUS_MAX_ADU_LENGTH) {
        errno = EINVAL;
        return -1;
    }
    Request r;
    r.req = req;
    r.req_length = req_length;
    r.offset = static_cast<int>(ctx->backend->header_length);
    // The slave address is the byte just before the function code.
    r.slave = req[r.offset - 1];
    r.function = req[r.offset];
    r.sft.slave = r.slave;
    r.sft.function = r.function;
    // This call also takes the checksum off r.req_length, so it has to come before isRequest and
    // the reply functions, which compare against the length without it.
    r.sft.t_id = ctx->backend->prepare_response_tid(req, &r.req_length);
    if (!isRequest(ctx, r)) {
        errno = EMBBADDATA;
        return -1;
    }
    // Requests such as code 17 carry no address, and the bytes after their function code are not
    // looked at.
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
        // This code gets no reply at all; the caller learns of it through errno.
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
    default:
        // The length of an unknown request is not known either, so what is left of it on the line
        // is flushed.
        rsp_length = responseException(ctx, &r.sft, MODBUS_EXCEPTION_ILLEGAL_FUNCTION, rsp, FLUSH,
                                       "Unknown Modbus function code: 0x%0X\n", r.function);
        break;
    }
    // A broadcast on a serial line gets no reply.
    if (ctx->backend->backend_type == _MODBUS_BACKEND_TYPE_SERIAL &&
        r.slave == MODBUS_BROADCAST_ADDRESS) {
        return 0;
    }
    return sendMsg(ctx, rsp, rsp_length);
}

int modbus_reply_exception(modbus_t* ctx, const uint8_t* req, unsigned int exception_code) {
    if (ctx == nullptr || req == nullptr || exception_code >= MODBUS_EXCEPTION_MAX) {
        errno = EINVAL;
        return -1;
    }
    int offset = static_cast<int>(ctx->backend->header_length);
    // The slave address and function code are taken from the request, which must therefore hold at
    // least the header and the function code.
    sft_t sft = {req[offset - 1], (req[offset] + kExceptionBit) & 0xFF, 0};
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int rsp_length = ctx->backend->build_response_basis(&sft, rsp);
    rsp[rsp_length++] = static_cast<uint8_t>(exception_code);
    return sendMsg(ctx, rsp, rsp_length);
}

// ---------------------------------------------------------------------------
// Mapping
// ---------------------------------------------------------------------------

modbus_mapping_t* modbus_mapping_new_start_address(
    unsigned int start_bits, unsigned int nb_bits, unsigned int start_input_bits,
    unsigned int nb_input_bits, unsigned int start_registers, unsigned int nb_registers,
    unsigned int start_input_registers, unsigned int nb_input_registers) {
    // Zeroed memory matters here: tables that are empty or not yet allocated stay null, so
    // modbus_mapping_free can clean up after a failure at any point.
    auto* map = static_cast<modbus_mapping_t*>(g_calloc(1, sizeof(modbus_mapping_t)));
    if (map == nullptr) {
        return nullptr;
    }
    map->nb_bits = static_cast<int>(nb_bits);
    map->start_bits = static_cast<int>(start_bits);
    map->nb_input_bits = static_cast<int>(nb_input_bits);
    map->start_input_bits = static_cast<int>(start_input_bits);
    map->nb_registers = static_cast<int>(nb_registers);
    map->start_registers = static_cast<int>(start_registers);
    map->nb_input_registers = static_cast<int>(nb_input_registers);
    map->start_input_registers = static_cast<int>(start_input_registers);
    bool ok = true;
    if (nb_bits != 0) {
        map->tab_bits = static_cast<uint8_t*>(g_calloc(nb_bits, sizeof(uint8_t)));
        ok = map->tab_bits != nullptr;
    }
    // After the first failure ok stays false and the remaining tables are skipped. An empty table
    // is no failure.
    if (ok && nb_input_bits != 0) {
        map->tab_input_bits = static_cast<uint8_t*>(g_calloc(nb_input_bits, sizeof(uint8_t)));
        ok = map->tab_input_bits != nullptr;
    }
    if (ok && nb_registers != 0) {
        map->tab_registers = static_cast<uint16_t*>(g_calloc(nb_registers, sizeof(uint16_t)));
        ok = map->tab_registers != nullptr;
    }
    if (ok && nb_input_registers != 0) {
        map->tab_input_registers =
            static_cast<uint16_t*>(g_calloc(nb_input_registers, sizeof(uint16_t)));
        ok = map->tab_input_registers != nullptr;
    }
    if (!ok) {
        modbus_mapping_free(map);
        errno = ENOMEM;
        return nullptr;
    }
    return map;
}

modbus_mapping_t* modbus_mapping_new(int nb_bits, int nb_input_bits, int nb_registers,
                                     int nb_input_registers) {
    // The same mapping with all four tables starting at address 0.
    return modbus_mapping_new_start_address(
        0, static_cast<unsigned>(nb_bits), 0, static_cast<unsigned>(nb_input_bits), 0,
        static_cast<unsigned>(nb_registers), 0, static_cast<unsigned>(nb_input_registers));
}

void modbus_mapping_free(modbus_mapping_t* mb_mapping) {
    if (mb_mapping == nullptr) {
        return;
    }
    // Tables that were never allocated are null, which free() accepts.
    free(mb_mapping->tab_input_registers);
    free(mb_mapping->tab_registers);
    free(mb_mapping->tab_input_bits);
    free(mb_mapping->tab_bits);
    free(mb_mapping);
}

// ---------------------------------------------------------------------------
// Context settings
// ---------------------------------------------------------------------------

int modbus_set_slave(modbus_t* ctx, int slave) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // The backend decides which slave numbers are valid for its kind of line.
    return ctx->backend->set_slave(ctx, slave);
}

int modbus_get_slave(modbus_t* ctx) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Also -1 while no slave has been set; errno is not touched in that case.
    return ctx->slave;
}

int modbus_set_error_recovery(modbus_t* ctx, modbus_error_recovery_mode error_recovery) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Stored as bits that are tested one by one, so link and protocol recovery can be combined.
    ctx->error_recovery = static_cast<int>(error_recovery);
    return 0;
}

int modbus_set_socket(modbus_t* ctx, int s) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Only stores the descriptor; one set before is not closed.
    ctx->s = s;
    return 0;
}

int modbus_get_socket(modbus_t* ctx) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return ctx->s;
}

namespace {

// The member pointer picks which of the three timeouts is read, so all getters share one null
// check.
int getTimeout(modbus_t* ctx, struct timeval modbus_t::*field, uint32_t* to_sec,
               uint32_t* to_usec) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    *to_sec = static_cast<uint32_t>((ctx->*field).tv_sec);
    *to_usec = static_cast<uint32_t>((ctx->*field).tv_usec);
    return 0;
}

// Nothing is stored unless the context and the microseconds are valid, so a refused call leaves
// the old timeout in force.
int setTimeout(modbus_t* ctx, struct timeval modbus_t::*field, uint32_t to_sec, uint32_t to_usec) {
    if (ctx == nullptr || checkTimeout(to_usec) == -1) {
        errno = EINVAL;
        return -1;
    }
    (ctx->*field).tv_sec = static_cast<time_t>(to_sec);
    (ctx->*field).tv_usec = static_cast<suseconds_t>(to_usec);
    return 0;
}

} // namespace

int modbus_get_response_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec) {
    return getTimeout(ctx, &modbus_t::response_timeout, to_sec, to_usec);
}

int modbus_set_response_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec) {
    // Zero would leave no time for an answer to arrive. The other two timeouts accept it because
    // it has a meaning of its own there.
    if (to_sec == 0 && to_usec == 0) {
        errno = EINVAL;
        return -1;
    }
    return setTimeout(ctx, &modbus_t::response_timeout, to_sec, to_usec);
}

int modbus_get_byte_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec) {
    return getTimeout(ctx, &modbus_t::byte_timeout, to_sec, to_usec);
}

int modbus_set_byte_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec) {
    // Zero switches off the separate limit between the parts of a frame.
    return setTimeout(ctx, &modbus_t::byte_timeout, to_sec, to_usec);
}

int modbus_get_indication_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec) {
    return getTimeout(ctx, &modbus_t::indication_timeout, to_sec, to_usec);
}

int modbus_set_indication_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec) {
    // Zero makes a server wait for a request without limit, which is also the start value.
    return setTimeout(ctx, &modbus_t::indication_timeout, to_sec, to_usec);
}

int modbus_get_header_length(modbus_t* ctx) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(ctx->backend->header_length);
}

int modbus_set_debug(modbus_t* ctx, int flag) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    ctx->debug = flag;
    return 0;
}

void modbus_set_meta_len_hook(modbus_t* ctx, get_meta_len_t hook) {
    if (ctx != nullptr) {
        // Null removes the hook, and the built-in lengths apply again.
        ctx->fp_meta_len = hook;
    }
}

void modbus_set_data_len_hook(modbus_t* ctx, get_data_len_t hook) {
    if (ctx != nullptr) {
        ctx->fp_data_len = hook;
    }
}

int modbus_connect(modbus_t* ctx) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // The result 0 means success; reconnectLink relies on that to end its back-off.
    return ctx->backend->connect(ctx);
}

void modbus_close(modbus_t* ctx) {
    if (ctx != nullptr) {
        ctx->backend->close(ctx);
    }
}

void modbus_free(modbus_t* ctx) {
    if (ctx != nullptr) {
        // The backend releases the context, which must not be used afterwards.
        ctx->backend->free(ctx);
    }
}

int modbus_flush(modbus_t* ctx) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // The result is the number of bytes dropped, or -1 on an error. Recovery ignores it, as the
    // next read or send shows whether the line works.
    int rc = ctx->backend->flush(ctx);
    if (rc != -1 && ctx->debug) {
        printf("Bytes flushed (%d)\n", rc);
    }
    return rc;
}

int getMsgSlvAddress(modbus_t* ctx, const uint8_t* msg) {
    if (ctx == nullptr || msg == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Needs a message that holds at least the header, since the slave address is its last byte.
    return msg[ctx->backend->header_length - 1];
}
