// Screen images for tests: PNG input and output and golden comparison.

#include "GUIImage.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Red, as a GUI_COLOR keeps red in its lowest byte.
constexpr GUI_COLOR kDiffMarker = 0x0000FF; // differing pixels in the difference image

// Splits at the last slash; a path without one is returned whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Stores row by row, so pixel x, y is at index y * xSize + x. A PNG read back has the same order,
// which lets the two lists be compared directly.
GUIImage GUIImage_Snapshot(void) {
    GUIImage image;
    image.xSize = LCD_GetXSize();
    image.ySize = LCD_GetYSize();
    for (int y = 0; y < image.ySize; ++y) {
        for (int x = 0; x < image.xSize; ++x) {
            image.pixels.push_back(GUI_GetPixelColor(x, y));
        }
    }
    return image;
}

// Image.pixels must hold xSize * ySize entries, since libpng reads that many from the buffer.
int GUIImage_WritePng(const GUIImage& Image, const std::string& Path) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(Image.xSize);
    png.height = static_cast<png_uint_32>(Image.ySize);
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb;
    for (GUI_COLOR c : Image.pixels) {
        rgb.push_back(static_cast<png_byte>(c & 0xFF));
        rgb.push_back(static_cast<png_byte>((c >> 8) & 0xFF));
        rgb.push_back(static_cast<png_byte>((c >> 16) & 0xFF));
    }
    // A row stride of 0 lets libpng work it out from the width. Its nonzero success becomes 0
    // here.
    return png_image_write_to_file(&png, Path.c_str(), 0, rgb.data(), 0, nullptr) ? 0 : -1;
}

// *pImage is written after both read steps succeed, so a failure leaves it as it was.
bool GUIImage_ReadPng(const std::string& Path, GUIImage* pImage) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, Path.c_str())) {
        return false;
    }
    // Set between the two read steps: libpng converts the file to this format, and the buffer size
    // on the next line depends on it.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        return false;
    }
    pImage->xSize = static_cast<int>(png.width);
    pImage->ySize = static_cast<int>(png.height);
    pImage->pixels.clear();
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        pImage->pixels.push_back(rgb[i] | (rgb[i + 1] << 8) | (rgb[i + 2] << 16));
    }
    return true;
}

bool GUIImage_MatchGolden(const std::string& GoldenPath, std::string* pMessage) {
    GUIImage actual = GUIImage_Snapshot();
    const char* update = std::getenv("GUIKIT_UPDATE_GOLDEN");
    // Any value other than 1 still compares.
    if (update != nullptr && std::string(update) == "1") {
        if (GUIImage_WritePng(actual, GoldenPath) != 0) {
            *pMessage = "cannot write " + GoldenPath;
            return false;
        }
        return true;
    }
    GUIImage golden;
    if (!GUIImage_ReadPng(GoldenPath, &golden)) {
        *pMessage = "cannot read " + GoldenPath + " (GUIKIT_UPDATE_GOLDEN=1 creates it)";
        return false;
    }
    // The sizes count as well, because 2 x 6 and 3 x 4 images hold equally long lists.
    if (golden.xSize == actual.xSize && golden.ySize == actual.ySize &&
        golden.pixels == actual.pixels) {
        return true;
    }
    GUIImage diff = actual;
    int differing = 0;
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
        // Compares by index, so with different widths the same index means different places.
        // Pixels beyond the golden image's end count as differing.
        bool same = i < golden.pixels.size() && golden.pixels[i] == actual.pixels[i];
        differing += same ? 0 : 1;
        // Equal pixels are darkened to a quarter so the marker stands out. The mask removes bits
        // shifted in from the neighbouring channel: 0xFFFFFF becomes 0x3F3F3F.
        diff.pixels[i] = same ? (actual.pixels[i] >> 2) & 0x3F3F3F : kDiffMarker;
    }
    std::string name = baseName(GoldenPath);
    // Both images go to the working directory, which leaves the golden file untouched.
    std::string dir = std::filesystem::current_path().string() + "/";
    GUIImage_WritePng(actual, dir + "actual-" + name);
    GUIImage_WritePng(diff, dir + "diff-" + name);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d pixels differ (golden %dx%d, actual %dx%d)", differing,
                  golden.xSize, golden.ySize, actual.xSize, actual.ySize);
    *pMessage = std::string(buf) + "; see " + dir + "actual-" + name + " and " + dir + "diff-" +
                name + " (red: differing pixels)";
    return false;
}
