/*
 * Tests panning a framebuffer to offset 0/0 and undoing it, mostly on a fake that records the
 * calls. framebuffer_pan_home returns 1 with the device open and mapped, or 0 after a message on
 * stderr; framebuffer_restore later undoes what a successful call left in place. The tests compare
 * the order of the ioctl requests, the variable information put back and the mapped lengths. One
 * test uses the real Linux calls on a plain file.
 */
#include "RecordingFbOps.h"
#include "framebuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

constexpr const char* kDevice = "/dev/fb0";

// Runs framebuffer_pan_home on the fake and returns what went to stderr.
std::string panHome(RecordingFbOps& ops, int* result) {
    // The capture ends right after the call, so the text holds only what the call wrote.
    CaptureStderr();
    *result = framebuffer_pan_home(kDevice, ops);
    return GetCapturedStderr();
}

bool sameVar(const fb_var_screeninfo& a, const fb_var_screeninfo& b) {
    // A byte comparison is enough, as the structure consists of 32-bit fields without padding.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FramebufferPanHome, PansOnceWhenAlreadyHome) {
    RecordingFbOps ops;
    int result = 0;
    EXPECT_EQ("", panHome(ops, &result));
    EXPECT_EQ(1, result);
    auto pans = ops.ioctlsOf(FBIOPAN_DISPLAY);
    // Even at offset 0/0 one pan is made; from another offset there are two, as the next test
    // shows.
    ASSERT_EQ(1u, pans.size());
    EXPECT_EQ(0u, pans[0].var.xoffset);
    EXPECT_EQ(0u, pans[0].var.yoffset);
    EXPECT_EQ(480u, pans[0].var.xres);
    // After success the mapping and the device stay open until framebuffer_restore.
    EXPECT_TRUE(ops.callsOf(RecordingFbOps::MUNMAP).empty());
    EXPECT_TRUE(ops.callsOf(RecordingFbOps::CLOSE).empty());
}

TEST(FramebufferPanHome, PansTwiceFromSecondPage) {
    RecordingFbOps ops;
    ops.var.xoffset = 3;
    ops.var.yoffset = 272;
    int result = 0;
    EXPECT_EQ("", panHome(ops, &result));
    EXPECT_EQ(1, result);
    auto pans = ops.ioctlsOf(FBIOPAN_DISPLAY);
    ASSERT_EQ(2u, pans.size());
    for (const auto& pan : pans) {
        EXPECT_EQ(0u, pan.var.xoffset);
        EXPECT_EQ(0u, pan.var.yoffset);
    }
}

TEST(FramebufferPanHome, RefusesPlanarBufferAndPutsInfoBack) {
    RecordingFbOps ops;
    ops.var.yoffset = 272;
    ops.fix.type = FB_TYPE_PLANES;
    int result = 1;
    // The message ends without a line break, and the comparison is exact.
    EXPECT_EQ("Can handle only packed pixel frame buffers.", panHome(ops, &result));
    EXPECT_EQ(0, result);
    std::vector<unsigned long> expected = {FBIOGET_VSCREENINFO, FBIOGET_FSCREENINFO,
                                           FBIOPUT_VSCREENINFO, FBIOGET_FSCREENINFO};
    EXPECT_EQ(expected, ops.requests());
    // The values put back are the ones read at the start, with yoffset still 272.
    EXPECT_TRUE(sameVar(ops.var, ops.ioctlsOf(FBIOPUT_VSCREENINFO)[0].var));
    EXPECT_TRUE(ops.callsOf(RecordingFbOps::MMAP).empty());
}

TEST(FramebufferPanHome, MapsFromPageStartAndUnmapsSameLength) {
    RecordingFbOps ops;
    ops.fix.smem_start = 0x1000800;
    // A failing pan makes the same call undo the mapping, so both lengths can be compared.
    ops.failingRequests = {FBIOPAN_DISPLAY};
    int result = 1;
    panHome(ops, &result);
    EXPECT_EQ(0, result);
    auto maps = ops.callsOf(RecordingFbOps::MMAP);
    auto unmaps = ops.callsOf(RecordingFbOps::MUNMAP);
    ASSERT_EQ(1u, maps.size());
    ASSERT_EQ(1u, unmaps.size());
    // 0x1000800 lies 2048 bytes into its 4096-byte page; the mapping has to include that part and
    // covers 2048 + 522240 = 524288 bytes.
    EXPECT_EQ(ops.fix.smem_len + 2048u, maps[0].length);
    EXPECT_EQ(maps[0].length, unmaps[0].length);
}

