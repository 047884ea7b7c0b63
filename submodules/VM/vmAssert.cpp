#include "vmAssert.h"

#include <cstdio>
#include <cstdlib>

void vmAssertFailed(const char* file, const char* function, const char* text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%s: assertion failed: %s\n", file, function, text);
    std::abort();
}
