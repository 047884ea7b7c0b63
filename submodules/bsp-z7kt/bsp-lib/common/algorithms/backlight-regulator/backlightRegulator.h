#pragma once
// The backlight regulator: one step every 250 ms moves the brightness
// towards what its type asks (always off, always on, dimming after
// inactivity, day/night ramps).

#include <cstdint>

typedef enum eBacklightRegulatorType {
    BACKREG_ALWAYS_OFF = 0,
    BACKREG_ALWAYS_ON = 1,
    BACKREG_TIMEBASED = 2,
    BACKREG_DAY_NIGHT = 3,
} eBacklightRegulatorType;

// One regulator step.
void BACKREG_Tick(void);

// The settings BACKLIGHT_SET_MIN, _MAX, _TIMEOUT and _DAY_OR_NIGHT of the
// backlight's control call (args: one byte). 0 success, -1 another request
// or a null args.
int BACKREG_Ioctl(uint8_t cmd, void* args);
void BACKREG_SetType(uint8_t type);
// The brightness in percent that the last step set.
uint16_t BACKREG_GetCurrentBrightness(void);
// Restarts the inactivity time-out.
void BACKREG_Wakeup(void);

#ifdef QOR_TEST_BUILD
// Restores the start values.
void BACKREG_TestReset(void);
#endif
