/*
 * Turns register reads and writes into checksummed I2C messages. Both register functions build
 * their messages on the stack and pass them to executeI2CRDWR, which finds the bus descriptor and
 * hands the request to the current transport. Links on the same bus share one descriptor, which
 * stays open for later requests. A read answer is checked in full before the caller's buffer is
 * written.
 */
#include "picI2c.h"

#include "bsp_utils.h"
#include "i2cTransport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kRegisterBytes = 4;
constexpr uint16_t kChecksumBytes = 1;
constexpr unsigned kBitsPerByte = 8;

// Descriptor of each bus, -1 until first used.
int busFds[PIC_I2C_MAX_BUS + 1] = {-1, -1, -1, -1, -1};

int busFd(uint8_t busId) {
    // A failed open leaves the entry negative, so the next request on this bus tries again. The
    // caller has already checked busId against the array's size.
    if (busFds[busId] < 0) {
        char device[BSP_TEXT_BUFFER_SIZE];
        std::snprintf(device, sizeof device, "/dev/i2c-%u", static_cast<unsigned>(busId));
        busFds[busId] = I2C_GetTransport()->open(device);
    }
    return busFds[busId];
}

// The register number, most significant byte first.
void putRegister(uint8_t* out, uint32_t reg) {
    // Register 0x01020304 is shifted by 24, 16, 8 and 0 bits and goes out as 01 02 03 04.
    for (uint16_t i = 0; i < kRegisterBytes; ++i) {
        out[i] = static_cast<uint8_t>(reg >> (kBitsPerByte * (kRegisterBytes - 1 - i)));
    }
}

// The sum is cut to its low 8 bits, so sums of separate parts can be added later and still match
// the sum over the whole.
uint8_t checksum(uint8_t address, const uint8_t* bytes, uint16_t count) {
    unsigned sum = address;
    for (uint16_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return static_cast<uint8_t>(sum);
}

bool isWrite(const i2c_msg& message) { return (message.flags & I2C_M_RD) == 0; }

// Sends the request through the transport; a read-only or longer request
// has no form there.
int transfer(int fd, uint8_t address, const i2c_rdwr_ioctl_data& request) {
    const strI2CTransport* transport = I2C_GetTransport();
    const i2c_msg* msgs = request.msgs;
    if (request.nmsgs == 1 && isWrite(msgs[0])) {
        return transport->write(fd, address, msgs[0].buf, msgs[0].len);
    }
    if (request.nmsgs == 2 && isWrite(msgs[0]) && !isWrite(msgs[1])) {
        return transport->writeRead(fd, address, msgs[0].buf, msgs[0].len, msgs[1].buf,
                                    msgs[1].len);
    }
    // Gives the perror in executeI2CRDWR a fitting reason, as no system call has failed here.
    errno = EINVAL;
    return -1;
}

void printReceived(uint8_t expected, const uint8_t* received, uint16_t count) {
    std::printf("Checksum mismatch: expected %x, got %x\n", expected, received[count - 1]);
    for (uint16_t i = 0; i < count; ++i) {
        std::printf("%x ", received[i]);
    }
}

} // namespace

int executeI2CRDWR(const strPicI2cLink* link, i2c_rdwr_ioctl_data* request) {
    if (link == nullptr || request == nullptr || link->busId > PIC_I2C_MAX_BUS) {
        return -1;
    }
    int fd = busFd(link->busId);
    if (fd < 0) {
        return -1;
    }
    if (transfer(fd, link->deviceAddress, *request) != 0) {
        char text[BSP_TEXT_BUFFER_SIZE];
        std::snprintf(text, sizeof text, "transaction with device %x (i2c-%d) failed.",
                      link->deviceAddress, link->busId);
        std::perror(text);
        return -1;
    }
    return 0;
}

int picI2c_writeReg(const strPicI2cLink* link, uint32_t reg, uint16_t length, const uint8_t* data) {
    // Used only after the length check, which caps length at 256 - 4 - 1 = 251 and so total at
    // 256. A length of 0 is allowed and sends just the register and the checksum.
    uint16_t total = kRegisterBytes + length + kChecksumBytes;
    if (link == nullptr || (length > 0 && data == nullptr) ||
        length > PIC_I2C_MESSAGE_SIZE - kRegisterBytes - kChecksumBytes) {
        return -1;
    }
    uint8_t message[PIC_I2C_MESSAGE_SIZE];
    putRegister(message, reg);
    if (length > 0) {
        std::memcpy(message + kRegisterBytes, data, length);
    }
    // With 2 data bytes total is 7: the checksum lands at index 6 and covers the address and the 6
    // bytes before it.
    message[total - 1] = checksum(link->deviceAddress, message, total - 1);
    i2c_msg msgs[1] = {{link->deviceAddress, 0, total, message}};
    i2c_rdwr_ioctl_data request = {msgs, 1};
    return executeI2CRDWR(link, &request);
}

int picI2c_readReg(const strPicI2cLink* link, uint32_t reg, uint16_t length, uint8_t* buffer) {
    // One byte more than asked for, for the answer's checksum; this limits length to 255.
    uint16_t total = length + kChecksumBytes;
    if (link == nullptr || buffer == nullptr || length > PIC_I2C_MESSAGE_SIZE - kChecksumBytes) {
        return -1;
    }
    uint8_t out[kRegisterBytes + kChecksumBytes];
    putRegister(out, reg);
    out[kRegisterBytes] = checksum(link->deviceAddress, out, kRegisterBytes);
    uint8_t in[PIC_I2C_MESSAGE_SIZE] = {};
    i2c_msg msgs[2] = {{link->deviceAddress, 0, sizeof out, out},
                       {link->deviceAddress, I2C_M_RD, total, in}};
    i2c_rdwr_ioctl_data request = {msgs, 2};
    if (executeI2CRDWR(link, &request) != 0) {
        return -1;
    }
    // The answer's checksum covers the address, the register and the data.
    uint8_t expected = static_cast<uint8_t>(checksum(link->deviceAddress, out, kRegisterBytes) +
                                            checksum(0, in, length));
    // For address 0x20, register 1 and one data byte 0xFF, the parts 0x21 and 0xFF add up to
    // 0x120, so 0x20 is expected.
    if (in[length] != expected) {
        printReceived(expected, in, total);
        return -1;
    }
    std::memcpy(buffer, in, length);
    return 0;
}

#ifdef QOR_TEST_BUILD
// The close goes through the transport installed now, so call this before replacing the one that
// opened the buses.
void picI2c_TestCloseBuses() {
    for (int& fd : busFds) {
        if (fd >= 0) {
            I2C_GetTransport()->close(fd);
            fd = -1;
        }
    }
}
#endif
