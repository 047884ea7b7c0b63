// The real libinput path: touches travel from an emulated evdev touchscreen
// (a umockdev test bed, started by touch-harness) through udev and libinput
// to the callback the kit's port registers.

#include "TouchFakes.h"

#include "bspPath.h"
#include "touch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const strTouchDefinition kBoardTable[] = {
    {eTouchIdLocalDisplay, "Local Display", eTouchTypeLibInputResistive},
};

TEST(TouchUmockdev, TouchesReachTheCallbackThroughLibinput) {
    ASSERT_NE(nullptr, std::getenv("UMOCKDEV_DIR")) << "run through touch-harness";
    unsetenv("QOR_BOARD_ROOT"); // the real board's path: udev and libinput
    bspPathReload();
    touchFakesReset(); // the backlight reads lit
    ASSERT_EQ(BSP_OK, TOUCH_Init(kBoardTable, 1));
    int8_t status = -1;
    ASSERT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlGetStatus, &status));
    ASSERT_EQ(BSP_OK, status);
    tTouchUiCallback callback = touchRecorderCallback;
    ASSERT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlSetUiCB,
                                  reinterpret_cast<void*>(callback)));
    ASSERT_EQ(BSP_OK, TOUCH_Ioctl(eTouchIdLocalDisplay, eTouchIoctlTouchOn, nullptr));

    ASSERT_TRUE(touchRecorderWaitFor(3));
    // Axes without a resolution: libinput reports device units.
    const std::vector<RecordedTouch> expected = {{1000, 2000, 1}, {1100, 2050, 1}, {-1, -1, 0}};
    EXPECT_EQ(expected, touchRecorded());
    TOUCH_TestReset();
}

} // namespace
