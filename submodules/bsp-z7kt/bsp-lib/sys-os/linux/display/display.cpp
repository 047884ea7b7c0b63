#include "display.h"

#include "backlight.h"
#include "bspPath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fb.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFramebufferPath = "/dev/fb0";
// Screen information of the simulated board, whose dev/fb0 is a plain file.
constexpr const char* kSimulatedInfoPath = "/sim/fb0.info";
constexpr size_t kInfoLineSize = 128;

// Orientations of displayOrientation.
constexpr int kOrientationQuarter = 1;
constexpr int kOrientationThreeQuarters = 3;

int displayFd = -1;
fb_var_screeninfo vinfo{};
fb_fix_screeninfo finfo{};
void* fb_ptr = nullptr;
size_t mappedLength = 0;
int displayOrientation = 0;
// 1: switched off (or never on), so the next DISP_ON acts; 0: the next DISP_OFF acts.
uint8_t sendDispOnOffCmd = 1;

// One key of the simulated screen information and where it goes.
struct InfoKey {
    const char* name;
    bool required;
    uint32_t* value;
    fb_bitfield* colour; // for "red", "green", "blue": "offset/length"
};

// Applies one "key=value" line; unknown keys are ignored.
void applyInfoLine(const char* line, InfoKey* keys, size_t count, bool* seen) {
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr) {
        return;
    }
    std::string name(line, static_cast<size_t>(equals - line));
    for (size_t i = 0; i < count; ++i) {
        if (name != keys[i].name) {
            continue;
        }
        if (keys[i].colour != nullptr) {
            unsigned offset = 0;
            unsigned length = 0;
            seen[i] = std::sscanf(equals + 1, "%u/%u", &offset, &length) == 2;
            keys[i].colour->offset = offset;
            keys[i].colour->length = length;
        } else {
            char* end = nullptr;
            *keys[i].value = static_cast<uint32_t>(std::strtoul(equals + 1, &end, 0));
            seen[i] = end != equals + 1;
        }
    }
}

// Fills vinfo and finfo from the simulated board's info file. 0, or -1
// when the file is missing or lacks a required key.
int readSimulatedInfo() {
    vinfo = fb_var_screeninfo{};
    finfo = fb_fix_screeninfo{};
    uint32_t smemStart = 0;
    InfoKey keys[] = {
        {"xres", true, &vinfo.xres, nullptr},
        {"yres", true, &vinfo.yres, nullptr},
        {"xres_virtual", true, &vinfo.xres_virtual, nullptr},
        {"yres_virtual", true, &vinfo.yres_virtual, nullptr},
        {"xoffset", false, &vinfo.xoffset, nullptr},
        {"yoffset", false, &vinfo.yoffset, nullptr},
        {"bits_per_pixel", true, &vinfo.bits_per_pixel, nullptr},
        {"line_length", true, &finfo.line_length, nullptr},
        {"type", false, &finfo.type, nullptr},
        {"smem_start", false, &smemStart, nullptr},
        {"smem_len", true, &finfo.smem_len, nullptr},
        {"red", false, nullptr, &vinfo.red},
        {"green", false, nullptr, &vinfo.green},
        {"blue", false, nullptr, &vinfo.blue},
    };
    constexpr size_t kCount = sizeof(keys) / sizeof(keys[0]);
    bool seen[kCount] = {};
    FILE* file = bsp_fopen(kSimulatedInfoPath, "r");
    if (file == nullptr) {
        return -1;
    }
    char line[kInfoLineSize];
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        applyInfoLine(line, keys, kCount, seen);
    }
    std::fclose(file);
    finfo.smem_start = smemStart;
    for (size_t i = 0; i < kCount; ++i) {
        if (keys[i].required && !seen[i]) {
            errno = EINVAL;
            return -1;
        }
    }
    return 0;
}

bool hasBoardRoot() { return !bspPath("").empty(); }

// Reads the screen information from the kernel or, on the simulated board
// (a plain file answers ENOTTY), from its info file.
int readScreenInfo() {
    if (ioctl(displayFd, FBIOGET_VSCREENINFO, &vinfo) != 0) {
        if (errno != ENOTTY || !hasBoardRoot()) {
            perror("Error reading variable information");
            return -1;
        }
        if (readSimulatedInfo() != 0) {
            perror("Error reading variable information");
            return -1;
        }
        return 0;
    }
    if (ioctl(displayFd, FBIOGET_FSCREENINFO, &finfo) != 0) {
        perror("Error reading fixed information");
        return -1;
    }
    return 0;
}

