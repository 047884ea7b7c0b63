#pragma once
// The framebuffer display.

#include <cstdint>

// Requests of DISP_Ioctl.
enum _eDISP_IOCtl {
    DISP_ON = 0,
    DISP_OFF = 1,
    DISP_GET_FB_ADDR = 2,
    DISP_GET_VRES = 3,
    DISP_GET_HRES = 4,
    DISP_GET_FB_DEPTH = 5,
    DISP_DB_SET_CB = 6,
    DISP_DB_TOGGLE_FB = 7,
    DISP_GET_ORIENTATION = 8,
    DISP_SET_ORIENTATION = 9,
};

// Brings the display up. 0.
int DISP_Init(void);

// The display's control call; args points to a 32-bit value.
// DISP_SET_ORIENTATION / DISP_GET_ORIENTATION: 0, -1 for a null args;
// every other request is not provided yet: 1.
int DISP_Ioctl(uint8_t cmd, void* args);
