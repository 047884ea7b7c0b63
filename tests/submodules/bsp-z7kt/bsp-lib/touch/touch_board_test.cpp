// A touch on the simulated board, end to end: the touch FIFO, "touchTask",
// the kit's port and calibration, a window of the kit, and the framebuffer
// read back by qor_fbshot.

#include "BoardRoot.h"
#include "GUI.h"
#include "WM.h"
#include "WaitUntil.h"
#include "backlightRegulator.h"
#include "bsp.h"
#include "bspPath.h"
#include "display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <png.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The touches the test window received (window coordinates).
std::mutex touchesLock;
std::vector<GUI_PID_STATE> touches;

void redWindow(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PAINT) {
        GUI_SetBkColor(GUI_RED);
        GUI_Clear();
    } else if (pMsg->MsgId == WM_TOUCH && pMsg->Data.p != nullptr) {
        std::lock_guard<std::mutex> guard(touchesLock);
        touches.push_back(*static_cast<const GUI_PID_STATE*>(pMsg->Data.p));
    } else {
        WM_DefaultProc(pMsg);
    }
}

size_t touchCount() {
    std::lock_guard<std::mutex> guard(touchesLock);
    return touches.size();
}

// Runs the kit (as the UI task does) until the window has count touches.
bool runKitUntilTouches(size_t count) {
    return waitUntil([count] {
        GUI_Exec();
        return touchCount() >= count;
    });
}

void writeFifo(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
    close(fd);
}

int runFbshot(const std::string& root, const std::string& out) {
    std::vector<std::string> args = {QOR_FBSHOT_PROGRAM, "--root", root, "--out", out};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, QOR_FBSHOT_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The RGB pixel (x, y) of an 8-bit RGB PNG, or -1.
long pngPixel(const std::string& path, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return -1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) ||
        x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) {
        return -1;
    }
    const png_byte* p = &pixels[(static_cast<size_t>(y) * image.width + x) * 3];
    return (static_cast<long>(p[0]) << 16) | (p[1] << 8) | p[2];
}

TEST(TouchOnTheSimulatedBoard, ReachesAWindowWhereTheOperatorSeesIt) {
    TestBoardRoot root;
    ASSERT_FALSE(root.path().empty());
    setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
    bspPathReload();
    // As the program entry does, then a lit backlight.
    ASSERT_EQ(0, BSP_Init());
    ASSERT_EQ(0, DISP_Init());
    int32_t orientation = 2;
    ASSERT_EQ(0, DISP_Ioctl(DISP_SET_ORIENTATION, &orientation));
    BACKREG_SetType(BACKREG_ALWAYS_ON);
    BACKREG_Tick();

    ASSERT_EQ(0, GUI_Init());
    ASSERT_NE(nullptr, GUI_DEVICE_GetDisplay());
    EXPECT_EQ(GUIDRV_Lin_OXY_16_API, GUI_DEVICE_GetDisplay()->pDeviceAPI);
    WM_HWIN window = WM_CreateWindow(100, 50, 50, 50, WM_CF_SHOW, redWindow, 0);
    ASSERT_NE(0, window);
    GUI_Exec();

    // Raw 120, 70 calibrate to 119, 69: (19, 19) in the window.
    writeFifo(root.file("/sim/touch"), "down 120 70\n");
    ASSERT_TRUE(runKitUntilTouches(1));
    writeFifo(root.file("/sim/touch"), "up\n");
    ASSERT_TRUE(runKitUntilTouches(2));
    {
        std::lock_guard<std::mutex> guard(touchesLock);
        EXPECT_EQ(19, touches[0].x);
        EXPECT_EQ(19, touches[0].y);
        EXPECT_EQ(1, touches[0].Pressed);
        EXPECT_EQ(0, touches[1].Pressed);
    }

    GUI_Exec();
    std::string png = root.path() + "/screen.png";
    ASSERT_EQ(0, runFbshot(root.path(), png));
    EXPECT_EQ(0xFF0000, pngPixel(png, 120, 70));
    EXPECT_EQ(0x000000, pngPixel(png, 99, 70)); // outside the window
}

} // namespace
