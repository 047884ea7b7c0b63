#pragma once

// The panel's Modbus protocol engine: contexts, client requests, server
// reception and replies. Framing and the line belong to a backend
// (modbus-rtu.h, modbus-ascii.h). Failures return -1 and set errno, either to
// a system code or to one of the engine's codes below; nothing throws. The
// engine is not thread-safe: one context belongs to one task.

#include <cstddef>
#include <cstdint>
#include <sys/time.h>

extern const unsigned int modbus_version_major;
extern const unsigned int modbus_version_minor;
extern const unsigned int modbus_version_micro;

// Function codes.
#define MODBUS_FC_READ_COILS 0x01
#define MODBUS_FC_READ_DISCRETE_INPUTS 0x02
#define MODBUS_FC_READ_HOLDING_REGISTERS 0x03
#define MODBUS_FC_READ_INPUT_REGISTERS 0x04
#define MODBUS_FC_WRITE_SINGLE_COIL 0x05
#define MODBUS_FC_WRITE_SINGLE_REGISTER 0x06
#define MODBUS_FC_READ_EXCEPTION_STATUS 0x07
#define MODBUS_FC_WRITE_MULTIPLE_COILS 0x0F
#define MODBUS_FC_WRITE_MULTIPLE_REGISTERS 0x10
#define MODBUS_FC_REPORT_SLAVE_ID 0x11
#define MODBUS_FC_MASK_WRITE_REGISTER 0x16
#define MODBUS_FC_WRITE_AND_READ_REGISTERS 0x17

#define MODBUS_BROADCAST_ADDRESS 0
// Highest slave address the serial backends accept.
#define MODBUS_MAX_SLAVE_ADDRESS 255

// Limits of one request.
#define MODBUS_MAX_READ_BITS 2000
#define MODBUS_MAX_WRITE_BITS 1968
#define MODBUS_MAX_READ_REGISTERS 125
#define MODBUS_MAX_WRITE_REGISTERS 123
#define MODBUS_MAX_WR_WRITE_REGISTERS 121
#define MODBUS_MAX_WR_READ_REGISTERS 125

// Frame size of the engine: every receive and reply buffer holds this many bytes.
#define MODBUS_MAX_ADU_LENGTH 260

// Exception codes of a reply.
enum {
    MODBUS_EXCEPTION_ILLEGAL_FUNCTION = 0x01,
    MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS,
    MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE,
    MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE,
    MODBUS_EXCEPTION_ACKNOWLEDGE,
    MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY,
    MODBUS_EXCEPTION_NEGATIVE_ACKNOWLEDGE,
    MODBUS_EXCEPTION_MEMORY_PARITY,
    MODBUS_EXCEPTION_NOT_DEFINED,
    MODBUS_EXCEPTION_GATEWAY_PATH,
    MODBUS_EXCEPTION_GATEWAY_TARGET,
    MODBUS_EXCEPTION_MAX
};

// The engine's errno codes.
#define MODBUS_ENOBASE 112345678
#define EMBXILFUN (MODBUS_ENOBASE + MODBUS_EXCEPTION_ILLEGAL_FUNCTION)
#define EMBXILADD (MODBUS_ENOBASE + MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS)
#define EMBXILVAL (MODBUS_ENOBASE + MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE)
#define EMBXSFAIL (MODBUS_ENOBASE + MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE)
#define EMBXACK (MODBUS_ENOBASE + MODBUS_EXCEPTION_ACKNOWLEDGE)
#define EMBXSBUSY (MODBUS_ENOBASE + MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY)
#define EMBXNACK (MODBUS_ENOBASE + MODBUS_EXCEPTION_NEGATIVE_ACKNOWLEDGE)
#define EMBXMEMPAR (MODBUS_ENOBASE + MODBUS_EXCEPTION_MEMORY_PARITY)
#define EMBXGPATH (MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_PATH)
#define EMBXGTAR (MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET)
#define EMBBADCRC (EMBXGTAR + 1)   // wrong checksum (CRC or LRC)
#define EMBBADDATA (EMBXGTAR + 2)  // answer inconsistent with the request, or too long
#define EMBBADEXC (EMBXGTAR + 3)   // malformed exception answer
#define EMBUNKEXC (EMBXGTAR + 4)   // unused
#define EMBMDATA (EMBXGTAR + 5)    // request over the limits
#define EMBBADSLAVE (EMBXGTAR + 6) // answer from another slave

