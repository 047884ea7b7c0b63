/*
 * Puts a root taken from the environment in front of board paths and opens or checks files under
 * the result. One shared record holds the root, and its lock covers the first load, each lookup
 * and each reload. The open, fopen and access wrappers all go through bspPath, so the rule for the
 * prefix stands in one place.
 */
#include "bspPath.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Name of the environment variable that selects a simulated board tree.
constexpr const char* kBoardRootVariable = "QOR_BOARD_ROOT";

struct BoardRoot {
    std::mutex lock;
    bool loaded = false;
    std::string root; // empty: the real board
};

// Built on first use and never destroyed: board paths are opened from
// threads that may outlive static destruction.
BoardRoot& boardRoot() {
    static BoardRoot* state = new BoardRoot;
    return *state;
}

// The caller holds state.lock. An unset variable and an empty one both end as an empty root.
void loadRoot(BoardRoot& state) {
    const char* value = std::getenv(kBoardRootVariable);
    state.root = value != nullptr ? value : "";
    state.loaded = true;
}

} // namespace

std::string bspPath(const char* realPath) {
    if (realPath == nullptr) {
        realPath = "";
    }
    BoardRoot& state = boardRoot();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.loaded) {
        loadRoot(state);
    }
    if (state.root.empty()) {
#ifdef QOR_TEST_BUILD
        std::fprintf(stderr, "board path %s used without %s\n", realPath, kBoardRootVariable);
        std::abort();
#endif
        return realPath;
    }
    // Plain joining with no slash added: "/tmp/b" and "/dev/fb0" give "/tmp/b/dev/fb0", so
    // realPath has to bring its own leading slash.
    return state.root + realPath;
}

bool bspHasBoardRoot() {
    BoardRoot& state = boardRoot();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.loaded) {
        loadRoot(state);
    }
    return !state.root.empty();
}

bool bspCheckBoardRoot() {
    if (!bspHasBoardRoot()) {
        return true;
    }
    // bspHasBoardRoot has released the lock by now, which matters because bspPath takes it again
    // and std::mutex is not recursive. The empty path yields the bare root.
    const std::string root = bspPath("");
    struct stat info {};
    if (stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return true;
    }
    std::fprintf(stderr, "Board root %s (%s) does not exist\n", root.c_str(), kBoardRootVariable);
    return false;
}

int bsp_open(const char* path, int flags, mode_t mode) {
    return open(bspPath(path).c_str(), flags, mode);
}

FILE* bsp_fopen(const char* path, const char* mode) {
    return std::fopen(bspPath(path).c_str(), mode);
}

int bsp_access(const char* path, int amode) { return access(bspPath(path).c_str(), amode); }

void bspPathReload() {
    BoardRoot& state = boardRoot();
    std::lock_guard<std::mutex> guard(state.lock);
    loadRoot(state);
}
