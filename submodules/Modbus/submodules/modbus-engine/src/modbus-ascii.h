#pragma once

// Modbus ASCII: frames as hexadecimal text between ':' and CR LF, closed by an LRC.

struct _modbus;

// A new ASCII context (not yet open); null with errno on failure.
struct _modbus* modbus_new_ascii(const char* device, int baud, char parity, int data_bit,
                                 int stop_bit);
