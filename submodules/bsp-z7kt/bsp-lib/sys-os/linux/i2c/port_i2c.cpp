/*
 * Serves one I2C device per context with plain writes and reads. Init opens a descriptor for the
 * context alone and selects the device address on it once, so the later calls pass only bytes.
 * Each call asks for the transport afresh, so the one that opened the descriptor has to stay
 * installed until the context is released.
 */
#include "port_i2c.h"

#include "bsp_utils.h"
#include "i2cTransport.h"

#include <cstdio>
#include <new>

namespace {

// A row id of all ones marks an unused row.
constexpr uint32_t kInvalidId = 0xFFFFFFFFu;
// Highest 7-bit device address.
constexpr uint16_t kMaxAddress = 0x7F;

strPortI2CFileCtx* portCtx(void* ctx) { return static_cast<strPortI2CFileCtx*>(ctx); }

bsp_err_t writeAll(const strPortI2CFileCtx& port, const uint8_t* buffer, uint16_t length) {
    const strI2CTransport* transport = I2C_GetTransport();
    // A transport may leave the plain calls null; that fails like a short transfer, since anything
    // but the full count is an error.
    if (transport->writeBytes == nullptr ||
        transport->writeBytes(port.fd, buffer, length) != length) {
        std::perror("I2C write");
        return BSP_ERR_WRITE;
    }
    return BSP_OK;
}

bsp_err_t readAll(const strPortI2CFileCtx& port, uint8_t* buffer, uint16_t length) {
    const strI2CTransport* transport = I2C_GetTransport();
    if (transport->readBytes == nullptr ||
        transport->readBytes(port.fd, buffer, length) != length) {
        std::perror("I2C read");
        // A failed read returns the write code too, so callers cannot tell the two apart in
        // I2C_portReadRegister.
        return BSP_ERR_WRITE;
    }
    return BSP_OK;
}

} // namespace

const strI2CFunctions i2cFileFunctions = {I2C_portInit, I2C_portWrite, I2C_portRead,
                                          I2C_portReadRegister, I2C_portIoctl};

bsp_err_t I2C_portInit(const strI2CConfig* def, void** ctx) {
    if (def == nullptr || ctx == nullptr || def->id == kInvalidId ||
        def->interface != eInterfaceFile || def->i2cDef.i2c_addr > kMaxAddress) {
        return BSP_ERR_INIT;
    }
    auto* port = new (std::nothrow) strPortI2CFileCtx{};
    if (port == nullptr) {
        return BSP_ERR_NOMEM;
    }
    // Copied, so the context does not depend on the caller's row afterwards.
    port->i2cDef = def->i2cDef;
    char device[BSP_TEXT_BUFFER_SIZE];
    std::snprintf(device, sizeof device, "/dev/i2c-%u", static_cast<unsigned>(def->i2cDef.i2c_bus));
    const strI2CTransport* transport = I2C_GetTransport();
    port->fd = transport->open(device);
    if (port->fd < 0) {
        std::perror(device);
        // Nothing is open yet, so only the memory goes back; after the open, I2C_portRelease has
        // to do it.
        delete port;
        return BSP_ERR_INIT;
    }
    // Without a selected address the plain calls would have no target, so a transport lacking this
    // function cannot carry the port.
    if (transport->selectAddress == nullptr ||
        transport->selectAddress(port->fd, static_cast<uint8_t>(def->i2cDef.i2c_addr)) != 0) {
        I2C_portRelease(port);
        return BSP_ERR_INIT;
    }
    *ctx = port;
    return BSP_OK;
}

bsp_err_t I2C_portWrite(void* ctx, const uint8_t* buffer, uint16_t length) {
    strPortI2CFileCtx* port = portCtx(ctx);
    return port == nullptr ? BSP_ERR_WRITE : writeAll(*port, buffer, length);
}

bsp_err_t I2C_portRead(void* ctx, uint8_t* buffer, uint16_t length) {
    strPortI2CFileCtx* port = portCtx(ctx);
    return port == nullptr ? BSP_ERR_WRITE : readAll(*port, buffer, length);
}

// Runs as two separate transfers, not as the transport's combined writeRead, so the device must
// keep its register pointer between them. The read is skipped when the write fails.
bsp_err_t I2C_portReadRegister(void* ctx, const uint8_t* reg, uint16_t count, uint8_t* buffer,
                               uint16_t length) {
    strPortI2CFileCtx* port = portCtx(ctx);
    if (port == nullptr || writeAll(*port, reg, count) != BSP_OK) {
        return BSP_ERR_WRITE;
    }
    return readAll(*port, buffer, length);
}

bsp_err_t I2C_portIoctl(void*, eI2CIoctl, void*) { return BSP_ERR_ARG; }

void I2C_portRelease(void* ctx) {
    strPortI2CFileCtx* port = portCtx(ctx);
    if (port != nullptr) {
        I2C_GetTransport()->close(port->fd);
        delete port;
    }
}
