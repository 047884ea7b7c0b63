#pragma once
// Basic types of the GUI kit: integers, colours, rectangles, fonts, bitmaps
// and the display device records. Values marked "ours" are this kit's own
// choice; the others are fixed by the code that uses the kit.

#include <cstddef>
#include <cstdint>

typedef int8_t I8;
typedef uint8_t U8;
typedef int16_t I16;
typedef uint16_t U16;
typedef int32_t I32;
typedef uint32_t U32;

// Colour 0xAABBGGRR; the alpha byte is transparency (0x00 opaque, 0xFF fully transparent).
typedef U32 GUI_COLOR;
// A pixel value in the format of a colour conversion.
typedef U32 LCD_PIXELINDEX;

// Inclusive rectangle; x1 < x0 or y1 < y0 is empty.
typedef struct {
    I16 x0, y0, x1, y1;
} GUI_RECT;

typedef struct {
    I16 x, y;
} GUI_POINT;

// Palette of a bitmap; each entry may carry alpha. HasTrans makes index 0 transparent.
typedef struct {
    int NumEntries;
    U8 HasTrans;
    const GUI_COLOR* pPalEntries;
} GUI_LOGPALETTE;

// Palette bitmap (ours): 8 bits per pixel, raw or RLE8 compressed.
typedef struct {
    U16 XSize;
    U16 YSize;
    U16 BytesPerLine;
    U16 BitsPerPixel;
    U8 Compression; // GUI_COMPRESS_NONE or GUI_COMPRESS_RLE8
    const U8* pData;
    U32 NumBytes; // length of pData; decoding never reads beyond it
    const GUI_LOGPALETTE* pPal;
} GUI_BITMAP;

// One glyph of a font (ours): the box of its bitmap relative to the top-left
// corner of the character cell, its advance and where its rows start in the
// font data. Rows are padded to whole bytes; 1 bpp is most significant bit
// first, 4 bpp is two pixels per byte, high nibble first.
typedef struct {
    U8 XSize;
    U8 YSize;
    I8 XOff;
    I8 YOff;
    U8 XDist;
    U32 Offset;
} GUI_CHARINFO;

// A run of consecutive code points First..Last with one entry each.
typedef struct {
    U16 First;
    U16 Last;
    const GUI_CHARINFO* paCharInfo;
} GUI_FONT_RANGE;

// Font (ours): cell height, line distance, pixels above the baseline, bits per pixel (1 or 4).
typedef struct {
    U8 YSize;
    U8 YDist;
    U8 Baseline;
    U8 BitsPerPixel;
    U16 NumRanges;
    const GUI_FONT_RANGE* paRange;
    const U8* pData;
    U32 NumBytes;
} GUI_FONT;

// How a text is broken into lines in a rectangle.
typedef enum {
    GUI_WRAPMODE_NONE = 0,
    GUI_WRAPMODE_WORD =
        1, // break at blanks; a word wider than the rectangle breaks between characters
    GUI_WRAPMODE_CHAR = 2,
} GUI_WRAPMODE;

struct GUI_DEVICE;
typedef struct GUI_DEVICE GUI_DEVICE;

// A display driver (ours in layout): pixel access in logical coordinates.
// Orientation: GUI_ORIENT_NONE, GUI_ORIENT_OSX (90 degrees), GUI_ORIENT_OXY (180 degrees).
typedef struct {
    const char* pName;
    int BitsPerPixel;
    int Orientation;
    void (*pfSetPixelIndex)(GUI_DEVICE* pDevice, int x, int y, LCD_PIXELINDEX Index);
    LCD_PIXELINDEX (*pfGetPixelIndex)(const GUI_DEVICE* pDevice, int x, int y);
    // Fills x0..x1, y0..y1; the caller has clipped the rectangle to the device.
    void (*pfFillRect)(GUI_DEVICE* pDevice, int x0, int y0, int x1, int y1, LCD_PIXELINDEX Index);
} GUI_DEVICE_API;

// A colour conversion between GUI_COLOR and the pixel format of a driver.
typedef struct {
    const char* pName;
    int BitsPerPixel;
    LCD_PIXELINDEX (*pfColor2Index)(GUI_COLOR Color);
    GUI_COLOR (*pfIndex2Color)(LCD_PIXELINDEX Index);
} LCD_API_COLOR_CONV;

// A device of the display device list: the display of layer 0, or a memory
// device linked in front of it while selected (pNext then leads to the display).
struct GUI_DEVICE {
    const GUI_DEVICE_API* pDeviceAPI;
    const LCD_API_COLOR_CONV* pColorConvAPI;
    GUI_DEVICE* pNext;
    int LayerIndex;
    U8* pVRAM;          // null: the device draws nothing
    int xSize, ySize;   // logical size, what the operator sees
    int vxSize, vySize; // logical virtual size (the buffer)
    int xPhys, yPhys;   // physical buffer size Wp x Hp
    int BytesPerLine;   // Wp x bytes per pixel: the port passes no line length
    int x0, y0;         // screen position of the device's pixel (0, 0)
    // Memory devices: pixels are first rounded through the display's format,
    // so copying to the display gives exactly the pixels of direct drawing.
    const LCD_API_COLOR_CONV* pQuantizeAPI;
};
