#pragma once
// A 24 x 24 palette bitmap for the COMBODISPLAY tests and benchmark: an
// orange disc with a white centre on a transparent square.

#include "GUI.h"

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
