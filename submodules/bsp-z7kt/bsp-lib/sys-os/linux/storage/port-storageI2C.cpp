/*
 * Splits storage requests into transfers that an I2C EEPROM accepts: writes end at page boundaries
 * and reads are capped at 255 bytes. The bus device is opened and closed again for each chunk, so
 * the context holds only a mutex and the definition. The mutex is taken once around a whole read,
 * write or erase, not per chunk. The first failing chunk ends the request, and chunks written
 * before it stay written.
 */
#include "port-storageI2C.h"

#include "bspLock.h"
#include "i2cTransport.h"
#include "posixOs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kOk = 0;
constexpr int kErrOpen = 1;
constexpr int kErrTransfer = 2;
// The device needs this pause before each chunk (its internal write cycle).
constexpr portTickType kChunkPauseMs = 10;
// Most bytes one read transfer asks for.
constexpr uint32_t kMaxReadChunk = 255;
// Largest page the port handles (a write message carries one page).
constexpr unsigned kMaxPageSize = 4096;

struct strStorageI2CContext {
    xSemaphoreHandle mutex;
    const strStorageDefinition* definition;
};

// The memory address as the device expects it in front of a transfer.
size_t addressBytes(const strStorageParamsI2Cdev& params, uint32_t addr, uint8_t* out) {
    // Address 0x1234 goes out as 0x12, 0x34, high byte first; with bit8 set only 0x34 is sent. out
    // needs room for two bytes in either case.
    if (params.bit8 != 0) {
        out[0] = static_cast<uint8_t>(addr);
        return 1;
    }
    out[0] = static_cast<uint8_t>(addr >> 8);
    out[1] = static_cast<uint8_t>(addr);
    return 2;
}

int openBus(const strI2CTransport* transport, const strStorageParamsI2Cdev& params) {
    int fd = transport->open(params.device);
    if (fd < 0) {
        std::fprintf(stderr, "*** EEPROM: Failed to open %s device\n", params.device);
    }
    return fd;
}

int transferFailed() {
    std::fprintf(stderr, "* EEPROM: Error accessing SlaveBus device.\n");
    return kErrTransfer;
}

int writeChunk(const strStorageParamsI2Cdev& params, uint32_t addr, const uint8_t* data,
               uint32_t len) {
    const strI2CTransport* transport = I2C_GetTransport();
    int fd = openBus(transport, params);
    if (fd < 0) {
        return kErrOpen;
    }
    // Two bytes are reserved for the longer address form. With a one-byte address the last byte of
    // the buffer stays unused, since the length sent is prefix + len.
    std::vector<uint8_t> message(2 + len);
    size_t prefix = addressBytes(params, addr, message.data());
    std::copy(data, data + len, message.begin() + static_cast<long>(prefix));
    int result = transport->write(fd, params.address, message.data(),
                                  static_cast<uint16_t>(prefix + len)) == 0
                     ? kOk
                     : transferFailed();
    // The descriptor is closed after a failed transfer too, so an error leaks nothing and the next
    // chunk starts with a fresh one.
    transport->close(fd);
    return result;
}

int readChunk(const strStorageParamsI2Cdev& params, uint32_t addr, uint8_t* data, uint32_t len) {
    const strI2CTransport* transport = I2C_GetTransport();
    int fd = openBus(transport, params);
    if (fd < 0) {
        return kErrOpen;
    }
    uint8_t address[2];
    size_t prefix = addressBytes(params, addr, address);
    int result = transport->writeRead(fd, params.address, address, static_cast<uint16_t>(prefix),
                                      data, static_cast<uint16_t>(len)) == 0
                     ? kOk
                     : transferFailed();
    transport->close(fd);
    return result;
}

// Writes page by page: a write never crosses a page boundary.
int writePages(const strStorageParamsI2Cdev& params, uint32_t addr, uint32_t len,
               const uint8_t* data) {
    while (len > 0) {
        // The mask gives the offset within the page, so the first chunk fills up the current page.
        // With 32-byte pages, address 30 and 40 bytes to write, the chunks are 2, 32 and 6 bytes.
        uint32_t chunk = std::min<uint32_t>(params.pagesize - (addr & (params.pagesize - 1)), len);
        vTaskDelay(kChunkPauseMs);
        int result = writeChunk(params, addr, data, chunk);
        if (result != kOk) {
            return result;
        }
        addr += chunk;
        data += chunk;
        len -= chunk;
    }
    return kOk;
}

