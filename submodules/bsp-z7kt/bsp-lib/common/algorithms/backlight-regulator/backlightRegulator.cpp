#include "backlightRegulator.h"

#include "backlight.h"
#include "posixOs.h"

#include <atomic>

namespace {

constexpr uint8_t kStartMax = 100;
constexpr uint16_t kStartTimeoutSeconds = 120;
// Ticks the day/night ramp waits after start (30 s at 250 ms).
constexpr uint16_t kStartHoldTicks = 120;
constexpr unsigned kMsPerSecond = 1000;
// Time-based dimming: percent per step, and the margin above the minimum
// below which it lands on the minimum.
constexpr int kDimStep = 5;
constexpr int kDimMargin = 4;
constexpr int kFullPercent = 100;

// Written by the settings callbacks and the touch task, read by the step.
std::atomic<uint8_t> brght_type{BACKREG_ALWAYS_OFF};
std::atomic<uint8_t> brght_min{0};
std::atomic<uint8_t> brght_max{kStartMax};
std::atomic<uint16_t> brght_timeout{kStartTimeoutSeconds};
std::atomic<uint16_t> current_brght_time{kStartHoldTicks};
std::atomic<uint16_t> current_brght{0};
std::atomic<uint8_t> current_day_or_night{0};
std::atomic<portTickType> current_brght_timeout{0}; // tick of the last wake-up

int timeBasedTarget(int current) {
    portTickType since = xTaskGetTickCount() - current_brght_timeout.load();
    if (since < static_cast<portTickType>(brght_timeout.load()) * kMsPerSecond) {
        return brght_max;
    }
    int minimum = brght_min;
    return current - kDimMargin > minimum ? current - kDimStep : minimum;
}

int dayNightTarget(int current) {
    if (current_brght_time != 0) {
        --current_brght_time;
        return current;
    }
    if (current_day_or_night != 0) {
        return current < brght_max ? current + 1 : current;
    }
    return current > brght_min ? current - 1 : current;
}

// The target of this step; false when the type is unknown.
bool target(int* result) {
    uint8_t forced = 0;
    if (BACKLIGHT_Ioctl(0, BACKLIGHT_GET_FORCE, &forced) == 0 && forced != 0) {
        *result = brght_max;
        return true;
    }
    int current = current_brght;
    switch (brght_type) {
    case BACKREG_ALWAYS_OFF:
        *result = brght_min;
        return true;
    case BACKREG_ALWAYS_ON:
        *result = brght_max;
        return true;
    case BACKREG_TIMEBASED:
        *result = timeBasedTarget(current);
        return true;
    case BACKREG_DAY_NIGHT:
        *result = dayNightTarget(current);
        return true;
    default:
        return false;
    }
}

} // namespace

void BACKREG_Tick(void) {
    int value = 0;
    if (!target(&value)) {
        return;
    }
    if (value > brght_max) {
        value = brght_max;
    }
    if (value < brght_min) {
        value = brght_min;
    }
    if (value > kFullPercent) {
        value = 0; // a minimum above 100 % is no brightness
    }
    (void)setBrightness(static_cast<unsigned>(value));
    current_brght = static_cast<uint16_t>(value);
}

int BACKREG_Ioctl(uint8_t cmd, void* args) {
    if (args == nullptr) {
        return -1;
    }
    uint8_t value = *static_cast<const uint8_t*>(args);
    switch (cmd) {
    case BACKLIGHT_SET_MIN:
        brght_min = value;
        return 0;
    case BACKLIGHT_SET_MAX:
        brght_max = value;
        return 0;
    case BACKLIGHT_SET_TIMEOUT:
        brght_timeout = value; // one byte: at most 255 s
        BACKREG_Wakeup();
        return 0;
    case BACKLIGHT_SET_DAY_OR_NIGHT:
        current_day_or_night = value;
        return 0;
    default:
        return -1;
    }
}

void BACKREG_SetType(uint8_t type) { brght_type = type; }

uint16_t BACKREG_GetCurrentBrightness(void) { return current_brght; }

void BACKREG_Wakeup(void) { current_brght_timeout = xTaskGetTickCount(); }

#ifdef QOR_TEST_BUILD
void BACKREG_TestReset(void) {
    brght_type = BACKREG_ALWAYS_OFF;
    brght_min = 0;
    brght_max = kStartMax;
    brght_timeout = kStartTimeoutSeconds;
    current_brght_time = kStartHoldTicks;
    current_brght = 0;
    current_day_or_night = 0;
    current_brght_timeout = 0;
}
#endif
