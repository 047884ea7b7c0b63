/*
 * Holds the shared start-up status mask and ends the program when a board assertion fails.
 */
#include "bsp_common.h"

#include <cstdio>
#include <cstdlib>

uint32_t HARDWARE_STATUS = 0;

void bspAssertFailed(const char* file, const char* function, const char* expr) {
    std::fprintf(stderr, "%s:%s: assertion failed: %s\n", file, function, expr);
    std::fflush(stdout);
    std::abort();
}
