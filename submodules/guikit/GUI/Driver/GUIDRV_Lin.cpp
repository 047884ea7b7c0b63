// Linear framebuffer drivers of 8, 16, 24 and 32 bits per pixel in three
// orientations. Coordinates are logical and already clipped to the device;
// the orientation maps them onto the physical buffer Wp x Hp.

#include "LCD.h"

#include <cstring>

namespace {

// Function templates over pixel size and orientation do the work, so each driver table at the end
// is one instantiation whose choices are settled at compile time. Pixel calls and fills both turn
// logical coordinates into physical ones with toPhys; single pixels then go through pixelAddr to
// readPixel or writePixel, while fills go row by row through fillPhysRow. A null pVRAM makes
// writes do nothing and reads return 0.
template <int Bytes> LCD_PIXELINDEX readPixel(const U8* p) {
    if constexpr (Bytes == 1) {
        return p[0];
    } else if constexpr (Bytes == 2) {
        U16 v;
        // memcpy because p need not be aligned for a U16, and reading through a cast pointer would
        // break the aliasing rules.
        std::memcpy(&v, p, sizeof v);
        return v;
    } else if constexpr (Bytes == 3) {
        return static_cast<LCD_PIXELINDEX>(p[0] | (p[1] << 8) | (p[2] << 16));
    } else {
        U32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
}

template <int Bytes> void writePixel(U8* p, LCD_PIXELINDEX i) {
    if constexpr (Bytes == 1) {
        p[0] = static_cast<U8>(i);
    } else if constexpr (Bytes == 2) {
        U16 v = static_cast<U16>(i);
        std::memcpy(p, &v, sizeof v);
    } else if constexpr (Bytes == 3) {
        // Low byte first, the order in which readPixel joins them: index 0x123456 is stored as 56
        // 34 12.
        p[0] = static_cast<U8>(i);
        p[1] = static_cast<U8>(i >> 8);
        p[2] = static_cast<U8>(i >> 16);
    } else {
        std::memcpy(p, &i, sizeof i);
    }
}

// Physical position of a logical pixel.
template <int Orient> void toPhys(const GUI_DEVICE* d, int x, int y, int* px, int* py) {
    // With GUI_ORIENT_OSX and xPhys 272, logical (10, 20) becomes physical (251, 10): a step right
    // on the screen is a step down the buffer.
    if constexpr (Orient == GUI_ORIENT_OXY) {
        *px = d->xPhys - 1 - x;
        *py = d->yPhys - 1 - y;
    } else if constexpr (Orient == GUI_ORIENT_OSX) {
        *px = d->xPhys - 1 - y;
        *py = x;
    } else {
        *px = x;
        *py = y;
    }
}

template <int Bytes, int Orient> U8* pixelAddr(const GUI_DEVICE* d, int x, int y) {
    int px = 0;
    int py = 0;
    toPhys<Orient>(d, x, y, &px, &py);
    // With BytesPerLine 544 and 2 bytes per pixel, physical (251, 10) lies at 10 * 544 + 251 * 2 =
    // 5942.
    return d->pVRAM + static_cast<long>(py) * d->BytesPerLine + static_cast<long>(px) * Bytes;
}

template <int Bytes, int Orient> void setPixelIndex(GUI_DEVICE* d, int x, int y, LCD_PIXELINDEX i) {
    if (d->pVRAM != nullptr) {
        writePixel<Bytes>(pixelAddr<Bytes, Orient>(d, x, y), i);
    }
}

template <int Bytes, int Orient> LCD_PIXELINDEX getPixelIndex(const GUI_DEVICE* d, int x, int y) {
    if (d->pVRAM == nullptr) {
        return 0;
    }
    return readPixel<Bytes>(pixelAddr<Bytes, Orient>(d, x, y));
}

// Fills one physical row from px0 to px1.
template <int Bytes> void fillPhysRow(GUI_DEVICE* d, int py, int px0, int px1, LCD_PIXELINDEX i) {
    U8* p = d->pVRAM + static_cast<long>(py) * d->BytesPerLine + static_cast<long>(px0) * Bytes;
    // Both ends are included. px0 must not exceed px1, since a negative n would become a huge
    // size_t; fillRect sorts the ends first.
    int n = px1 - px0 + 1;
    if constexpr (Bytes == 1) {
        std::memset(p, static_cast<int>(i & 0xFF), static_cast<size_t>(n));
    } else {
        // One pixel, then the filled part copied onto the rest, doubling each time.
        writePixel<Bytes>(p, i);
        size_t total = static_cast<size_t>(n) * Bytes;
        for (size_t done = Bytes; done < total;) {
            // The chunk never exceeds what is already filled, so source and target do not overlap,
            // as memcpy requires. Five 3-byte pixels: 3 bytes done, then 6, 12 and finally 15.
            size_t chunk = done < total - done ? done : total - done;
            std::memcpy(p + done, p, chunk);
            done += chunk;
        }
    }
}

template <int Bytes, int Orient>
void fillRect(GUI_DEVICE* d, int x0, int y0, int x1, int y1, LCD_PIXELINDEX i) {
    if (d->pVRAM == nullptr) {
        return;
    }
    int ax = 0, ay = 0, bx = 0, by = 0;
    toPhys<Orient>(d, x0, y0, &ax, &ay);
    toPhys<Orient>(d, x1, y1, &bx, &by);
    // Mirroring can swap the corners: under GUI_ORIENT_OXY the logical top left is the physical
    // bottom right. The row loop and fillPhysRow both need ascending ends.
    int pxMin = ax < bx ? ax : bx;
    int pxMax = ax < bx ? bx : ax;
    int pyMin = ay < by ? ay : by;
    int pyMax = ay < by ? by : ay;
    for (int py = pyMin; py <= pyMax; ++py) {
        fillPhysRow<Bytes>(d, py, pxMin, pxMax, i);
    }
}

template <int Bytes, int Orient> constexpr GUI_DEVICE_API makeApi(const char* pName) {
    return GUI_DEVICE_API{pName,
                          Bytes * 8,
                          Orient,
                          setPixelIndex<Bytes, Orient>,
                          getPixelIndex<Bytes, Orient>,
                          fillRect<Bytes, Orient>};
}

} // namespace

const GUI_DEVICE_API GUIDRV__Lin_8 = makeApi<1, GUI_ORIENT_NONE>("Lin_8");
const GUI_DEVICE_API GUIDRV__Lin_16 = makeApi<2, GUI_ORIENT_NONE>("Lin_16");
const GUI_DEVICE_API GUIDRV__Lin_24 = makeApi<3, GUI_ORIENT_NONE>("Lin_24");
const GUI_DEVICE_API GUIDRV__Lin_32 = makeApi<4, GUI_ORIENT_NONE>("Lin_32");
const GUI_DEVICE_API GUIDRV__Lin_OXY_8 = makeApi<1, GUI_ORIENT_OXY>("Lin_OXY_8");
const GUI_DEVICE_API GUIDRV__Lin_OXY_16 = makeApi<2, GUI_ORIENT_OXY>("Lin_OXY_16");
const GUI_DEVICE_API GUIDRV__Lin_OXY_24 = makeApi<3, GUI_ORIENT_OXY>("Lin_OXY_24");
const GUI_DEVICE_API GUIDRV__Lin_OXY_32 = makeApi<4, GUI_ORIENT_OXY>("Lin_OXY_32");
const GUI_DEVICE_API GUIDRV__Lin_OSX_16 = makeApi<2, GUI_ORIENT_OSX>("Lin_OSX_16");
const GUI_DEVICE_API GUIDRV__Lin_OSX_24 = makeApi<3, GUI_ORIENT_OSX>("Lin_OSX_24");
const GUI_DEVICE_API GUIDRV__Lin_OSX_32 = makeApi<4, GUI_ORIENT_OSX>("Lin_OSX_32");
