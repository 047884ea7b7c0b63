// Touch framework, libinput driver and its port: the event handler, the
// requests by id, and touches through the simulated board's FIFO.

#include "TouchFakes.h"

#include "BoardRoot.h"
#include "ThreadCount.h"
#include "bspPath.h"
#include "libinput_touch.h"
#include "port_libinput_touch.h"
#include "touch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using Touches = std::vector<RecordedTouch>;

// ---------------------------------------------------------------------------
// The event handler of "touchTask"
// ---------------------------------------------------------------------------
class TouchHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        touchFakesReset();
        touchRecorderClear();
        port.uiCb = touchRecorderCallback;
    }
    strLIBINPUT_TOUCH_PortCtx port;
};

TEST_F(TouchHandlerTest, ATouchOnADarkDisplayOnlyWakesIt) {
    touchFakes().backlightState = 0;
    touch_handleEvent(&port, TOUCH_EVENT_DOWN, 10, 20);
    touch_handleEvent(&port, TOUCH_EVENT_MOTION, 11, 20);
    EXPECT_EQ(2, touchFakes().wakeups);
    EXPECT_TRUE(touchRecorded().empty());
    touch_handleEvent(&port, TOUCH_EVENT_UP, 0, 0);
    EXPECT_EQ((Touches{{-1, -1, 0}}), touchRecorded());
}

TEST_F(TouchHandlerTest, DeliversWhenTheBacklightIsLitOrUnknownOrNotHandled) {
    struct Case {
        int result;
        uint8_t state;
        uint8_t handleBacklight;
    };
    const Case cases[] = {{0, 1, 1}, {-1, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result * 100 + c.state * 10 + c.handleBacklight);
        touchFakesReset();
        touchRecorderClear();
        touchFakes().backlightResult = c.result;
        touchFakes().backlightState = c.state;
        port.handleBacklight = c.handleBacklight;
        touch_handleEvent(&port, TOUCH_EVENT_DOWN, 10, 20);
        EXPECT_EQ((Touches{{10, 20, 1}}), touchRecorded());
        EXPECT_EQ(0, touchFakes().wakeups);
    }
}

TEST_F(TouchHandlerTest, RoundsPositionsHalfAwayFromZero) {
    touch_handleEvent(&port, TOUCH_EVENT_DOWN, 123.5, 40.4);
    touch_handleEvent(&port, TOUCH_EVENT_MOTION, -0.5, 0.5);
    touch_handleEvent(&port, TOUCH_EVENT_CANCEL, 7, 7);
    touch_handleEvent(&port, TOUCH_EVENT_DEVICE_ADDED, 7, 7);
    touch_handleEvent(&port, 504, 7, 7); // a frame
    EXPECT_EQ((Touches{{124, 40, 1}, {-1, 1, 1}, {-1, -1, 0}}), touchRecorded());
}

TEST_F(TouchHandlerTest, DropsTouchesWithoutACallback) {
    port.uiCb = nullptr;
    touch_handleEvent(&port, TOUCH_EVENT_DOWN, 1, 2);
    touch_handleEvent(&port, TOUCH_EVENT_UP, 0, 0);
    touch_handleEvent(nullptr, TOUCH_EVENT_DOWN, 1, 2);
    EXPECT_TRUE(touchRecorded().empty());
}

