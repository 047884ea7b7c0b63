#pragma once
// The display backlight on its sysfs folder: power, brightness and the
// settings of its regulator.

#include <cstdint>

// Requests of BACKLIGHT_Ioctl; arg points to one byte unless said otherwise.
typedef enum eBacklightIoctl {
    BACKLIGHT_ON = 0,
    BACKLIGHT_OFF = 1,
    BACKLIGHT_SET_MIN = 2,
    BACKLIGHT_SET_MAX = 3,
    BACKLIGHT_SET_TIMEOUT = 4,
    BACKLIGHT_SET_TYPE = 5,
    BACKLIGHT_SET_DAY_OR_NIGHT = 6,
    BACKLIGHT_GET_STATE = 7,
    BACKLIGHT_SET_BRIGHTNESS_LOW_POWER = 8, // not provided on this board
    BACKLIGHT_GET_LOW_POWER_MODE = 9,       // not provided on this board
    BACKLIGHT_SET_LOW_POWER_MODE = 10,      // not provided on this board
    BACKLIGHT_SET_LOW_POWER_LIMIT = 11,     // not provided on this board
    BACKLIGHT_SET_FORCE = 12,
    BACKLIGHT_GET_FORCE = 13,
} eBacklightIoctl;

// Opens path + "/bl_power" and path + "/brightness", powers the backlight on
// and sets HW_STATUS_BACKLIGHT. levels: the brightness steps of the device.
// 0 success, -1 the power file does not open, 1 the brightness file does not.
int BACKLIGHT_Init(const char* path, int levels);

// The backlight's control call (only device 0 exists). 0 success; -1 for
// another device, an unknown request or a null arg on a request that reads
// or stores.
int BACKLIGHT_Ioctl(uint8_t deviceId, uint8_t cmd, void* arg);

// The brightness in percent (0 while powered off). 0 success; -1 for another
// device, a backlight that did not come up or a file that cannot be read.
int BACKLIGHT_Read(uint8_t deviceId, uint8_t* percent);
// Sets the brightness in percent. 0 success; -1 as BACKLIGHT_Read or a failed write.
int BACKLIGHT_Write(uint8_t deviceId, uint8_t percent);

// Restarts the regulator's inactivity timer (a touch).
void BACKLIGHT_Wakeup(void);

// Powers the backlight on or off as percent asks (unless it is held off)
// and writes percent's share of the levels to the brightness file. 0
// success, -1 the level could not be written.
int setBrightness(unsigned percent);

#ifdef QOR_TEST_BUILD
// Closes the files and restores the start values.
void BACKLIGHT_TestReset(void);
#endif
