/* LD_PRELOAD companion of umockdev 0.17.16 (Debian 12) so that libinput
 * accepts umockdev's emulated evdev nodes. It must come before
 * libumockdev-preload in LD_PRELOAD.
 *
 * 1. fstat()/fstat64() on an emulated device node returns the PTY's st_rdev
 *    (136:N); libinput's evdev_device_have_same_syspath() compares it with the
 *    udev device and rejects the device. We map it back to the mocked major:minor
 *    via $UMOCKDEV_DIR/dev/.ptymap/_dev_pts_N (umockdev >= 0.19.2 does this itself).
 * 2. libudev (systemd 252) only reports a device as initialized if
 *    /run/udev/data/c<maj>:<min> exists; umockdev < 0.17.18 does not redirect
 *    /run/udev/data into the testbed, so we redirect it to $UMOCKDEV_DIR/run/udev/data.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#define UDEV_DATA "/run/udev/data/"

static void fix_rdev(int fd, struct stat* st) {
    const char* root = getenv("UMOCKDEV_DIR");
    char link[64], target[256], map[512], devnum[32];
    ssize_t n;
    unsigned maj, min;

    if (!root || !S_ISCHR(st->st_mode))
        return;
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return;
    target[n] = '\0';
    if (strncmp(target, "/dev/pts/", 9) != 0)
        return;
    snprintf(map, sizeof map, "%s/dev/.ptymap/", root);
    for (char *s = target, *d = map + strlen(map); *s && d < map + sizeof map - 1; s++, d++)
        *d = (*s == '/') ? '_' : *s, d[1] = '\0';
    n = readlink(map, devnum, sizeof devnum - 1);
    if (n <= 0)
        return;
    devnum[n] = '\0';
    if (sscanf(devnum, "%u:%u", &maj, &min) == 2)
        st->st_rdev = makedev(maj, min);
}

int fstat(int fd, struct stat* st) {
    static int (*real)(int, struct stat*);
    if (!real)
        real = dlsym(RTLD_NEXT, "fstat");
    int r = real(fd, st);
    if (r == 0)
        fix_rdev(fd, st);
    return r;
}

int fstat64(int fd, struct stat64* st) {
    static int (*real)(int, struct stat64*);
    if (!real)
        real = dlsym(RTLD_NEXT, "fstat64");
    int r = real(fd, st);
    if (r == 0)
        fix_rdev(fd, (struct stat*)st); /* identical layout on 64-bit */
    return r;
}

/* returns redirected path in buf, or the original path */
static const char* redirect(const char* path, char* buf, size_t len) {
    const char* root = getenv("UMOCKDEV_DIR");
    if (root && path && strncmp(path, UDEV_DATA, strlen(UDEV_DATA)) == 0) {
        snprintf(buf, len, "%s%s", root, path);
        return buf;
    }
    return path;
}

#define WRAP_OPEN(name)                                                                            \
    int name(const char* path, int flags, ...) {                                                   \
        static int (*real)(const char*, int, ...);                                                 \
        char buf[4096];                                                                            \
        mode_t mode = 0;                                                                           \
        if (!real)                                                                                 \
            real = dlsym(RTLD_NEXT, #name);                                                        \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                       \
            va_list ap;                                                                            \
            va_start(ap, flags);                                                                   \
            mode = va_arg(ap, mode_t);                                                             \
            va_end(ap);                                                                            \
        }                                                                                          \
        return real(redirect(path, buf, sizeof buf), flags, mode);                                 \
    }
WRAP_OPEN(open)
WRAP_OPEN(open64)

#define WRAP_OPENAT(name)                                                                          \
    int name(int dirfd, const char* path, int flags, ...) {                                        \
        static int (*real)(int, const char*, int, ...);                                            \
        char buf[4096];                                                                            \
        mode_t mode = 0;                                                                           \
        if (!real)                                                                                 \
            real = dlsym(RTLD_NEXT, #name);                                                        \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                       \
            va_list ap;                                                                            \
            va_start(ap, flags);                                                                   \
            mode = va_arg(ap, mode_t);                                                             \
            va_end(ap);                                                                            \
        }                                                                                          \
        return real(dirfd, redirect(path, buf, sizeof buf), flags, mode);                          \
    }
WRAP_OPENAT(openat)
WRAP_OPENAT(openat64)

#define WRAP_FOPEN(name)                                                                           \
    FILE* name(const char* path, const char* mode) {                                               \
        static FILE* (*real)(const char*, const char*);                                            \
        char buf[4096];                                                                            \
        if (!real)                                                                                 \
            real = dlsym(RTLD_NEXT, #name);                                                        \
        return real(redirect(path, buf, sizeof buf), mode);                                        \
    }
WRAP_FOPEN(fopen)
WRAP_FOPEN(fopen64)
