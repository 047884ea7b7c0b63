#pragma once
// File-descriptor utilities of the Linux ports: transfers that retry
// interrupted calls, bounded reads with a time-out, sysfs number files and
// industrial-I/O channels. All are re-entrant.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

// Size of the text buffers of the sysfs helpers (paths and number texts).
constexpr size_t BSP_TEXT_BUFFER_SIZE = 256;

// Writes len bytes at offset (-1: the current position). The byte count when
// every byte was written within len + 1 calls, else -1.
int write_secure_offset(int fd, off_t offset, const void* buf, size_t len);
int write_secure(int fd, const void* buf, size_t len);

// Reads len bytes at offset (-1: the current position), waiting at most
// timeout ms for data before each read (0: no wait). The byte count when all
// len bytes came within len + 1 reads; -5 on time-out; -1 on end of file,
// error or an exhausted budget.
int read_secure_offset_timeout(int fd, off_t offset, void* buf, size_t len, int timeout);
int read_secure_offset(int fd, off_t offset, void* buf, size_t len);
int read_secure(int fd, void* buf, size_t len);
int read_secure_timeout(int fd, void* buf, size_t len, int timeout);

// Waits until fd is readable, at most timeoutMs (-1: for ever). 0 readable, -1 time-out or error.
int waitOnFd(int fd, int timeoutMs);

// Opens basepath followed directly by suffix / paths[idx] + "/" + fileSuffix
// on the board. The descriptor, or -1.
int openWithSuffix(const char* basepath, const char* suffix, int mode);
int getFileFdWithSuffix(int idx, const char* const* paths, const char* fileSuffix, int mode);

// Reads the whole small text of a sysfs file from its start into buf, which
// holds BSP_TEXT_BUFFER_SIZE bytes and stays terminated. 0, or -1.
int readFd(int fd, char* buf);
// Number texts (decimal, 0x hexadecimal, leading-zero octal; trailing white
// space allowed). 0, or -1 (value untouched) when the file cannot be read or
// its text is empty, no number, has more after the number or is out of range.
int readSignedFromFdString(int fd, long* value);
int readUnsignedFromFdString(int fd, unsigned long* value);
int readFloatFromFdString(int fd, float* value);
// Writes value as decimal text. 0, or -1.
int writeToFdAsString(int fd, long value);

// Opens fname on the board for reading and writing, creating it when
// missing. 0, or 1.
int openFile(FILE** file, const char* fname);
// Transfers length bytes at address. The count transferred, or -1.
int readFile(FILE* file, long address, size_t length, void* buffer);
int writeFile(FILE* file, long address, size_t length, const void* buffer);

// The three descriptors of an industrial-I/O channel; -1 marks an absent file.
struct sIIODeviceFDs {
    int valueFd;
    int offsetFd;
    int scaleFd;
};

// Hooks called right after each successful read of a channel file, with the
// descriptor and the value read; they may change the value.
typedef int (*tIIOCheckHook)(int fd, float* value);
struct strCheckIIODeviceAndModify {
    tIIOCheckHook checkValueAndModify;
    tIIOCheckHook checkOffsetAndModify;
    tIIOCheckHook checkScaleAndModify;
};

// Opens basepath + "_raw", "_scale" and "_offset". 0, or -1 when the raw file
// did not open (then nothing stays open).
int openIIODevice(const char* basepath, sIIODeviceFDs* fds);
// (raw + offset) x scale, truncated toward zero. 0; -1, -2, -3 when the raw,
// offset or scale file cannot be read.
int readIIODevice(const sIIODeviceFDs* fds, long* value);
int readIIODeviceCustom(const sIIODeviceFDs* fds, long* value, strCheckIIODeviceAndModify hooks);
