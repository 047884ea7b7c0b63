#pragma once
// Logical screen images for tests: snapshot, PNG reading and writing, and
// comparison against golden files.

#include "GUI.h"

#include <string>
#include <vector>

struct GUIImage {
    int xSize = 0;
    int ySize = 0;
    std::vector<GUI_COLOR> pixels; // row by row, 0x00BBGGRR

    GUI_COLOR At(int x, int y) const { return pixels[static_cast<size_t>(y) * xSize + x]; }
};

// The logical screen read back with GUI_GetPixelColor.
GUIImage GUIImage_Snapshot(void);
// 0 success, -1 on failure.
int GUIImage_WritePng(const GUIImage& Image, const std::string& Path);
// Reads an 8-bit RGB or RGBA PNG; returns false on failure.
bool GUIImage_ReadPng(const std::string& Path, GUIImage* pImage);

// Compares the screen with a golden PNG. With GUIKIT_UPDATE_GOLDEN=1 in the
// environment the golden file is rewritten instead. On a difference the actual
// image and a difference image are written into the current directory and the
// message says where; returns true when equal (or updated).
bool GUIImage_MatchGolden(const std::string& GoldenPath, std::string* pMessage);