typedef enum {
    MODBUS_ERROR_RECOVERY_NONE = 0,
    MODBUS_ERROR_RECOVERY_LINK = (1 << 1),
    MODBUS_ERROR_RECOVERY_PROTOCOL = (1 << 2)
} modbus_error_recovery_mode;

typedef struct _modbus modbus_t;

// Server register mapping: the accepted address ranges (and the arrays that
// only function codes 22 and 23 would use).
typedef struct _modbus_mapping_t {
    int nb_bits;
    int start_bits;
    int nb_input_bits;
    int start_input_bits;
    int nb_input_registers;
    int start_input_registers;
    int nb_registers;
    int start_registers;
    uint8_t* tab_bits;
    uint8_t* tab_input_bits;
    uint16_t* tab_input_registers;
    uint16_t* tab_registers;
} modbus_mapping_t;

// Optional length hooks for confirmations with non-standard function codes.
typedef int (*get_meta_len_t)(modbus_t* ctx, int function, uint8_t msg_type);
typedef int (*get_data_len_t)(modbus_t* ctx, uint8_t* msg, uint8_t msg_type);

// The reply's data hooks. The read hook appends element offset of the request
// at startAddress to rsp (advancing *rsppos): 0, or non-zero for an address it
// does not serve. The write hook stores one register or coil value: 0, or the
// exception code to answer (2 address not served, 4 write failed).
typedef int (*modbus_read_hook_t)(int mbSlaveId, uint8_t* rsp, int* rsppos, int startAddress,
                                  int offset, int type);
typedef int (*modbus_write_hook_t)(int mbSlaveId, int mbAddress, int type, int data);
typedef struct {
    modbus_read_hook_t appendVariableToResponse;
    modbus_write_hook_t writeSingleRegister;
} modbus_reply_hooks_t;

// Installs the reply hooks (copied); null restores the defaults, which serve
// no address.
void modbus_set_reply_hooks(const modbus_reply_hooks_t* hooks);

// Every sleep of the engine (recovery, flushing exceptions, RTS delays) goes
// through this function; null restores the default (nanosleep).
typedef void (*modbus_sleep_t)(long usec);
void modbus_set_sleep_function(modbus_sleep_t sleep);

int modbus_set_slave(modbus_t* ctx, int slave);
int modbus_get_slave(modbus_t* ctx);
int modbus_set_error_recovery(modbus_t* ctx, modbus_error_recovery_mode error_recovery);
int modbus_set_socket(modbus_t* ctx, int s);
int modbus_get_socket(modbus_t* ctx);
int modbus_get_response_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec);
// 0/0 and usec >= 1000000 are refused with EINVAL.
int modbus_set_response_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec);
int modbus_get_byte_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec);
// 0/0 is allowed; usec >= 1000000 is refused with EINVAL.
int modbus_set_byte_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec);
int modbus_get_indication_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec);
int modbus_set_indication_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec);
int modbus_get_header_length(modbus_t* ctx);
int modbus_set_debug(modbus_t* ctx, int flag);
void modbus_set_meta_len_hook(modbus_t* ctx, get_meta_len_t hook);
void modbus_set_data_len_hook(modbus_t* ctx, get_data_len_t hook);

int modbus_connect(modbus_t* ctx);
void modbus_close(modbus_t* ctx);
void modbus_free(modbus_t* ctx);
int modbus_flush(modbus_t* ctx);
const char* modbus_strerror(int errnum);
int getMsgSlvAddress(modbus_t* ctx, const uint8_t* msg);

