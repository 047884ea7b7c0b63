// Snapshot of the logical screen as an 8-bit RGB PNG file.

#include "GUI_Private.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBytesPerPixel = 3;

// Writes the rows with libpng; its errors return here through longjmp, so no
// object with a destructor lives in this function.
int writeRows(FILE* fp, int w, int h, png_bytep* rows) {
    // Null handler arguments keep libpng's default error routine, the one that jumps to the setjmp
    // point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return -1;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return -1;
    }
    // Must come before the first call that can fail with a jump. The direct pass yields 0; a
    // libpng error lands here again with non-zero, and both structs are released. fp and rows stay
    // with the caller.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return -1;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

} // namespace

// Reads the display, even while a memory device is selected for drawing. Returns 0 on success and
// -1 on failure. The lock is held through the file write, so the pixels come from one state of the
// screen.
int GUI_PNG_WriteScreen(const char* pPath) {
    GUI_LockGuard lock;
    const GUI_DEVICE* d = GUI_DEVICE_GetDisplay();
    int w = LCD_GetXSize();
    int h = LCD_GetYSize();
    if (pPath == nullptr || d == nullptr || d->pVRAM == nullptr || w <= 0 || h <= 0) {
        return -1;
    }
    size_t rowBytes = static_cast<size_t>(w) * kBytesPerPixel;
    png_bytep pixels = static_cast<png_bytep>(std::malloc(rowBytes * static_cast<size_t>(h)));
    png_bytep* rows =
        static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(h)));
    if (pixels == nullptr || rows == nullptr) {
        std::free(pixels);
        std::free(rows);
        return -1;
    }
    for (int y = 0; y < h; ++y) {
        // Rows point into one block: at width 320, row 2 starts at byte 1920.
        rows[y] = pixels + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < w; ++x) {
            GUI_COLOR c = GUI_GetPixelColor(x, y);
            png_bytep p = rows[y] + static_cast<size_t>(x) * kBytesPerPixel;
            // GUI_COLOR keeps red in the low byte, so the bytes go out in R, G, B order.
            p[0] = static_cast<png_byte>(c & 0xFF);
            p[1] = static_cast<png_byte>((c >> 8) & 0xFF);
            p[2] = static_cast<png_byte>((c >> 16) & 0xFF);
        }
    }
    int result = -1;
    FILE* fp = std::fopen(pPath, "wb");
    if (fp != nullptr) {
        result = writeRows(fp, w, h, rows);
        // Buffered data may reach the disk only on closing, so a failure here also fails the
        // snapshot.
        if (std::fclose(fp) != 0) {
            result = -1;
        }
    }
    std::free(pixels);
    std::free(rows);
    return result;
}
