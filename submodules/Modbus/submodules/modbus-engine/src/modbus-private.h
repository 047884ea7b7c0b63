#pragma once

// Internals shared by the engine core and its serial backends.

#include "modbus.h"

#include <sys/types.h>

#define _MODBUS_BACKEND_TYPE_SERIAL 0
#define _MODBUS_BACKEND_TYPE_TCP 1

typedef enum { MSG_INDICATION = 0, MSG_CONFIRMATION = 1 } msg_type_t;

// Header fields of a request being answered.
typedef struct _sft {
    int slave;
    int function;
    int t_id;
} sft_t;

// One transport's operations.
typedef struct _modbus_backend {
    unsigned int backend_type;
    unsigned int header_length;
    unsigned int checksum_length;
    unsigned int max_adu_length;
    int (*set_slave)(modbus_t* ctx, int slave);
    // Header, function and two 16-bit fields; the length, or -1 (EINVAL) when
    // the context has no slave.
    int (*build_request_basis)(modbus_t* ctx, int function, int addr, int nb, uint8_t* req);
    int (*build_response_basis)(sft_t* sft, uint8_t* rsp);
    int (*prepare_response_tid)(const uint8_t* req, int* req_length);
    int (*send_msg_pre)(uint8_t* req, int req_length);
    ssize_t (*send)(modbus_t* ctx, const uint8_t* req, int req_length);
    int (*receive)(modbus_t* ctx, uint8_t* req);
    ssize_t (*recv)(modbus_t* ctx, uint8_t* rsp, int rsp_length);
    int (*check_integrity)(modbus_t* ctx, uint8_t* msg, const int msg_length, msg_type_t msg_type);
    int (*pre_check_confirmation)(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp,
                                  int rsp_length);
    int (*connect)(modbus_t* ctx);
    void (*close)(modbus_t* ctx);
    int (*flush)(modbus_t* ctx);
    // Waits until the line is readable or tv passes (null: for ever); the
    // time left is written back to tv. A timeout is -1 with ETIMEDOUT.
    int (*select)(modbus_t* ctx, struct timeval* tv, int length_to_read);
    void (*free)(modbus_t* ctx);
    // Whether a receive may take the bytes the line already holds without
    // waiting first (a raw read that returns at once); null: never.
    bool (*takes_waiting_bytes)(modbus_t* ctx);
} modbus_backend_t;

struct _modbus {
    int slave;
    int s;
    int debug;
    int error_recovery;
    struct timeval response_timeout;
    struct timeval byte_timeout;
    struct timeval indication_timeout;
    const modbus_backend_t* backend;
    void* backend_data;
    get_meta_len_t fp_meta_len;
    get_data_len_t fp_data_len;
    // Pause after the last failed reconnect of link recovery (µs); 0 while
    // the line is there.
    long link_backoff_us;
};

void _modbus_init_common(modbus_t* ctx);
void _error_print(modbus_t* ctx, const char* context);
// Sleeps through the engine's sleep function.
void _modbus_sleep(long usec);
void _sleep_response_timeout(modbus_t* ctx);
int _modbus_receive_msg(modbus_t* ctx, uint8_t* msg, msg_type_t msg_type);
// A server's look at a frame's start, asked after each read while the
// header and function code come in (*msg_length bytes of them in msg). It returns
// _MODBUS_FRAME_READ_ON to let the length-driven read go on, after setting
// *msg_length to where the frame now stands when it found a new start; or it
// reads the frame itself and returns the receive's result.
#define _MODBUS_FRAME_READ_ON (-2)
typedef int (*modbus_frame_head_t)(modbus_t* ctx, uint8_t* msg, int* msg_length);
// Receives the next request a server sees, its start looked at by head.
// take_waiting: the backend's recv returns 0 when no byte is there, so each
// step first takes the bytes already on the line and waits only when there
// are none (a request's bytes mostly arrive together: no wait per step).
int _modbus_receive_request(modbus_t* ctx, uint8_t* msg, modbus_frame_head_t head,
                            bool take_waiting);
// The check of a whole received frame: the backend's integrity check, and
// no exception bit in a request. The frame's length, 0 to ignore it, or -1.
int _modbus_check_request_or_answer(modbus_t* ctx, uint8_t* msg, int msg_length,
                                    msg_type_t msg_type);
// Length of a request's PDU (function code to the end of its data) as its
// function code gives it: 0 while more of its bytes are needed to tell, -1
// for a function code whose requests have no known length. available is the
// number of PDU bytes at hand.
int _modbus_request_pdu_length(const uint8_t* pdu, int available);
// Reads one byte through read once the line has it, waiting at most
// wait_us: 1, 0 when the line stayed silent that long, or -1 (errno set;
// link recovery applied as for any failed wait or read).
typedef ssize_t (*modbus_byte_reader_t)(modbus_t* ctx, uint8_t* byte, int length);
int _modbus_next_byte(modbus_t* ctx, long wait_us, modbus_byte_reader_t read, uint8_t* byte);

// Monotonic microseconds of the engine's clock; tests replace it. Null
// restores the system's monotonic clock.
typedef long long (*modbus_clock_t)(void);
void _modbus_set_clock(modbus_clock_t clock);
long long _modbus_now_us(void);

// The allocator of mappings; tests make it fail. Null restores calloc.
typedef void* (*modbus_calloc_t)(size_t count, size_t size);
void _modbus_set_calloc(modbus_calloc_t allocator);
