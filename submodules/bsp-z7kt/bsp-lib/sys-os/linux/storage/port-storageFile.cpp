/*
 * Serves storage requests from one open file: init opens it and hands out a heap context, and
 * reads, writes and the erase go through that context under its mutex. These three return 0 for a
 * full transfer and -1 for anything else. The size query takes no lock. Release closes the
 * descriptor and frees the context, so it has to be the last call, made when no other one is still
 * running.
 */
#include "port-storageFile.h"

#include "bspLock.h"
#include "bspPath.h"
#include "bsp_utils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes of the device the erase sets to 0xFF.
constexpr uint32_t kEraseSize = 8192;
constexpr mode_t kCreateMode = 0644;

struct strStorageFileContext {
    int fd;
    xSemaphoreHandle mutex;
};

#ifdef QOR_TEST_BUILD
// Bytes that may still reach the device before the simulated power cut; -1: none.
long powerCutBudget = -1;

// How many of len bytes may be written before the cut (len when no cut is due).
size_t allowedBeforeCut(size_t len) {
    // With a budget of 100, a write of 60 passes and leaves 40; the next write of 60 gets 40 back,
    // and writeToDevice stops the process there. A budget equal to len still lets the whole write
    // through and leaves 0, so the cut falls on the next write that is not empty.
    if (powerCutBudget < 0 || static_cast<size_t>(powerCutBudget) >= len) {
        if (powerCutBudget >= 0) {
            powerCutBudget -= static_cast<long>(len);
        }
        return len;
    }
    return static_cast<size_t>(powerCutBudget);
}
#endif

// Writes len bytes at addr; under a simulated power cut only the allowed prefix.
int writeToDevice(int fd, uint32_t addr, const void* data, size_t len) {
#ifdef QOR_TEST_BUILD
    size_t allowed = allowedBeforeCut(len);
    if (allowed < len) {
        (void)write_secure_offset(fd, addr, data, allowed);
        // _exit runs no atexit handlers and flushes no stdio buffers, so the process ends right
        // after the partial write.
        _exit(0); // the power is gone
    }
#endif
    return write_secure_offset(fd, addr, data, len);
}

int fileInit(const strStorageDefinition* definition, void** context) {
    const strStorageParamsFile& params = definition->params.file;
    int flags = 0;
    switch (params.type) {
    case eStorageFileType_EEPROM:
        // Without O_CREAT a missing EEPROM file is an error instead of a new, empty plain file.
        // O_SYNC makes a write wait until the data has been handed to the device.
        flags = O_RDWR | O_SYNC;
        break;
    case eStorageFileType_FILE:
        flags = O_RDWR | O_CREAT;
        break;
    default:
        return -1;
    }
    int fd = bsp_open(params.filename, flags | O_CLOEXEC, kCreateMode);
    if (fd < 0) {
        std::printf("storage: cannot open %s: %s; settings will not be kept\n", params.filename,
                    std::strerror(errno));
        return -1;
    }
    auto* file = static_cast<strStorageFileContext*>(std::calloc(1, sizeof(strStorageFileContext)));
    xSemaphoreHandle mutex = BSP_MutexCreate();
    // Both allocations are tested together, so whichever one succeeded is released here along with
    // the descriptor.
    if (file == nullptr || mutex == nullptr) {
        std::free(file);
        BSP_MutexDelete(mutex);
        close(fd);
        return -1;
    }
    file->fd = fd;
    file->mutex = mutex;
    *context = file;
    return 0;
}

int fileRead(void* context, uint32_t addr, uint32_t len, void* data) {
    auto* file = static_cast<strStorageFileContext*>(context);
    BSP_MutexTake(file->mutex);
    int result = read_secure_offset(file->fd, addr, data, len);
    BSP_MutexGive(file->mutex);
    // A short count fails like an error does; data may then already be partly filled and must not
    // be used.
    if (result != static_cast<int>(len)) {
        std::printf("storageFileRead retval=%d\n", result);
        return -1;
    }
    return 0;
}

int fileWrite(void* context, uint32_t addr, uint32_t len, const void* data) {
    auto* file = static_cast<strStorageFileContext*>(context);
    BSP_MutexTake(file->mutex);
    int result = writeToDevice(file->fd, addr, data, len);
    BSP_MutexGive(file->mutex);
    if (result != static_cast<int>(len)) {
        std::printf("storageFileWrite retval=%d\n", result);
        return -1;
    }
    return 0;
}

int fileErase(void* context) {
    uint8_t erased[kEraseSize];
    std::memset(erased, 0xFF, sizeof(erased));
    auto* file = static_cast<strStorageFileContext*>(context);
    BSP_MutexTake(file->mutex);
    // The erase covers addresses 0 to 8191 whatever the file's size: a shorter plain file grows to
    // 8192 bytes, and bytes beyond that keep their values.
    int result = writeToDevice(file->fd, 0, erased, sizeof(erased));
    BSP_MutexGive(file->mutex);
    return result == static_cast<int>(sizeof(erased)) ? 0 : -1;
}

uint64_t fileSize(void* context) {
    auto* file = static_cast<strStorageFileContext*>(context);
    struct stat info {};
    if (fstat(file->fd, &info) != 0 || info.st_size < 0) {
        // 0 stands for a failed query as well as for an empty file.
        return 0;
    }
    return static_cast<uint64_t>(info.st_size);
}

void fileRelease(void* context) {
    auto* file = static_cast<strStorageFileContext*>(context);
    close(file->fd);
    BSP_MutexDelete(file->mutex);
    std::free(file);
}

} // namespace

const strStorageFunctions storageFunctionsFile = {fileInit,  fileRead, fileWrite,
                                                  fileErase, fileSize, fileRelease};

#ifdef QOR_TEST_BUILD
void STORAGE_TestSetPowerCut(long bytes) { powerCutBudget = bytes < 0 ? -1 : bytes; }
#endif
