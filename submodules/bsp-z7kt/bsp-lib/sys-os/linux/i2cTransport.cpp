/*
 * Carries I2C traffic over the i2c-dev interface and holds the process-wide choice of transport.
 * Message calls put the address into each I2C_RDWR request, while plain byte calls rely on the
 * address selected earlier on the same descriptor.
 */
#include "i2cTransport.h"

#include "bspPath.h"
#include "bsp_utils.h"

#include <atomic>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int kernelOpen(const char* device) { return bsp_open(device, O_RDWR | O_CLOEXEC); }

void kernelClose(int fd) {
    if (fd >= 0) {
        close(fd);
    }
}

int transfer(int fd, i2c_msg* messages, uint32_t count) {
    i2c_rdwr_ioctl_data data{};
    data.msgs = messages;
    data.nmsgs = count;
    // The ioctl returns the number of messages done; the transport's contract wants 0 for success.
    return ioctl(fd, I2C_RDWR, &data) < 0 ? -1 : 0;
}

int kernelWrite(int fd, uint8_t address, const uint8_t* data, uint16_t len) {
    i2c_msg message{};
    message.addr = address;
    message.flags = 0;
    message.len = len;
    message.buf = const_cast<uint8_t*>(data); // the kernel only reads a write message
    return transfer(fd, &message, 1);
}

int kernelWriteRead(int fd, uint8_t address, const uint8_t* out, uint16_t outLen, uint8_t* in,
                    uint16_t inLen) {
    // Both messages go in one request, so the bus is not released between the register write and
    // the read.
    i2c_msg messages[2]{};
    messages[0].addr = address;
    messages[0].flags = 0;
    messages[0].len = outLen;
    messages[0].buf = const_cast<uint8_t*>(out);
    messages[1].addr = address;
    messages[1].flags = I2C_M_RD;
    messages[1].len = inLen;
    messages[1].buf = in;
    return transfer(fd, messages, 2);
}

int kernelSelectAddress(int fd, uint8_t address) {
    // The kernel refuses an address that one of its own drivers has claimed, which ends here as
    // -1.
    return ioctl(fd, I2C_SLAVE, static_cast<unsigned long>(address)) < 0 ? -1 : 0;
}

// Interrupted and would-block calls are retried.
int kernelWriteBytes(int fd, const uint8_t* data, uint16_t len) {
    return write_secure(fd, data, len);
}

int kernelReadBytes(int fd, uint8_t* data, uint16_t len) { return read_secure(fd, data, len); }

std::atomic<const strI2CTransport*> currentTransport{&i2cKernelTransport};

} // namespace

const strI2CTransport i2cKernelTransport = {kernelOpen,      kernelClose,         kernelWrite,
                                            kernelWriteRead, kernelSelectAddress, kernelWriteBytes,
                                            kernelReadBytes};

const strI2CTransport* I2C_GetTransport() { return currentTransport.load(); }

void I2C_SetTransport(const strI2CTransport* transport) {
    // Only the pointer is kept, so a replacement table must live for as long as it is installed.
    currentTransport.store(transport != nullptr ? transport : &i2cKernelTransport);
}
