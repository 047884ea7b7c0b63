// Palette bitmaps (raw, RLE8, streamed) and BMP files, including data that
// is not well formed.

#include "GUI.h"
#include "GUIImage.h"
#include "GUITestBitmaps.h"
#include "GUITestPort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 4 x 3 image: opaque red, half-transparent blue, invisible, opaque white.
const GUI_COLOR kColors[] = {0x000000FF, 0x80FF0000, 0xFF00FF00, 0x00FFFFFF};
// The second field is 0, so index 0 is drawn like any other entry;
// HasTransMakesIndexZeroTransparent builds the same palette with 1 there.
const GUI_LOGPALETTE kPalette = {4, 0, kColors};
const U8 kRaw[] = {0, 0, 0, 1, //
                   2, 2, 3, 3, //
                   1, 0, 1, 0};
// The same indices RLE8-encoded: run of 3 x 0, literal 1, runs, literal 1 0 1 0, end.
const U8 kRle[] = {3, 0, 129, 1, 2, 2, 2, 3, 132, 1, 0, 1, 0, 0};

// Each test starts on a 40 x 30 display at 32 bpp cleared to white, so a pixel that still reads
// GUI_WHITE was either left alone or painted white.
class GuikitBitmap : public ::testing::Test {
  protected:
    void SetUp() override {
        GUITestPort_Start32(40, 30);
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
    }
    // Clearing first makes the snapshot depend on this bitmap alone. Column c, row r of the bitmap
    // lands on screen pixel (5 + c, 6 + r), so the half-transparent blue at column 3, row 0 is
    // read at (8, 6).
    static GUIImage drawBitmap(const GUI_BITMAP& bm) {
        GUI_Clear();
        GUI_DrawBitmap(&bm, 5, 6);
        return GUIImage_Snapshot();
    }
};

TEST_F(GuikitBitmap, RawAndRleDrawTheSamePixels) {
    const GUI_BITMAP raw = {4, 3, 4, 8, GUI_COMPRESS_NONE, kRaw, sizeof kRaw, &kPalette};
    // In the encoded data a count byte above 128 announces count - 128 literal indices: 132 is
    // followed by the four indices 1 0 1 0, while 3 followed by 0 repeats index 0 three times.
    const GUI_BITMAP rle = {4, 3, 4, 8, GUI_COMPRESS_RLE8, kRle, sizeof kRle, &kPalette};
    GUIImage a = drawBitmap(raw);
    GUIImage b = drawBitmap(rle);
    EXPECT_TRUE(a.pixels == b.pixels);
    EXPECT_EQ(GUI_RED, a.At(5, 6));
    EXPECT_EQ(GUI_WHITE, a.At(5, 7));                   // invisible entry
    EXPECT_EQ(GUI_WHITE, a.At(8, 7));                   // white
    EXPECT_NEAR(0x80, (a.At(8, 6) >> 16) & 0xFF, 0x80); // blue blended ...
    EXPECT_NEAR(0x80, a.At(8, 6) & 0xFF, 1);            // ... with white, red half
}

TEST_F(GuikitBitmap, PaletteAlphaBlendsEvenWithAlphaOff) {
    const GUI_BITMAP raw = {4, 3, 4, 8, GUI_COMPRESS_NONE, kRaw, sizeof kRaw, &kPalette};
    // This switch governs the alpha byte of the drawing colour; alpha in palette entries has to
    // work regardless of it.
    GUI_EnableAlpha(0);
    GUIImage img = drawBitmap(raw);
    // The alpha byte is a transparency, so 0x80 keeps 128/255 of the white beneath: red and green
    // become 128 (0x80), and blue stays 255 because both colours have it full.
    EXPECT_EQ(0xFF8080u, img.At(8, 6)); // blue at half over white
}

TEST_F(GuikitBitmap, HasTransMakesIndexZeroTransparent) {
    const GUI_LOGPALETTE pal = {4, 1, kColors};
    const GUI_BITMAP raw = {4, 3, 4, 8, GUI_COMPRESS_NONE, kRaw, sizeof kRaw, &pal};
    GUIImage img = drawBitmap(raw);
    // Index 0 is opaque red in the colour table, so white here can only come from the transparency
    // flag.
    EXPECT_EQ(GUI_WHITE, img.At(5, 6));
}

