#include "BoardRoot.h"
#include "FbInfoFile.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct sRun {
    int status; // exit status, -1 when the program did not exit normally
    std::string stderrText;
};

// Runs the statically linked program on the board root and collects its
// exit status and standard error.
sRun runScreenprime(const TestBoardRoot& root) {
    std::string errPath = root.path() + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string rootVar = "QOR_BOARD_ROOT=" + root.path();
    char* argv[] = {const_cast<char*>(SCREENPRIME_BINARY), nullptr};
    char* envp[] = {rootVar.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, SCREENPRIME_BINARY, &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(0, spawned);
    int wstatus = 0;
    EXPECT_EQ(pid, waitpid(pid, &wstatus, 0));
    std::ifstream in(errPath);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, text.str()};
}

TEST(ScreenprimeProcess, PansSimulatedBoardHome) {
    TestBoardRoot root;
    fbInfoSet(root.file("/sim/fb0.info"), "yoffset", "272");
    sRun run = runScreenprime(root);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.stderrText);
    EXPECT_NE(std::string::npos, fbInfoText(root.file("/sim/fb0.info")).find("\nyoffset=0\n"));
}

TEST(ScreenprimeProcess, MapsBufferStartingInsidePage) {
    TestBoardRoot root;
    fbInfoSet(root.file("/sim/fb0.info"), "smem_start", "2048");
    sRun run = runScreenprime(root);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.stderrText);
}

TEST(ScreenprimeProcess, FailsOnPlanarBuffer) {
    TestBoardRoot root;
    fbInfoSet(root.file("/sim/fb0.info"), "type", "1");
    sRun run = runScreenprime(root);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("Can handle only packed pixel frame buffers.", run.stderrText);
}

TEST(ScreenprimeProcess, FailsWithoutDevice) {
    TestBoardRoot root;
    ASSERT_EQ(0, unlink((root.path() + "/dev/fb0").c_str()));
    sRun run = runScreenprime(root);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("Open " + root.path() + "/dev/fb0: No such file or directory.", run.stderrText);
}

} // namespace
