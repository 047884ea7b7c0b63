#pragma once

// The serial layer shared by the RTU and ASCII backends.

#include "modbus-private.h"
#include "modbus-serial.h"

#include <termios.h>

// Raw byte I/O of the line: the terminal by default; an in-memory line
// replaces it so that the framing runs without a device. A replacement's
// read never waits: it returns 0 when no byte is there.
typedef struct {
    ssize_t (*write)(modbus_t* ctx, const uint8_t* data, size_t length);
    ssize_t (*read)(modbus_t* ctx, uint8_t* data, size_t length);
} modbus_serial_io_t;

typedef struct _modbus_serial {
    char* device;
    int baud;
    uint8_t data_bit;
    uint8_t stop_bit;
    char parity;
    struct termios old_tios;
    int rts;
    int rts_delay;
    int onebyte_time;
    void (*set_rts)(modbus_t* ctx, int on);
    const modbus_serial_io_t* io;
    // The framing's look at the start of each frame a server receives.
    modbus_frame_head_t frame_head;
    // The open terminal has no modem lines to switch RTS on.
    int no_modem_lines;
    // The descriptor connect opened, non-blocking; -1 while closed. A
    // descriptor set from outside may block on a read.
    int own_fd;
    // ASCII: whether the last byte received held a ':', which starts a frame.
    int start_seen;
} modbus_serial_t;

// Shared constructor: validates the settings (messages on standard error),
// allocates the context with the given backend. Null with errno on failure.
modbus_t* _modbus_serial_new(const modbus_backend_t* backend, modbus_frame_head_t frame_head,
                             const char* device, int baud, char parity, int data_bit, int stop_bit);

// The terminal settings and speed that connect applies for these settings.
void _modbus_serial_build_termios(const modbus_serial_t* ctx_serial, struct termios* tios,
                                  speed_t* speed);

// Replaces the raw I/O of a serial context (null: the terminal).
void _modbus_serial_set_io(modbus_t* ctx, const modbus_serial_io_t* io);

// Shared backend operations.
int _modbus_serial_set_slave(modbus_t* ctx, int slave);
ssize_t _modbus_serial_send(modbus_t* ctx, const uint8_t* req, int req_length);
ssize_t _modbus_serial_recv(modbus_t* ctx, uint8_t* rsp, int rsp_length);
int _modbus_serial_receive(modbus_t* ctx, uint8_t* req);
bool _modbus_serial_takes_waiting_bytes(modbus_t* ctx);
int _modbus_serial_pre_check_confirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp,
                                          int rsp_length);
int _modbus_serial_connect(modbus_t* ctx);
void _modbus_serial_close(modbus_t* ctx);
int _modbus_serial_flush(modbus_t* ctx);
int _modbus_serial_select(modbus_t* ctx, struct timeval* tv, int length_to_read);
void _modbus_serial_free(modbus_t* ctx);
// The slave filter of a received frame: true when an indication is for
// another slave (neither this context's slave nor a broadcast).
bool _modbus_serial_for_other_slave(modbus_t* ctx, int slave, msg_type_t msg_type);
// How long the line must stay silent to end a frame: 3.5 characters at the
// configured framing, at least 1.75 ms above 19200 baud.
long _modbus_serial_silence_us(modbus_t* ctx);
