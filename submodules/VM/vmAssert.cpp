#include "vmAssert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<void (*)()> g_flush{nullptr};
// Set by the first failed check: a check that fails while the settings are
// being stored ends the program at once.
std::atomic<bool> g_failing{false};

} // namespace

void vmAssertSetFlush(void (*flush)()) { g_flush.store(flush); }

void vmAssertFailed(const char* file, const char* function, const char* text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%s: assertion failed: %s\n", file, function, text);
    void (*flush)() = g_flush.load();
    if (flush != nullptr && !g_failing.exchange(true)) {
        // As before a reset: the settings changed last survive the restart.
        flush();
        std::fflush(stdout);
    }
    std::abort();
}
