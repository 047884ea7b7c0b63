/*
 * Creates a uniquely named temporary directory, has the simboard script fill it and returns its
 * path. The script runs as a child process that is waited for, and a result other than exit status
 * 0 removes the directory again and yields an empty path.
 */
#include "BoardRoot.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Debian's interpreter: the script needs nothing but the standard library.
constexpr const char* kPython = "/usr/bin/python3";

std::string tempBase() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

int runSimboard(const std::string& root, const std::string& variant, const std::string& tty) {
    std::string script = std::string(QOR_SOURCE_DIR) + "/tools/simboard";
    std::vector<std::string> args = {kPython, script, root, "--eeprom", variant, "--force"};
    if (!tty.empty()) {
        args.push_back("--tty");
        args.push_back(tty);
    }
    std::vector<char*> argv;
    for (auto& arg : args) {
        // These pointers refer to the strings in args, which must not change until the spawn.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, kPython, nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// A non-zero result ends nftw's walk, leaving the remaining entries in place.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

} // namespace

std::string testMakeBoardRoot(const std::string& eepromVariant, const std::string& tty) {
    std::string pattern = tempBase() + "/qor-board-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return "";
    }
    if (runSimboard(pattern, eepromVariant, tty) != 0) {
        testRemoveBoardRoot(pattern);
        return "";
    }
    return pattern;
}

void testRemoveBoardRoot(const std::string& root) {
    if (root.empty()) {
        return;
    }
    // FTW_DEPTH visits contents before their directory, which must be empty to be removed;
    // FTW_PHYS removes links without following them.
    nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}
