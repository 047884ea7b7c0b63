#pragma once
// The COMBODISPLAY tile that the tests, the reference images and the
// benchmark share, and its 24 x 24 palette bitmap: an orange disc with a
// white centre on a transparent square.

#include "COMBODISPLAY.h"

#include <array>

inline const GUI_BITMAP* ComboTestBitmap(void) {
    constexpr int kSize = 24;
    static const GUI_COLOR kColors[] = {0x000000, 0x0080FF, 0xFFFFFF};
    static const GUI_LOGPALETTE kPalette = {3, 1, kColors}; // index 0 transparent
    static const std::array<U8, kSize* kSize> kPixels = [] {
        std::array<U8, kSize * kSize> a{};
        for (int y = 0; y < kSize; y++) {
            for (int x = 0; x < kSize; x++) {
                // Distances from the centre (11.5, 11.5), doubled to stay in integers.
                const int dx = 2 * x - (kSize - 1);
                const int dy = 2 * y - (kSize - 1);
                const int d2 = dx * dx + dy * dy;
                a[y * kSize + x] = d2 <= 10 * 10 ? 2 : d2 <= 23 * 23 ? 1 : 0;
            }
        }
        return a;
    }();
    static const GUI_BITMAP kBitmap = {
        kSize, kSize, kSize, 8, GUI_COMPRESS_NONE, kPixels.data(), kSize * kSize, &kPalette};
    return &kBitmap;
}

// A shown 150 x 80 tile at (x0, y0) in the given layout with a 24 x 24
// bitmap area, a header and a value that wraps to two lines, with the
// bitmap unless WithBitmap is false.
inline WM_HWIN ComboScene_CreateTile(int x0, int y0, int Align, bool WithBitmap) {
    WM_HWIN h = COMBODISPLAY_CreateEx(x0, y0, 150, 80, 0, WM_CF_SHOW, 0, 0);
    COMBODISPLAY_SetAlign(h, Align);
    COMBODISPLAY_SetMaxBitmapDimensions(h, 24, 24);
    if (WithBitmap) {
        COMBODISPLAY_SetBitmap(h, ComboTestBitmap());
    }
    COMBODISPLAY_SetText(h, COMBODISPLAY_HEADER, "Supply air temperature");
    COMBODISPLAY_SetText(h, COMBODISPLAY_FOOTER,
                         "Actual 21.5 \xC2\xB0"
                         "C, set 22.0 \xC2\xB0"
                         "C");
    return h;
}
