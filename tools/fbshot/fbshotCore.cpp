// The simulated board's framebuffer file, read back.

#include "fbshotCore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

constexpr size_t kInfoLineSize = 128;
constexpr int kBitsPerByte = 8;
constexpr long kRgb565Bits = 16;
constexpr int kUpsideDown = 2;

// Takes one "name=value" line. A line without '=' or with an unknown name changes nothing, so a
// key absent from the file keeps its default of -1, which fbshot_checkGeometry later rejects.
void readInfoLine(const char* line, sFbGeometry* info) {
    struct Key {
        const char* name;
        long* value;
    };
    const Key keys[] = {{"xres", &info->xres},
                        {"yres", &info->yres},
                        {"bits_per_pixel", &info->bitsPerPixel},
                        {"line_length", &info->lineLength},
                        {"smem_len", &info->smemLen}};
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr) {
        return;
    }
    std::string name(line, static_cast<size_t>(equals - line));
    for (const Key& key : keys) {
        if (name == key.name) {
            char* end = nullptr;
            // Base 0 accepts decimal, 0x hex and leading-zero octal. If no digit follows the '=',
            // end stays at its start and the field becomes -1, the same as a missing key.
            long value = std::strtol(equals + 1, &end, 0);
            *key.value = end != equals + 1 ? value : -1;
        }
    }
}

// 5 or 6 bits widened to 8 by repeating the top bits, so white stays white.
uint32_t widen(uint32_t value, int bits) {
    // With 5 bits, 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132; with 6 bits, 63 gives 252 |
    // 3 = 255.
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

uint32_t rgbOf565(uint16_t pixel) {
    const uint32_t red = widen((pixel >> 11) & 0x1F, 5);
    const uint32_t green = widen((pixel >> 5) & 0x3F, 6);
    const uint32_t blue = widen(pixel & 0x1F, 5);
    return (red << 16) | (green << 8) | blue;
}

} // namespace

bool fbshot_readGeometry(const std::string& root, sFbGeometry* geometry) {
    FILE* file = std::fopen((root + "/sim/fb0.info").c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    char line[kInfoLineSize];
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        readInfoLine(line, geometry);
    }
    std::fclose(file);
    return true;
}

std::string fbshot_checkGeometry(const sFbGeometry& info, long long fileSize) {
    // Rules out the -1 defaults and zero before the fields enter the products below.
    if (info.xres <= 0 || info.yres <= 0 || info.lineLength <= 0 || info.smemLen <= 0) {
        return "sim/fb0.info lacks the resolution, line length or memory size";
    }
    if (info.bitsPerPixel != 8 && info.bitsPerPixel != 16 && info.bitsPerPixel != 24 &&
        info.bitsPerPixel != 32) {
        return "sim/fb0.info gives an unsupported depth";
    }
    // Rows must be packed without padding: 800 pixels at 16 bits need exactly 1600 bytes.
    // fbshot_readScreen relies on this when it sizes the picture from the page.
    if (info.lineLength != info.xres * info.bitsPerPixel / kBitsPerByte) {
        return "sim/fb0.info: the line length does not match the width";
    }
    // The memory may hold more than one page, but at least one full page must fit, and the file
    // must cover the whole stated memory.
    if (info.smemLen < info.lineLength * info.yres || fileSize < info.smemLen) {
        return "dev/fb0 is smaller than its geometry";
    }
    return "";
}

std::string fbshot_readScreen(const std::string& root, int orientation, sFbScreen* screen) {
    const std::string framebuffer = root + "/dev/fb0";
    struct stat fileInfo {};
    if (stat(framebuffer.c_str(), &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode)) {
        return framebuffer + " missing";
    }
    sFbGeometry info;
    if (!fbshot_readGeometry(root, &info)) {
        return root + "/sim/fb0.info missing";
    }
    std::string problem = fbshot_checkGeometry(info, static_cast<long long>(fileInfo.st_size));
    if (!problem.empty()) {
        return problem;
    }
    // The geometry check also passes 8, 24 and 32 bits, but the pixel loop below decodes two-byte
    // pixels only.
    if (info.bitsPerPixel != kRgb565Bits || (orientation != 0 && orientation != kUpsideDown)) {
        return "only 16-bit framebuffers in orientation 0 or 2 are read";
    }
    std::vector<char> page(static_cast<size_t>(info.lineLength * info.yres));
    std::ifstream in(framebuffer, std::ios::binary);
    // A short read fails the stream, so the function returns before the caller's screen is
    // touched.
    if (!in.read(page.data(), static_cast<std::streamsize>(page.size()))) {
        return "cannot read " + framebuffer;
    }
    screen->xSize = static_cast<int>(info.xres);
    screen->ySize = static_cast<int>(info.yres);
    // Two bytes per pixel and unpadded rows make this xres * yres entries.
    screen->rgb.assign(page.size() / 2, 0);
    for (int y = 0; y < screen->ySize; ++y) {
        for (int x = 0; x < screen->xSize; ++x) {
            const bool flipped = orientation == kUpsideDown;
            // Orientation 2 is a half turn, so both axes are mirrored: on an 800 x 480 panel
            // logical (0, 0) comes from physical (799, 479).
            const long px = flipped ? info.xres - 1 - x : x;
            const long py = flipped ? info.yres - 1 - y : y;
            uint16_t pixel = 0;
            // Copying the bytes avoids a misaligned or aliased uint16_t access; the pixel is taken
            // in host byte order.
            std::memcpy(&pixel, page.data() + py * info.lineLength + px * 2, sizeof(pixel));
            screen->rgb[static_cast<size_t>(y) * screen->xSize + x] = rgbOf565(pixel);
        }
    }
    return "";
}
