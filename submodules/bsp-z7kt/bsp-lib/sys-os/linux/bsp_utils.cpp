/*
 * Moves bytes and numbers between descriptors and memory. The transfer loops repeat read or write
 * until the full length is through or a budget of calls is spent. The number readers rewind a
 * file, take its text in one read and parse it; the channel reader combines up to three such
 * numbers into one value. Nothing is kept between calls except the position of the descriptor or
 * stream itself.
 */
#include "bsp_utils.h"

#include "bspPath.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

namespace {

bool isRetryable(int error) { return error == EINTR || error == EAGAIN; }

// An offset of -1 leaves the position alone, as descriptors that cannot seek need.
void seekIfGiven(int fd, off_t offset) {
    if (offset != -1) {
        (void)lseek(fd, offset, SEEK_SET);
    }
}

// A channel value as a 32-bit signed number, truncated toward zero; values
// outside the range clamp.
long channelValue(float value) {
    // NaN compares false with everything, so it would slip past both range checks below into a
    // cast that is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // As a float, INT32_MAX rounds up to 2147483648. The test with >= therefore catches every
    // value too large for the cast; the next float below, 2147483520, still fits.
    if (value >= static_cast<float>(INT32_MAX)) {
        return INT32_MAX;
    }
    if (value <= static_cast<float>(INT32_MIN)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// Reads one channel file into value, applying the hook; absent files keep the default.
int readChannelFile(int fd, float* value, tIIOCheckHook hook) {
    // An absent file counts as success and its hook is not called.
    if (fd < 0) {
        return 0;
    }
    if (readFloatFromFdString(fd, value) != 0) {
        return -1;
    }
    if (hook != nullptr) {
        (void)hook(fd, value);
    }
    return 0;
}

void closeIfOpen(int* fd) {
    if (*fd >= 0) {
        close(*fd);
    }
    *fd = -1;
}

} // namespace

int write_secure_offset(int fd, off_t offset, const void* buf, size_t len) {
    seekIfGiven(fd, offset);
    const auto* bytes = static_cast<const uint8_t*>(buf);
    size_t done = 0;
    // The budget of len + 1 calls bounds a descriptor that keeps refusing.
    for (size_t calls = 0; calls <= len && done < len; ++calls) {
        // A partial write resumes where it stopped: if 4 of 10 bytes were taken, the next call
        // starts at bytes + 4 with 6 left.
        ssize_t n = write(fd, bytes + done, len - done);
        if (n < 0) {
            if (isRetryable(errno)) {
                // The retry follows without a pause and still uses up one call of the budget.
                continue;
            }
            if (errno != 0) {
                perror("write error");
            }
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    // A len of 0 makes no write call and returns 0.
    return done == len ? static_cast<int>(done) : -1;
}

int write_secure(int fd, const void* buf, size_t len) {
    return write_secure_offset(fd, -1, buf, len);
}

int read_secure_offset_timeout(int fd, off_t offset, void* buf, size_t len, int timeout) {
    seekIfGiven(fd, offset);
    // Without this exit, a read of 0 bytes would return 0 and be taken for end of file below.
    if (len == 0) {
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(buf);
    size_t got = 0;
    // Data arriving one byte at a time needs len reads, which leaves one call for a retry.
    for (size_t calls = 0; calls <= len; ++calls) {
        // The limit applies to each read, not to the whole transfer: 4 bytes arriving singly with
        // a timeout of 100 may take about 400 ms. A wait that fails for another reason also gives
        // -5.
        if (timeout != 0 && waitOnFd(fd, timeout) != 0) {
            return -5;
        }
        ssize_t n = read(fd, bytes + got, len - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
            if (got == len) {
                return static_cast<int>(got);
            }
            continue;
        }
        if (n == 0) {
            return -1; // end of file
        }
        if (isRetryable(errno)) {
            continue;
        }
        perror("read error");
        return -1;
    }
    return -1;
}

int read_secure_offset(int fd, off_t offset, void* buf, size_t len) {
    return read_secure_offset_timeout(fd, offset, buf, len, 0);
}

int read_secure(int fd, void* buf, size_t len) {
    return read_secure_offset_timeout(fd, -1, buf, len, 0);
}

int read_secure_timeout(int fd, void* buf, size_t len, int timeout) {
    return read_secure_offset_timeout(fd, -1, buf, len, timeout);
}

int waitOnFd(int fd, int timeoutMs) {
    int epollFd = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd < 0) {
        return -1;
    }
    epoll_event wanted{};
    wanted.events = EPOLLIN;
    wanted.data.fd = fd;
    // epoll refuses regular files, so for those the function returns -1 at once instead of
    // waiting.
    if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &wanted) != 0) {
        close(epollFd);
        return -1;
    }
    epoll_event happened{};
    int count = epoll_wait(epollFd, &happened, 1, timeoutMs);
    (void)epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
    close(epollFd);
    // A hang-up or error on fd also counts as an event and gives 0; the read that follows then
    // reports it. A wait broken off by a signal gives -1, like a time-out.
    return count > 0 ? 0 : -1;
}

int openWithSuffix(const char* basepath, const char* suffix, int mode) {
    if (basepath == nullptr || suffix == nullptr) {
        return -1;
    }
    char path[BSP_TEXT_BUFFER_SIZE];
    int length = std::snprintf(path, sizeof(path), "%s%s", basepath, suffix);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(path)) {
        return -1; // a cut path would name another file
    }
    return bsp_open(path, mode);
}

int getFileFdWithSuffix(int idx, const char* const* paths, const char* fileSuffix, int mode) {
    // paths carries no length, so the caller must keep idx below its number of entries.
    if (paths == nullptr || idx < 0 || paths[idx] == nullptr || fileSuffix == nullptr) {
        return -1;
    }
    char path[BSP_TEXT_BUFFER_SIZE];
    int length = std::snprintf(path, sizeof(path), "%s/%s", paths[idx], fileSuffix);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(path)) {
        return -1;
    }
    return bsp_open(path, mode);
}

