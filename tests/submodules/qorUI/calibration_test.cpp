// The touch calibration in the UI task: the calibration screen fed by a touch
// timeline (raw values through the port's touch callback and the kit's
// analog calibration), the stored calibration at start, the recalibration
// when the screen is held, refused calibrations, and the software watchdog
// kept alive while the operator takes their time.

#include "CalibrationFakes.h"
#include "GUI_TOUCH.h"
#include "LCDConf_TouchSS.h"
#include "PreferenceVars.h"
#include "StartupTestSupport.h"
#include "UiHarness.h"
#include "bsp.h"
#include "calibration.h"
#include "swWatchdog.h"
#include "touch.h"
#include "uiProbe.h"
#include "vmFunctionStatus.h"
#include "z7kt-port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kTouchFunction = 2;
constexpr uint16_t kSentinel = 7;
constexpr int kBlockingUnit = 300;
constexpr const char* kRefused = "calibration refused: unusable raw values\n";

// One state of the touch timeline, at a time relative to the script's start.
struct TouchAt {
    portTickType at;
    bool pressed;
    int rawX = 0;
    int rawY = 0;
};

std::vector<uint16_t> storedWords() {
    std::vector<uint16_t> words;
    for (uint16_t var = 0; var < 4; ++var) {
        uint16_t word = 0xEEEE;
        (void)getVMValueSized(0, 80, kTouchFunction, var, &word, sizeof word);
        words.push_back(word);
    }
    return words;
}

void storeCalibration(uint16_t xFirst, uint16_t xLast, uint16_t yFirst, uint16_t yLast) {
    setPreference<uint16_t>(kTouchFunction, 0, xFirst);
    setPreference<uint16_t>(kTouchFunction, 1, xLast);
    setPreference<uint16_t>(kTouchFunction, 2, yFirst);
    setPreference<uint16_t>(kTouchFunction, 3, yLast);
    setPreference<uint8_t>(kTouchFunction, 4, 1);
}

// The kit's position of a press with these raw values.
GUI_PID_STATE positionOf(int rawX, int rawY) {
    feedTouch(true, rawX, rawY);
    GUI_PID_STATE state{};
    (void)GUI_TOUCH_GetState(&state);
    feedTouch(false, 0, 0);
    return state;
}

class CalibrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calibrationFakesInstall();
        calibrationFakesClear();
        BSP_TestSetStartupReason(STARTUP_SW_RESET);
        ASSERT_EQ(0, ui.startUi());
        ui.pump();
        ProductionMode = 0;
        calibrationFakesClear();
    }
    void TearDown() override {
        (void)unblockVMFunction(0, 80, kTouchFunction, kBlockingUnit);
        BSP_TestSetStartupReason(STARTUP_SW_RESET);
    }

    // Feeds the states at their times from now on (the calibration's sleeps
    // bring the fake tick there).
    void script(const std::vector<TouchAt>& timeline) {
        const portTickType from = ui.ticks().now();
        for (const TouchAt& t : timeline) {
            ui.at(from + t.at, [t] { feedTouch(t.pressed, t.rawX, t.rawY); });
        }
    }
    // A whole calibration from the introduction: continue tap, a press at
    // the upper-left point too short to count, the same held long enough,
    // then the lower-right point.
    void calibrationTimeline(int x1, int y1, int x2, int y2) {
        script({{1100, true, 2000, 2000},
                {1200, false},
                {1300, true, x1, y1},
                {1330, false},
                {1400, true, x1, y1},
                {1460, false},
                {1600, true, x2, y2},
                {1660, false}});
    }

    // The touch that goes on from the refusal's message.
    void continueTouch() { script({{1800, true, 2000, 2000}, {1860, false}}); }

    UiHarness ui;
};

// ---------------------------------------------------------------------------
// The calibration screen
// ---------------------------------------------------------------------------

