/*
 * Checks LED setup and switching on the trigger and brightness files of a board tree. LED_Init
 * takes the descriptors, and LED_Ioctl then addresses an LED by its index in that array. A
 * FileMark is set just before the step of interest, so that only the text written by that step is
 * compared. The LED set and HARDWARE_STATUS are global and are therefore cleared around each test.
 */
#include "led.h"

#include "bspPath.h"
#include "bsp_common.h"

#include "BoardRoot.h"
#include "FileMark.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kGreen = "/sys/class/leds/front_green";
constexpr const char* kRed = "/sys/class/leds/front_red";

class Leds : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        setenv("QOR_BOARD_ROOT", m_root.path().c_str(), 1);
        bspPathReload();
        HARDWARE_STATUS = 0;
    }
    // An empty set makes the module let go of the LEDs before the board goes away.
    void TearDown() override { (void)LED_Init(0, nullptr); }

    std::string file(const char* folder, const char* name) const {
        return m_root.file(std::string(folder) + "/" + name);
    }

    // Brings up the two front LEDs, quietly.
    int init(bool redInverted = false) {
        // Written on each call, so a plain init() also undoes an earlier inversion.
        m_leds[1].inverted = redInverted ? 1 : 0;
        testing::internal::CaptureStdout();
        int result = LED_Init(2, m_leds);
        m_output = testing::internal::GetCapturedStdout();
        return result;
    }

    static int ioctl(uint8_t command, uint8_t index) { return LED_Ioctl(command, &index); }

    TestBoardRoot m_root;
    sLEDDescriptor m_leds[2] = {{"/sys/class/leds/front_green", 0, 0, 0},
                                {"/sys/class/leds/front_red", 1, 0, 0}};
    std::string m_output;
};

TEST_F(Leds, InitSwitchesTheTriggersOff) {
    // The marks must precede init(), because the triggers are written during it.
    FileMark green(file(kGreen, "trigger"));
    FileMark red(file(kRed, "trigger"));
    EXPECT_EQ(0, init());
    EXPECT_EQ("none", green.appended());
    EXPECT_EQ("none", red.appended());
    EXPECT_EQ(HW_STATUS_LED, HARDWARE_STATUS);
    EXPECT_NE(std::string::npos,
              m_output.find("LED_Init() open /sys/class/leds/front_red/brightness returns fd "));
}

TEST_F(Leds, WritesTheLevelOfEachCommand) {
    struct Case {
        bool inverted;
        uint8_t command;
        const char* written;
    };
    // Inversion swaps the level and not the command: an inverted LED is lit by "0".
    const Case kCases[] = {
        {false, LED_ON, "1"}, {false, LED_OFF, "0"}, {true, LED_ON, "0"}, {true, LED_OFF, "1"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.inverted << " " << int(c.command));
        // A fresh descriptor writes from offset 0 of the plain file: empty it first.
        std::filesystem::resize_file(file(kRed, "brightness"), 0);
        ASSERT_EQ(0, init(c.inverted));
        // Set after init, so that anything init writes to the file is left out.
        FileMark red(file(kRed, "brightness"));
        EXPECT_EQ(0, ioctl(c.command, 1));
        EXPECT_EQ(c.written, red.appended());
    }
}

TEST_F(Leds, RefusesBadIndicesAndCommands) {
    ASSERT_EQ(0, init());
    // Two LEDs make 0 and 1 the valid indices. An index past the end gives 1, a null argument or
    // unknown command -1.
    EXPECT_EQ(1, ioctl(LED_ON, 2));
    EXPECT_EQ(-1, LED_Ioctl(LED_ON, nullptr));
    EXPECT_EQ(-1, ioctl(2, 0));
}

TEST_F(Leds, DropsTheWholeSetWhenOneLedIsMissing) {
    std::filesystem::remove_all(m_root.file(kRed));
    // Set beforehand, so the test sees the failed init clear the bit rather than merely not set
    // it.
    HARDWARE_STATUS = HW_STATUS_LED;
    EXPECT_EQ(1, init());
    EXPECT_EQ(0u, HARDWARE_STATUS & HW_STATUS_LED);
    for (int index : {0, 1}) {
        // Index 0 fails too, although the green LED's folder is still there: no partial set stays
        // usable.
        EXPECT_EQ(-1, ioctl(LED_ON, static_cast<uint8_t>(index)));
    }
}

} // namespace
