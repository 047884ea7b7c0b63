/*
 * Starts the screenshot program and waits for it, and reads single pixels of a PNG file through
 * libpng's simplified API.
 */
#include "ScreenShot.h"

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

int testRunFbshot(const std::string& program, const std::string& root, const std::string& out) {
    std::vector<std::string> args = {program, "--root", root, "--out", out};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and counts as -1, like one that did not
    // start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long testPngPixel(const std::string& path, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return -1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) ||
        x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) {
        return -1;
    }
    // Rows are packed, three bytes a pixel: in an image 800 wide, pixel (2, 1) starts at (800 + 2)
    // * 3 = 2406.
    const png_byte* p = &pixels[(static_cast<size_t>(y) * image.width + x) * 3];
    return (static_cast<long>(p[0]) << 16) | (p[1] << 8) | p[2];
}
