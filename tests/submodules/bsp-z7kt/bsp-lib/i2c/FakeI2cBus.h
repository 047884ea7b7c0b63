/*
 * Static functions fill the transport table and reach the one active object through a shared
 * pointer, since the table's calls carry no object of their own. The constructor installs the
 * table and the destructor removes it, so the object has to live as long as the code under test
 * uses the bus, and two must not overlap. A test sets the answer bytes and failure switches first,
 * runs the code, and then inspects the recorded requests in call order.
 */
#pragma once
// An I2C bus for tests: installed as the board's I2C transport, it records
// every request and answers reads from a script.

#include "i2cTransport.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class FakeI2cBus {
  public:
    // The plain byte transfers carry no address and depend on an earlier SELECT, whereas the two
    // message kinds bring their own.
    enum eKind { OPEN, CLOSE, SELECT, WRITE_BYTES, READ_BYTES, WRITE_MESSAGE, WRITE_READ };
    struct sRequest {
        eKind kind;
        std::string device;         // OPEN
        uint8_t address;            // SELECT and the messages
        std::vector<uint8_t> bytes; // written bytes
        uint16_t readLength;        // READ_BYTES, WRITE_READ
    };

    // A made-up descriptor: the functions ignore the one they are given, and close only records
    // the call.
    static constexpr int kFd = 42;

    std::vector<sRequest> requests;
    // Reads do not use this up; each one starts again at the first byte until the test changes it.
    std::vector<uint8_t> answer; // bytes handed to the next reads
    // A request that is made to fail is still recorded, so tests can count attempts.
    bool failOpen = false;
    bool failSelect = false;
    bool failTransfer = false;
    int shortBy = 0; // plain reads and writes move this many bytes less

    FakeI2cBus() {
        // The pointer is set before the table is installed, so no call can arrive without an
        // object; the destructor goes the other way round.
        current = this;
        I2C_SetTransport(&kTransport);
    }
    ~FakeI2cBus() {
        I2C_SetTransport(nullptr);
        current = nullptr;
    }
    // A copy would not be the object that current points to, and its destructor would remove the
    // transport from under the first.
    FakeI2cBus(const FakeI2cBus&) = delete;
    FakeI2cBus& operator=(const FakeI2cBus&) = delete;

    std::vector<sRequest> requestsOf(eKind kind) const {
        std::vector<sRequest> result;
        for (const auto& request : requests) {
            if (request.kind == kind) {
                result.push_back(request);
            }
        }
        return result;
    }

  private:
    static int open(const char* device) {
        current->requests.push_back({OPEN, device, 0, {}, 0});
        if (current->failOpen) {
            errno = ENOENT;
            return -1;
        }
        return kFd;
    }
    static void close(int) { current->requests.push_back({CLOSE, "", 0, {}, 0}); }
    static int selectAddress(int, uint8_t address) {
        current->requests.push_back({SELECT, "", address, {}, 0});
        // Only the return value tells of this failure; errno is not set, unlike in open and the
        // two message calls.
        return current->failSelect ? -1 : 0;
    }
    static int writeBytes(int, const uint8_t* data, uint16_t len) {
        current->requests.push_back({WRITE_BYTES, "", 0, {data, data + len}, 0});
        // Just the returned count is reduced: with len 4 and shortBy 1 the result is 3, but all 4
        // bytes are recorded.
        return current->failTransfer ? -1 : len - current->shortBy;
    }
    static int readBytes(int, uint8_t* data, uint16_t len) {
        current->requests.push_back({READ_BYTES, "", 0, {}, len});
        if (current->failTransfer) {
            return -1;
        }
        current->copyAnswer(data, len);
        return len - current->shortBy;
    }
    static int write(int, uint8_t address, const uint8_t* data, uint16_t len) {
        current->requests.push_back({WRITE_MESSAGE, "", address, {data, data + len}, 0});
        if (current->failTransfer) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
    static int writeRead(int, uint8_t address, const uint8_t* out, uint16_t outLen, uint8_t* in,
                         uint16_t inLen) {
        // The written bytes are copied into the request, so the caller may reuse its buffer. A
        // failed transfer returns before the input buffer is touched.
        current->requests.push_back({WRITE_READ, "", address, {out, out + outLen}, inLen});
        if (current->failTransfer) {
            errno = EIO;
            return -1;
        }
        current->copyAnswer(in, inLen);
        return 0;
    }

    void copyAnswer(uint8_t* data, uint16_t len) {
        // Clearing first pads a short answer with zeros: answer {1, 2} and len 4 give 1, 2, 0, 0.
        // A longer answer is cut at len.
        std::memset(data, 0, len);
        std::memcpy(data, answer.data(), std::min<size_t>(len, answer.size()));
    }

    static inline FakeI2cBus* current = nullptr;
    static inline const strI2CTransport kTransport = {
        .open = open,
        .close = close,
        .write = write,
        .writeRead = writeRead,
        .selectAddress = selectAddress,
        .writeBytes = writeBytes,
        .readBytes = readBytes,
    };
};