bool isQuarterTurned() {
    return displayOrientation == kOrientationQuarter ||
           displayOrientation == kOrientationThreeQuarters;
}

// The colour depth code of the GUI kit's port: 0, 1, 2, 3 for 8, 16, 24, 32 bits.
int depthCode(uint32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8:
        return 0;
    case 16:
        return 1;
    case 24:
        return 2;
    case 32:
        return 3;
    default:
        return -1;
    }
}

int store32(void* args, uint32_t value) {
    std::memcpy(args, &value, sizeof(value));
    return 0;
}

int switchOn() {
    if (sendDispOnOffCmd == 1) {
        (void)BACKLIGHT_Ioctl(0, BACKLIGHT_ON, nullptr);
        sendDispOnOffCmd = 0;
    }
    return 0;
}

int switchOff() {
    if (sendDispOnOffCmd == 0) {
        (void)BACKLIGHT_Ioctl(0, BACKLIGHT_OFF, nullptr);
        sendDispOnOffCmd = 1;
    }
    return 0;
}

// Unmaps and closes what DISP_Init holds.
void releaseDevice() {
    if (fb_ptr != nullptr) {
        munmap(fb_ptr, mappedLength);
        fb_ptr = nullptr;
    }
    if (displayFd >= 0) {
        close(displayFd);
        displayFd = -1;
    }
}

// True when the device holds the memory the screen information names. A
// framebuffer device answers for its own size; a plain file (the simulated
// board's) must be long enough, or the first drawing beyond its end faults.
bool holdsTheScreen() {
    struct stat info {};
    if (fstat(displayFd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) >= finfo.smem_len) {
        return true;
    }
    std::printf("Framebuffer %s holds %lld bytes, the screen needs %u\n",
                bspPath(kFramebufferPath).c_str(), static_cast<long long>(info.st_size),
                finfo.smem_len);
    return false;
}

bool readsOrStores(uint8_t cmd) {
    return cmd >= DISP_GET_FB_ADDR && cmd <= DISP_SET_ORIENTATION && cmd != DISP_DB_SET_CB &&
           cmd != DISP_DB_TOGGLE_FB;
}

} // namespace

int DISP_Init(void) {
    releaseDevice();
    displayFd = bsp_open(kFramebufferPath, O_RDWR | O_SYNC | O_CLOEXEC);
    if (displayFd < 0) {
        std::printf("Unable to open %s interface!: %s\n", bspPath(kFramebufferPath).c_str(),
                    std::strerror(errno));
        return -1;
    }
    if (readScreenInfo() != 0 || !holdsTheScreen()) {
        releaseDevice();
        return -1;
    }
    void* mapped = mmap(nullptr, finfo.smem_len, PROT_READ | PROT_WRITE, MAP_SHARED, displayFd, 0);
    if (mapped == MAP_FAILED) {
        std::printf("MMAP failed %s\n", std::strerror(errno));
        releaseDevice();
        return -1;
    }
    fb_ptr = mapped;
    mappedLength = finfo.smem_len;
    return 0;
}

int DISP_Ioctl(uint8_t cmd, void* args) {
    if (readsOrStores(cmd) && args == nullptr) {
        return -1;
    }
    switch (cmd) {
    case DISP_ON:
        return switchOn();
    case DISP_OFF:
        return switchOff();
    case DISP_GET_FB_ADDR:
        *static_cast<void**>(args) = fb_ptr;
        return 0;
    case DISP_GET_VRES:
        return store32(args, isQuarterTurned() ? vinfo.xres : vinfo.yres);
    case DISP_GET_HRES:
        return store32(args, isQuarterTurned() ? vinfo.yres : vinfo.xres);
    case DISP_GET_FB_DEPTH: {
        int code = depthCode(vinfo.bits_per_pixel);
        return code < 0 ? -1 : store32(args, static_cast<uint32_t>(code));
    }
    case DISP_GET_ORIENTATION:
        return store32(args, static_cast<uint32_t>(displayOrientation));
    case DISP_SET_ORIENTATION: {
        uint32_t orientation = 0;
        std::memcpy(&orientation, args, sizeof(orientation));
        displayOrientation = static_cast<int>(orientation);
        return 0;
    }
    default:
        return 1; // double buffering and later requests are not provided
    }
}

#ifdef QOR_TEST_BUILD
void DISP_TestReset(void) {
    releaseDevice();
    vinfo = fb_var_screeninfo{};
    finfo = fb_fix_screeninfo{};
    displayOrientation = 0;
    sendDispOnOffCmd = 1;
}
#endif
