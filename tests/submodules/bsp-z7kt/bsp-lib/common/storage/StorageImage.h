#pragma once
// The simulated EEPROM file of a board root, for storage tests.

#include "BoardRoot.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline const char* kEepromPath = "/sys/bus/i2c/devices/0-0050/eeprom";

inline std::vector<uint8_t> readEeprom(const TestBoardRoot& root) {
    std::ifstream in(root.file(kEepromPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeEeprom(const TestBoardRoot& root, const std::vector<uint8_t>& image) {
    std::ofstream out(root.file(kEepromPath), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
}

// The header this board's definition writes (the factory header).
inline const std::vector<uint8_t> kFactoryHeader = {0xEC, 0x11, 0x41, 0xBC, 0x0A, 0x01, 0x22, 0x00,
                                                    0x04, 0x00, 0x04, 0x00, 0x08, 0x00, 0x18};
