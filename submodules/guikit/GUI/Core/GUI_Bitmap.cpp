// Palette bitmaps (raw and RLE8), Windows BMP files and streamed bitmaps.
// Every decoder reads only within the sizes its data states; the part of an
// image that the data does not cover is not drawn.

#include "GUI_Private.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kMaxColors = 256;
// Control bytes of the RLE8 data: 1 to 127 repeats the next byte that many times, 129 to 255 is
// followed by that number less 128 of literal bytes, and 0 or 128 ends the image.
constexpr U8 kRleEnd = 0;
constexpr U8 kRleLiteralEnd = 128; // also ends the data
constexpr U8 kRleLiteralBase = 128;
constexpr int kFull = 255;
constexpr int kBmpFileHeaderSize = 14;
constexpr int kBmpInfoHeaderMin = 40;
constexpr U16 kBmpMagic = 0x4D42; // "BM"
constexpr U32 kBmpCompressionNone = 0;
constexpr int kBmpPaletteEntrySize = 4;
const char kStreamMagic[4] = {'Q', 'S', 'B', '1'};

// Put together byte by byte, low byte first, so the data may start at an odd address and the
// host's byte order does not matter.
U16 readU16(const U8* p) { return static_cast<U16>(p[0] | (p[1] << 8)); }
U32 readU32(const U8* p) {
    return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
           (static_cast<U32>(p[3]) << 24);
}

// The context's offset is added in 64 bits and the sum clamped, so an extreme position cannot wrap
// round to the other side of the screen.
int toScreenX(long long x) { return GUI__ClampI16(x + GUI__GetContext()->xOff); }
int toScreenY(long long y) { return GUI__ClampI16(y + GUI__GetContext()->yOff); }

// Decodes the palette indices of a bitmap; returns the number of pixels the data covers.
size_t decodeIndices(const GUI_BITMAP* bm, std::vector<U8>* pOut) {
    size_t total = static_cast<size_t>(bm->XSize) * bm->YSize;
    // Entries beyond the returned count stay 0, which is also a valid index, so the caller must
    // stop at the count and not at the vector's size.
    pOut->assign(total, 0);
    const U8* d = bm->pData;
    size_t n = bm->NumBytes;
    if (bm->Compression == GUI_COMPRESS_NONE) {
        size_t count = 0;
        for (size_t y = 0; y < bm->YSize; ++y) {
            for (size_t x = 0; x < bm->XSize; ++x) {
                size_t at = y * bm->BytesPerLine + x;
                // Stops at the first pixel outside the data. With XSize 10, BytesPerLine 12 and 30
                // bytes, the third row starts at 24 and has 6 pixels, so the count is 26. A stride
                // shorter than the row gives 0.
                if (at >= n || bm->BytesPerLine < bm->XSize) {
                    return count;
                }
                (*pOut)[count++] = d[at];
            }
        }
        return count;
    }
    size_t count = 0;
    size_t i = 0;
    // Runs take no notice of row ends; they simply fill the image in reading order. The bytes 3,
    // 7, 130, 1, 2, 0 give the pixels 7 7 7 1 2.
    while (count < total && i < n) {
        U8 c = d[i++];
        if (c == kRleEnd || c == kRleLiteralEnd) {
            break;
        }
        if (c < kRleLiteralBase) {
            // A repeat count without its value byte adds nothing.
            if (i >= n) {
                break;
            }
            U8 v = d[i++];
            for (int k = 0; k < c && count < total; ++k) {
                (*pOut)[count++] = v;
            }
        } else {
            // A literal run that is cut short keeps the bytes that are there, and pixels beyond
            // the image size are dropped.
            for (int k = 0; k < c - kRleLiteralBase && count < total && i < n; ++k) {
                (*pOut)[count++] = d[i++];
            }
        }
    }
    return count;
}

void drawIndexed(const GUI_BITMAP* bm, int x0, int y0) {
    if (bm == nullptr || bm->pData == nullptr || bm->pPal == nullptr ||
        bm->pPal->pPalEntries == nullptr || bm->BitsPerPixel != 8 || bm->XSize == 0 ||
        (bm->Compression != GUI_COMPRESS_NONE && bm->Compression != GUI_COMPRESS_RLE8)) {
        return;
    }
    GUI_RECT clip;
    // Asked before decoding, so no index buffer is built when there is no clip to draw in.
    if (!GUI__GetClip(&clip)) {
        return;
    }
    std::vector<U8> indices;
    size_t count = decodeIndices(bm, &indices);
    const GUI_LOGPALETTE* pal = bm->pPal;
    int sx = toScreenX(x0);
    int sy = toScreenY(y0);
    for (size_t i = 0; i < count; ++i) {
        // The count runs row by row over the image: with XSize 10, pixel 23 lands in column 3 of
        // row 2.
        int x = sx + static_cast<int>(i % bm->XSize);
        int y = sy + static_cast<int>(i / bm->XSize);
        U8 idx = indices[i];
        // The palette bound keeps an index without an entry from reading past the table; such a
        // pixel is left undrawn, as is index 0 in a palette with transparency.
        if (x < clip.x0 || x > clip.x1 || y < clip.y0 || y > clip.y1 ||
            (pal->HasTrans && idx == 0) || idx >= pal->NumEntries) {
            continue;
        }
        GUI_PAINT paint = GUI__ResolveColor(pal->pPalEntries[idx], 1);
        GUI__BlendPixelClipped(x, y, &paint, kFull);
    }
}

