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
    int status = 0; // exit status, or -signal
    std::string out;
    std::string err;
};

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
    char outPath[] = "/tmp/qorkernel-out-XXXXXX";
    char errPath[] = "/tmp/qorkernel-err-XXXXXX";
    int outFd = mkstemp(outPath);
    int errFd = mkstemp(errPath);
    RunResult run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        if (boardRoot.empty()) {
            unsetenv("QOR_BOARD_ROOT");
        } else {
            setenv("QOR_BOARD_ROOT", boardRoot.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(QORKERNEL_PROGRAM)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(QORKERNEL_PROGRAM, argv.data());
        _exit(127);
    }
    if (!stopWhen.empty()) {
        EXPECT_TRUE(
            waitUntil([&] { return readFile(outPath).find(stopWhen) != std::string::npos; }));
        kill(pid, SIGTERM);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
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
    ASSERT_EQ(sizeof(kBanner) - 1, start) << out;
    size_t lineEnd = out.find('\n', start);
    ASSERT_NE(std::string::npos, lineEnd);
    std::string rest = out.substr(lineEnd + 1);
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
    const char* message; // the panel's line after the C library's own
};

const BadCommandLine kBadCommandLines[] = {
    {{"-x"}, "Unknown option `-x'.\n"},
    {{"-u"}, "Option -u requires an argument.\n"},
    {{"-w", "-i"}, "Option -i requires an argument.\n"},
    {{"-\x01"}, "Unknown option character `\\x1'.\n"},
};

TEST(QorkernelProcess, BadCommandLinesPrintWhyAndTheUsageAndEndWithOne) {
    TestBoardRoot board; // -w opens the watchdog device of the board
    for (const BadCommandLine& c : kBadCommandLines) {
        SCOPED_TRACE(c.message);
        RunResult run = runQorkernel(c.args, board.path());
        EXPECT_EQ(1, run.status);
        expectBannerStartLineAndUsage(run.out, true);
        // The C library's diagnostic comes first, on a line of its own.
        size_t firstLineEnd = run.err.find('\n');
        ASSERT_NE(std::string::npos, firstLineEnd) << run.err;
        EXPECT_NE(std::string::npos, run.err.find(QORKERNEL_PROGRAM)) << run.err;
        EXPECT_EQ(c.message, run.err.substr(firstLineEnd + 1));
    }
}

TEST(QorkernelProcess, PlainStartPrintsTheBannerBeforeTheStartLine) {
    TestBoardRoot board;
    RunResult run = runQorkernel({}, board.path(), kStartLine);
    EXPECT_EQ(-SIGTERM, run.status);
    ASSERT_EQ(0u, run.out.find(kBanner)) << run.out;
    EXPECT_EQ(sizeof(kBanner) - 1, run.out.find(kStartLine)) << run.out;
    EXPECT_EQ("", run.err);
}

} // namespace
