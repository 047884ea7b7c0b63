#include "BoardRoot.h"
#include "bspPath.h"
#include "uart.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace {

struct sParityCase {
    int parity;
    tcflag_t set;
    tcflag_t cleared;
};

const sParityCase kParityCases[] = {
    {UART_PARITY_NONE, 0, PARENB | PARODD},
    {UART_PARITY_ODD, PARENB | PARODD, 0},
    {2, PARENB, PARODD},
};

TEST(UartRawTermios, SetsParityFrameAndTimeouts) {
    termios current{};
    current.c_cflag = CSTOPB | CS7 | PARODD;
    current.c_lflag = ICANON | ECHO;
    for (const auto& c : kParityCases) {
        SCOPED_TRACE(c.parity);
        termios raw{};
        ASSERT_EQ(0, uart_raw_termios(&current, B9600, c.parity, &raw));
        EXPECT_EQ(c.set, raw.c_cflag & c.set);
        EXPECT_EQ(0u, raw.c_cflag & c.cleared);
        EXPECT_EQ(static_cast<tcflag_t>(CS8), raw.c_cflag & CSIZE);
        EXPECT_EQ(0u, raw.c_cflag & CSTOPB);
        EXPECT_EQ(static_cast<tcflag_t>(CREAD | CLOCAL), raw.c_cflag & (CREAD | CLOCAL));
        EXPECT_EQ(0u, raw.c_lflag & (ICANON | ECHO));
        EXPECT_EQ(1, raw.c_cc[VMIN]);
        EXPECT_EQ(5, raw.c_cc[VTIME]);
        EXPECT_EQ(static_cast<speed_t>(B9600), cfgetispeed(&raw));
        EXPECT_EQ(static_cast<speed_t>(B9600), cfgetospeed(&raw));
    }
    termios raw{};
    EXPECT_EQ(-1, uart_raw_termios(&current, 0xFFFFu, 0, &raw));
}

// A board whose serial device dev/ttyTEST is the slave of a pseudo-terminal.
class UartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        setenv("QOR_BOARD_ROOT", m_root.path().c_str(), 1);
        bspPathReload();
        char slaveName[256];
        ASSERT_EQ(0, openpty(&m_master, &m_slave, slaveName, nullptr, nullptr));
        ASSERT_EQ(0, symlink(slaveName, m_root.file("/dev/ttyTEST").c_str()));
    }
    void TearDown() override {
        close(m_master);
        close(m_slave);
    }

    TestBoardRoot m_root;
    int m_master = -1;
    int m_slave = -1;
};

TEST_F(UartTest, OpensPtyRaw) {
    int fd = uart_open_raw("/dev/ttyTEST", B9600, UART_PARITY_ODD);
    ASSERT_GE(fd, 0);
    termios applied{};
    ASSERT_EQ(0, tcgetattr(fd, &applied));
    close(fd);
    // A pseudo-terminal keeps no parity enable and forces 8 bits.
    EXPECT_EQ(static_cast<tcflag_t>(PARODD), applied.c_cflag & PARODD);
    EXPECT_EQ(0u, applied.c_cflag & CSTOPB);
    EXPECT_EQ(static_cast<tcflag_t>(CREAD | CLOCAL), applied.c_cflag & (CREAD | CLOCAL));
    EXPECT_EQ(0u, applied.c_lflag & ICANON);
    EXPECT_EQ(1, applied.c_cc[VMIN]);
    EXPECT_EQ(5, applied.c_cc[VTIME]);
    EXPECT_EQ(static_cast<speed_t>(B9600), cfgetispeed(&applied));
    EXPECT_EQ(static_cast<speed_t>(B9600), cfgetospeed(&applied));
}

TEST_F(UartTest, RefusesMissingDeviceAndNonTerminal) {
    EXPECT_EQ(-1, uart_open_raw("/dev/ttyNONE", B9600, UART_PARITY_NONE));
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, uart_open_raw("/dev/watchdog", B9600, UART_PARITY_NONE));
    EXPECT_EQ(0u, testing::internal::GetCapturedStderr().rfind("/dev/watchdog: ", 0));
}

} // namespace
