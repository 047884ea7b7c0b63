// The kit's display and touch configuration against fakes of the display,
// touch framework, backlight and UI update queue.

#include "LCDConf_TouchSS.h"
#include "PortFakes.h"

#include "GUI.h"
#include "GUI_TOUCH.h"
#include "ScreenSaver.h"
#include "display.h"
#include "qorUIMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers the fake display gives while the kit starts. A depthResult other than 0 is returned as
// the result of the depth query, and the depth itself is then not delivered.
struct DisplaySetup {
    int32_t depth, orientation, hres, vres;
    bool withBuffer;
    int depthResult = 0;
};

// Gives each test a stopped kit and a fresh recorder. A test sets its fakes, calls start or
// startPanel to run GUI_Init, and then calls the touch callbacks directly, as the touch framework
// would.
class PortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The kit is shut down before the reset, so whatever it calls on its way out does not end
        // up in the fresh recorder.
        GUI_Exit();
        portFakesReset();
        stdbyStatus = 0;
        vmQueue = nullptr;
    }
    void TearDown() override {
        GUI_Exit();
        // Runs for tests without a queue too, with a null handle. The global is then cleared so
        // that the next test does not post to a deleted queue.
        posixOs_queue_delete(vmQueue);
        vmQueue = nullptr;
    }

    // GUI_Init on the display; returns what the port printed.
    std::string start(const DisplaySetup& d) {
        PortFakes& f = portFakes();
        f.depth = d.depth;
        f.orientation = d.orientation;
        f.hres = d.hres;
        f.vres = d.vres;
        f.depthResult = d.depthResult;
        // Four bytes per pixel are enough for the deepest format, so the same size serves all
        // depths: 480 x 272 x 4 = 522240 bytes. A size of zero or less gives an empty buffer.
        framebuffer.assign(static_cast<size_t>(d.hres > 0 ? d.hres : 0) *
                               static_cast<size_t>(d.vres > 0 ? d.vres : 0) * 4,
                           0);
        f.framebuffer = d.withBuffer ? framebuffer.data() : nullptr;
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, GUI_Init());
        return testing::internal::GetCapturedStdout();
    }

    // The calibration type must be in the fake before start, because the port asks for it during
    // GUI_Init and picks its touch callback from the answer. The panel is 16 bits deep, 480 x 272,
    // with orientation 2.
    void startPanel(int calibrationType = eTouchCalTypeREQUIRED) {
        portFakes().calibrationType = calibrationType;
        start({1, 2, 480, 272, true});
    }

    static GUI_PID_STATE kitState() {
        GUI_PID_STATE s{};
        GUI_TOUCH_GetState(&s);
        return s;
    }

    std::vector<uint8_t> framebuffer;
};

// Continues one character after each match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        n++;
    }
    return n;
}

TEST_F(PortTest, ChoosesTheDriverByDepthAndOrientation) {
    struct Case {
        DisplaySetup display;
        const GUI_DEVICE_API* driver;
        const LCD_API_COLOR_CONV* colorConv;
    };
    // Depth codes 0 to 3 select the 8, 16, 24 and 32 bit drivers. Orientation 2 selects the
    // variant with both axes mirrored (OXY), orientation 1 the one with swapped axes (OSX), and 0
    // the plain one.
    const Case cases[] = {
        {{1, 2, 480, 272, true}, GUIDRV_Lin_OXY_16_API, LCD_API_ColorConv_M565},
        {{3, 1, 272, 480, true}, GUIDRV_Lin_OSX_32_API, LCD_API_ColorConv_M8888},
        {{0, 0, 480, 272, true}, GUIDRV_Lin_8_API, LCD_API_ColorConv_M323},
        {{2, 2, 480, 272, true}, GUIDRV_Lin_OXY_24_API, LCD_API_ColorConv_M888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver->pName);
        std::string out = start(c.display);
        GUI_DEVICE* device = GUI_DEVICE_GetDisplay();
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(c.driver, device->pDeviceAPI);
        EXPECT_EQ(c.colorConv, device->pColorConvAPI);
        EXPECT_EQ(c.display.hres, LCD_GetXSize());
        EXPECT_EQ(c.display.vres, LCD_GetYSize());
        EXPECT_EQ(0u, count(out, "headless"));
        // The kit has to be stopped before the next case, so that its GUI_Init chooses the driver
        // anew.
        GUI_Exit();
    }
}

