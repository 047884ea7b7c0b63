/*
 * Folds bytes into a CRC-16 with shifts and XORs instead of a table; the block form repeats the
 * one-byte step.
 */
#include "crc.h"

uint16_t CRC16_Update(uint16_t crc, uint8_t byte) {
    unsigned x = (byte ^ crc) & 0xFFu;
    x = (x ^ (x << 4)) & 0xFFu;
    return static_cast<uint16_t>((x << 8) ^ (x << 3) ^ (x >> 4) ^ (crc >> 8));
}

uint16_t CRC16_Calc(const uint8_t* data, size_t len) {
    uint16_t crc = CRC16_INIT;
    for (size_t i = 0; i < len; ++i) {
        crc = CRC16_Update(crc, data[i]);
    }
    return crc;
}
