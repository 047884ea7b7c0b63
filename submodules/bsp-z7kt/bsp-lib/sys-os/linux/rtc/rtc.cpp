#include "rtc.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/time.h>

#include "bspPath.h"

namespace {

// The virtual clock's offset to the host time, in seconds, as decimal text.
constexpr const char* kOffsetFile = "/sim/rtc_offset";
constexpr const char* kOffsetTemp = "/sim/rtc_offset.new";

bool hostTime(uint32_t* now) {
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0 || ts.tv_sec < 0) {
        return false;
    }
    *now = static_cast<uint32_t>(ts.tv_sec);
    return true;
}

#ifdef QOR_TEST_BUILD
tRtcHostTime g_hostTime = hostTime;
#else
constexpr bool (*g_hostTime)(uint32_t*) = hostTime;
#endif

// The stored offset; 0 when none was ever set or the file is unreadable.
int64_t virtualOffset() {
    FILE* file = bsp_fopen(kOffsetFile, "r");
    if (file == nullptr) {
        return 0;
    }
    int64_t offset = 0;
    if (std::fscanf(file, "%" SCNd64, &offset) != 1) {
        offset = 0;
    }
    std::fclose(file);
    return offset;
}

// Writes the offset beside the file and renames it over, so a reader never
// sees half a number.
int storeOffset(int64_t offset) {
    FILE* file = bsp_fopen(kOffsetTemp, "w");
    if (file == nullptr) {
        return -1;
    }
    const bool written = std::fprintf(file, "%" PRId64 "\n", offset) > 0;
    if (std::fclose(file) != 0 || !written) {
        return -1;
    }
    return std::rename(bspPath(kOffsetTemp).c_str(), bspPath(kOffsetFile).c_str()) == 0 ? 0 : -1;
}

#ifndef QOR_TEST_BUILD
// The last value set; a clock-chip sync would write it out.
uint32_t rtcValue = 0;

// Sets the operating system's clock, keeping the current microseconds.
int setSystemClock(uint32_t seconds) {
    rtcValue = seconds;
    timeval now{};
    if (gettimeofday(&now, nullptr) != 0) {
        std::printf("error getting time\n");
        return -1;
    }
    now.tv_sec = static_cast<time_t>(seconds);
    return settimeofday(&now, nullptr);
}
#endif

} // namespace

int RTC_Read(int type, uint32_t* seconds) {
    if (type != RTC_TYPE_UNIX || seconds == nullptr) {
        return -1;
    }
    uint32_t now = 0;
    if (!g_hostTime(&now)) {
        return -1;
    }
    if (bspHasBoardRoot()) {
        now = static_cast<uint32_t>(static_cast<int64_t>(now) + virtualOffset());
    }
    *seconds = now;
    return 0;
}

int RTC_Write(int type, const uint32_t* seconds) {
    if (type != RTC_TYPE_UNIX || seconds == nullptr) {
        return -1;
    }
    if (!bspHasBoardRoot()) {
#ifdef QOR_TEST_BUILD
        // Tests never set the host's clock.
        std::fprintf(stderr, "RTC_Write without QOR_BOARD_ROOT\n");
        std::abort();
#else
        return setSystemClock(*seconds);
#endif
    }
    uint32_t now = 0;
    if (!g_hostTime(&now)) {
        return -1;
    }
    return storeOffset(static_cast<int64_t>(*seconds) - static_cast<int64_t>(now));
}

#ifdef QOR_TEST_BUILD
void RTC_testSetHostTime(tRtcHostTime source) {
    g_hostTime = source != nullptr ? source : hostTime;
}
#endif
