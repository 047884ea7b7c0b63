#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16 of the storage header and the system values: reflected CCITT
// polynomial 0x8408, initial value 0x600D, no final XOR ("123456789" gives
// 0xFF5A).
constexpr uint16_t CRC16_INIT = 0x600D;

// Continues a CRC-16 over one more byte.
uint16_t CRC16_Update(uint16_t crc, uint8_t byte);
// CRC-16 of len bytes (CRC16_INIT for none).
uint16_t CRC16_Calc(const uint8_t* data, size_t len);
