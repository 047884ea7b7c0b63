#pragma once

#include <cstdint>

// Standard Modbus CRC-16 (polynomial 0xA001, initial value 0xFFFF); the low
// byte goes first on the wire.
uint16_t _modbus_rtu_crc16(const uint8_t* buffer, uint16_t buffer_length);