int readFd(int fd, char* buf) {
    // Rewinding lets the caller keep one descriptor open and read the current value again each
    // time.
    if (lseek(fd, 0, SEEK_SET) < 0) {
        perror("lseek failed");
        return -1;
    }
    std::memset(buf, 0, BSP_TEXT_BUFFER_SIZE);
    // At most 255 bytes are read, so the last zero from the memset ends the text. An empty file is
    // a success here; readNumber rejects it later.
    return read(fd, buf, BSP_TEXT_BUFFER_SIZE - 1) < 0 ? -1 : 0;
}

namespace {

// Reads the file's text and parses it whole with parse (a strtol-like
// function): the number must fill the text up to trailing white space (a
// sysfs value ends with a newline) and fit its type. 0 with *value set, or
// -1 (value untouched).
template <typename Number, typename Parse> int readNumber(int fd, Number* value, Parse parse) {
    char text[BSP_TEXT_BUFFER_SIZE];
    if (readFd(fd, text) != 0) {
        return -1;
    }
    char* end = nullptr;
    // The strto functions set errno on a range error but do not clear it, so an old ERANGE would
    // reject a good number.
    errno = 0;
    Number number = parse(text, &end);
    if (end == text || errno == ERANGE) {
        return -1;
    }
    // "12\n" passes, while "12 mV" stops at the m and is refused. The cast is needed because
    // isspace is undefined for negative char values.
    while (std::isspace(static_cast<unsigned char>(*end))) {
        ++end;
    }
    if (*end != '\0') {
        return -1;
    }
    *value = number;
    return 0;
}

} // namespace

int readSignedFromFdString(int fd, long* value) {
    return readNumber(fd, value,
                      [](const char* text, char** end) { return std::strtol(text, end, 0); });
}