TEST_F(CalibrationTest, HeldPressesAreStoredAndMapTheScreen) {
    calibrationTimeline(100, 200, 3900, 3800);
    calibrateScreen("Check");
    EXPECT_EQ(0u, ui.pendingSteps());
    EXPECT_EQ((std::vector<uint16_t>{100, 3900, 200, 3800}), storedWords());
    EXPECT_EQ(1, getPreferenceByte(kTouchFunction, 4));
    EXPECT_TRUE(drawn("Touchscreen Calibration"));
    EXPECT_TRUE(drawn("Check"));
    EXPECT_TRUE(drawn("Press screen to continue"));
    EXPECT_TRUE(drawn("(upper left)"));
    EXPECT_TRUE(drawn("(lower right)"));

    const GUI_PID_STATE at = positionOf(2000, 2000);
    EXPECT_NEAR(240, at.x, 1); // (2000 - 100) x 420 / 3800 + 30
    EXPECT_NEAR(136, at.y, 1); // (2000 - 200) x 212 / 3600 + 30
}

TEST_F(CalibrationTest, UnusableOrUnstorableCalibrationsChangeNothing) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        bool blocked;
        const char* printed;
    };
    const Case cases[] = {
        {"equal raw x", 500, 200, 500, 3800, false, kRefused},
        {"function blocked", 100, 200, 3900, 3800, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeCalibration(kSentinel, kSentinel, kSentinel, kSentinel);
        setPreference<uint8_t>(kTouchFunction, 4, 0);
        if (c.blocked) {
            ASSERT_EQ(0, blockVMFunction(0, 80, kTouchFunction, kBlockingUnit));
        }
        calibrationTimeline(c.x1, c.y1, c.x2, c.y2);
        if (!c.blocked) {
            continueTouch();
        }
        testing::internal::CaptureStdout();
        calibrateScreen("");
        EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout());
        (void)unblockVMFunction(0, 80, kTouchFunction, kBlockingUnit);
        EXPECT_EQ((std::vector<uint16_t>(4, kSentinel)), storedWords());
        EXPECT_EQ(0, getPreferenceByte(kTouchFunction, 4));
    }
}

// A refused calibration (the second cross touched where the first was) puts
// the stored calibration back, or leaves the default mapping when none is
// stored or the stored one is unusable, and says so on the calibration
// screen until a touch goes on.
TEST_F(CalibrationTest, ARefusedCalibrationKeepsTheStoredOneAndSaysSo) {
    const struct {
        const char* name;
        uint16_t stored[4]; // x first, x last, y first, y last
        uint8_t flag;
        int x, y; // where raw (2000, 2000) lands afterwards
    } cases[] = {
        {"stored calibration", {100, 3900, 200, 3800}, 1, 240, 136},
        // The default mapping: x 0..480 from raw 4000..100, y 0..272 from
        // raw 100..4000.
        {"none stored", {100, 3900, 200, 3800}, 0, 246, 132},
        {"stored one unusable", {kSentinel, kSentinel, kSentinel, kSentinel}, 1, 246, 132},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeCalibration(c.stored[0], c.stored[1], c.stored[2], c.stored[3]);
        setPreference<uint8_t>(kTouchFunction, 4, c.flag);
        calibrationFakesClear();
        calibrationTimeline(500, 200, 500, 3800);
        continueTouch();
        testing::internal::CaptureStdout();
        calibrateScreen("");
        EXPECT_EQ(kRefused, testing::internal::GetCapturedStdout());
        EXPECT_EQ(0u, ui.pendingSteps()); // the message waited for the touch
        EXPECT_TRUE(drawn("Calibration refused:\nthe two crosses were not touched apart.\n"
                          "The previous calibration stays in force."));
        EXPECT_EQ((std::vector<uint16_t>(c.stored, c.stored + 4)), storedWords());
        EXPECT_EQ(c.flag, getPreferenceByte(kTouchFunction, 4));
        const GUI_PID_STATE at = positionOf(2000, 2000);
        EXPECT_NEAR(c.x, at.x, 1);
        EXPECT_NEAR(c.y, at.y, 1);
    }
}

