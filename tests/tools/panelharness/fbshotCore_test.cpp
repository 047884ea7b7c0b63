// The framebuffer file read back: RGB565 widened so that full scale stays
// full scale, and the upside-down mounting undone.

#include "fbshotCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(FbshotCore, ReadsTheFirstPageUpsideDown) {
    const auto root =
        std::filesystem::temp_directory_path() / ("fbshot-core-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sim");
    std::filesystem::create_directories(root / "dev");
    std::ofstream(root / "sim/fb0.info")
        << "xres=2\nyres=2\nbits_per_pixel=16\nline_length=4\nsmem_len=16\n";
    // Physical pixels: white, red / green, blue; a second page of zeros.
    const uint16_t pixels[8] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0, 0, 0, 0};
    std::ofstream(root / "dev/fb0", std::ios::binary)
        .write(reinterpret_cast<const char*>(pixels), sizeof(pixels));

    sFbScreen screen;
    ASSERT_EQ("", fbshot_readScreen(root.string(), 2, &screen));
    EXPECT_EQ((std::vector<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}), screen.rgb);
    ASSERT_EQ("", fbshot_readScreen(root.string(), 0, &screen));
    EXPECT_EQ(0xFFFFFFu, screen.rgb[0]);

    std::ofstream(root / "sim/fb0.info")
        << "xres=2\nyres=2\nbits_per_pixel=16\nline_length=4\nsmem_len=64\n";
    EXPECT_EQ("dev/fb0 is smaller than its geometry", fbshot_readScreen(root.string(), 2, &screen));
    std::filesystem::remove_all(root);
}

} // namespace