// A checked BMP header.
struct BmpInfo {
    int width, height, bpp;
    // A positive height in the header means that the last row is stored first; a negative one
    // means top row first.
    bool bottomUp;
    // rowSize is in bytes and includes the padding at the end of a row.
    U32 dataOffset, rowSize;
    // Points into the caller's file data, which must outlive this struct; null unless the image
    // has 8 bits per pixel.
    const U8* pPalette;
    int numColors;
};

// Fills *pInfo only when all checks pass, so the caller must not use it after a false return.
bool parseBmp(const void* pFile, BmpInfo* pInfo) {
    const U8* p = static_cast<const U8*>(pFile);
    if (p == nullptr || readU16(p) != kBmpMagic) {
        return false;
    }
    U32 fileSize = readU32(p + 2);
    // Only the first six bytes are read before this check. A file of at least 54 bytes covers the
    // fixed header fields read below, the last of which ends at byte 49.
    if (fileSize < kBmpFileHeaderSize + kBmpInfoHeaderMin) {
        return false;
    }
    U32 infoSize = readU32(p + kBmpFileHeaderSize);
    I32 w = static_cast<I32>(readU32(p + 18));
    I32 h = static_cast<I32>(readU32(p + 22));
    U16 planes = readU16(p + 26);
    U16 bpp = readU16(p + 28);
    U32 compression = readU32(p + 30);
    U32 colorsUsed = readU32(p + 46);
    if (infoSize < kBmpInfoHeaderMin || planes != 1 || compression != kBmpCompressionNone ||
        (bpp != 8 && bpp != 24 && bpp != 32) || w <= 0 || w > GUI_MAX_SCREEN_SIZE || h == 0 ||
        h < -GUI_MAX_SCREEN_SIZE || h > GUI_MAX_SCREEN_SIZE) {
        return false;
    }
    BmpInfo info = {};
    info.width = w;
    // The range check above has already turned away the most negative I32, so the negation cannot
    // overflow.
    info.height = h < 0 ? -h : h;
    info.bpp = bpp;
    info.bottomUp = h > 0;
    info.dataOffset = readU32(p + 10);
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
    // words, or 16 bytes.
    info.rowSize = ((static_cast<U32>(w) * bpp + 31) / 32) * 4;
    // Computed in 64 bits, so a huge data offset cannot wrap and slip under the file size.
    unsigned long long end = static_cast<unsigned long long>(info.dataOffset) +
                             static_cast<unsigned long long>(info.rowSize) * info.height;
    if (end > fileSize) {
        return false;
    }
    if (bpp == 8) {
        // A colour count of 0 in the header stands for the full 256 entries.
        U32 colors = colorsUsed != 0 ? colorsUsed : kMaxColors;
        unsigned long long palStart =
            kBmpFileHeaderSize + static_cast<unsigned long long>(infoSize);
        // The palette must end before the pixel data, which was just shown to end within the file,
        // so palette reads stay inside too. Testing the count first keeps the product small.
        if (colors > kMaxColors || palStart + colors * kBmpPaletteEntrySize > info.dataOffset) {
            return false;
        }
        info.pPalette = p + palStart;
        info.numColors = static_cast<int>(colors);
    } else if (info.dataOffset < kBmpFileHeaderSize + infoSize) {
        return false;
    }
    *pInfo = info;
    return true;
}

GUI_COLOR bmpPixel(const U8* p, const BmpInfo& info, int x, int y) {
    // For a bottom-up image of height 4, the top line (y 0) is stored row 3.
    int row = info.bottomUp ? info.height - 1 - y : y;
    const U8* r = p + info.dataOffset + static_cast<size_t>(row) * info.rowSize;
    if (info.bpp == 8) {
        U8 idx = r[x];
        // An index with no palette entry yields GUI_INVALID_COLOR instead of a read past the
        // table.
        if (idx >= info.numColors) {
            return GUI_INVALID_COLOR;
        }
        const U8* e = info.pPalette + idx * kBmpPaletteEntrySize;
        // The file stores blue, green, red, while the kit's colour has red in the low byte, so the
        // first and third bytes change places.
        return static_cast<GUI_COLOR>(e[2] | (e[1] << 8) | (e[0] << 16));
    }
    // The step is 3 or 4 bytes; the fourth byte of a 32-bit pixel is skipped and not used as
    // alpha.
    const U8* px = r + static_cast<size_t>(x) * (info.bpp / 8);
    return static_cast<GUI_COLOR>(px[2] | (px[1] << 8) | (px[0] << 16));
}

