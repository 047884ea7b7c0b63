/*
 * Drives the display module through DISP_Init and DISP_Ioctl on a board tree where /dev/fb0 is a
 * plain file and sim/fb0.info describes the screen. Tests change either file before an init, then
 * look at the answers, the printed messages and the bytes that reach the device file. The modules
 * keep their state for the whole process, so the fixture resets them before and after each test.
 * Leaks are found by counting the descriptors and mappings that /proc/self shows for the device.
 */
#include "display.h"

#include "backlight.h"
#include "backlightRegulator.h"
#include "bspPath.h"

#include "BoardRoot.h"
#include "FileMark.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

class Display : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        setenv("QOR_BOARD_ROOT", m_root.path().c_str(), 1);
        bspPathReload();
        resetModules();
    }
    void TearDown() override { resetModules(); }

    // Display, backlight and regulator are reset together, because the display requests for on and
    // off reach the backlight state as well.
    static void resetModules() {
        DISP_TestReset();
        BACKLIGHT_TestReset();
        BACKREG_TestReset();
    }

    // Replaces the line of key in sim/fb0.info (an empty value drops the key).
    void editInfo(const std::string& key, const std::string& value) {
        std::ifstream in(m_root.file("/sim/fb0.info"));
        std::ostringstream out;
        std::string line;
        while (std::getline(in, line)) {
            // The key is compared together with its "=", at the start of the line only, so "xres"
            // would not match "xres_virtual=480". A key that is not in the file is not added.
            if (line.rfind(key + "=", 0) == 0) {
                if (!value.empty()) {
                    out << key << "=" << value << "\n";
                }
            } else {
                out << line << "\n";
            }
        }
        // The whole text is in memory by now; the same file is closed here and then truncated for
        // writing.
        in.close();
        std::ofstream(m_root.file("/sim/fb0.info"), std::ios::trunc) << out.str();
    }

    static uint32_t get32(uint8_t cmd, int expectedResult = 0) {
        // The marker shows whether a failed request left the caller's value alone.
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(expectedResult, DISP_Ioctl(cmd, &value));
        return value;
    }

    TestBoardRoot m_root;
};

TEST_F(Display, ReportsTheVisibleSizeOfEachOrientation) {
    struct Case {
        uint32_t orientation;
        uint32_t width;
        uint32_t height;
    };
    // Odd orientations swap the sides of the 480 x 272 screen. All four run on one init, so the
    // sizes have to follow each change at once.
    const Case kCases[] = {{0, 480, 272}, {1, 272, 480}, {2, 480, 272}, {3, 272, 480}};
    ASSERT_EQ(0, DISP_Init());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.orientation);
        uint32_t orientation = c.orientation;
        ASSERT_EQ(0, DISP_Ioctl(DISP_SET_ORIENTATION, &orientation));
        EXPECT_EQ(c.orientation, get32(DISP_GET_ORIENTATION));
        EXPECT_EQ(c.width, get32(DISP_GET_HRES));
        EXPECT_EQ(c.height, get32(DISP_GET_VRES));
    }
    EXPECT_EQ(1u, get32(DISP_GET_FB_DEPTH)); // 16 bits per pixel
}

TEST_F(Display, RefusesAColourDepthTheKitCannotDraw) {
    editInfo("bits_per_pixel", "12");
    // The init still succeeds with this depth; only the depth request fails, and it writes
    // nothing.
    ASSERT_EQ(0, DISP_Init());
    EXPECT_EQ(0xDEADBEEFu, get32(DISP_GET_FB_DEPTH, -1));
}

TEST_F(Display, FailsLikeTheKernelWhenARequiredKeyIsMissing) {
    editInfo("line_length", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, DISP_Init());
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStderr().find("Error reading variable information"));
}

TEST_F(Display, MapsTheFramebufferSharedAtFullPointerWidth) {
    ASSERT_EQ(0, DISP_Init());
    // A full pointer is passed here, not a uint32_t as for the other requests: an address cut to
    // 32 bits would crash the writes below on a 64-bit host.
    void* address = nullptr;
    ASSERT_EQ(0, DISP_Ioctl(DISP_GET_FB_ADDR, &address));
    ASSERT_NE(nullptr, address);
    const uint16_t pixel = 0x1234;
    std::memcpy(address, &pixel, sizeof(pixel));
    static_cast<uint8_t*>(address)[522239] = 0x5A; // the last byte of both pages

    // Reading the file itself proves that the mapping is shared; writes to a private mapping would
    // never arrive here.
    std::ifstream in(m_root.file("/dev/fb0"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 480 * 272 pixels * 2 bytes * 2 pages = 522240, so the last valid index is 522239.
    ASSERT_EQ(522240u, bytes.size());
    // The low byte of 0x1234 comes first, as memcpy copies the pixel in the little-endian order of
    // the host.
    EXPECT_EQ('\x34', bytes[0]);
    EXPECT_EQ('\x12', bytes[1]);
    EXPECT_EQ('\x5A', bytes[522239]);
}

TEST_F(Display, ReportsNothingUsableWithoutItsDevice) {
    std::remove(m_root.file("/dev/fb0").c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, DISP_Init());
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              output.find("Unable to open " + m_root.file("/dev/fb0") + " interface!: "));

    // Starts as a valid address, so the null seen afterwards must come from the request, which
    // reports success even without a framebuffer.
    void* address = &output;
    EXPECT_EQ(0, DISP_Ioctl(DISP_GET_FB_ADDR, &address));
    EXPECT_EQ(nullptr, address);
    get32(DISP_GET_FB_DEPTH, -1);
}

// Descriptors and mappings of the board's framebuffer this process holds.
struct Held {
    int descriptors;
    int mappings;
};

// The device must be given as the full path under the board root, since it is compared with the
// link targets and searched in the map lines. Mappings are counted apart from descriptors because
// a mapping outlives the close of its descriptor.
Held heldOf(const std::string& device) {
    Held held{0, 0};
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // An entry that cannot be read yields an empty path and is not counted.
        if (std::filesystem::read_symlink(entry.path(), error) == device) {
            ++held.descriptors;
        }
    }
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        held.mappings += line.find(device) != std::string::npos ? 1 : 0;
    }
    return held;
}

