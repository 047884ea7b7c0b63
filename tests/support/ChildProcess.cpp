/*
 * Forks, runs the body with standard output redirected to a temporary file, then turns the wait
 * status and that file into the result.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

std::string testReadWholeFile(FILE* file) {
    std::string text;
    // The child's writes moved the file offset it shares with the parent.
    std::rewind(file);
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        text.append(chunk, n);
    }
    return text;
}

ChildResult testRunInChild(const std::function<void()>& body) {
    // Text still buffered at the fork would otherwise be written by the child too.
    std::fflush(stdout);
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    if (capture == nullptr) {
        return {-1, ""};
    }
    pid_t pid = fork();
    if (pid < 0) {
        std::fclose(capture);
        return {-1, ""};
    }
    if (pid == 0) {
        dup2(fileno(capture), STDOUT_FILENO);
        body();
        std::fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ChildResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status),
                       testReadWholeFile(capture)};
    std::fclose(capture);
    return result;
}
