#pragma once

// Modbus RTU: raw byte frames closed by a CRC-16.

struct _modbus;

// A new RTU context (not yet open); null with EINVAL for an empty device, a
// baud rate below 1, a parity other than N/E/O, data bits outside 5 to 8 or
// stop bits other than 1 or 2 (ENOMEM when memory runs out). A positive rate
// the terminal does not know opens at 9600.
struct _modbus* modbus_new_rtu(const char* device, int baud, char parity, int data_bit,
                               int stop_bit);
