#pragma once

// Modbus RTU: raw byte frames closed by a CRC-16.

struct _modbus;

// A new RTU context (not yet open); null with errno on failure.
struct _modbus* modbus_new_rtu(const char* device, int baud, char parity, int data_bit,
                               int stop_bit);
