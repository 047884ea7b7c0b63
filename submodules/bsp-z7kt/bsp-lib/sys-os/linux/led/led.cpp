/*
 * Switches LEDs by writing 0 or 1 to brightness files that stay open between calls. LED_Init has
 * to succeed first: it fills the descriptors and sets the status bit that LED_Ioctl checks.
 * Descriptors, count and table pointer belong together and are replaced or dropped as one.
 */
#include "led.h"

#include "bspPath.h"
#include "bsp_common.h"
#include "bsp_utils.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kOpenFlags = O_RDWR | O_CLOEXEC;
// What the trigger file takes to leave the LED to us.
constexpr char kNoTrigger[] = "none";

// Brightness descriptors, one per LED of ledDesc; built on first use.
std::vector<int>& led_fds() {
    // Never deleted, so the list remains usable while static objects are destroyed at exit.
    static auto* fds = new std::vector<int>;
    return *fds;
}
int numOfLeds = 0;
const sLEDDescriptor* ledDesc = nullptr;

int openLogged(const char* folder, const char* suffix) {
    int fd = openWithSuffix(folder, suffix, kOpenFlags);
    std::printf("LED_Init() open %s%s returns fd %d\n", folder, suffix, fd);
    return fd;
}

// A trigger that does not open is only logged; it does not make LED_Init fail.
void switchTriggerOff(const char* folder) {
    int fd = openLogged(folder, "/trigger");
    if (fd >= 0) {
        (void)write_secure(fd, kNoTrigger, sizeof(kNoTrigger) - 1);
        close(fd);
    }
}

void dropAll() {
    for (int fd : led_fds()) {
        if (fd >= 0) {
            close(fd);
        }
    }
    led_fds().clear();
    numOfLeds = 0;
    ledDesc = nullptr;
}

} // namespace

int LED_Init(int numLeds, const sLEDDescriptor* leds) {
    // Closes the descriptors of an earlier start, so a repeated call does not leak them.
    dropAll();
    if (numLeds <= 0 || leds == nullptr) {
        return -1;
    }
    led_fds().assign(static_cast<size_t>(numLeds), -1);
    // The table is not copied: the caller must keep it alive, as LED_Ioctl reads inverted from it.
    ledDesc = leds;
    numOfLeds = numLeds;
    bool complete = true;
    for (int i = 0; i < numLeds; ++i) {
        led_fds()[static_cast<size_t>(i)] = openLogged(leds[i].sysFsPath, "/brightness");
        switchTriggerOff(leds[i].sysFsPath);
        // The loop goes on after a failure, so the log shows the result for every LED.
        complete = complete && led_fds()[static_cast<size_t>(i)] >= 0;
    }
    if (!complete) {
        HARDWARE_STATUS &= ~HW_STATUS_LED;
        dropAll();
        return 1;
    }
    HARDWARE_STATUS |= HW_STATUS_LED;
    return 0;
}

int LED_Ioctl(uint8_t command, void* args) {
    if ((HARDWARE_STATUS & HW_STATUS_LED) == 0 || args == nullptr) {
        return -1;
    }
    uint8_t index = *static_cast<const uint8_t*>(args);
    if (index >= numOfLeds || led_fds()[index] < 0) {
        return 1;
    }
    bool inverted = ledDesc[index].inverted != 0;
    switch (command) {
    // An inverted LED is dark at 1, so off writes 1 and on writes 0. The write's result is
    // dropped: 0 means the request was accepted.
    case LED_OFF:
        (void)writeToFdAsString(led_fds()[index], inverted ? 1 : 0);
        return 0;
    case LED_ON:
        (void)writeToFdAsString(led_fds()[index], inverted ? 0 : 1);
        return 0;
    default:
        return -1;
    }
}