// A checked streamed bitmap turned into a GUI_BITMAP.
struct Streamed {
    // bitmap points at logPal and logPal at palette, so the object must stay where parseStreamed
    // filled it; a copy would still refer to the first one.
    GUI_COLOR palette[kMaxColors];
    GUI_LOGPALETTE logPal;
    GUI_BITMAP bitmap;
};

bool parseStreamed(const void* pStream, Streamed* s) {
    const U8* p = static_cast<const U8*>(pStream);
    if (p == nullptr || std::memcmp(p, kStreamMagic, sizeof kStreamMagic) != 0) {
        return false;
    }
    U16 xSize = readU16(p + 4);
    U16 ySize = readU16(p + 6);
    U16 numColors = readU16(p + 8);
    U8 compression = p[10];
    U32 numBytes = readU32(p + 11);
    if (xSize == 0 || ySize == 0 || xSize > GUI_MAX_SCREEN_SIZE || ySize > GUI_MAX_SCREEN_SIZE ||
        numColors == 0 || numColors > kMaxColors ||
        (compression != GUI_COMPRESS_NONE && compression != GUI_COMPRESS_RLE8)) {
        return false;
    }
    // The palette follows the header with four bytes per entry, then come the pixels: with 16
    // colours they start 64 bytes after the palette.
    const U8* pal = p + GUI_STREAMED_HEADER_SIZE;
    for (int i = 0; i < numColors; ++i) {
        // Copied through readU32 rather than used in place, as the stream may be unaligned.
        s->palette[i] = readU32(pal + i * 4);
    }
    s->logPal = GUI_LOGPALETTE{numColors, 0, s->palette};
    // The row stride equals the width, so streamed rows carry no padding. The pixel data is not
    // copied; the stream must stay valid while the bitmap is drawn.
    s->bitmap =
        GUI_BITMAP{xSize, ySize, xSize, 8, compression, pal + numColors * 4, numBytes, &s->logPal};
    return true;
}

} // namespace

void GUI_DrawBitmap(const GUI_BITMAP* pBM, int x, int y) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawBitmap", {x, y});
    drawIndexed(pBM, x, y);
}

void GUI_BMP_Draw(const void* pFile, int x, int y) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_BMP_Draw", {x, y});
    BmpInfo info;
    GUI_RECT clip;
    if (!parseBmp(pFile, &info) || !GUI__GetClip(&clip)) {
        return;
    }
    const U8* p = static_cast<const U8*>(pFile);
    int sx = toScreenX(x);
    int sy = toScreenY(y);
    for (int py = 0; py < info.height; ++py) {
        for (int px = 0; px < info.width; ++px) {
            int ox = sx + px;
            int oy = sy + py;
            if (ox < clip.x0 || ox > clip.x1 || oy < clip.y0 || oy > clip.y1) {
                continue;
            }
            // Pixels are converted straight from the file, with no index buffer, and only for
            // positions within the clip.
            GUI_PAINT paint = GUI__ResolveColor(bmpPixel(p, info, px, py), 1);
            GUI__BlendPixelClipped(ox, oy, &paint, kFull);
        }
    }
}

int GUI_BMP_GetXSize(const void* pFile) {
    GUI_LockGuard lock;
    BmpInfo info;
    // Runs the full header check, so a file that GUI_BMP_Draw would refuse reports size 0.
    return parseBmp(pFile, &info) ? info.width : 0;
}

int GUI_BMP_GetYSize(const void* pFile) {
    GUI_LockGuard lock;
    BmpInfo info;
    return parseBmp(pFile, &info) ? info.height : 0;
}

void GUI_DrawStreamedBitmap(const void* p, int x, int y) {
    GUI_LockGuard lock;
    GUI__Trace("GUI_DrawStreamedBitmap", {x, y});
    Streamed s;
    if (parseStreamed(p, &s)) {
        drawIndexed(&s.bitmap, x, y);
    }
}

int GUI_GetStreamedBitmapXSize(const void* p) {
    GUI_LockGuard lock;
    Streamed s;
    // The whole header and palette are parsed just for the size, so both must be readable, not
    // only the size fields.
    return parseStreamed(p, &s) ? s.bitmap.XSize : 0;
}

int GUI_GetStreamedBitmapYSize(const void* p) {
    GUI_LockGuard lock;
    Streamed s;
    return parseStreamed(p, &s) ? s.bitmap.YSize : 0;
}
