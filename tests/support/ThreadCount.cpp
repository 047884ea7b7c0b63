/*
 * Reads the thread entries in procfs anew on each call, so an answer holds only for the moment it
 * was taken.
 */
#include "ThreadCount.h"
#include "WaitUntil.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

int testThreadCount() {
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        // Leaves out "." and ".."; the other entries are named by thread id.
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    closedir(dir);
    return count;
}

pid_t testThreadId() { return gettid(); }

bool testThreadIsAsleep(pid_t thread) {
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::stringstream text;
    text << file.rdbuf();
    const std::string stat = text.str();
    // "tid (name) S ...": the name may hold spaces and parentheses, the
    // state follows the last closing one.
    const size_t nameEnd = stat.rfind(')');
    // The state stands two characters after the parenthesis: in "7 (a) S" these are at 4 and 6. An
    // ended thread gives empty text and so false.
    if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) {
        return false;
    }
    return stat[nameEnd + 2] == 'S';
}

bool testWaitUntilAsleep(const std::atomic<pid_t>& thread) {
    return waitUntil([&] {
        const pid_t id = thread.load();
        return id != 0 && testThreadIsAsleep(id);
    });
}
