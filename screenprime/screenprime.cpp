/*
 * Reports on standard error that preparation is unavailable and exits with 2.
 */
#include <cstdio>

int main() {
    std::fprintf(stderr, "screenprime: framebuffer preparation not available yet\n");
    return 2;
}
