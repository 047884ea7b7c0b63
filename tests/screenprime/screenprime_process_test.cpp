#include "BoardRoot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

namespace {

struct sRun {
    int status; // exit status, -1 when the program did not exit normally
    std::string stderrText;
};

// Runs the statically linked program on the board root and collects its
// exit status and standard error.
sRun runScreenprime(const BoardRoot& root) {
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
    BoardRoot root;
    root.setInfo("yoffset", "272");
    sRun run = runScreenprime(root);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.stderrText);
    EXPECT_NE(std::string::npos, root.info().find("\nyoffset=0\n"));
}

TEST(ScreenprimeProcess, MapsBufferStartingInsidePage) {
    BoardRoot root;
    root.setInfo("smem_start", "2048");
    sRun run = runScreenprime(root);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.stderrText);
}

TEST(ScreenprimeProcess, FailsOnPlanarBuffer) {
    BoardRoot root;
    root.setInfo("type", "1");
    sRun run = runScreenprime(root);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("Can handle only packed pixel frame buffers.", run.stderrText);
}

TEST(ScreenprimeProcess, FailsWithoutDevice) {
    BoardRoot root;
    ASSERT_EQ(0, unlink((root.path() + "/dev/fb0").c_str()));
    sRun run = runScreenprime(root);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("Open " + root.path() + "/dev/fb0: No such file or directory.", run.stderrText);
}

} // namespace
