#pragma once
// The simulated board's screen read back by qor_fbshot, for end-to-end tests.

#include <string>

// Runs qor_fbshot (program) on the board root, writing out; its exit status, -1
// when it could not be run.
int testRunFbshot(const std::string& program, const std::string& root, const std::string& out);
// The RGB pixel (x, y) of an 8-bit RGB PNG as 0xRRGGBB, or -1.
long testPngPixel(const std::string& path, int x, int y);
