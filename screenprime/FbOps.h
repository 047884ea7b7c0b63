#pragma once

#include <cstddef>
#include <sys/types.h>

// The framebuffer device calls of screenprime. The program makes them on the
// real device; a simulated board and the tests put their own in place, since
// a statically linked program cannot be given preloaded fakes.
class FbOps {
  public:
    virtual ~FbOps() = default;

    // A descriptor, or -1 with errno set.
    virtual int open(const char* path, int flags) = 0;
    // 0, or -1 with errno set.
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    // The mapped address, or MAP_FAILED.
    virtual void* mmap(size_t length, int prot, int flags, int fd, off_t offset) = 0;
    // 0, or -1 with errno set.
    virtual int munmap(void* addr, size_t length) = 0;
    // 0, or -1 with errno set.
    virtual int close(int fd) = 0;
};

// The Linux system calls themselves.
class LinuxFbOps : public FbOps {
  public:
    int open(const char* path, int flags) override;
    int ioctl(int fd, unsigned long request, void* arg) override;
    void* mmap(size_t length, int prot, int flags, int fd, off_t offset) override;
    int munmap(void* addr, size_t length) override;
    int close(int fd) override;
};
