#pragma once
// How the SPI port reaches a spidev device: open it and pass its requests
// (SPI_IOC_RD_MODE, SPI_IOC_WR_MODE, SPI_IOC_MESSAGE(n)). The kernel
// transport calls the kernel; tests install a fake device.

typedef struct {
    // Opens the device (a board path) for reading and writing. A descriptor >= 0, or -1.
    int (*open)(const char* device);
    void (*close)(int fd);
    // One request on the device; the result of ioctl(2): >= 0, or -1.
    int (*ioctl)(int fd, unsigned long request, void* arg);
} strSpiTransport;

// The transport over the kernel's spidev interface.
extern const strSpiTransport spiKernelTransport;

// The transport the SPI port uses: the kernel one unless replaced.
const strSpiTransport* SPI_GetTransport();
// Replaces the transport (tests); null restores the kernel transport.
void SPI_SetTransport(const strSpiTransport* transport);
