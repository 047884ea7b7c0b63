#include <cstdio>
#include <unistd.h>

int main() {
    std::printf("qorkernel:main() %s %s\n", __DATE__, __TIME__);
    std::fflush(stdout);
    for (;;) {
        sleep(10);
    }
}
