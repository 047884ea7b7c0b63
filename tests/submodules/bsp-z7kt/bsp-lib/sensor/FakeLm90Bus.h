/*
 * Stands in for the I2C transport by keeping registers in maps. Selecting an address binds it to
 * the descriptor, a write sets that descriptor's register pointer, and a read returns the register
 * the pointer names. The transport takes plain functions, so they reach the object through the
 * static current pointer; only one bus can therefore be in use at a time.
 */
#pragma once
// An I2C bus with LM90 register maps for tests: installed as the board's
// transport, it serves plain register writes and reads per selected address.

#include "i2cTransport.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class FakeLm90Bus {
  public:
    // Register contents per device address.
    std::map<uint8_t, std::map<uint8_t, uint8_t>> registers;
    // Register writes in order: (address, register, value).
    std::vector<std::vector<uint8_t>> writes;
    std::set<uint8_t> missingAddresses; // selecting these fails
    std::vector<int> closed;
    bool failOpen = false;

    FakeLm90Bus() {
        // Set before the transport is installed, since every callback but the unused ones goes
        // through it; the destructor undoes both in reverse order.
        current = this;
        I2C_SetTransport(&kTransport);
    }
    ~FakeLm90Bus() {
        I2C_SetTransport(nullptr);
        current = nullptr;
    }
    FakeLm90Bus(const FakeLm90Bus&) = delete;
    FakeLm90Bus& operator=(const FakeLm90Bus&) = delete;

  private:
    static int open(const char*) { return current->failOpen ? -1 : current->m_nextFd++; }
    static void close(int fd) { current->closed.push_back(fd); }
    static int selectAddress(int fd, uint8_t address) {
        if (current->missingAddresses.count(address) != 0) {
            return -1;
        }
        current->m_selected[fd] = address;
        return 0;
    }
    static int writeBytes(int fd, const uint8_t* data, uint16_t len) {
        const uint8_t address = current->m_selected[fd];
        current->m_pointer[fd] = data[0];
        // One byte only moves the pointer; two bytes also store a value, so {0x04, 0x19} puts 0x19
        // in register 4.
        if (len == 2) {
            current->registers[address][data[0]] = data[1];
            current->writes.push_back({address, data[0], data[1]});
        }
        return len;
    }
    static int readBytes(int fd, uint8_t* data, uint16_t len) {
        // Fills only the first byte whatever the length. A register not set before reads as 0 and
        // is added to the map.
        data[0] = current->registers[current->m_selected[fd]][current->m_pointer[fd]];
        return len;
    }
    static int unused(int, uint8_t, const uint8_t*, uint16_t) { return -1; }
    static int unusedWriteRead(int, uint8_t, const uint8_t*, uint16_t, uint8_t*, uint16_t) {
        return -1;
    }

    std::map<int, uint8_t> m_selected;
    std::map<int, uint8_t> m_pointer;
    int m_nextFd = 100;

    static inline FakeLm90Bus* current = nullptr;
    static inline const strI2CTransport kTransport = {
        .open = open,
        .close = close,
        .write = unused,
        .writeRead = unusedWriteRead,
        .selectAddress = selectAddress,
        .writeBytes = writeBytes,
        .readBytes = readBytes,
    };
};
