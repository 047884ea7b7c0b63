/*
 * Runs the GPIO module against plain files that take the place of the kernel's sysfs entries, and
 * checks return codes and the exact bytes it writes. SetUp builds the empty GPIO tree, makePin
 * adds a pin that counts as exported, and start hands a single definition row to GPIO_Init and
 * returns that row's status. Tests then change the files with set, as the kernel would, and look
 * at what the module appended. Since the kernel does not act on these files, an export request
 * never makes a pin appear.
 */
#include "BoardRoot.h"
#include "ChildProcess.h"
#include "bspPath.h"
#include "gpio.h"
#include "port_gpio.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kId = 7;
// Port 'C', pin 5: (2 x 32) + 5.
constexpr const char* kPin = "/sys/class/gpio/gpio69";

// An output that starts at high level. Tests copy this row and change single fields to get their
// variants.
const strGpioDefinition kRelay = {
    kId, "relay", eInterfaceFile, {'C', 5, DIR_GPIO_OUT, HIGH, 0, INT_GPIO_EDGE_NONE}};

// A board whose sysfs GPIO files are plain files: the test writes what the
// kernel would show, and the module's writes are appended to them.
class GpioTest : public ::testing::Test {
  protected:
    // The environment has to be set and reloaded before the module looks up a path. mkdir creates
    // one level at a time, so the parent folder comes first.
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        setenv("QOR_BOARD_ROOT", m_root.path().c_str(), 1);
        bspPathReload();
        mkdir(m_root.file("/sys/class").c_str(), 0755);
        mkdir(m_root.file("/sys/class/gpio").c_str(), 0755);
        set("/sys/class/gpio/export", "");
        set("/sys/class/gpio/unexport", "");
    }
    // Replaces the table by an empty one while m_root and m_def still exist, so the module does
    // not go on with a row of a finished test.
    void TearDown() override { GPIO_Init(nullptr, 0); }

    // The pin's folder as the kernel shows it once exported.
    void makePin() {
        mkdir(m_root.file(kPin).c_str(), 0755);
        set(std::string(kPin) + "/direction", "in\n");
        set(std::string(kPin) + "/edge", "none\n");
        set(std::string(kPin) + "/value", "0\n");
    }

    void set(const std::string& realPath, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before the next call. Truncating keeps the same file, so descriptors opened on it
        // earlier still see the new text.
        std::ofstream(m_root.file(realPath), std::ios::binary | std::ios::trunc) << text;
    }
    std::string contents(const std::string& realPath) const {
        std::ifstream in(m_root.file(realPath), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The bytes a file gained after it held mark.
    std::string gained(const std::string& realPath, const std::string& mark) const {
        std::string text = contents(realPath);
        EXPECT_EQ(0u, text.rfind(mark, 0)) << realPath;
        // The minimum keeps substr from throwing when the file is shorter than the mark. With mark
        // "in\n" and content "in\nhigh" the result is "high".
        return text.substr(std::min(mark.size(), text.size()));
    }

    // GPIO_Init gets a pointer to the row, so the row is kept in a member that outlives this call.
    // It returns BSP_OK even when the row cannot be used; that outcome is found in the row's own
    // status.
    bsp_err_t start(const strGpioDefinition& def) {
        m_def = def;
        EXPECT_EQ(BSP_OK, GPIO_Init(&m_def, 1));
        return _strGpioCtx[0].status;
    }

    TestBoardRoot m_root;
    strGpioDefinition m_def{};
};

// The functions do not share one code for an unknown id: reading gives BSP_ERR_ID, the writing
// calls and the wait give BSP_ERR_WRITE, and GPIO_Ioctl gives BSP_ERR_ARG.
TEST(GpioEmpty, EmptyTableAnswersNoId) {
    ASSERT_EQ(BSP_OK, GPIO_Init(nullptr, 0));
    uint8_t value = 0;
    int events = 0;
    uint32_t id = 0;
    EXPECT_EQ(BSP_ERR_ID, GPIO_Read(kId, &value));
    EXPECT_EQ(BSP_ERR_WRITE, GPIO_Write(kId, 1));
    EXPECT_EQ(BSP_ERR_WRITE, GPIO_SetDirection(kId, DIR_GPIO_OUT));
    EXPECT_EQ(BSP_ERR_WRITE, GPIO_WaitForInterrupt(kId, &events));
    EXPECT_EQ(BSP_ERR_ARG, GPIO_Ioctl(kId, eGpioCtlGetDirection, &value));
    EXPECT_EQ(BSP_ERR_ID, GPIO_GetDefinitionId(69, &id));
}

TEST_F(GpioTest, RefusesInvalidRows) {
    // The pin is there, so a refusal can only come from the row itself.
    makePin();
    struct sCase {
        const char* name;
        char port;
        uint8_t pin;
        eInterfaceType interface;
    } cases[] = {
        {"lower-case port", 'b', 5, eInterfaceFile},
        {"pin 32", 'C', 32, eInterfaceFile},
        {"not a file row", 'C', 5, eInterfaceI2C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strGpioDefinition def = kRelay;
        def.gpioDef.port = c.port;
        def.gpioDef.pin = c.pin;
        def.interface = c.interface;
        EXPECT_EQ(BSP_ERR_INIT, start(def));
        uint8_t value = 0;
        EXPECT_EQ(BSP_ERR_ID, GPIO_Read(kId, &value));
    }
    // None of the refused rows may have written a direction to the pin that does exist.
    EXPECT_EQ("in\n", contents(std::string(kPin) + "/direction"));
}

TEST_F(GpioTest, SetsInitialDirection) {
    struct sCase {
        eGPIODirection direction;
        eGPIOState level;
        const char* written;
    } cases[] = {
        {DIR_GPIO_OUT, HIGH, "high"},
        {DIR_GPIO_OUT, LOW, "low\n"},
        {DIR_GPIO_OUT, UNDEF, "out\n"},
        {DIR_GPIO_IN, HIGH, "in\n"},
    };
    makePin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        set(std::string(kPin) + "/direction", "in\n");
        strGpioDefinition def = kRelay;
        def.gpioDef.direction = c.direction;
        def.gpioDef.init_level = c.level;
        EXPECT_EQ(BSP_OK, start(def));
        EXPECT_EQ(c.written, gained(std::string(kPin) + "/direction", "in\n"));
    }
    // The pin's folder was already there, so no export may have been requested.
    EXPECT_EQ("", contents("/sys/class/gpio/export"));
}

// Without makePin the module asks for pin 69, still finds no folder afterwards, and marks the row
// as failed.
TEST_F(GpioTest, ExportsMissingPin) {
    EXPECT_EQ(BSP_ERR_INIT, start(kRelay));
    EXPECT_EQ("69", contents("/sys/class/gpio/export"));
}

TEST_F(GpioTest, WritesEdgeOfInterruptPin) {
    makePin();
    strGpioDefinition def = kRelay;
    def.gpioDef.isInterrupt = 1;
    def.gpioDef.interrupt_type = INT_GPIO_EDGE_RISING;
    ASSERT_EQ(BSP_OK, start(def));
    std::string expected = "rising\n";
    // The edge is written as a block of 256 bytes, so the 7 characters of the text are followed by
    // 249 zero bytes.
    expected.resize(256, '\0');
    EXPECT_EQ(expected, gained(std::string(kPin) + "/edge", "none\n"));
}

TEST_F(GpioTest, ReadsAndWritesValueByDirection) {
    makePin();
    ASSERT_EQ(BSP_OK, start(kRelay));
    const std::string direction = std::string(kPin) + "/direction";
    const std::string value = std::string(kPin) + "/value";

    set(direction, "in\n");
    set(value, "0\n");
    // The row was started as an output, yet the write is refused: the direction that counts is the
    // one now in the file.
    EXPECT_EQ(BSP_ERR_DIRECTION, GPIO_Write(kId, 1));
    EXPECT_EQ("0\n", contents(value));

    set(direction, "out\n");
    EXPECT_EQ(BSP_OK, GPIO_Write(kId, 1));
    EXPECT_EQ("1", gained(value, "0\n"));

    set(value, "1\n");
    uint8_t level = 0;
    EXPECT_EQ(BSP_OK, GPIO_Read(kId, &level));
    EXPECT_EQ(1, level);
    // A read also stores the level in the row's context, not just in the caller's variable.
    EXPECT_EQ(1, _strGpioCtx[0].gpioValue);

    set(direction, "\n");
    // A direction file without a word in it makes the read fail, although the id is known.
    EXPECT_EQ(BSP_ERR_ID, GPIO_Read(kId, &level));
}

TEST_F(GpioTest, ChangesDirection) {
    makePin();
    ASSERT_EQ(BSP_OK, start(kRelay));
    const std::string direction = std::string(kPin) + "/direction";
    set(direction, "");
    EXPECT_EQ(BSP_OK, GPIO_SetDirection(kId, DIR_GPIO_IN));
    EXPECT_EQ(BSP_OK, GPIO_SetDirection(kId, DIR_GPIO_OUT));
    EXPECT_EQ(BSP_ERR_WRITE, GPIO_SetDirection(kId, DIR_GPIO_IN_OUT));
    // Both accepted changes were appended in order, and the refused one left no trace.
    EXPECT_EQ("in\nout\n", contents(direction));
}

TEST_F(GpioTest, AnswersIoctls) {
    makePin();
    ASSERT_EQ(BSP_OK, start(kRelay));
    set(std::string(kPin) + "/direction", "out\n");
    // The variables start with values other than the expected answers, so an ioctl that wrote
    // nothing would be noticed.
    eGPIODirection direction = DIR_GPIO_IN;
    EXPECT_EQ(BSP_OK, GPIO_Ioctl(kId, eGpioCtlGetDirection, &direction));
    EXPECT_EQ(DIR_GPIO_OUT, direction);
    uint8_t exported = 0;
    EXPECT_EQ(BSP_OK, GPIO_Ioctl(kId, eGpioCtlGetActiveState, &exported));
    EXPECT_EQ(1, exported);

    set(std::string(kPin) + "/edge", "");
    eGPIOInterruptType edge = INT_GPIO_EDGE_BOTH;
    EXPECT_EQ(BSP_OK, GPIO_Ioctl(kId, eGpioSetInterruptType, &edge));
    std::string both = "both\n";
    both.resize(256, '\0');
    EXPECT_EQ(both, contents(std::string(kPin) + "/edge"));
    // A folder in place of the edge file cannot be written.
    ASSERT_EQ(0, unlink(m_root.file(std::string(kPin) + "/edge").c_str()));
    ASSERT_EQ(0, mkdir(m_root.file(std::string(kPin) + "/edge").c_str(), 0755));
    EXPECT_EQ(-1, GPIO_Ioctl(kId, eGpioSetInterruptType, &edge));

    EXPECT_EQ(BSP_ERR_NOFUNC, GPIO_Ioctl(kId, ePullUp, &edge));
    // A null parameter is refused with BSP_ERR_ARG, the same code an unknown id gets.
    EXPECT_EQ(BSP_ERR_ARG, GPIO_Ioctl(kId, eGpioCtlGetDirection, nullptr));

    uint32_t id = 0;
    // The lookup goes from the system's pin number 69 back to the id of the row; 70 belongs to no
    // row.
    EXPECT_EQ(BSP_OK, GPIO_GetDefinitionId(69, &id));
    EXPECT_EQ(kId, id);
    EXPECT_EQ(BSP_ERR_ID, GPIO_GetDefinitionId(70, &id));
}

TEST_F(GpioTest, WaitsOnceForInterrupt) {
    makePin();
    ASSERT_EQ(BSP_OK, start(kRelay));
    // The cast holds because the row has the file interface, whose context is of this type.
    auto* port = static_cast<strPortGpioFileCtx*>(_strGpioCtx[0].ctx);
    strGpioInterruptParameter parameter = {EPOLLIN, 0};
    ASSERT_EQ(BSP_OK, GPIO_Ioctl(kId, eGpioCtlSetInterruptParameter, &parameter));

    // A plain file cannot be waited on.
    int events = 5;
    testing::internal::CaptureStderr();
    // epoll refuses regular files, so adding the descriptor fails and the wait returns -1.
    EXPECT_EQ(-1, GPIO_WaitForInterrupt(kId, &events));
    EXPECT_EQ(0u, testing::internal::GetCapturedStderr().rfind("Error EPOLL_CTL_ADD: ", 0));

    // A pipe stands in for the value file of a real pin.
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    // The module's own descriptor is put back before the pipe is closed. Otherwise the module
    // would keep a closed descriptor and lose track of the file it had opened.
    int valueFd = port->gpioValueFd;
    port->gpioValueFd = pipeFds[0];
    EXPECT_EQ(BSP_OK, GPIO_WaitForInterrupt(kId, &events));
    EXPECT_EQ(0, events);
    // One byte makes the read end ready, so the same wait that reported 0 events now reports 1.
    ASSERT_EQ(1, write(pipeFds[1], "1", 1));
    EXPECT_EQ(BSP_OK, GPIO_WaitForInterrupt(kId, &events));
    EXPECT_EQ(1, events);
    EXPECT_EQ(-1, port->int_param.fd);
    port->gpioValueFd = valueFd;
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(GpioTest, UnexportsAtProcessExit) {
    makePin();
    // The unexport happens when the process exits, so the exit has to take place in a child. The
    // row's status travels back as the exit code, and the files it wrote are visible to the
    // parent.
    ChildResult child = testRunInChild([this] {
        m_def = kRelay;
        GPIO_Init(&m_def, 1);
        std::exit(_strGpioCtx[0].status);
    });
    EXPECT_EQ(BSP_OK, child.status);
    // The pin is unexported even though this process did not export it, as the empty export file
    // shows.
    EXPECT_EQ("69", contents("/sys/class/gpio/unexport"));
    EXPECT_EQ("", contents("/sys/class/gpio/export"));
}

} // namespace