TEST_F(CalibrationTest, ScreenTwoHundredFiftyCalibratesAndFallsBack) {
    calibrationTimeline(100, 200, 3900, 3800);
    EXPECT_EQ(-1, openCalibrateScreen());
    EXPECT_EQ((std::vector<uint16_t>{100, 3900, 200, 3800}), storedWords());
}

// The end-to-end harnesses touch the calibration only once the probe shows
// it: after the read pause, never during it; what was shown before comes back.
TEST_F(CalibrationTest, ProbeShowsTheCalibrationOnceItTakesTouches) {
    std::vector<uint8_t> seen;
    const portTickType from = ui.ticks().now();
    for (portTickType at : {500, 1050, 1450}) {
        ui.at(from + at, [&seen] { seen.push_back(uiProbe.system.load()); });
    }
    calibrationTimeline(100, 200, 3900, 3800);
    calibrateScreen("");
    EXPECT_EQ((std::vector<uint8_t>{UIPROBE_NONE, UIPROBE_CALIBRATION, UIPROBE_CALIBRATION}), seen);
    EXPECT_EQ(UIPROBE_NONE, uiProbe.system.load());
}

// ---------------------------------------------------------------------------
// At start
// ---------------------------------------------------------------------------

TEST_F(CalibrationTest, FirstStartCalibratesThenAsksTheResetQuestion) {
    setPreference<uint8_t>(kTouchFunction, 4, 0);
    calibrationTimeline(100, 200, 3900, 3800);
    EXPECT_EQ(0, checkFirstRun(ui.ticks().now()));
    EXPECT_TRUE(drawn("First time touch screen calibration."));
    ASSERT_EQ(1u, messageBoxes().size());
    EXPECT_EQ("Reset EEPROM", messageBoxes()[0].title);
    EXPECT_EQ("Do you want to reset this device to factory settings?", messageBoxes()[0].question);
    EXPECT_EQ("Yes", messageBoxes()[0].accept);
    EXPECT_EQ("No", messageBoxes()[0].decline);
    EXPECT_TRUE(ui.resets().empty()); // declined
}

TEST_F(CalibrationTest, UnreadableFlagAsksForTheFirstCalibration) {
    ASSERT_EQ(0, blockVMFunction(0, 80, kTouchFunction, kBlockingUnit));
    calibrationTimeline(100, 200, 3900, 3800);
    EXPECT_EQ(1, calibrateOnBoot(ui.ticks().now()));
    EXPECT_TRUE(drawn("First time touch screen calibration."));
}

TEST_F(CalibrationTest, StoredCalibrationAppliesAfterTheBootWindow) {
    storeCalibration(100, 3900, 200, 3800);
    struct Case {
        portTickType now;
        std::vector<portTickType> sleeps;
    };
    // From tick 1000 the window ends at 6000; past it nothing sleeps (a
    // slow start never waits for weeks).
    for (const Case& c : {Case{1200, {4800}}, Case{7000, {}}}) {
        SCOPED_TRACE(c.now);
        calibrationFakesClear();
        ui.ticks().restart(c.now);
        EXPECT_EQ(0, calibrateOnBoot(1000));
        EXPECT_EQ(c.sleeps, ui.ticks().sleeps());
        EXPECT_TRUE(drawnTexts().empty());
        EXPECT_NEAR(240, positionOf(2000, 2000).x, 1);
    }
}

TEST_F(CalibrationTest, FingerHeldAtTheEndOfTheWindowRecalibratesAfterAReset) {
    storeCalibration(100, 3900, 200, 3800);
    // Another start-up reason, or none from the board (taken as 3): no
    // screen, the stored values apply.
    for (int reason : {static_cast<int>(STARTUP_OTHER), -1}) {
        SCOPED_TRACE(reason);
        BSP_TestSetStartupReason(reason);
        feedTouch(true, 2000, 2000);
        EXPECT_EQ(0, calibrateOnBoot(ui.ticks().now()));
        feedTouch(false, 0, 0);
        EXPECT_TRUE(drawnTexts().empty());
        EXPECT_NEAR(240, positionOf(2000, 2000).x, 1);
    }

    // After a software reset the finger held at the end of the window asks
    // for a recalibration.
    BSP_TestSetStartupReason(STARTUP_SW_RESET);
    feedTouch(true, 2000, 2000);
    script({{5500, false},
            {6100, true, 2000, 2000},
            {6200, false},
            {6300, true, 150, 250},
            {6360, false},
            {6500, true, 3850, 3750},
            {6560, false}});
    EXPECT_EQ(1, calibrateOnBoot(ui.ticks().now()));
    EXPECT_TRUE(drawn("Recalibrating."));
    EXPECT_EQ((std::vector<uint16_t>{150, 3850, 250, 3750}), storedWords());
}

