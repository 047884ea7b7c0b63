#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the program with its standard error joined to its output; gives the
// exit status (-1 when it did not exit normally) and the output.
int runProgram(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char chunk[256];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0) {
        output->append(chunk, got);
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OsProcessEnd, ExitFromATaskEndsTheProcessCleanly) {
    constexpr int kRuns = 20;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        std::string output;
        EXPECT_EQ(0, runProgram(OS_PROCESS_END_PROGRAM, &output)) << output;
        EXPECT_EQ(std::string::npos, output.find("Sanitizer")) << output;
        EXPECT_EQ(std::string::npos, output.find("runtime error")) << output;
    }
}

} // namespace
