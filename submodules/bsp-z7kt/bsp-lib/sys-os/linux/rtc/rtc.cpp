#include "rtc.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <linux/rtc.h>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include "bspPath.h"
#include "bsp_common.h"

time_t rtcValue = 0;

namespace {

// The virtual clock's offset to the host time, in seconds, as decimal text.
constexpr const char* kOffsetFile = "/sim/rtc_offset";
constexpr const char* kOffsetTemp = "/sim/rtc_offset.new";
// The clock chip.
constexpr const char* kRtcDevice = "/dev/rtc0";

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

// One clock write at a time: they share the file beside the offset.
std::mutex g_offsetWrite;

// Writes the offset beside the file and renames it over, so a reader never
// sees half a number.
int storeOffset(int64_t offset) {
    std::lock_guard<std::mutex> serialised(g_offsetWrite);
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
// Sets the operating system's clock, keeping the current microseconds.
int setSystemClock(uint32_t seconds) {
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
    rtcValue = static_cast<time_t>(*seconds);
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

int RTC_Init(void) {
    HARDWARE_STATUS &= ~HW_STATUS_RTC;
    const int fd = bsp_open(kRtcDevice, O_RDONLY);
    if (fd >= 0) {
        close(fd);
        HARDWARE_STATUS |= HW_STATUS_RTC;
    }
    return 0;
}

int rtcSync(void) {
    if (rtcValue == 0) {
        return 0;
    }
    const time_t value = rtcValue;
    rtcValue = 0;
    tm fields{};
    if (gmtime_r(&value, &fields) == nullptr) {
        return -1;
    }
    rtc_time chip{};
    chip.tm_sec = fields.tm_sec;
    chip.tm_min = fields.tm_min;
    chip.tm_hour = fields.tm_hour;
    chip.tm_mday = fields.tm_mday;
    chip.tm_mon = fields.tm_mon;
    chip.tm_year = fields.tm_year;
    chip.tm_wday = fields.tm_wday;
    chip.tm_yday = fields.tm_yday;
    const int fd = bsp_open(kRtcDevice, O_RDONLY);
    if (fd < 0) {
        return -1;
    }
    const int result = ioctl(fd, RTC_SET_TIME, &chip);
    close(fd);
    return result;
}

int rtcSyncMin(void) { return 0; }

#ifdef QOR_TEST_BUILD
void RTC_testSetHostTime(tRtcHostTime source) {
    g_hostTime = source != nullptr ? source : hostTime;
}
#endif
