#pragma once

// Internals shared by the engine core's files: constants, field helpers, send and checks.

#include "modbus-private.h"

namespace modbus_core {

constexpr int kMicrosPerSecond = 1000000;
constexpr uint8_t kExceptionBit = 0x80;
// Coil values of function code 5.
constexpr int kCoilOn = 0xFF00;
constexpr int kCoilOff = 0x0000;

inline uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

inline int putU16(uint8_t* p, int pos, int value) {
    p[pos] = static_cast<uint8_t>(value >> 8);
    p[pos + 1] = static_cast<uint8_t>(value & 0xFF);
    return pos + 2;
}

inline int bytesForBits(int nb) { return nb / 8 + ((nb % 8) ? 1 : 0); }

// Sleeps through the response timeout and flushes the line when the context
// recovers from protocol errors.
void protocolRecovery(modbus_t* ctx);
// Link recovery after a failed wait or read; errno is kept.
void recoverLink(modbus_t* ctx, bool reconnect);
// Sends a whole frame, with link recovery when the context asks for it: the
// bytes sent, or -1 (errno set).
int sendMsg(modbus_t* ctx, uint8_t* msg, int msg_length);
// Bytes after the function code that a request's fixed fields take, which
// the meta step of a request reads: address and count or value, and the byte
// count of function codes 15 and 16.
int fixedFieldsLength(int function);
// Checks a server's answer rsp (rsp_length bytes) against the request req:
// the quantity it confirms, or -1 (errno set).
int checkConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length);

} // namespace modbus_core