struct sFailureCase {
    const char* name;
    bool failOpen;
    bool failMmap;
    std::set<unsigned long> failing;
    const char* message;
    std::vector<unsigned long> requests; // every ioctl made, in order
    size_t unmaps;
};

// Once both information structures are read, a failure puts the variable information back and
// reads the fixed information again; the earlier failures stop without a put. The unmap count is 1
// only where the mapping had succeeded. If the put fails too, its message follows the first
// without a separator, and the fixed information is still read.
const sFailureCase kFailureCases[] = {
    {"open", true, false, {}, "Open /dev/fb0: No such file or directory.", {}, 0},
    {"variable info",
     false,
     false,
     {FBIOGET_VSCREENINFO},
     "Ioctl FBIOGET_VSCREENINFO error.",
     {FBIOGET_VSCREENINFO},
     0},
    {"fixed info",
     false,
     false,
     {FBIOGET_FSCREENINFO},
     "Ioctl FBIOGET_FSCREENINFO error.",
     {FBIOGET_VSCREENINFO, FBIOGET_FSCREENINFO},
     0},
    {"mmap",
     false,
     true,
     {},
     "Mmap error.",
     {FBIOGET_VSCREENINFO, FBIOGET_FSCREENINFO, FBIOPUT_VSCREENINFO, FBIOGET_FSCREENINFO},
     0},
    {"pan",
     false,
     false,
     {FBIOPAN_DISPLAY},
     "Ioctl FBIOPAN_DISPLAY error.",
     {FBIOGET_VSCREENINFO, FBIOGET_FSCREENINFO, FBIOPAN_DISPLAY, FBIOPUT_VSCREENINFO,
      FBIOGET_FSCREENINFO},
     1},
    {"pan and restore",
     false,
     false,
     {FBIOPAN_DISPLAY, FBIOPUT_VSCREENINFO},
     "Ioctl FBIOPAN_DISPLAY error.Ioctl FBIOPUT_VSCREENINFO error.",
     {FBIOGET_VSCREENINFO, FBIOGET_FSCREENINFO, FBIOPAN_DISPLAY, FBIOPUT_VSCREENINFO,
      FBIOGET_FSCREENINFO},
     1},
};

TEST(FramebufferPanHome, ReportsEachFailureOnceAndKeepsDeviceOpen) {
    for (const auto& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        RecordingFbOps ops;
        ops.failOpen = c.failOpen;
        ops.failMmap = c.failMmap;
        ops.failingRequests = c.failing;
        int result = 1;
        EXPECT_EQ(c.message, panHome(ops, &result));
        EXPECT_EQ(0, result);
        EXPECT_EQ(c.requests, ops.requests());
        EXPECT_EQ(c.unmaps, ops.callsOf(RecordingFbOps::MUNMAP).size());
        EXPECT_TRUE(ops.callsOf(RecordingFbOps::CLOSE).empty());
    }
}

TEST(FramebufferRestore, PutsInfoBackUnmapsAndCloses) {
    RecordingFbOps ops;
    ops.fix.smem_start = 0x800;
    int result = 0;
    panHome(ops, &result);
    ASSERT_EQ(1, result);
    // Drops the calls of the pan, so that the lists below hold the restore alone.
    ops.calls.clear();
    EXPECT_EQ(0, framebuffer_restore(ops));
    std::vector<unsigned long> expected = {FBIOPUT_VSCREENINFO, FBIOGET_FSCREENINFO};
    EXPECT_EQ(expected, ops.requests());
    auto unmaps = ops.callsOf(RecordingFbOps::MUNMAP);
    ASSERT_EQ(1u, unmaps.size());
    EXPECT_EQ(ops.fix.smem_len + 0x800u, unmaps[0].length);
    EXPECT_EQ(1u, ops.callsOf(RecordingFbOps::CLOSE).size());
}

// A regular file opens but answers no framebuffer request.
TEST(FramebufferPanHome, RegularFileWithLinuxCalls) {
    char path[] = "/tmp/screenprime-fb0-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the name is needed; framebuffer_pan_home opens the file itself.
    close(fd);
    LinuxFbOps ops;
    CaptureStderr();
    int result = framebuffer_pan_home(path, ops);
    EXPECT_EQ("Ioctl FBIOGET_VSCREENINFO error.", GetCapturedStderr());
    EXPECT_EQ(0, result);
    unlink(path);
}

} // namespace