// Client requests: the result on success is given per function; -1 with errno.
int modbus_read_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest);       // nb
int modbus_read_input_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest); // nb
int modbus_read_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest); // registers read
int modbus_read_input_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest);
int modbus_write_bit(modbus_t* ctx, int addr, int status);                        // 1
int modbus_write_register(modbus_t* ctx, int addr, const uint16_t value);         // 1
int modbus_write_bits(modbus_t* ctx, int addr, int nb, const uint8_t* src);       // nb confirmed
int modbus_write_registers(modbus_t* ctx, int addr, int nb, const uint16_t* src); // nb confirmed
int modbus_mask_write_register(modbus_t* ctx, int addr, uint16_t and_mask, uint16_t or_mask);
int modbus_write_and_read_registers(modbus_t* ctx, int write_addr, int write_nb,
                                    const uint16_t* src, int read_addr, int read_nb,
                                    uint16_t* dest);
// The answer's byte count; at most max_dest of its bytes are copied.
int modbus_report_slave_id(modbus_t* ctx, int max_dest, uint8_t* dest);
// raw_req: slave, function, data (2 to 254 bytes, else EINVAL); bytes sent.
int modbus_send_raw_request(modbus_t* ctx, const uint8_t* raw_req, int raw_req_length);
int modbus_receive_confirmation(modbus_t* ctx, uint8_t* rsp);

// Server side. req must hold MODBUS_MAX_ADU_LENGTH bytes. The request's
// length, 0 for a frame to ignore (for another slave, or its answer), or -1
// (EMBBADDATA also for a frame with the exception bit, which is no request).
int modbus_receive(modbus_t* ctx, uint8_t* req);
// Answers a request of req_length bytes (what modbus_receive returned; only
// those bytes are read): bytes sent, 0 when no reply is due (broadcast), -1
// (EINVAL for an impossible length, EMBBADDATA for a frame that is no request:
// an exception bit, or too short for its function code's fields).
int modbus_reply(modbus_t* ctx, const uint8_t* req, int req_length, modbus_mapping_t* mb_mapping);
// Answers a request with an exception (codes above 11: EINVAL).
int modbus_reply_exception(modbus_t* ctx, const uint8_t* req, unsigned int exception_code);

modbus_mapping_t* modbus_mapping_new_start_address(
    unsigned int start_bits, unsigned int nb_bits, unsigned int start_input_bits,
    unsigned int nb_input_bits, unsigned int start_registers, unsigned int nb_registers,
    unsigned int start_input_registers, unsigned int nb_input_registers);
modbus_mapping_t* modbus_mapping_new(int nb_bits, int nb_input_bits, int nb_registers,
                                     int nb_input_registers);
void modbus_mapping_free(modbus_mapping_t* mb_mapping);

// Bit and float helpers.
void modbus_set_bits_from_byte(uint8_t* dest, int idx, const uint8_t value);
void modbus_set_bits_from_bytes(uint8_t* dest, int idx, unsigned int nb_bits,
                                const uint8_t* tab_byte);
uint8_t modbus_get_byte_from_bits(const uint8_t* src, int idx, unsigned int nb_bits);
float modbus_get_float(const uint16_t* src);
float modbus_get_float_abcd(const uint16_t* src);
float modbus_get_float_dcba(const uint16_t* src);
float modbus_get_float_badc(const uint16_t* src);
float modbus_get_float_cdab(const uint16_t* src);
void modbus_set_float(float f, uint16_t* dest);
void modbus_set_float_abcd(float f, uint16_t* dest);
void modbus_set_float_dcba(float f, uint16_t* dest);
void modbus_set_float_badc(float f, uint16_t* dest);
void modbus_set_float_cdab(float f, uint16_t* dest);

// Copies at most dest_size - 1 characters and terminates dest when dest_size
// is at least 1; returns the length of src.
size_t strlcpy(char* dest, const char* src, size_t dest_size);

#include "modbus-ascii.h"
#include "modbus-rtu.h"