TEST(TouchFifoLine, AcceptsTheFourCommandsOnly) {
    struct Case {
        const char* line;
        bool ok;
        int type;
        double x, y;
    };
    const Case cases[] = {
        {"down 10 20", true, TOUCH_EVENT_DOWN, 10, 20},
        {"motion 11.5 -20", true, TOUCH_EVENT_MOTION, 11.5, -20},
        {"down\t-32768 32767\r", true, TOUCH_EVENT_DOWN, -32768, 32767},
        {"up", true, TOUCH_EVENT_UP, -1, -1},
        {"cancel", true, TOUCH_EVENT_CANCEL, -1, -1},
        {"down x", false, 0, 0, 0},
        {"down 1 2 3", false, 0, 0, 0},
        {"down 1", false, 0, 0, 0},
        {"down 1e99 5", false, 0, 0, 0},
        {"down 32768 5", false, 0, 0, 0},
        {"down 0x10 5", false, 0, 0, 0},
        {"down . 5", false, 0, 0, 0},
        {"up 1 2", false, 0, 0, 0},
        {"press 1 2", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int type = 0;
        double x = 0;
        double y = 0;
        ASSERT_EQ(c.ok, touch_parseFifoLine(c.line, &type, &x, &y));
        if (c.ok) {
            EXPECT_EQ(c.type, type);
            EXPECT_EQ(c.x, x);
            EXPECT_EQ(c.y, y);
        }
    }
    EXPECT_FALSE(touch_parseFifoLine(std::string(200, '1').c_str(), nullptr, nullptr, nullptr));
}

// ---------------------------------------------------------------------------
// The framework on the simulated board
// ---------------------------------------------------------------------------
const strTouchDefinition kBoardTable[] = {
    {eTouchIdLocalDisplay, "Local Display", eTouchTypeLibInputResistive},
};

class TouchFrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
        bspPathReload();
        touchFakesReset();
        touchRecorderClear();
    }
    void TearDown() override {
        TOUCH_TestReset();
        unsetenv("QOR_BOARD_ROOT");
        bspPathReload();
    }
    // TOUCH_Init on the table; returns what it printed.
    std::string init(const strTouchDefinition* table, int rows) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(BSP_OK, TOUCH_Init(table, rows));
        return testing::internal::GetCapturedStdout();
    }
    // The board's touch screen switched on with the recording callback.
    void switchOn() {
        init(kBoardTable, 1);
        tTouchUiCallback callback = touchRecorderCallback;
        ASSERT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlSetUiCB,
                                      reinterpret_cast<void*>(callback)));
        ASSERT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlTouchOn, nullptr));
    }
    void writeFifo(const std::string& text) {
        int fd = open(root.file("/sim/touch").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
        close(fd);
    }
    TestBoardRoot root;
};

TEST_F(TouchFrameworkTest, BringsUpTheBoardsRowsAndAnswersById) {
    std::string out = init(kBoardTable, 1);
    EXPECT_NE(std::string::npos, out.find("Touch_Init: Id 0, Local Display\n"));
    EXPECT_NE(std::string::npos, out.find("LIBINPUT_TOUCH_Init: 0\n"));

    strTouchIdList list{};
    EXPECT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdDevice, eTouchIoctlGetInitializedIds, &list));
    ASSERT_EQ(1, list.numberOfIds);
    EXPECT_EQ(eTouchIdLocalDisplay, list.ids[0]);
    EXPECT_EQ(BSP_ERR_ARG, TOUCH_Ioctl(eTouchIdDevice, eTouchIoctlGetInitializedIds, nullptr));

    struct Case {
        eTouchId id;
        eTouchIoctl ioctl;
        bsp_err_t result;
        int value; // the int stored, where one is
    };
    const Case cases[] = {
        {eTouchIdLocalDisplay, eTouchIoctlSetXInt, BSP_ERR_ARG, 0},
        {eTouchIdLocalDisplay, eTouchIoctlSetYInt, BSP_ERR_ARG, 0},
        {eTouchIdDevice, eTouchIoctlGetName, BSP_ERR_ARG, 0},
        {eTouchIdDevice, eTouchIoctlGetCalibrationType, BSP_ERR_ARG, 0},
        {eTouchIdLocalDisplay, eTouchIoctlGetCalibrationType, BSP_OK, eTouchCalTypeREQUIRED},
        {eTouchIdLocalDisplay, eTouchIoctlGetInvalidVal, BSP_OK, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.ioctl));
        char data[TOUCH_NAME_SIZE] = {};
        EXPECT_EQ(c.result, TOUCH_Ioctl(c.id, c.ioctl, data));
        if (c.result == BSP_OK) {
            int value = 0;
            std::memcpy(&value, data, sizeof(value));
            EXPECT_EQ(c.value, value);
        }
    }

    int calibration[4] = {};
    EXPECT_EQ(BSP_OK,
              TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlGetCalibrationData, calibration));
    EXPECT_EQ(1, calibration[0]);
    EXPECT_EQ(480, calibration[1]);
    EXPECT_EQ(1, calibration[2]);
    EXPECT_EQ(272, calibration[3]);

    int8_t status = 5;
    EXPECT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlGetStatus, &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdDevice, eTouchIoctlGetStatus, &status));
    EXPECT_EQ(-1, status);
}

