// Colour conversions between GUI_COLOR (0xAABBGGRR) and pixel formats with
// red in the high bits. Index to colour expands by bit replication.

#include "LCD.h"

namespace {

// Packs a colour by cutting each channel to the top bits its format holds, and unpacks by widening
// the fields again, with expand where they are narrower than 8 bits. Packing to 323 or 565 loses
// low bits, yet an index turned into a colour and back is unchanged, since expand keeps the field
// on top. The colour's alpha is not carried over.
U32 red(GUI_COLOR c) { return c & 0xFF; }
U32 green(GUI_COLOR c) { return (c >> 8) & 0xFF; }
U32 blue(GUI_COLOR c) { return (c >> 16) & 0xFF; }
GUI_COLOR rgb(U32 r, U32 g, U32 b) { return r | (g << 8) | (b << 16); }

// Expands an n-bit channel to 8 bits by repeating its bits.
U32 expand(U32 v, int bits) {
    // For 5 bits the shifts are 3 and -2: 22 gives 176 | 5 = 181, and 31 gives 248 | 7 = 255, so
    // full intensity stays full.
    U32 out = 0;
    int shift = 8 - bits;
    while (shift > -bits) {
        out |= (shift >= 0) ? (v << shift) : (v >> -shift);
        shift -= bits;
    }
    return out & 0xFF;
}

LCD_PIXELINDEX color2Index323(GUI_COLOR c) {
    return ((red(c) >> 5) << 5) | ((green(c) >> 6) << 3) | (blue(c) >> 5);
}
GUI_COLOR index2Color323(LCD_PIXELINDEX i) {
    return rgb(expand((i >> 5) & 7, 3), expand((i >> 3) & 3, 2), expand(i & 7, 3));
}

LCD_PIXELINDEX color2Index565(GUI_COLOR c) {
    return ((red(c) >> 3) << 11) | ((green(c) >> 2) << 5) | (blue(c) >> 3);
}
GUI_COLOR index2Color565(LCD_PIXELINDEX i) {
    return rgb(expand((i >> 11) & 0x1F, 5), expand((i >> 5) & 0x3F, 6), expand(i & 0x1F, 5));
}

LCD_PIXELINDEX color2Index888(GUI_COLOR c) { return (red(c) << 16) | (green(c) << 8) | blue(c); }
GUI_COLOR index2Color888(LCD_PIXELINDEX i) {
    return rgb((i >> 16) & 0xFF, (i >> 8) & 0xFF, i & 0xFF);
}

// Top byte opaque.
constexpr LCD_PIXELINDEX kOpaque8888 = 0xFF000000u;
LCD_PIXELINDEX color2Index8888(GUI_COLOR c) { return kOpaque8888 | color2Index888(c); }
// The top byte is cut because alpha in a GUI_COLOR means transparency: 0 is opaque there.
GUI_COLOR index2Color8888(LCD_PIXELINDEX i) { return index2Color888(i & 0xFFFFFF); }

} // namespace

const LCD_API_COLOR_CONV LCD__ColorConv_M323 = {"M323", 8, color2Index323, index2Color323};
const LCD_API_COLOR_CONV LCD__ColorConv_M565 = {"M565", 16, color2Index565, index2Color565};
const LCD_API_COLOR_CONV LCD__ColorConv_M888 = {"M888", 24, color2Index888, index2Color888};
const LCD_API_COLOR_CONV LCD__ColorConv_M8888 = {"M8888", 32, color2Index8888, index2Color8888};
