/*
 * Checks that framebuffer ioctls are answered from a key=value info file and that changes go back
 * into it. Each test that calls ioctl works on its own temporary board and edits or reads the file
 * with the FbInfoFile helpers. The descriptor passed is -1, so the answers cannot come from an
 * open device.
 */
#include "BoardRoot.h"
#include "FbInfoFile.h"
#include "SimFbOps.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <linux/fb.h>

namespace {

constexpr const char* kInfo = "/sim/fb0.info";

TEST(SimFbOps, AnswersScreenInfoFromInfoFile) {
    TestBoardRoot root;
    const std::string info = root.file(kInfo);
    fbInfoSet(info, "yoffset", "272");
    fbInfoSet(info, "smem_start", "2048");
    SimFbOps ops(info);
    fb_var_screeninfo var{};
    ASSERT_EQ(0, ops.ioctl(-1, FBIOGET_VSCREENINFO, &var));
    EXPECT_EQ(480u, var.xres);
    EXPECT_EQ(272u, var.yres);
    EXPECT_EQ(544u, var.yres_virtual);
    EXPECT_EQ(272u, var.yoffset);
    EXPECT_EQ(16u, var.bits_per_pixel);
    // The file writes a colour as offset/length: red=11/5.
    EXPECT_EQ(11u, var.red.offset);
    EXPECT_EQ(5u, var.red.length);
    EXPECT_EQ(6u, var.green.length);
    fb_fix_screeninfo fix{};
    ASSERT_EQ(0, ops.ioctl(-1, FBIOGET_FSCREENINFO, &fix));
    EXPECT_EQ(2048u, fix.smem_start);
    EXPECT_EQ(522240u, fix.smem_len);
    EXPECT_EQ(960u, fix.line_length);
    EXPECT_EQ(static_cast<__u32>(FB_TYPE_PACKED_PIXELS), fix.type);
}

TEST(SimFbOps, StoresPanAndPutBackKeepingOtherLines) {
    TestBoardRoot root;
    const std::string info = root.file(kInfo);
    SimFbOps ops(info);
    fb_var_screeninfo var{};
    ASSERT_EQ(0, ops.ioctl(-1, FBIOGET_VSCREENINFO, &var));
    var.yoffset = 272;
    var.xres = 1; // a pan takes only the offsets
    ASSERT_EQ(0, ops.ioctl(-1, FBIOPAN_DISPLAY, &var));
    std::string text = fbInfoText(info);
    // The leading line break ties the match to the start of a line, so the end of a longer key
    // cannot match.
    EXPECT_NE(std::string::npos, text.find("\nyoffset=272\n"));
    EXPECT_NE(std::string::npos, text.find("xres=480\n"));
    EXPECT_NE(std::string::npos, text.find("smem_len=522240\n"));

    var.xres = 800;
    var.blue.offset = 3;
    ASSERT_EQ(0, ops.ioctl(-1, FBIOPUT_VSCREENINFO, &var));
    fb_var_screeninfo back{};
    ASSERT_EQ(0, ops.ioctl(-1, FBIOGET_VSCREENINFO, &back));
    EXPECT_EQ(800u, back.xres);
    EXPECT_EQ(3u, back.blue.offset);
    EXPECT_EQ(5u, back.blue.length);
    // The put to 800 pixels leaves the fixed information alone: line_length stays 960 and is not
    // recomputed to 1600.
    EXPECT_NE(std::string::npos, fbInfoText(info).find("line_length=960\n"));
}

TEST(SimFbOps, FailsWithoutInfoFileOrForOtherRequests) {
    TestBoardRoot root;
    const std::string info = root.file(kInfo);
    fb_var_screeninfo var{};
    SimFbOps missing(root.file("/sim/none.info"));
    // A missing info file fails the request with ENOENT, while a request that is not supported
    // gives ENOTTY.
    EXPECT_EQ(-1, missing.ioctl(-1, FBIOGET_VSCREENINFO, &var));
    EXPECT_EQ(ENOENT, errno);
    SimFbOps ops(info);
    EXPECT_EQ(-1, ops.ioctl(-1, FBIOBLANK, &var));
    EXPECT_EQ(ENOTTY, errno);
}

TEST(SimFbOps, BoardPathPrefixesRoot) {
    EXPECT_EQ("/tmp/r/dev/fb0", simBoardPath("/tmp/r", "/dev/fb0"));
}

} // namespace
