/*
 * Runs the built program as a child process against a temporary board and checks its exit status,
 * its stderr text and the info file it leaves. runScreenprime passes the board through
 * QOR_BOARD_ROOT, waits for the child and only then reads the captured text, so the text is
 * complete.
 */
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
    // Carried out in the child, so the test's own stderr is untouched.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string rootVar = "QOR_BOARD_ROOT=" + root.path();
    char* argv[] = {const_cast<char*>(SCREENPRIME_BINARY), nullptr};
    // The child gets this one variable and inherits nothing else from the test's environment.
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

constexpr const char* kInfo = "/sim/fb0.info";

struct sInfoCase {
    const char* key;
    const char* value;
    int status;
    const char* stderrText;
    const char* infoAfter; // a line the info file holds afterwards
};

// The first row starts on the second page and ends at offset 0. An smem_start inside a page is
// accepted and stays as it was; a type other than packed pixels ends with status 1 and leaves the
// type line alone.
const sInfoCase kInfoCases[] = {
    {"yoffset", "272", 0, "", "\nyoffset=0\n"},
    {"smem_start", "2048", 0, "", "\nsmem_start=2048\n"},
    {"type", "1", 1, "Can handle only packed pixel frame buffers.", "\ntype=1\n"},
};

TEST(ScreenprimeProcess, PansSimulatedBoardHome) {
    for (const auto& c : kInfoCases) {
        SCOPED_TRACE(c.key);
        TestBoardRoot root;
        fbInfoSet(root.file(kInfo), c.key, c.value);
        sRun run = runScreenprime(root);
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.stderrText, run.stderrText);
        EXPECT_NE(std::string::npos, fbInfoText(root.file(kInfo)).find(c.infoAfter));
    }
}

TEST(ScreenprimeProcess, FailsWithoutDevice) {
    TestBoardRoot root;
    ASSERT_EQ(0, unlink((root.path() + "/dev/fb0").c_str()));
    sRun run = runScreenprime(root);
    EXPECT_EQ(1, run.status);
    // The message names the device by its path below the board root, not as plain /dev/fb0.
    EXPECT_EQ("Open " + root.path() + "/dev/fb0: No such file or directory.", run.stderrText);
}

} // namespace