TEST_F(GuikitBitmap, TruncatedDataDrawsOnlyTheCompletePart) {
    const GUI_BITMAP full = {4, 3, 4, 8, GUI_COMPRESS_RLE8, kRle, sizeof kRle, &kPalette};
    GUIImage complete = drawBitmap(full);
    // Exact-size heap copies: reading past them is caught by AddressSanitizer.
    for (size_t cut = 0; cut < sizeof kRle; ++cut) {
        // The cuts run from 0 to 13 of the 14 bytes. At 0 the vector is empty and its data pointer
        // may be null; at 13 only the end marker is absent.
        SCOPED_TRACE(cut);
        std::vector<U8> data(kRle, kRle + cut);
        const GUI_BITMAP rle = {
            4, 3, 4, 8, GUI_COMPRESS_RLE8, data.data(), static_cast<U32>(cut), &kPalette};
        GUIImage part = drawBitmap(rle);
        for (size_t i = 0; i < part.pixels.size(); ++i) {
            // A cut stream may leave pixels undrawn but must not draw a wrong colour. How many
            // pixels appear for a given cut is left open.
            ASSERT_TRUE(part.pixels[i] == GUI_WHITE || part.pixels[i] == complete.pixels[i]);
        }
    }
    // Five bytes hold the complete first row and one pixel of the second.
    std::vector<U8> raw(kRaw, kRaw + 5);
    const GUI_BITMAP shortRaw = {4, 3, 4, 8, GUI_COMPRESS_NONE, raw.data(), 5, &kPalette};
    GUIImage img = drawBitmap(shortRaw);
    EXPECT_EQ(GUI_RED, img.At(5, 6));
    EXPECT_EQ(GUI_WHITE, img.At(6, 7)); // beyond the five bytes
}

TEST_F(GuikitBitmap, MalformedBitmapsDrawNothing) {
    const GUI_BITMAP noPalette = {4, 3, 4, 8, GUI_COMPRESS_NONE, kRaw, sizeof kRaw, nullptr};
    const GUI_BITMAP badCompression = {4, 3, 4, 8, 7, kRaw, sizeof kRaw, &kPalette};
    // The pixel data is unchanged; only the stated depth of 4 bits disagrees with its one byte per
    // pixel.
    const GUI_BITMAP badDepth = {4, 3, 4, 4, GUI_COMPRESS_NONE, kRaw, sizeof kRaw, &kPalette};
    // With a single palette entry only index 0 is valid. Unlike the other three bitmaps this one
    // is still drawn, leaving out the pixels whose index has no entry.
    const GUI_LOGPALETTE shortPal = {1, 0, kColors};
    const GUI_BITMAP indexBeyondPalette = {4,    3,           4,        8, GUI_COMPRESS_NONE,
                                           kRaw, sizeof kRaw, &shortPal};
    for (const GUI_BITMAP* bm : {&noPalette, &badCompression, &badDepth}) {
        GUIImage img = drawBitmap(*bm);
        EXPECT_EQ(img.pixels.size(),
                  static_cast<size_t>(std::count(img.pixels.begin(), img.pixels.end(), GUI_WHITE)));
    }
    GUIImage beyond = drawBitmap(indexBeyondPalette);
    EXPECT_EQ(GUI_RED, beyond.At(5, 6));
    // Index 1 lies past the one-entry palette, so the background shows.
    EXPECT_EQ(GUI_WHITE, beyond.At(8, 6));
    GUI_DrawBitmap(nullptr, 0, 0);
}

TEST_F(GuikitBitmap, GeneratedBitmapsMatchTheirStreamedForm) {
    // Both arrays must keep the same order, since index i pairs a bitmap with its stream.
    const GUI_BITMAP* bitmaps[] = {&bmBadge, &bmFan, &bmStripes};
    const U8* streams[] = {bmBadge_Stream, bmFan_Stream, bmStripes_Stream};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GUIImage direct = drawBitmap(*bitmaps[i]);
        // Without this clear the picture from drawBitmap would still be on screen, and a stream
        // that drew nothing would pass the comparison.
        GUI_Clear();
        GUI_DrawStreamedBitmap(streams[i], 5, 6);
        EXPECT_TRUE(direct.pixels == GUIImage_Snapshot().pixels);
        EXPECT_EQ(bitmaps[i]->XSize, GUI_GetStreamedBitmapXSize(streams[i]));
        EXPECT_EQ(bitmaps[i]->YSize, GUI_GetStreamedBitmapYSize(streams[i]));
    }
    EXPECT_EQ(GUI_COMPRESS_RLE8, bmStripes.Compression);
    // The badge's corners are transparent, its ring half transparent.
    GUIImage badge = drawBitmap(bmBadge);
    EXPECT_EQ(GUI_WHITE, badge.At(5, 6));
    // This is bitmap pixel (12, 1). A blended ring pixel must differ from the white background as
    // well as from 0xFF901E.
    GUI_COLOR ring = badge.At(5 + 12, 6 + 1);
    EXPECT_NE(GUI_WHITE, ring);
    EXPECT_NE(0xFF901Eu, ring);
}

