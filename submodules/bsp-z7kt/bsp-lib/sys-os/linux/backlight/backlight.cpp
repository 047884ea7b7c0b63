/*
 * Controls the display backlight through two kernel files, one for power and one for brightness.
 * BACKLIGHT_Init opens both and sets the hardware flag that BACKLIGHT_Read and BACKLIGHT_Write
 * require. Brightness changes go through setBrightness, which settles the power state before it
 * writes the level. BACKLIGHT_Ioctl switches the power, keeps the force setting and hands the
 * limits, timeout, day or night and type settings to the regulator.
 */
#include "backlight.h"

#include "backlightRegulator.h"
#include "bsp_common.h"
#include "bspPath.h"
#include "bsp_utils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The kernel's blank codes written to bl_power.
constexpr long kPowerUnblank = 0;
constexpr long kPowerDown = 4;
constexpr unsigned kFullPercent = 100;
constexpr int kDeviceId = 0;
constexpr int kOpenFlags = O_RDWR | O_SYNC | O_CLOEXEC;

int bl_power = -1;
int brightness_level_fd = -1;
int backlightLevels = 0;
// The settings come from the UI, touch and hardware-sync tasks: atomics.
std::atomic<uint8_t> dispIsOn{1};
std::atomic<uint8_t> force_blpower_off{0};
std::atomic<uint8_t> force{0};

void powerOn() {
    (void)writeToFdAsString(bl_power, kPowerUnblank);
    // The flag mirrors the last power command, and callers test it to avoid writing the same state
    // again. It is set even if the write fails.
    dispIsOn = 1;
}

void powerOff() {
    (void)writeToFdAsString(bl_power, kPowerDown);
    dispIsOn = 0;
}

// Resetting the descriptor to -1 makes a second call harmless.
void closeIfOpen(int* fd) {
    if (*fd >= 0) {
        close(*fd);
    }
    *fd = -1;
}

uint8_t argByte(const void* arg) { return *static_cast<const uint8_t*>(arg); }

int storeByte(void* arg, uint8_t value) {
    *static_cast<uint8_t*>(arg) = value;
    return 0;
}

// Relies on the numeric order of the command codes: those in this range use arg, so null is
// refused for them before the switch.
bool readsOrStores(uint8_t cmd) { return cmd >= BACKLIGHT_SET_MIN && cmd <= BACKLIGHT_GET_FORCE; }

// One line for a backlight file that did not open, as the other devices say.
void reportMissing(const char* path, const char* file) {
    // Saved at once, because building the path or printing may change errno.
    const int error = errno;
    std::printf("BACKLIGHT_Init: cannot open %s%s: %s\n", bspPath(path).c_str(), file,
                std::strerror(error));
}

} // namespace

int setBrightness(unsigned percent) {
    // After BACKLIGHT_OFF a non-zero percent still ends in the power-off branch, so only
    // BACKLIGHT_ON lifts the block. The level is written below in either case.
    if (percent != 0 && force_blpower_off != 1) {
        if (dispIsOn == 0) {
            powerOn();
        }
    } else if (dispIsOn == 1) {
        powerOff();
    }
    // With 255 levels, 50 percent gives 12750 / 100 = 127; the fraction is dropped.
    long level =
        static_cast<long>((percent * static_cast<unsigned>(backlightLevels) / kFullPercent) &
                          0xFFu); // the device takes one byte
    return writeToFdAsString(brightness_level_fd, level);
}

int BACKLIGHT_Init(const char* path, int levels) {
    backlightLevels = levels;
    HARDWARE_STATUS &= ~HW_STATUS_BACKLIGHT;
    // Closing first lets the function run again without leaking descriptors.
    closeIfOpen(&bl_power);
    closeIfOpen(&brightness_level_fd);
    bl_power = openWithSuffix(path, "/bl_power", kOpenFlags);
    if (bl_power < 0) {
        reportMissing(path, "/bl_power");
        return -1;
    }
    brightness_level_fd = openWithSuffix(path, "/brightness", kOpenFlags);
    if (brightness_level_fd < 0) {
        reportMissing(path, "/brightness");
        // A positive result tells this case from a missing power file. The hardware flag stays
        // clear, so reads and writes by percent are refused.
        return 1;
    }
    // Written without looking at dispIsOn, since the real state of the device is not known yet.
    powerOn();
    HARDWARE_STATUS |= HW_STATUS_BACKLIGHT;
    return 0;
}

int BACKLIGHT_Ioctl(uint8_t deviceId, uint8_t cmd, void* arg) {
    if (deviceId != kDeviceId || (readsOrStores(cmd) && arg == nullptr)) {
        return -1;
    }
    switch (cmd) {
    case BACKLIGHT_ON:
        // Only the power changes here; the brightness file keeps its last level.
        if (dispIsOn == 0) {
            powerOn();
        }
        force_blpower_off = 0;
        return 0;
    case BACKLIGHT_OFF:
        if (dispIsOn == 1) {
            powerOff();
        }
        force_blpower_off = 1; // the regulator may not power it on again
        return 0;
    case BACKLIGHT_SET_MIN:
    case BACKLIGHT_SET_MAX:
    case BACKLIGHT_SET_TIMEOUT:
    case BACKLIGHT_SET_DAY_OR_NIGHT:
        return BACKREG_Ioctl(cmd, arg);
    case BACKLIGHT_SET_TYPE:
        BACKREG_SetType(argByte(arg));
        return 0;
    case BACKLIGHT_GET_STATE:
        // Reports off when the regulator's brightness is 0, even while the panel is powered.
        return storeByte(arg, BACKREG_GetCurrentBrightness() == 0 ? 0 : dispIsOn.load());
    case BACKLIGHT_SET_FORCE:
        force = argByte(arg) != 0 ? 1 : 0;
        (void)setBrightness(kFullPercent);
        return 0;
    case BACKLIGHT_GET_FORCE:
        return storeByte(arg, force);
    default:
        return -1;
    }
}

int BACKLIGHT_Read(uint8_t deviceId, uint8_t* percent) {
    // The check on the levels also prevents a division by zero below.
    if (deviceId != kDeviceId || percent == nullptr ||
        (HARDWARE_STATUS & HW_STATUS_BACKLIGHT) == 0 || backlightLevels <= 0) {
        return -1;
    }
    long power = 0;
    long level = 0;
    // Both files are read before percent is stored, so a failed read leaves it unchanged. Level
    // 127 of 255 gives 12700 / 255 = 49, so a written 50 can come back one lower.
    if (readSignedFromFdString(bl_power, &power) != 0 ||
        readSignedFromFdString(brightness_level_fd, &level) != 0) {
        return -1;
    }
    *percent = power == 1 ? 0 : static_cast<uint8_t>(level * kFullPercent / backlightLevels);
    return 0;
}

int BACKLIGHT_Write(uint8_t deviceId, uint8_t percent) {
    if (deviceId != kDeviceId || (HARDWARE_STATUS & HW_STATUS_BACKLIGHT) == 0) {
        return -1;
    }
    return setBrightness(percent);
}

void BACKLIGHT_Wakeup(void) { BACKREG_Wakeup(); }

#ifdef QOR_TEST_BUILD
void BACKLIGHT_TestReset(void) {
    closeIfOpen(&bl_power);
    closeIfOpen(&brightness_level_fd);
    backlightLevels = 0;
    // Matches the initial values above, so each test starts as a fresh process would.
    dispIsOn = 1;
    force_blpower_off = 0;
    force = 0;
    HARDWARE_STATUS &= ~HW_STATUS_BACKLIGHT;
}
#endif