TEST_F(CalibrationTest, UnusableStoredCalibrationIsAnErrorNotAMapping) {
    storeCalibration(500, 500, 200, 3800);
    script({{6100, true, 2000, 2000},
            {6200, false},
            {6300, true, 100, 200},
            {6360, false},
            {6500, true, 3900, 3800},
            {6560, false}});
    EXPECT_EQ(1, calibrateOnBoot(ui.ticks().now()));
    EXPECT_TRUE(drawn("Error reading calibration data"));
    EXPECT_EQ((std::vector<uint16_t>{100, 3900, 200, 3800}), storedWords());
}

// ---------------------------------------------------------------------------
// The software watchdog: the calibration runs on a supervised task
// ---------------------------------------------------------------------------

class CalibrationWatchdogTest : public CalibrationTest {
  protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        StartTask_testReset();
        m_row = testTaskRow("ui", TaskDriver::entry, &m_driver, true);
        StartTask_testSetTables(&m_row, 1, nullptr, 0);
        ASSERT_EQ(0, initSwWd());
        m_handle = createTask(&m_row);
        ASSERT_NE(nullptr, m_handle);
        ASSERT_TRUE(m_driver.run([this] { addTaskToWd(m_driver.handle()); }));
    }
    void TearDown() override {
        EXPECT_TRUE(m_driver.finish());
        EXPECT_EQ(0, deleteTask(&m_row, m_handle));
        StartTask_testReset();
        CalibrationTest::TearDown();
    }
    uint32_t slotStatus() {
        uint32_t status = 0;
        EXPECT_TRUE(swWd_testSlotOf(m_driver.handle(), &status));
        return status;
    }

    TaskDriver m_driver;
    sTaskInfo m_row{};
    xTaskHandle m_handle = nullptr;
};

TEST_F(CalibrationWatchdogTest, TheBootWindowIsExcusedAndSupervisedAfter) {
    storeCalibration(100, 3900, 200, 3800);
    ui.ticks().restart(1200);
    uint32_t during = 0;
    ui.at(1300, [&] { during = slotStatus(); });
    int result = -1;
    ASSERT_TRUE(m_driver.run([&] { result = calibrateOnBoot(1000); }));
    EXPECT_EQ(0, result);
    EXPECT_EQ(SWWD_EXCUSED, during & SWWD_EXCUSED);
    EXPECT_EQ(0u, slotStatus() & SWWD_EXCUSED);
}

TEST_F(CalibrationWatchdogTest, ATenMinuteCalibrationKeepsTheTaskAlive) {
    const portTickType from = ui.ticks().now();
    constexpr portTickType kTenMinutes = 600000;
    for (portTickType second = 1000; second <= kTenMinutes; second += 1000) {
        ui.at(from + second, [] { swWdTick(); });
    }
    script({{kTenMinutes, true, 2000, 2000},
            {kTenMinutes + 100, false},
            {kTenMinutes + 200, true, 100, 200},
            {kTenMinutes + 260, false},
            {kTenMinutes + 400, true, 3900, 3800},
            {kTenMinutes + 460, false}});
    ASSERT_TRUE(m_driver.run([] { calibrateScreen(""); }));
    EXPECT_TRUE(ui.resets().empty());
    EXPECT_EQ((std::vector<uint16_t>{100, 3900, 200, 3800}), storedWords());
}

} // namespace
