// A simulated board for one harness run.

#include "panelBoard.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kLinkWaitSteps = 200; // 10 s for socat's links
constexpr auto kLinkWaitStep = std::chrono::milliseconds(50);
constexpr const char* kPython = "/usr/bin/python3";

// The argv entries point into words, which must stay alive until the call returns. The program is
// searched for in PATH, and -1 means it could not be started.
pid_t spawn(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words) {
        argv.push_back(const_cast<char*>(w.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

// Only a normal exit yields the program's own status; a failed start or wait, or death by a
// signal, gives -1, so callers can treat anything but 0 as failure.
int runToEnd(const std::vector<std::string>& words) {
    const pid_t pid = spawn(words);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// spawn returns before socat has made its links, so they are polled for, up to 200 steps of 50 ms.
bool waitForLinks(const std::string& peer, const std::string& panel) {
    for (int i = 0; i < kLinkWaitSteps; ++i) {
        if (std::filesystem::exists(peer) && std::filesystem::exists(panel)) {
            return true;
        }
        std::this_thread::sleep_for(kLinkWaitStep);
    }
    return false;
}

std::string fail(sPanelBoard* board, const std::string& why) {
    panelBoard_stop(board, false);
    return why;
}

} // namespace

std::string panelBoard_start(const sPanelBoardOptions& options, sPanelBoard* board) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/panel-walk-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards. On
    // failure root stays unset and there is nothing to clean up.
    if (mkdtemp(pattern.data()) == nullptr) {
        return "cannot make a temporary board tree";
    }
    board->root = pattern;
    const std::string line = board->root + "/sim/line";
    // The directory must exist before socat starts, as socat puts its links there.
    std::filesystem::create_directories(line);
    const std::string peer = line + "/peer", panel = line + "/panel";
    const pid_t socat =
        spawn({"socat", "pty,raw,echo=0,link=" + peer, "pty,raw,echo=0,link=" + panel});
    if (socat < 0) {
        return fail(board, "cannot start socat");
    }
    // Recorded before the wait, so that fail ends socat if the links do not appear.
    board->pids.push_back(socat);
    if (!waitForLinks(peer, panel)) {
        return fail(board, "socat made no pseudo-terminal pair");
    }
    // The link's target, the pseudo-terminal device itself, is what tools/simboard gets as its
    // tty.
    const std::string tty = std::filesystem::read_symlink(panel).string();
    if (runToEnd({kPython, options.source + "/tools/simboard", board->root, "--tty", tty,
                  "--eeprom", options.eeprom, "--force"}) != 0) {
        return fail(board, "tools/simboard failed");
    }
    if (!options.clock.empty()) {
        std::ofstream(board->root + "/sim/clock") << options.clock;
    }
    std::vector<std::string> controller = {kPython,  options.source + "/tools/simcontroller",
                                           "--port", peer,
                                           "--log",  board->root + "/sim/simcontroller.log"};
    controller.insert(controller.end(), options.controllerArgs.begin(),
                      options.controllerArgs.end());
    const pid_t simulator = spawn(controller);
    if (simulator < 0) {
        return fail(board, "cannot start tools/simcontroller");
    }
    board->pids.push_back(simulator);
    return "";
}

void panelBoard_stop(sPanelBoard* board, bool keep) {
    // All helpers are signalled before the first wait, so they shut down side by side instead of
    // one after another.
    for (pid_t pid : board->pids) {
        kill(pid, SIGTERM);
    }
    for (pid_t pid : board->pids) {
        int status = 0;
        // Repeats only when a signal interrupts the wait; another error, such as no such child,
        // ends the loop.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Once reaped, a process id may be reused by the system, so a second stop must not signal it.
    board->pids.clear();
    if (!keep && !board->root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(board->root, ignored);
    }
}