TEST_F(Display, AnotherInitReleasesWhatTheFirstHeld) {
    const std::string device = m_root.file("/dev/fb0");
    for (int init = 0; init < 3; ++init) {
        ASSERT_EQ(0, DISP_Init());
    }
    Held held = heldOf(device);
    EXPECT_EQ(1, held.descriptors);
    EXPECT_EQ(1, held.mappings);
}

struct FailedInitCase {
    const char* what;
    // A plain function pointer: the lambdas capture nothing and get the board of their case as an
    // argument.
    void (*prepare)(const TestBoardRoot& root);
    const char* printed; // on standard output, after the device path
};

// Each case on a board of its own, after a first, good init.
TEST_F(Display, AFailedInitHoldsNothing) {
    const FailedInitCase cases[] = {
        {"missing key",
         [](const TestBoardRoot& root) {
             std::ofstream(root.file("/sim/fb0.info"), std::ios::trunc) << "xres=480\n";
         },
         ""},
        {"short device",
         [](const TestBoardRoot& root) {
             ASSERT_EQ(0, truncate(root.file("/dev/fb0").c_str(), 4096));
         },
         " holds 4096 bytes, the screen needs 522240\n"},
    };
    for (const FailedInitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestBoardRoot root;
        setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
        bspPathReload();
        const std::string device = root.file("/dev/fb0");
        // Gives the module a descriptor and a mapping to lose; without it, the zero counts below
        // would not show that a failed init releases earlier ones.
        ASSERT_EQ(0, DISP_Init());
        c.prepare(root);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, DISP_Init());
        std::string printed = testing::internal::GetCapturedStdout();
        (void)testing::internal::GetCapturedStderr();
        // An empty text means that nothing at all may appear on standard output, not even the
        // device path.
        EXPECT_EQ(*c.printed == '\0' ? "" : "Framebuffer " + device + c.printed, printed);
        Held held = heldOf(device);
        EXPECT_EQ(0, held.descriptors);
        EXPECT_EQ(0, held.mappings);
        void* address = &held;
        EXPECT_EQ(0, DISP_Ioctl(DISP_GET_FB_ADDR, &address));
        EXPECT_EQ(nullptr, address);
    }
}

TEST_F(Display, AnswersRequestsItDoesNotProvideAndNullArguments) {
    ASSERT_EQ(0, DISP_Init());
    uint32_t value = 0;
    // Requests that are unknown or not provided give 1, while a known request with a null argument
    // gives -1.
    for (int cmd : {int(DISP_DB_SET_CB), int(DISP_DB_TOGGLE_FB), 10, 255}) {
        SCOPED_TRACE(static_cast<int>(cmd));
        EXPECT_EQ(1, DISP_Ioctl(static_cast<uint8_t>(cmd), &value));
    }
    for (uint8_t cmd : {DISP_GET_FB_ADDR, DISP_GET_VRES, DISP_GET_HRES, DISP_GET_FB_DEPTH,
                        DISP_GET_ORIENTATION, DISP_SET_ORIENTATION}) {
        SCOPED_TRACE(static_cast<int>(cmd));
        EXPECT_EQ(-1, DISP_Ioctl(cmd, nullptr));
    }
}

TEST_F(Display, SwitchesTheBacklightOncePerChange) {
    const std::string power = m_root.file("/sys/class/backlight/backlight/bl_power");
    ASSERT_EQ(0, BACKLIGHT_Init("/sys/class/backlight/backlight", 10));
    // The mark is taken after the init, so only bytes written by the requests count. The first OFF
    // writes "4", the second nothing, and ON writes "0", which makes "40".
    FileMark mark(power);
    EXPECT_EQ(0, DISP_Ioctl(DISP_ON, nullptr)); // already on: nothing written
    EXPECT_EQ(0, DISP_Ioctl(DISP_OFF, nullptr));
    EXPECT_EQ(0, DISP_Ioctl(DISP_OFF, nullptr));
    EXPECT_EQ(0, DISP_Ioctl(DISP_ON, nullptr));
    EXPECT_EQ("40", mark.appended());
}

} // namespace
