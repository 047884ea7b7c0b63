/*
 * Passes each framebuffer call straight to the system call of the same name; the leading :: keeps
 * a method from calling itself.
 */
#include "FbOps.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

int LinuxFbOps::open(const char* path, int flags) { return ::open(path, flags); }

int LinuxFbOps::ioctl(int fd, unsigned long request, void* arg) {
    return ::ioctl(fd, request, arg);
}

// The null address lets the kernel choose the place.
void* LinuxFbOps::mmap(size_t length, int prot, int flags, int fd, off_t offset) {
    return ::mmap(nullptr, length, prot, flags, fd, offset);
}

int LinuxFbOps::munmap(void* addr, size_t length) { return ::munmap(addr, length); }

int LinuxFbOps::close(int fd) { return ::close(fd); }
