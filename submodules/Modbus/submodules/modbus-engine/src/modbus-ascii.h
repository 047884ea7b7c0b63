#pragma once

// Modbus ASCII: frames as hexadecimal text between ':' and CR LF, closed by an LRC.

struct _modbus;

// A new ASCII context (not yet open); refuses what modbus_new_rtu refuses.
struct _modbus* modbus_new_ascii(const char* device, int baud, char parity, int data_bit,
                                 int stop_bit);
