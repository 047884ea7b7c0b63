// The engine's context: defaults, settings, error texts, and its sleep and clock.

#include "modbus-core-private.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

using namespace modbus_core;

const unsigned int modbus_version_major = 3;
const unsigned int modbus_version_minor = 1;
const unsigned int modbus_version_micro = 5;

namespace {

constexpr int kMicrosPerMilli = 1000;

void defaultSleep(long usec) {
    struct timespec request;
    request.tv_sec = usec / kMicrosPerSecond;
    request.tv_nsec = (usec % kMicrosPerSecond) * 1000;
    struct timespec remaining;
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR) {
        request = remaining;
    }
}

modbus_sleep_t g_sleep = defaultSleep;

long long monotonicClock() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

modbus_clock_t g_clock = monotonicClock;

int checkTimeout(uint32_t to_usec) {
    if (to_usec >= static_cast<uint32_t>(kMicrosPerSecond)) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

} // namespace

void modbus_set_sleep_function(modbus_sleep_t sleep) {
    g_sleep = sleep != nullptr ? sleep : defaultSleep;
}

void _modbus_sleep(long usec) { g_sleep(usec); }

void _sleep_response_timeout(modbus_t* ctx) {
    // Millisecond precision.
    long usec = ctx->response_timeout.tv_sec * kMicrosPerSecond +
                (ctx->response_timeout.tv_usec / kMicrosPerMilli) * kMicrosPerMilli;
    _modbus_sleep(usec);
}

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
        return strerror(errnum);
    }
}

void _modbus_set_clock(modbus_clock_t clock) {
    g_clock = clock != nullptr ? clock : monotonicClock;
}

long long _modbus_now_us(void) { return g_clock(); }

// ---------------------------------------------------------------------------
// Context settings
// ---------------------------------------------------------------------------

int modbus_set_slave(modbus_t* ctx, int slave) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return ctx->backend->set_slave(ctx, slave);
}

int modbus_get_slave(modbus_t* ctx) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return ctx->slave;
}

int modbus_set_error_recovery(modbus_t* ctx, modbus_error_recovery_mode error_recovery) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
    ctx->error_recovery = static_cast<int>(error_recovery);
    return 0;
}

int modbus_set_socket(modbus_t* ctx, int s) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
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
    return setTimeout(ctx, &modbus_t::byte_timeout, to_sec, to_usec);
}

int modbus_get_indication_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec) {
    return getTimeout(ctx, &modbus_t::indication_timeout, to_sec, to_usec);
}

int modbus_set_indication_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec) {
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
    return ctx->backend->connect(ctx);
}

void modbus_close(modbus_t* ctx) {
    if (ctx != nullptr) {
        ctx->backend->close(ctx);
    }
}

void modbus_free(modbus_t* ctx) {
    if (ctx != nullptr) {
        ctx->backend->free(ctx);
    }
}

int modbus_flush(modbus_t* ctx) {
    if (ctx == nullptr) {
        errno = EINVAL;
        return -1;
    }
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
    return msg[ctx->backend->header_length - 1];
}