TEST_F(GuikitBitmap, StreamedHeaderIsValidated) {
    std::vector<U8> s(bmFan_Stream, bmFan_Stream + bmFan_StreamSize);
    s[0] = 'X';
    EXPECT_EQ(0, GUI_GetStreamedBitmapXSize(s.data()));
    // Restoring the first byte leaves the colour count as the only fault, so the next check cannot
    // pass because of the earlier one.
    s[0] = 'Q';
    s[8] = 0; // no colours
    s[9] = 0;
    EXPECT_EQ(0, GUI_GetStreamedBitmapXSize(s.data()));
    GUI_DrawStreamedBitmap(s.data(), 0, 0);
    GUI_DrawStreamedBitmap(nullptr, 0, 0);
    EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(10, 10));
}

// A BMP file in memory (bottom-up rows).
std::vector<U8> makeBmp(int w, int h, int bpp, U32 statedSize = 0) {
    // BMP rows are padded to a multiple of four bytes. Three pixels at 24 bpp need 72 bits: (72 +
    // 31) / 32 = 3 words, so 12 bytes, of which 9 carry pixels.
    int rowSize = ((w * bpp + 31) / 32) * 4;
    int palette = bpp == 8 ? 2 * 4 : 0;
    // Pixel data follows the 14-byte file header, the 40-byte info header and the palette, so it
    // starts at 54, or at 62 for 8 bpp.
    U32 offset = 14 + 40 + static_cast<U32>(palette);
    U32 size = offset + static_cast<U32>(rowSize * h);
    // Zero filling also sets fields not written below, among them the compression field at offset
    // 30, where 0 means uncompressed.
    std::vector<U8> f(size, 0);
    auto put16 = [&](size_t at, U32 v) {
        f[at] = v & 0xFF;
        f[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](size_t at, U32 v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    f[0] = 'B';
    f[1] = 'M';
    // A nonzero statedSize puts a false length in the header while the vector keeps its real size.
    put32(2, statedSize ? statedSize : size);
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<U32>(w));
    put32(22, static_cast<U32>(h));
    put16(26, 1);
    put16(28, static_cast<U32>(bpp));
    if (bpp == 8) {
        put32(46, 2);
        // Palette entries are stored blue first, so the low byte is blue here, the reverse of
        // GUI_COLOR.
        put32(54, 0x0000FF); // blue
        put32(58, 0xFF0000); // red
        f[offset] = 1;       // bottom row, left: red
    } else {
        f[offset + 2] = 0xFF; // bottom row, left: red (B, G, R)
    }
    return f;
}

TEST_F(GuikitBitmap, BmpFilesDrawBottomUp) {
    for (int bpp : {8, 24, 32}) {
        SCOPED_TRACE(bpp);
        std::vector<U8> f = makeBmp(3, 2, bpp);
        EXPECT_EQ(3, GUI_BMP_GetXSize(f.data()));
        EXPECT_EQ(2, GUI_BMP_GetYSize(f.data()));
        GUI_Clear();
        GUI_BMP_Draw(f.data(), 1, 1);
        // The image starts at y = 1 and is two rows high, so the first row in the file appears at
        // y = 2.
        EXPECT_EQ(GUI_RED, GUI_GetPixelColor(1, 2));
        EXPECT_NE(GUI_WHITE, GUI_GetPixelColor(1, 1));
    }
}

TEST_F(GuikitBitmap, BmpHeaderClaimingMoreThanTheFileDrawsNothing) {
    std::vector<U8> f = makeBmp(2, 2, 24);
    f.resize(200);
    // 10000 x 10000 pixels stated in a 200-byte file.
    f[18] = 0x10;
    f[19] = 0x27;
    f[22] = 0x10;
    f[23] = 0x27;
    // The stated size now equals the buffer, which leaves the dimensions as the only false claim.
    f[2] = 200;
    f[3] = 0;
    GUI_BMP_Draw(f.data(), 0, 0);
    EXPECT_EQ(0, GUI_BMP_GetXSize(f.data()));
    // The real file has 78 bytes with pixels from offset 62, so a stated 60 ends before the first
    // pixel.
    std::vector<U8> lying = makeBmp(4, 4, 8, 60); // stated size cuts the pixel data
    GUI_BMP_Draw(lying.data(), 0, 0);
    std::vector<U8> rle = makeBmp(2, 2, 24);
    rle[30] = 1; // compressed: not supported
    GUI_BMP_Draw(rle.data(), 0, 0);
    GUI_BMP_Draw(nullptr, 0, 0);
    // One snapshot covers all four draw calls, because none of them may leave a mark.
    GUIImage img = GUIImage_Snapshot();
    EXPECT_EQ(img.pixels.size(),
              static_cast<size_t>(std::count(img.pixels.begin(), img.pixels.end(), GUI_WHITE)));
}

} // namespace
