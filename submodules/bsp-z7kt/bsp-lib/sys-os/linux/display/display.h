#pragma once
// The framebuffer display: the mapped framebuffer, its geometry and colour
// depth for the GUI kit's port, and the display's on/off switch.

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

// Opens "/dev/fb0", reads its screen information and maps it, releasing
// what an earlier call holds. 0 success, -1 (nothing held) when the device
// cannot be opened, described or mapped, or is smaller than the screen.
int DISP_Init(void);

// The display's control call. DISP_GET_FB_ADDR stores the framebuffer
// address through a void**; every other request reads or stores a 32-bit
// value at args. 0 success; -1 for a null args on a request that reads or
// stores, or a colour depth other than 8/16/24/32 bits; 1 for a request
// this board does not provide (DISP_DB_SET_CB, DISP_DB_TOGGLE_FB, above 9).
int DISP_Ioctl(uint8_t cmd, void* args);

#ifdef QOR_TEST_BUILD
// Unmaps and closes the display and restores the start values.
void DISP_TestReset(void);
#endif