TEST_F(TouchFrameworkTest, KeepsRowsWithoutADriverOutOfTheIdList) {
    const std::string longName(60, 'n');
    const strTouchDefinition table[] = {
        {eTouchIdDevice, "spare", eTouchNone},
        {eTouchIdLocalDisplay, longName.c_str(), eTouchTypeLibInputCapacitive},
    };
    init(table, 2);
    strTouchIdList list{};
    EXPECT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdDevice, eTouchIoctlGetInitializedIds, &list));
    ASSERT_EQ(1, list.numberOfIds);
    EXPECT_EQ(eTouchIdLocalDisplay, list.ids[0]);
    EXPECT_EQ(BSP_ERR_NOFUNC, TOUCH_Ioctl(eTouchIdDevice, eTouchIoctlSetUiCB, nullptr));

    char name[TOUCH_NAME_SIZE + 8];
    std::memset(name, 'x', sizeof(name));
    EXPECT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlGetName, name));
    EXPECT_EQ(longName.substr(0, TOUCH_NAME_SIZE - 1), std::string(name));
    EXPECT_EQ('x', name[TOUCH_NAME_SIZE]); // nothing written beyond the 50 bytes

    int type = 0;
    EXPECT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlGetCalibrationType, &type));
    EXPECT_EQ(eTouchCalTypeTSLIB, type);
}

TEST_F(TouchFrameworkTest, AFailedDriverRefusesRequests) {
    EXPECT_EQ(BSP_ERR_ARG, LIBINPUT_TOUCH_Ioctl(nullptr, eTouchIoctlGetCalibrationType, nullptr));
    EXPECT_EQ(BSP_ERR_ARG, LIBINPUT_TOUCH_portIoctl(nullptr, eTouchIoctlTouchOn, nullptr));
}

TEST_F(TouchFrameworkTest, DeliversFifoTouchesAndSkipsBadLines) {
    switchOn();
    writeFifo("down 10 20\nmotion 11.5 20\nup\ncancel\n");
    ASSERT_TRUE(touchRecorderWaitFor(4));
    EXPECT_EQ((Touches{{10, 20, 1}, {12, 20, 1}, {-1, -1, 0}, {-1, -1, 0}}), touchRecorded());

    touchRecorderClear();
    testing::internal::CaptureStdout();
    writeFifo("down x\ndown 1 2 3\ndown 1e99 5\n" + std::string(200, '7') + "\ndown 5 6\n");
    ASSERT_TRUE(touchRecorderWaitFor(1));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ((Touches{{5, 6, 1}}), touchRecorded());
    size_t ignored = 0;
    for (size_t at = out.find("touch FIFO: ignored"); at != std::string::npos;
         at = out.find("touch FIFO: ignored", at + 1)) {
        ignored++;
    }
    EXPECT_EQ(4u, ignored);
}

TEST_F(TouchFrameworkTest, SwitchingOnTwiceStartsOneTask) {
    switchOn();
    int threads = testThreadCount();
    EXPECT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlTouchOn, nullptr));
    EXPECT_EQ(threads, testThreadCount());
    writeFifo("down 1 2\n");
    ASSERT_TRUE(touchRecorderWaitFor(1));
    EXPECT_EQ((Touches{{1, 2, 1}}), touchRecorded());
}

TEST_F(TouchFrameworkTest, RunsWithoutTouchWhenTheFifoIsMissing) {
    ASSERT_EQ(0, unlink(root.file("/sim/touch").c_str()));
    init(kBoardTable, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(BSP_ERR_ARG, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlTouchOn, nullptr));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("touch FIFO " + root.file("/sim/touch") + " missing\n", out);
}

} // namespace
