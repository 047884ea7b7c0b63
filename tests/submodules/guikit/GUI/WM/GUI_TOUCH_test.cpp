// Touch module: calibration, analog measurement, clamping and the queue.

#include "GUI_TOUCH.h"
#include "WMRecorder.h"

namespace {

// Drives the touch module directly, without a window or a call to GUI_Exec. The reset comes before
// the screen size is set, and the clamping checks rely on that size.
class TouchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GUI_TOUCH__Reset();
        GUI_TOUCH__SetScreenSize(kTestXSize, kTestYSize);
    }
    void TearDown() override {
        GUI_TOUCH__Reset();
        // Negative raw values mean no touch, so a press left in the test port cannot show up in
        // the next test.
        GUITestPort_SetRawTouch(-1, -1);
    }
};

struct CalCase {
    int raw;
    int expected;
};

// The raw axis runs backwards: 3900 raw steps cover 480 pixels, about 8.1 per pixel. Raw 2050 is
// 1950 steps from 4000, hence 240; 3990 gives 1.23, rounded to 1, and 3999 gives 0.12, rounded to
// 0.
TEST_F(TouchTest, CalibratesReversedAxisWithRounding) {
    ASSERT_EQ(0, GUI_TOUCH_Calibrate(GUI_COORD_X, 0, 480, 4000, 100));
    const CalCase kCases[] = {{4000, 0}, {100, 480}, {2050, 240}, {3999, 0}, {3990, 1}};
    for (const CalCase& c : kCases) {
        SCOPED_TRACE(c.raw);
        GUITestPort_SetRawTouch(c.raw, 50);
        GUI_TOUCH_Exec();
        GUI_PID_STATE s;
        EXPECT_EQ(1, GUI_TOUCH_GetState(&s));
        // Raw 100 maps to 480, one past the last column, so 479 is expected there.
        EXPECT_EQ(c.expected < kTestXSize ? c.expected : kTestXSize - 1, s.x); // clamped
    }
}

TEST_F(TouchTest, EqualRawValuesKeepTheOldMapping) {
    ASSERT_EQ(0, GUI_TOUCH_Calibrate(GUI_COORD_Y, 0, 272, 0, 272 * 4));
    // Equal raw ends span nothing and would give a zero divisor; this call and the unknown axis 7
    // below must both return 1 and leave the first mapping in force: 400 * 272 / 1088 = 100.
    EXPECT_EQ(1, GUI_TOUCH_Calibrate(GUI_COORD_Y, 0, 480, 5, 5));
    EXPECT_EQ(1, GUI_TOUCH_Calibrate(7, 0, 480, 0, 100));
    GUITestPort_SetRawTouch(0, 400);
    GUI_TOUCH_Exec();
    GUI_PID_STATE s;
    GUI_TOUCH_GetState(&s);
    EXPECT_EQ(100, s.y);
}

TEST_F(TouchTest, NegativeMeasurementReleasesAndKeepsPressedRaw) {
    GUITestPort_SetRawTouch(123, 45);
    GUI_TOUCH_Exec();
    // One negative axis is enough for a release, although y still measures 45.
    GUITestPort_SetRawTouch(-1, 45);
    GUI_TOUCH_Exec();
    GUI_PID_STATE s;
    EXPECT_EQ(0, GUI_TOUCH_GetState(&s));
    EXPECT_EQ(123, s.x); // the release stays at the last pressed position
    EXPECT_EQ(123, GUI_TOUCH_GetxPhys());
    EXPECT_EQ(45, GUI_TOUCH_GetyPhys());
}

TEST_F(TouchTest, PressesAreClampedToTheScreen) {
    GUI_TOUCH_StoreState(480, 272);
    GUI_PID_STATE s;
    GUI_TOUCH_GetState(&s);
    EXPECT_EQ(479, s.x);
    EXPECT_EQ(271, s.y);
}

TEST_F(TouchTest, MovesMergeButPressesAndReleasesStay) {
    GUI_TOUCH_StoreState(10, 10);
    // With a queue of 64 these are 192 moves, three times what fits; the last has i = 191 and so x
    // = 11 + 91 = 102.
    for (int i = 0; i < 3 * GUI_TOUCH_QUEUE_SIZE; i++) {
        GUI_TOUCH_StoreState(11 + i % 100, 10);
    }
    GUI_TOUCH_StoreState(-1, -1);
    GUI_TOUCH_StoreState(20, 20);
    GUI_TOUCH_StoreState(-1, -1);
    std::vector<GUI_PID_STATE> events;
    GUI_PID_STATE e;
    while (GUI_TOUCH__GetEvent(&e)) {
        events.push_back(e);
    }
    ASSERT_EQ(5u, events.size());
    EXPECT_EQ(1, events[0].Pressed);
    EXPECT_EQ(10, events[0].x);
    EXPECT_EQ(1, events[1].Pressed); // the merged move ends at the last position
    EXPECT_EQ(11 + (3 * GUI_TOUCH_QUEUE_SIZE - 1) % 100, events[1].x);
    EXPECT_EQ(0, events[2].Pressed);
    EXPECT_EQ(events[1].x, events[2].x);
    EXPECT_EQ(1, events[3].Pressed);
    EXPECT_EQ(0, events[4].Pressed);
}

// 35 taps store 70 events, 6 more than fit. A merged pair still comes out as a press and a
// release, so nothing is missing when the queue is read.
TEST_F(TouchTest, AFullQueueMergesTheOldestPressAndReleaseIntoATap) {
    constexpr int kTaps = GUI_TOUCH_QUEUE_SIZE / 2 + 3; // 64 events fill the queue
    GUITestPort_ClearWarnings();
    for (int i = 0; i < kTaps; i++) {
        GUI_TOUCH_StoreState(10 + i, 20 + i);
        GUI_TOUCH_StoreState(-1, -1);
    }
    std::vector<GUI_PID_STATE> events;
    GUI_PID_STATE e;
    while (GUI_TOUCH__GetEvent(&e)) {
        events.push_back(e);
    }
    ASSERT_EQ(2u * kTaps, events.size()); // every press and every release, in order
    for (int i = 0; i < kTaps; i++) {
        SCOPED_TRACE(i);
        const GUI_PID_STATE& press = events[2 * static_cast<size_t>(i)];
        const GUI_PID_STATE& release = events[2 * static_cast<size_t>(i) + 1];
        EXPECT_EQ(1, press.Pressed);
        EXPECT_EQ(0, release.Pressed);
        EXPECT_EQ(10 + i, press.x);
        EXPECT_EQ(20 + i, release.y);
    }
    std::vector<std::string> warnings = GUITestPort_Warnings();
    EXPECT_EQ(6u, warnings.size()); // one merge for each event beyond the 64
    EXPECT_NE(std::string::npos, warnings.front().find("tap"));
}

} // namespace
