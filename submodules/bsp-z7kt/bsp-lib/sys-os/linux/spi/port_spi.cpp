/*
 * Runs SPI transfers on one spidev device and offers them as the function table spiFileFunctions.
 * SPI_portInit copies the row into a context, opens the device and checks its mode. The transfer
 * functions then build one or two messages from that context and pass them to send, which issues a
 * single request. Device access goes through the transport that SPI_GetTransport returns at each
 * call.
 */
#include "port_spi.h"

#include "spiTransport.h"

#include <cstdint>
#include <cstring>
#include <linux/spi/spidev.h>
#include <new>
#include <string>

namespace {

constexpr const char* kDeviceDir = "/dev/";
constexpr uint8_t kBitsPerWord = 8;

strPortSpiFileCtx* portCtx(void* ctx) { return static_cast<strPortSpiFileCtx*>(ctx); }

// The braces zero the fields not set here, so no delay or chip-select change is requested. A null
// rx drops the received bytes; a null tx makes spidev shift out zeros. Speed and word size travel
// with each message and are not set on the device at init.
spi_ioc_transfer message(const strPortSpiFileCtx& port, const void* tx, void* rx, uint32_t length) {
    spi_ioc_transfer transfer{};
    transfer.tx_buf = reinterpret_cast<uintptr_t>(tx);
    transfer.rx_buf = reinterpret_cast<uintptr_t>(rx);
    transfer.len = length;
    transfer.speed_hz = port.speed;
    transfer.bits_per_word = kBitsPerWord;
    return transfer;
}

bsp_err_t send(const strPortSpiFileCtx& port, spi_ioc_transfer* messages, unsigned count) {
    // The request number encodes the size of the message array, so it must match count. Any count
    // other than 1 is sent as 2.
    unsigned long request = count == 1 ? SPI_IOC_MESSAGE(1) : SPI_IOC_MESSAGE(2);
    // A successful request returns the number of bytes moved, which is turned into BSP_OK here.
    return SPI_GetTransport()->ioctl(port.fd, request, messages) < 0 ? -1 : BSP_OK;
}

// Sets the row's mode and reads it back: a device that keeps another mode
// would run the row's transfers wrongly.
bool setMode(strPortSpiFileCtx* port) {
    const strSpiTransport* transport = SPI_GetTransport();
    uint8_t mode = port->mode;
    if (transport->ioctl(port->fd, SPI_IOC_WR_MODE, &mode) < 0) {
        return false;
    }
    uint8_t actual = 0;
    return transport->ioctl(port->fd, SPI_IOC_RD_MODE, &actual) >= 0 && actual == port->mode;
}

} // namespace

const strSpiFunctions spiFileFunctions = {SPI_portInit, SPI_portTransfer, SPI_portRead,
                                          SPI_portWrite, SPI_portIoctl};

bsp_err_t SPI_portInit(const strSpiDefinition* def, void** ctx) {
    if (def == nullptr || ctx == nullptr || def->interface != eInterfaceFile) {
        return BSP_ERR_INIT;
    }
    auto* port = new (std::nothrow) strPortSpiFileCtx{};
    if (port == nullptr) {
        return BSP_ERR_NOMEM;
    }
    const strSpiDetailDefinition& spi = def->spiDef;
    port->bus = spi.bus;
    port->device = spi.device;
    // Copies at most size - 1 bytes. The context starts zeroed, so the name stays terminated even
    // when the row's name fills its field.
    size_t nameLength = strnlen(spi.device_name, sizeof port->device_name - 1);
    std::memcpy(port->device_name, spi.device_name, nameLength);
    port->mode = spi.mode;
    port->speed = spi.speed;
    std::string path = std::string(kDeviceDir) + port->device_name;
    port->fd = SPI_GetTransport()->open(path.c_str());
    if (port->fd < 0 || !setMode(port)) {
        SPI_portRelease(port);
        return BSP_ERR_INIT;
    }
    *ctx = port;
    return BSP_OK;
}

bsp_err_t SPI_portTransfer(void* ctx, uint8_t* buffer, uint32_t length) {
    strPortSpiFileCtx* port = portCtx(ctx);
    if (port == nullptr) {
        return -1;
    }
    // The same buffer serves both directions: the bytes received replace the bytes sent.
    spi_ioc_transfer messages[1] = {message(*port, buffer, buffer, length)};
    return send(*port, messages, 1);
}

bsp_err_t SPI_portWrite(void* ctx, const uint8_t* buffer, uint32_t length) {
    strPortSpiFileCtx* port = portCtx(ctx);
    if (port == nullptr) {
        return -1;
    }
    spi_ioc_transfer messages[1] = {message(*port, buffer, nullptr, length)};
    return send(*port, messages, 1);
}

bsp_err_t SPI_portRead(void* ctx, const uint8_t* tx, uint32_t txLength, uint8_t* rx,
                       uint32_t rxLength) {
    strPortSpiFileCtx* port = portCtx(ctx);
    if (port == nullptr) {
        return -1;
    }
    // Both messages go in one request, so the chip stays selected between the command and its
    // answer. Two separate requests would release it in between.
    spi_ioc_transfer messages[2] = {message(*port, tx, nullptr, txLength),
                                    message(*port, nullptr, rx, rxLength)};
    return send(*port, messages, 2);
}

bsp_err_t SPI_portIoctl(void*, eSpiIoctl, void*) { return BSP_ERR_NOFUNC; }

void SPI_portRelease(void* ctx) {
    strPortSpiFileCtx* port = portCtx(ctx);
    if (port != nullptr) {
        if (port->fd >= 0) {
            SPI_GetTransport()->close(port->fd);
        }
        // The context comes from new, so it must be released with delete and not with free.
        delete port;
    }
}
