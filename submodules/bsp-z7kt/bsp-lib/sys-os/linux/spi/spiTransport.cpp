/*
 * Holds the table of functions used to reach SPI devices, with the kernel's calls as the default.
 * The current table is an atomic pointer, so it can be read and replaced from different threads.
 */
#include "spiTransport.h"

#include "bspPath.h"

#include <atomic>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int kernelOpen(const char* device) { return bsp_open(device, O_RDWR | O_CLOEXEC); }

void kernelClose(int fd) {
    if (fd >= 0) {
        close(fd);
    }
}

int kernelIoctl(int fd, unsigned long request, void* arg) { return ioctl(fd, request, arg); }

std::atomic<const strSpiTransport*> currentTransport{&spiKernelTransport};

} // namespace

const strSpiTransport spiKernelTransport = {kernelOpen, kernelClose, kernelIoctl};

const strSpiTransport* SPI_GetTransport() { return currentTransport.load(); }

// Only the pointer is stored, so the table must outlive its use.
void SPI_SetTransport(const strSpiTransport* transport) {
    currentTransport.store(transport != nullptr ? transport : &spiKernelTransport);
}
