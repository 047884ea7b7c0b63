#pragma once

// Settings of a serial line shared by the RTU and ASCII backends.

struct _modbus;

#define MODBUS_SERIAL_RS232 0
#define MODBUS_SERIAL_RS485 1

// RTS modes: none, active high while sending, active low while sending.
#define MODBUS_SERIAL_RTS_NONE 0
#define MODBUS_SERIAL_RTS_UP 1
#define MODBUS_SERIAL_RTS_DOWN 2

// Always fails: EINVAL for a context that is not serial, else EOPNOTSUPP.
int modbus_serial_set_serial_mode(struct _modbus* ctx, int mode);
// 0 for a serial context, else -1 (EINVAL).
int modbus_serial_get_serial_mode(struct _modbus* ctx);
// Stores the mode and sets the line's idle level; -1 (EINVAL) for other modes.
int modbus_serial_set_rts(struct _modbus* ctx, int mode);
int modbus_serial_get_rts(struct _modbus* ctx);
// Replaces the function that switches the RTS line.
int modbus_serial_set_custom_rts(struct _modbus* ctx, void (*set_rts)(struct _modbus* ctx, int on));
// Microseconds between switching RTS and the frame; negative: EINVAL.
int modbus_serial_set_rts_delay(struct _modbus* ctx, int us);
int modbus_serial_get_rts_delay(struct _modbus* ctx);
