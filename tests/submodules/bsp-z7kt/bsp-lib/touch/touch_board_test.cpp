// A touch on the simulated board, end to end: the touch FIFO, "touchTask",
// the kit's port and calibration, a window of the kit, and the framebuffer
// read back by qor_fbshot.

#include "BoardRoot.h"
#include "ScreenShot.h"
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
#include <string>
#include <unistd.h>
#include <vector>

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
    ASSERT_EQ(0, testRunFbshot(QOR_FBSHOT_PROGRAM, root.path(), png));
    EXPECT_EQ(0xFF0000, testPngPixel(png, 120, 70));
    EXPECT_EQ(0x000000, testPngPixel(png, 99, 70)); // outside the window
}

} // namespace