TEST_F(PortTest, RunsHeadlessWithoutAUsableDisplay) {
    const DisplaySetup cases[] = {
        {0, 1, 272, 480, true},     // no 8-bit driver for a quarter turn
        {1, 3, 272, 480, true},     // no driver for three quarters
        {1, 2, 480, 272, true, -1}, // a depth the display does not know
        {1, 2, 480, 272, false},    // no framebuffer (the display did not come up)
        {1, 2, 0, 0, true},         // no size
        {1, 7, 480, 272, true},     // an orientation out of range
    };
    for (const DisplaySetup& d : cases) {
        SCOPED_TRACE(std::to_string(d.depth) + "/" + std::to_string(d.orientation));
        std::string out = start(d);
        EXPECT_EQ(nullptr, GUI_DEVICE_GetDisplay());
        EXPECT_EQ(1u, count(out, "GUI: no display device, running headless\n"));
        EXPECT_EQ(0, LCD_GetXSize());
        EXPECT_EQ(0, LCD_GetYSize());
        // Without a device these calls have nowhere to draw; the test only needs them to return.
        GUI_SetColor(GUI_RED);
        GUI_FillRect(0, 0, 100, 100);
        GUI_Clear();
        GUI_Exit();
    }
}

TEST_F(PortTest, AnswersTheKitsDriverCommands) {
    start({1, 2, 480, 272, true});
    struct Case {
        unsigned cmd;
        int result;
        std::vector<int> displayCalls;
    };
    // Only switching on and off is passed to the display. The other known commands are accepted
    // with 0 and cause no call, and the unknown 7 is answered with -1.
    const Case cases[] = {
        {LCD_X_SHOWBUFFER, 0, {}},
        {LCD_X_SETLUTENTRY, 0, {}},
        {LCD_X_SETVRAMADDR, 0, {}},
        {LCD_X_SETORG, 0, {}},
        {LCD_X_ON, 0, {DISP_ON}},
        {LCD_X_OFF, 0, {DISP_OFF}},
        {7, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        // GUI_Init has already recorded calls of its own, so both lists are emptied to leave just
        // those of the command under test.
        portFakes().displayCalls.clear();
        portFakes().touchCalls.clear();
        EXPECT_EQ(c.result, LCD_X_DisplayDriver(0, c.cmd, nullptr));
        EXPECT_EQ(c.displayCalls, portFakes().displayCalls);
        EXPECT_TRUE(portFakes().touchCalls.empty());
    }
}

TEST_F(PortTest, SetsUpRawTouchInOrderAndCalibratesTheKit) {
    startPanel(eTouchCalTypeREQUIRED);
    // The coordinate settings come before the callback is registered, and touch is switched on
    // last, so no event can arrive before the calibration data has been read.
    const std::vector<int> expected = {
        eTouchIoctlGetCalibrationType,
        eTouchIoctlSetXInt,
        eTouchIoctlSetYInt,
        eTouchIoctlSetUiCB,
        eTouchIoctlGetCalibrationData,
        eTouchIoctlGetInvalidVal,
        eTouchIoctlTouchOn,
    };
    EXPECT_EQ(expected, portFakesTouchIoctls());
    for (const auto& call : portFakes().touchCalls) {
        EXPECT_EQ(eTouchIdLocalDisplay, call.id);
        if (call.ioctl == eTouchIoctlSetUiCB) {
            // The typed variable makes the compiler check the callback's signature, which the cast
            // to void* below would hide.
            tTouchUiCallback registered = ExecTouch_Ex;
            EXPECT_EQ(reinterpret_cast<void*>(registered), call.data);
        }
    }
    // The driver's data {1, 480, 1, 272}: raw 480 is the right edge, raw 1 the left.
    ExecTouch_Ex(480, 1, 1);
    EXPECT_EQ(480, GUI_TOUCH_GetxPhys());
    GUI_PID_STATE s = kitState();
    EXPECT_EQ(479, s.x); // 480 maps to the width; the kit clamps
    EXPECT_EQ(0, s.y);
    EXPECT_EQ(1, s.Pressed);
}

TEST_F(PortTest, KeepsTheIdentityWhenTheDriversCalibrationIsUnusable) {
    PortFakes& f = portFakes();
    // Equal end points leave a range of zero, from which no scale can be computed. Both axes are
    // refused, hence the two messages, and raw 100, 50 stays 100, 50.
    f.calibration[0] = f.calibration[1] = 7;
    f.calibration[2] = f.calibration[3] = 7;
    std::string out = start({1, 2, 480, 272, true});
    EXPECT_EQ(2u, count(out, "refused"));
    ExecTouch_Ex(100, 50, 1);
    EXPECT_EQ(100, kitState().x);
    EXPECT_EQ(50, kitState().y);
}

TEST_F(PortTest, RegistersTheScreenCallbackForScreenCoordinates) {
    startPanel(eTouchCalTypeTSLIB);
    // A screen-coordinate source needs no raw ranges, so the port skips the calibration queries.
    // The callback is therefore the second touch call, index 1 below.
    const std::vector<int> expected = {eTouchIoctlGetCalibrationType, eTouchIoctlSetUiCB,
                                       eTouchIoctlTouchOn};
    EXPECT_EQ(expected, portFakesTouchIoctls());
    tTouchUiCallback registered = tsLibTouchCb;
    EXPECT_EQ(reinterpret_cast<void*>(registered), portFakes().touchCalls[1].data);
    // The orientation is read again after the calibration type.
    const auto& calls = portFakes().displayCalls;
    EXPECT_EQ(DISP_GET_ORIENTATION, calls.back());
}

TEST_F(PortTest, RotatesScreenCoordinatesForTheOrientation) {
    struct Case {
        DisplaySetup display;
        int x, y, expectedX, expectedY;
    };
    // Orientation 2 mirrors both axes: 480 - 10 = 470 and 272 - 20 = 252. Orientation 1 swaps them
    // and mirrors the new y: x = 20, y = 480 - 10 = 470. In the last case 480 - 0 = 480 lies
    // outside the panel and is clamped to 479.
    const Case cases[] = {
        {{1, 2, 480, 272, true}, 10, 20, 470, 252},
        {{1, 1, 272, 480, true}, 10, 20, 20, 470},
        {{1, 0, 480, 272, true}, 10, 20, 10, 20},
        {{1, 3, 272, 480, true}, 10, 20, 10, 20}, // headless: no clamping, no rotation
        {{1, 2, 480, 272, true}, 0, 0, 479, 271}, // one past the last pixel is clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.display.orientation) + ": " + std::to_string(c.x));
        portFakes().calibrationType = eTouchCalTypeTSLIB;
        start(c.display);
        tsLibTouchCb(c.x, c.y, 1);
        GUI_PID_STATE s = kitState();
        EXPECT_EQ(c.expectedX, s.x);
        EXPECT_EQ(c.expectedY, s.y);
        EXPECT_EQ(1, s.Pressed);
        // The release carries the position 0, 0, which must not replace the stored one.
        tsLibTouchCb(0, 0, 0);
        s = kitState();
        EXPECT_EQ(0, s.Pressed);
        EXPECT_EQ(c.expectedX, s.x); // a release keeps the last position
        GUI_Exit();
    }
}

TEST_F(PortTest, SwallowsThePressThatEndsTheScreenSaver) {
    vmQueue = posixOs_queue_create(4, sizeof(updateCommand), 0);
    startPanel(eTouchCalTypeTSLIB);
    // Stands for an active screen saver. The press is swallowed entirely: no touch state, no
    // backlight wake-up and no message.
    stdbyStatus = 1;
    tsLibTouchCb(10, 20, 1);
    EXPECT_EQ(0, kitState().Pressed);
    EXPECT_EQ(0, portFakes().wakeups);
    EXPECT_EQ(0u, posixOs_queue_get_num_messages(vmQueue));

    // The release does the waking: it turns on the backlight and queues the command that asks the
    // UI task to leave standby.
    tsLibTouchCb(-1, -1, 0);
    EXPECT_EQ(1, portFakes().wakeups);
    updateCommand command{};
    ASSERT_EQ(1, posixOs_queue_receive(vmQueue, &command, 0, 0));
    EXPECT_EQ(6, command.commandType);
    EXPECT_EQ(0, command.arguments.msg.message);

    // Nothing in the test consumes the command, so the status is cleared by hand. The next press
    // then reaches the kit and wakes the backlight a second time.
    stdbyStatus = 0; // the UI task applied the status
    tsLibTouchCb(10, 20, 1);
    EXPECT_EQ(2, portFakes().wakeups);
    EXPECT_EQ(1, kitState().Pressed);
}

struct UiWakeCase {
    const char* what;
    int calibration;
    int x, y, pressed;
    int uiWakes;
};

// The idle UI task sleeps until woken: every touch that reaches the kit wakes
// it, the press that only ends the screen saver does not.
TEST_F(PortTest, EveryTouchThatReachesTheKitWakesTheUiTask) {
    const UiWakeCase cases[] = {
        {"a press", eTouchCalTypeTSLIB, 10, 20, 1, 1},
        {"a release", eTouchCalTypeTSLIB, -1, -1, 0, 1},
        {"a press of the calibrating port", eTouchCalTypeREQUIRED, 10, 20, 1, 1},
        {"a press of the uncalibrated port", eTouchCalTypeAUTO, 10, 20, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the wake counter back to zero and must come before startPanel, which writes the
        // calibration type into the recorder.
        portFakesReset();
        startPanel(c.calibration);
        if (c.calibration == eTouchCalTypeTSLIB) {
            tsLibTouchCb(c.x, c.y, c.pressed);
        } else {
            ExecTouch_Ex(c.x, c.y, c.pressed);
        }
        EXPECT_EQ(c.uiWakes, portFakes().uiWakes);
        GUI_Exit();
    }
    portFakesReset();
    startPanel(eTouchCalTypeTSLIB);
    // Set after the start, so the press below meets an active screen saver and must leave the wake
    // counter at 0.
    stdbyStatus = 1;
    tsLibTouchCb(10, 20, 1);
    EXPECT_EQ(0, portFakes().uiWakes);
}

TEST_F(PortTest, AReleaseWithAFullQueueStillWakesTheBacklight) {
    vmQueue = posixOs_queue_create(1, sizeof(updateCommand), 0);
    updateCommand filler{};
    // Fills the only slot, so the standby message of the release cannot be queued. The backlight
    // must wake all the same, and the count stays at 1 because the call does not wait for room.
    ASSERT_EQ(1, posixOs_queue_send(vmQueue, &filler, 0, queueSEND_TO_BACK));
    startPanel(eTouchCalTypeTSLIB);
    EXPECT_EQ(0, wakeupFromStandby(0));
    EXPECT_EQ(1, portFakes().wakeups);
    EXPECT_EQ(1u, posixOs_queue_get_num_messages(vmQueue));
}

TEST_F(PortTest, HandsRawPositionsToTheKit) {
    startPanel(eTouchCalTypeREQUIRED);
    // Replaces the ranges read from the driver during the start, which would shift the values
    // slightly.
    GUI_TOUCH_Calibrate(GUI_COORD_X, 0, 480, 0, 480); // identity, to read raw values back
    GUI_TOUCH_Calibrate(GUI_COORD_Y, 0, 272, 0, 272);
    ExecTouch_Ex(100, 50, 1);
    EXPECT_EQ(100, GUI_TOUCH_X_MeasureX());
    EXPECT_EQ(50, GUI_TOUCH_X_MeasureY());
    EXPECT_EQ(100, GUI_TOUCH_GetxPhys()); // GUI_TOUCH_Exec measured them
    EXPECT_EQ(50, GUI_TOUCH_GetyPhys());
    EXPECT_EQ(1, kitState().Pressed);
    ExecTouch_Ex(-1, -1, 0);
    EXPECT_EQ(0, kitState().Pressed);
    // The press and the release each wake the backlight once.
    EXPECT_EQ(2, portFakes().wakeups);
}

TEST_F(PortTest, StoresPositionsDirectlyWithoutCalibration) {
    startPanel(eTouchCalTypeAUTO);
    // Applied, this range would map raw 100 to logical 480, at the right edge; reading back 100
    // shows that the position bypassed it.
    GUI_TOUCH_Calibrate(GUI_COORD_X, 0, 480, 4000, 100); // must not be applied
    ExecTouch_Ex(100, 50, 1);
    GUI_PID_STATE s = kitState();
    EXPECT_EQ(100, s.x);
    EXPECT_EQ(50, s.y);
    EXPECT_EQ(1, s.Pressed);
}

} // namespace
