#include "rtc.h"

#include <cinttypes>
#include <climits>
#include <cstdint>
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

// The simulated board's virtual calendar clock: "start=<Unix seconds>" and
// "rate=<r>" (0 frozen, 1..3600 times real time), read once at first use.
constexpr const char* kClockFile = "/sim/clock";
constexpr uint32_t kMaxRate = 3600;

struct VirtualClock {
    bool present = false;
    uint32_t start = 0;
    uint32_t rate = 0;
    timespec origin{}; // monotonic time of the first use
};

VirtualClock readVirtualClock() {
    VirtualClock clock;
    FILE* file = bspHasBoardRoot() ? bsp_fopen(kClockFile, "r") : nullptr;
    if (file == nullptr) {
        return clock;
    }
    char line[64];
    bool haveStart = false;
    bool haveRate = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long value = 0;
        if (std::sscanf(line, " start=%llu", &value) == 1 && value <= UINT32_MAX) {
            clock.start = static_cast<uint32_t>(value);
            haveStart = true;
        } else if (std::sscanf(line, " rate=%llu", &value) == 1 && value <= kMaxRate) {
            clock.rate = static_cast<uint32_t>(value);
            haveRate = true;
        }
    }
    std::fclose(file);
    clock.present = haveStart && haveRate && clock_gettime(CLOCK_MONOTONIC, &clock.origin) == 0;
    if (!clock.present) {
        std::fprintf(stderr, "RTC: %s needs start=<seconds> and rate=<0..%u>; ignored\n",
                     kClockFile, static_cast<unsigned>(kMaxRate));
    }
    return clock;
}

std::mutex g_clockLoad;
bool g_clockLoaded = false;
VirtualClock g_clock;

const VirtualClock& virtualClock() {
    std::lock_guard<std::mutex> loading(g_clockLoad);
    if (!g_clockLoaded) {
        g_clock = readVirtualClock();
        g_clockLoaded = true;
    }
    return g_clock;
}

// The virtual clock's time before the stored offset.
bool virtualTime(const VirtualClock& clock, uint32_t* now) {
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) {
        return false;
    }
    const double elapsed = static_cast<double>(ts.tv_sec - clock.origin.tv_sec) +
                           static_cast<double>(ts.tv_nsec - clock.origin.tv_nsec) / 1e9;
    const double seconds = static_cast<double>(clock.start) + elapsed * clock.rate;
    if (seconds < 0 || seconds > static_cast<double>(UINT32_MAX)) {
        return false;
    }
    *now = static_cast<uint32_t>(seconds);
    return true;
}

// The time the stored offset applies to: a test's host time, else the
// virtual clock when the board has one, else the host's clock.
bool baseTime(uint32_t* now) {
#ifdef QOR_TEST_BUILD
    if (g_hostTime != hostTime) {
        return g_hostTime(now);
    }
#endif
    if (bspHasBoardRoot()) {
        const VirtualClock& clock = virtualClock();
        if (clock.present) {
            return virtualTime(clock, now);
        }
    }
    return g_hostTime(now);
}

// How long a read offset is used before the file is read again. The board
// clock counts whole seconds, so a change of the file by another program is
// followed within one of them; the clock's own writes are followed at once.
constexpr int64_t kOffsetRefreshMs = 1000;
constexpr int64_t kMsPerSecond = 1000;
constexpr long kNsPerMs = 1000000;

int64_t monotonicMs() {
    timespec ts{};
    // The coarse clock is read without entering the kernel.
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) {
        return 0;
    }
    return static_cast<int64_t>(ts.tv_sec) * kMsPerSecond + ts.tv_nsec / kNsPerMs;
}

#ifdef QOR_TEST_BUILD
tRtcMonotonicMs g_monotonicMs = monotonicMs;
#else
constexpr int64_t (*g_monotonicMs)() = monotonicMs;
#endif

// The offset last read or written, for the file it belongs to: the board
// root may change (tests), and then the new root's file is read at once.
struct OffsetCache {
    std::string path; // empty: nothing read yet
    int64_t offset = 0;
    int64_t readAtMs = 0;
};

// Guards the cache and serialises the clock's writes, which share the file
// beside the offset.
std::mutex g_offsetLock;
OffsetCache g_offsetCache;

// The offset in the file; 0 when none was ever set or the file is unreadable.
int64_t readOffsetFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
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

// The stored offset. The file is read at most once a refresh period: the
// clock is read on every served bus request and every clock tick, and a
// missing file (the clock never set) cost a failed open each time.
int64_t virtualOffset() {
    const std::string path = bspPath(kOffsetFile);
    const int64_t now = g_monotonicMs();
    std::lock_guard<std::mutex> guard(g_offsetLock);
    OffsetCache& cache = g_offsetCache;
    if (cache.path != path || now - cache.readAtMs >= kOffsetRefreshMs || now < cache.readAtMs) {
        cache.offset = readOffsetFile(path);
        cache.path = path;
        cache.readAtMs = now;
    }
    return cache.offset;
}

// Writes the offset beside the file and renames it over, so a reader never
// sees half a number; the cache then holds what the file holds.
int storeOffset(int64_t offset) {
    std::lock_guard<std::mutex> serialised(g_offsetLock);
    FILE* file = bsp_fopen(kOffsetTemp, "w");
    if (file == nullptr) {
        return -1;
    }
    const bool written = std::fprintf(file, "%" PRId64 "\n", offset) > 0;
    if (std::fclose(file) != 0 || !written) {
        return -1;
    }
    const std::string path = bspPath(kOffsetFile);
    if (std::rename(bspPath(kOffsetTemp).c_str(), path.c_str()) != 0) {
        return -1;
    }
    g_offsetCache = OffsetCache{path, offset, g_monotonicMs()};
    return 0;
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
    if (!baseTime(&now)) {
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
    if (!baseTime(&now)) {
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

void RTC_testSetMonotonicMs(tRtcMonotonicMs source) {
    g_monotonicMs = source != nullptr ? source : monotonicMs;
}

void RTC_testReloadClock(void) {
    std::lock_guard<std::mutex> loading(g_clockLoad);
    g_clockLoaded = false;
}
#endif
