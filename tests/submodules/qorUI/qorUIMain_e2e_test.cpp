// End to end: qorkernel on a simulated board goes from the boot text to the
// default screen without a start-up failure ending it.

#include "BoardRoot.h"
#include "ScreenShot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A pixel in the black margin of the boot text that the default screen's
// frame paints white.
constexpr int kProbeX = 470;
constexpr int kProbeY = 5;
constexpr long kWhite = 0xFFFFFF;
// Bound of the poll (a timeout, not what the test checks) and its interval.
constexpr auto kPollBound = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(200);

pid_t startQorkernel(const std::string& root) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        setenv("QOR_BOARD_ROOT", root.c_str(), 1);
        execl(QORKERNEL_PROGRAM, QORKERNEL_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(UiEndToEnd, QorkernelShowsTheDefaultScreen) {
    TestBoardRoot board;
    ASSERT_FALSE(board.path().empty());
    const pid_t kernel = startQorkernel(board.path());
    ASSERT_GT(kernel, 0);
    const std::string shot = board.path() + "/screen.png";
    // The start waits 2 s, then draws the boot text and the screen.
    const auto end = std::chrono::steady_clock::now() + kPollBound;
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < end) {
        shown = testRunFbshot(QOR_FBSHOT_PROGRAM, board.path(), shot) == 0 &&
                testPngPixel(shot, kProbeX, kProbeY) == kWhite;
        if (!shown) {
            std::this_thread::sleep_for(kPollInterval);
        }
    }
    EXPECT_TRUE(shown);
    int status = 0;
    EXPECT_EQ(0, waitpid(kernel, &status, WNOHANG)) << "qorkernel ended early";
    kill(kernel, SIGTERM);
    waitpid(kernel, &status, 0);
}

} // namespace
