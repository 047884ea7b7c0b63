// The line under a context: sending a frame and recovering after a failed I/O.

#include "modbus-core-private.h"

#include <cerrno>
#include <cstdio>

namespace {

// Reconnect rounds of link recovery for one send.
constexpr int kMaxLinkRecoveryRounds = 10;
// Pauses between reconnects while the device stays absent: doubling from
// the first to the longest.
constexpr long kFirstLinkBackoffUs = 100000;
constexpr long kMaxLinkBackoffUs = 5000000;

// Opens the line anew. While the device stays absent every failed attempt
// is followed by a longer pause, so that a loop retrying at once does not
// spin; a successful one ends the back-off.
void reconnectLink(modbus_t* ctx) {
    modbus_close(ctx);
    if (modbus_connect(ctx) == 0) {
        ctx->link_backoff_us = 0;
        return;
    }
    long pause = ctx->link_backoff_us == 0 ? kFirstLinkBackoffUs : 2 * ctx->link_backoff_us;
    ctx->link_backoff_us = pause < kMaxLinkBackoffUs ? pause : kMaxLinkBackoffUs;
    _modbus_sleep(ctx->link_backoff_us);
}

} // namespace

namespace modbus_core {

void protocolRecovery(modbus_t* ctx) {
    if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_PROTOCOL) {
        _sleep_response_timeout(ctx);
        modbus_flush(ctx);
    }
}

// Link recovery after a failed wait or read; errno is kept.
void recoverLink(modbus_t* ctx, bool reconnect) {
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
    msg_length = ctx->backend->send_msg_pre(msg, msg_length);
    if (ctx->debug) {
        for (int i = 0; i < msg_length; i++) {
            printf("[%.2X]", msg[i]);
        }
        printf("\n");
    }
    ssize_t rc = -1;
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
    if (rc > 0 && rc != msg_length) {
        errno = EMBBADDATA;
        return -1;
    }
    return static_cast<int>(rc);
}

} // namespace modbus_core
