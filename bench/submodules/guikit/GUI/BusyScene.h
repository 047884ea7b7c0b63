#pragma once
// A busy screen for the kit: vertical gradient background, 12 gradient
// rounded rectangles, 60 anti-aliased lines with pens 1-5, 6 arcs, 8 rotated
// needles, 8 circles, 30 strings in all fonts including a wrapped paragraph,
// 6 RLE bitmaps with alpha and 4 half-transparent rectangles.

// Width and height the scene is laid out for.
inline constexpr int kBusySceneXSize = 480;
inline constexpr int kBusySceneYSize = 272;

// Clears and draws the whole scene on the current display; switches alpha on.
void BusyScene_Draw(void);
