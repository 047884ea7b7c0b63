#pragma once

#include "FbOps.h"

#include <string>

// Environment variable naming the directory of a simulated board.
inline constexpr const char* kBoardRootVariable = "QOR_BOARD_ROOT";

// The path of realPath under the board root: the root followed directly by
// realPath ("/dev/fb0" becomes "<root>/dev/fb0").
std::string simBoardPath(const std::string& root, const char* realPath);

// The framebuffer of a simulated board. Its device is a plain file, mapped
// for real; the screen information lives as key=value lines in an info file
// (xres, yres, xres_virtual, yres_virtual, xoffset, yoffset, bits_per_pixel,
// red/green/blue as offset/length, line_length, type, smem_start, smem_len).
// Pans and screen-information writes are stored back into that file.
class SimFbOps : public LinuxFbOps {
  public:
    explicit SimFbOps(std::string infoPath);

    // Answers FBIOGET_VSCREENINFO, FBIOGET_FSCREENINFO, FBIOPAN_DISPLAY and
    // FBIOPUT_VSCREENINFO from the info file; -1 with errno for anything
    // else or when the file cannot be read or written.
    int ioctl(int fd, unsigned long request, void* arg) override;

  private:
    std::string m_infoPath;
};
