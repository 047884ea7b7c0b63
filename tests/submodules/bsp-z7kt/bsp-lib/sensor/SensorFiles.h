#pragma once
// Sensor files of a simulated board: a value is changed in place (the
// drivers keep their descriptors and read from offset 0), and the LM90's
// second hwmon folder can be added.

#include "bspPath.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

constexpr const char* kHdcFolder = "/sys/bus/i2c/devices/0-0040/iio:device0";
constexpr const char* kLm90Folder4c = "/sys/bus/i2c/devices/0-004c/hwmon/hwmon0";
constexpr const char* kLm90Folder4d = "/sys/bus/i2c/devices/0-004d/hwmon/hwmon0";

inline void useBoardRoot(const std::string& root) {
    setenv("QOR_BOARD_ROOT", root.c_str(), 1);
    bspPathReload();
}

// Overwrites the file's text at offset 0, padded with blanks to a fixed
// width and ended by a newline; never truncates.
inline bool overwriteValue(const std::string& path, const std::string& text) {
    constexpr size_t kWidth = 15;
    std::string padded = text;
    padded.resize(kWidth, ' ');
    padded += '\n';
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) {
        return false;
    }
    const bool done =
        pwrite(fd, padded.data(), padded.size(), 0) == static_cast<ssize_t>(padded.size());
    close(fd);
    return done;
}

inline void writeNewFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// The LM90 answers at its second address: its hwmon folder moves to 0-004d.
inline void moveLm90To4d(const std::string& root) {
    std::filesystem::rename(root + "/sys/bus/i2c/devices/0-004c",
                            root + "/sys/bus/i2c/devices/0-004d");
}
