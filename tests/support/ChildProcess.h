#pragma once
// Runs test code in a forked child, for code that keeps module globals or
// ends the process. GoogleTest expectations work inside the body: a failure
// is printed by the child and makes it exit with status 1.

#include <cstdio>
#include <functional>
#include <string>

struct ChildResult {
    int status;         // exit status, or -signal when a signal ended the child
    std::string output; // what the child wrote to standard output
};

ChildResult testRunInChild(const std::function<void()>& body);

// Everything written to file so far, read from its start.
std::string testReadWholeFile(FILE* file);
