/*
 * Compares CRC16_Calc with fixed results for nine digits and ten header bytes, and expects the
 * start value back for empty input.
 */
#include "crc.h"

#include <gtest/gtest.h>

namespace {

TEST(Crc16, CheckValuesOfStorageData) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(0xFF5A, CRC16_Calc(check, sizeof check));
    // Bytes 5-14 of the factory storage header.
    const uint8_t header[] = {0x01, 0x22, 0x00, 0x04, 0x00, 0x04, 0x00, 0x08, 0x00, 0x18};
    EXPECT_EQ(0xBC41, CRC16_Calc(header, sizeof header));
    EXPECT_EQ(CRC16_INIT, CRC16_Calc(nullptr, 0));
}

} // namespace
