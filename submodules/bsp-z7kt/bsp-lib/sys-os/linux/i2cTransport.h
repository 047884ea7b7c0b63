#pragma once
// How the board modules reach an I2C bus: open the bus device, send one write
// message, run one combined write-then-read transfer, or select a device
// address for plain writes and reads. The kernel transport
// uses the i2c-dev interface; tests install a fake device.

#include <cstdint>

struct strI2CTransport {
    // Opens the bus device (a board path). A descriptor >= 0, or -1.
    int (*open)(const char* device);
    void (*close)(int fd);
    // One write message of len bytes to the 7-bit address. 0, or -1.
    int (*write)(int fd, uint8_t address, const uint8_t* data, uint16_t len);
    // Writes outLen bytes, then reads inLen bytes, as one transfer. 0, or -1.
    int (*writeRead)(int fd, uint8_t address, const uint8_t* out, uint16_t outLen, uint8_t* in,
                     uint16_t inLen);
    // Selects the 7-bit address that plain writes and reads go to (I2C_SLAVE). 0, or -1.
    // A transport without it (null) serves only the messages above.
    int (*selectAddress)(int fd, uint8_t address) = nullptr;
    // Plain write and read of len bytes to the selected address. The byte count, or -1.
    int (*writeBytes)(int fd, const uint8_t* data, uint16_t len) = nullptr;
    int (*readBytes)(int fd, uint8_t* data, uint16_t len) = nullptr;
};

// The transport over the kernel's i2c-dev interface.
extern const strI2CTransport i2cKernelTransport;

// The transport the board modules use: the kernel one unless replaced.
const strI2CTransport* I2C_GetTransport();
// Replaces the transport (tests); null restores the kernel transport.
void I2C_SetTransport(const strI2CTransport* transport);