int readUnsignedFromFdString(int fd, unsigned long* value) {
    return readNumber(fd, value,
                      [](const char* text, char** end) { return std::strtoul(text, end, 0); });
}

int readFloatFromFdString(int fd, float* value) {
    return readNumber(fd, value,
                      [](const char* text, char** end) { return std::strtof(text, end); });
}

int writeToFdAsString(int fd, long value) {
    if (fd < 0) {
        return -1;
    }
    char text[BSP_TEXT_BUFFER_SIZE];
    int length = std::snprintf(text, sizeof(text), "%li", value);
    if (length < 0) {
        return -1;
    }
    // The terminator is not counted, so 42 goes out as two bytes, with no newline, at the current
    // position.
    size_t size = static_cast<size_t>(length);
    return write_secure_offset(fd, -1, text, size) == static_cast<int>(size) ? 0 : -1;
}

int openFile(FILE** file, const char* fname) {
    if (file == nullptr || fname == nullptr) {
        return 1;
    }
    *file = bsp_fopen(fname, "r+b");
    // "w+b" creates a file but also empties an existing one, so it is tried only after "r+b" has
    // failed.
    if (*file == nullptr) {
        *file = bsp_fopen(fname, "w+b");
    }
    return *file != nullptr ? 0 : 1;
}

int readFile(FILE* file, long address, size_t length, void* buffer) {
    // Besides setting the address, the seek is what C requires between writing and reading on the
    // same stream.
    if (file == nullptr || std::fseek(file, address, SEEK_SET) != 0) {
        return -1;
    }
    return static_cast<int>(std::fread(buffer, 1, length, file));
}

int writeFile(FILE* file, long address, size_t length, const void* buffer) {
    if (file == nullptr || std::fseek(file, address, SEEK_SET) != 0) {
        return -1;
    }
    int written = static_cast<int>(std::fwrite(buffer, 1, length, file));
    // Hands the bytes from the stdio buffer to the kernel, so other descriptors on the file can
    // see them.
    std::fflush(file);
    return written;
}

int openIIODevice(const char* basepath, sIIODeviceFDs* fds) {
    if (fds == nullptr) {
        return -1;
    }
    fds->valueFd = openWithSuffix(basepath, "_raw", O_RDONLY);
    fds->scaleFd = openWithSuffix(basepath, "_scale", O_RDONLY);
    fds->offsetFd = openWithSuffix(basepath, "_offset", O_RDONLY);
    // Only the raw file is required. A missing scale or offset stays at -1, which readChannelFile
    // treats as absent.
    if (fds->valueFd < 0) {
        closeIfOpen(&fds->scaleFd);
        closeIfOpen(&fds->offsetFd);
        return -1;
    }
    return 0;
}

int readIIODevice(const sIIODeviceFDs* fds, long* value) {
    // The empty braces set all three hooks to null, so the values are used as read.
    return readIIODeviceCustom(fds, value, strCheckIIODeviceAndModify{});
}

// Each hook acts on its own number before the three are combined. With raw 1007, offset -1000 and
// scale 0.5 the result is 3.5, stored as 3. On failure *value stays unchanged.
int readIIODeviceCustom(const sIIODeviceFDs* fds, long* value, strCheckIIODeviceAndModify hooks) {
    if (fds == nullptr || value == nullptr || fds->valueFd < 0) {
        return -1;
    }
    float raw = 0.0f;
    if (readChannelFile(fds->valueFd, &raw, hooks.checkValueAndModify) != 0) {
        return -1;
    }
    float offset = 0.0f;
    if (readChannelFile(fds->offsetFd, &offset, hooks.checkOffsetAndModify) != 0) {
        return -2;
    }
    // A channel without a scale file is multiplied by 1, just as a missing offset adds 0.
    float scale = 1.0f;
    if (readChannelFile(fds->scaleFd, &scale, hooks.checkScaleAndModify) != 0) {
        return -3;
    }
    *value = channelValue((raw + offset) * scale);
    return 0;
}
