#pragma once
// The simulated board's framebuffer file read back as the operator sees it:
// the geometry in <root>/sim/fb0.info, its check against dev/fb0, and the
// logical screen of a 16-bit RGB565 framebuffer as 0xRRGGBB pixels.

#include <cstdint>
#include <string>
#include <vector>

struct sFbGeometry {
    long xres = -1, yres = -1, bitsPerPixel = -1, lineLength = -1, smemLen = -1;
};

// The logical screen, row by row, each pixel 0xRRGGBB (RGB565 expanded).
struct sFbScreen {
    int xSize = 0;
    int ySize = 0;
    std::vector<uint32_t> rgb;
};

// The panel's display is mounted upside down.
inline constexpr int FBSHOT_DEFAULT_ORIENTATION = 2;

// Reads <root>/sim/fb0.info; false when the file is missing.
bool fbshot_readGeometry(const std::string& root, sFbGeometry* geometry);
// "" when dev/fb0 (of fileSize bytes) and its geometry agree, else why not.
std::string fbshot_checkGeometry(const sFbGeometry& geometry, long long fileSize);
// The first page of <root>/dev/fb0 as the logical screen in orientation 0 or
// 2 (16 bits per pixel only). "" on success, else what failed.
std::string fbshot_readScreen(const std::string& root, int orientation, sFbScreen* screen);
