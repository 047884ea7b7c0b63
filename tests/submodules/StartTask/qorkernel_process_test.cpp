// qorkernel's command line and start, run as a subprocess with its standard
// output and standard error captured apart.

#include "BoardRoot.h"
#include "WaitUntil.h"
#include "qorRevision.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The revision is the commit this build was made from.
const char kBanner[] =
    "Loaded QORSW\n-version 0.0.0\n-revision " QOR_REVISION "-Trevask_Helvane5_Application 61\n";
const char kStartLine[] = "qorkernel:main() " __DATE__ " ";
const char kUsageTail[] = " [-w] [-i <ip address>] [-u <unit id>] \n"
                          "-w              Enable watchdog\n"
                          "-i <ip address> Connect to ip address\n"
                          "-u <unit id>    Use unit id\n";

struct RunResult {
    // A program ended by SIGTERM gives -15 and one that returned 1 gives 1, so a test can tell an
    // exit from a kill by the sign.
    int status = 0; // exit status, or -signal
    std::string out;
    std::string err;
};

// Returns an empty string when the file cannot be opened, so a poll just tries again. Each call
// opens the path anew and reads from the start, which lets runQorkernel look at output that is
// still growing.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs qorkernel with the arguments. With stopWhen not empty the program is
// sent SIGTERM once its standard output holds that text.
RunResult runQorkernel(const std::vector<std::string>& args, const std::string& boardRoot = "",
                       const std::string& stopWhen = "") {
    // mkstemp writes the final name into the array, so these must be writable arrays; the same
    // names later serve for reading and unlinking.
    char outPath[] = "/tmp/qorkernel-out-XXXXXX";
    char errPath[] = "/tmp/qorkernel-err-XXXXXX";
    int outFd = mkstemp(outPath);
    int errFd = mkstemp(errPath);
    RunResult run;
    pid_t pid = fork();
    if (pid == 0) {
        // The parent reads through the path and not through this descriptor, so its reads do not
        // move the offset at which the child writes.
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // A value inherited from the test's own environment must not reach a run that names no
        // board.
        if (boardRoot.empty()) {
            unsetenv("QOR_BOARD_ROOT");
        } else {
            setenv("QOR_BOARD_ROOT", boardRoot.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(QORKERNEL_PROGRAM)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(QORKERNEL_PROGRAM, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers
        // copied from the test process, whose pending output would otherwise appear twice.
        _exit(127);
    }
    // With stopWhen empty the program has to end by itself, or waitpid below blocks. When the text
    // does not appear, the expectation fails but the signal is still sent, so the child is ended
    // and collected.
    if (!stopWhen.empty()) {
        EXPECT_TRUE(
            waitUntil([&] { return readFile(outPath).find(stopWhen) != std::string::npos; }));
        kill(pid, SIGTERM);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    // Read after waitpid, so the files hold the program's whole output.
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    close(outFd);
    close(errFd);
    unlink(outPath);
    unlink(errPath);
    return run;
}

// The banner, the start line (up to its build time) and, when given, the
// usage follow each other on standard output.
void expectBannerStartLineAndUsage(const std::string& out, bool usage) {
    ASSERT_EQ(0u, out.find(kBanner)) << out;
    size_t start = out.find(kStartLine);
    // sizeof counts the terminating zero, so one less is the banner's length: the start line has
    // to begin right behind the banner, with nothing between.
    ASSERT_EQ(sizeof(kBanner) - 1, start) << out;
    size_t lineEnd = out.find('\n', start);
    ASSERT_NE(std::string::npos, lineEnd);
    std::string rest = out.substr(lineEnd + 1);
    // The program prints its argv[0] in the usage, which is the path runQorkernel passed. Without
    // usage nothing may follow the start line.
    EXPECT_EQ(usage ? std::string("Usage: ") + QORKERNEL_PROGRAM + kUsageTail : "", rest);
}

TEST(QorkernelProcess, HelpPrintsTheUsageAndEndsWithZero) {
    RunResult run = runQorkernel({"-h"});
    EXPECT_EQ(0, run.status);
    expectBannerStartLineAndUsage(run.out, true);
    EXPECT_EQ("", run.err);
}

struct BadCommandLine {
    std::vector<std::string> args;
    const char* message; // the one line on standard error
};

// Bytes that are not printable are reported in hexadecimal, and 0xe4 must come out as two digits,
// without sign extension. "-5" after -u is taken as the option's argument and not as another
// option. 99999999999 does not fit into 32 bits.
const BadCommandLine kBadCommandLines[] = {
    {{"-x"}, "Unknown option `-x'.\n"},
    {{"-u"}, "Option -u requires an argument.\n"},
    {{"-w", "-i"}, "Option -i requires an argument.\n"},
    {{"-\x01"}, "Unknown option character `\\x1'.\n"},
    {{"-\xe4"}, "Unknown option character `\\xe4'.\n"},
    {{"-u", "abc"}, "Invalid unit id `abc'.\n"},
    {{"-u", "-5"}, "Invalid unit id `-5'.\n"},
    {{"-u", "99999999999"}, "Invalid unit id `99999999999'.\n"},
    {{"stray"}, "Unexpected argument `stray'.\n"},
    {{"-w", "-u", "7", "stray"}, "Unexpected argument `stray'.\n"},
};

TEST(QorkernelProcess, BadCommandLinesPrintWhyAndTheUsageAndEndWithOne) {
    TestBoardRoot board; // -w opens the watchdog device of the board
    for (const BadCommandLine& c : kBadCommandLines) {
        SCOPED_TRACE(c.message);
        RunResult run = runQorkernel(c.args, board.path());
        EXPECT_EQ(1, run.status);
        expectBannerStartLineAndUsage(run.out, true);
        EXPECT_EQ(c.message, run.err);
    }
}

TEST(QorkernelProcess, AMissingBoardRootEndsWithOne) {
    const std::string missing = "/tmp/qorkernel-no-such-board-root";
    RunResult run = runQorkernel({}, missing);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("Board root " + missing + " (QOR_BOARD_ROOT) does not exist\n", run.err);
    // The program has to give up before the board's initialisation prints anything.
    EXPECT_EQ(std::string::npos, run.out.find("BSP_Init")) << run.out;
}

// Every missing device says so at start; the backlight and the touch FIFO too.
TEST(QorkernelProcess, AMissingBacklightOrTouchFifoIsReported) {
    TestBoardRoot board;
    std::filesystem::remove_all(board.file("/sys/class/backlight/backlight"));
    std::filesystem::remove(board.file("/sim/touch"));
    // The run is stopped at "BSP_Init", so both reports must be in the output by the time SIGTERM
    // ends the program.
    RunResult run = runQorkernel({}, board.path(), "BSP_Init");
    EXPECT_NE(std::string::npos,
              run.out.find("BACKLIGHT_Init: cannot open " +
                           board.file("/sys/class/backlight/backlight/bl_power") +
                           ": No such file or directory\n"))
        << run.out;
    EXPECT_NE(std::string::npos,
              run.out.find("touch FIFO " + board.file("/sim/touch") + " missing\n"))
        << run.out;
}

TEST(QorkernelProcess, PlainStartPrintsTheBannerBeforeTheStartLine) {
    TestBoardRoot board;
    RunResult run = runQorkernel({}, board.path(), kStartLine);
    // The signal itself has to end the program: an exit of its own before or after the signal
    // would give a status of 0 or more.
    EXPECT_EQ(-SIGTERM, run.status);
    ASSERT_EQ(0u, run.out.find(kBanner)) << run.out;
    EXPECT_EQ(sizeof(kBanner) - 1, run.out.find(kStartLine)) << run.out;
    EXPECT_EQ("", run.err);
}

} // namespace