int i2cInit(const strStorageDefinition* definition, void** context) {
    unsigned pagesize = definition->params.i2c.pagesize;
    // For a power of two, n & (n - 1) is 0: 64 & 63 gives 0, while 48 & 47 gives 32 and is
    // refused. The page mask in writePages relies on this, and the zero test keeps i2cErase from
    // dividing by zero.
    if (pagesize == 0 || pagesize > kMaxPageSize || (pagesize & (pagesize - 1)) != 0) {
        return -1;
    }
    auto* i2c = static_cast<strStorageI2CContext*>(std::calloc(1, sizeof(strStorageI2CContext)));
    xSemaphoreHandle mutex = BSP_MutexCreate();
    if (i2c == nullptr || mutex == nullptr) {
        std::free(i2c);
        BSP_MutexDelete(mutex);
        return -1;
    }
    i2c->mutex = mutex;
    // Only the pointer is kept, so the definition has to outlive the context.
    i2c->definition = definition;
    *context = i2c;
    return 0;
}

int i2cWrite(void* context, uint32_t addr, uint32_t len, const void* data) {
    auto* i2c = static_cast<strStorageI2CContext*>(context);
    BSP_MutexTake(i2c->mutex);
    int result =
        writePages(i2c->definition->params.i2c, addr, len, static_cast<const uint8_t*>(data));
    BSP_MutexGive(i2c->mutex);
    if (result != kOk) {
        std::printf("storage.c: storageI2CWrite: failed %d\n", result);
    }
    return result;
}

int i2cRead(void* context, uint32_t addr, uint32_t len, void* data) {
    auto* i2c = static_cast<strStorageI2CContext*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    int result = kOk;
    // Held over all chunks and their pauses, so a write through this context cannot change the
    // data halfway. A 600-byte read takes chunks of 255, 255 and 90 bytes, and other callers wait
    // for all three.
    BSP_MutexTake(i2c->mutex);
    while (len > 0 && result == kOk) {
        uint32_t chunk = std::min(len, kMaxReadChunk);
        vTaskDelay(kChunkPauseMs);
        result = readChunk(i2c->definition->params.i2c, addr, bytes, chunk);
        // The position also moves on after a failed chunk; that has no effect, because the loop
        // then ends and only result is used.
        addr += chunk;
        bytes += chunk;
        len -= chunk;
    }
    BSP_MutexGive(i2c->mutex);
    if (result != kOk) {
        std::printf("storage.c: storageI2CRead: failed %d\n", result);
    }
    return result;
}

int i2cErase(void* context) {
    auto* i2c = static_cast<strStorageI2CContext*>(context);
    const strStorageParamsI2Cdev& params = i2c->definition->params.i2c;
    std::vector<uint8_t> page(params.pagesize, 0xFF);
    int result = kOk;
    BSP_MutexTake(i2c->mutex);
    // Each round starts on a page boundary and covers exactly one page, so writePages sends it as
    // a single chunk. The mutex is already held here, which is why this calls writePages and not
    // i2cWrite.
    for (unsigned p = 0; p < params.size / params.pagesize && result == kOk; ++p) {
        result = writePages(params, p * params.pagesize, params.pagesize, page.data());
    }
    BSP_MutexGive(i2c->mutex);
    if (result != kOk) {
        std::printf("storage.c: storageI2CErase: failed %d\n", result);
    }
    return result;
}

uint64_t i2cSize(void* context) {
    // Answers from the definition without touching the bus, so it says nothing about whether the
    // device responds.
    return static_cast<strStorageI2CContext*>(context)->definition->params.i2c.size;
}

// There is no bus descriptor to close, as every chunk closes its own. No other call may still be
// using the context.
void i2cRelease(void* context) {
    auto* i2c = static_cast<strStorageI2CContext*>(context);
    BSP_MutexDelete(i2c->mutex);
    std::free(i2c);
}

} // namespace

const strStorageFunctions storageFunctionsI2C = {i2cInit,  i2cRead, i2cWrite,
                                                 i2cErase, i2cSize, i2cRelease};
