#pragma once
// The front LEDs on their sysfs folders.

#include <cstdint>

// Size of an LED's sysfs folder path, terminator included.
constexpr unsigned LED_PATH_SIZE = 128;

// One LED of the board table.
typedef struct sLEDDescriptor {
    char sysFsPath[LED_PATH_SIZE]; // the LED's sysfs folder
    uint32_t id : 8;
    uint32_t regulated : 1;
    uint32_t inverted : 1; // lights at brightness 0
} sLEDDescriptor;

// Requests of LED_Ioctl.
enum _eLED_Ioctl {
    LED_OFF = 0,
    LED_ON = 1,
};

// Opens the brightness file of each LED, switches its kernel trigger off
// and sets HW_STATUS_LED. 0 success; 1 when a brightness file does not open
// (the whole set is then dropped); -1 for no table.
int LED_Init(int numLeds, const sLEDDescriptor* leds);

// Switches the LED whose index (uint8) args points to. 0 success; 1 an
// index beyond the table or an LED that did not open; -1 when the LEDs did
// not come up, for a null args or an unknown command.
int LED_Ioctl(uint8_t command, void* args);
