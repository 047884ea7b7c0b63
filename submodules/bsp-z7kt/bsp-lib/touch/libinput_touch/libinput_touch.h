#pragma once
// The libinput touch driver of the touch framework.

#include "fixeddelay.h"
#include "touch.h"

// The driver's context.
typedef struct {
    void* ctx; // the port context (strLIBINPUT_TOUCH_PortCtx)
    eTouchType touchType;
    eTouchCalType calibrationType; // TSLIB for a capacitive screen, else REQUIRED
    fixeddelay_t fixedDelay;       // time of creation
    unsigned timeoutMS;            // not used
} strLIBINPUT_TOUCH_ctx;

// The driver table: init, ioctl, no loop.
extern const strTouchFunctions libInputTouchFunctions;

// Creates the driver context and brings up the port. 11 without memory,
// else the port's result (0 with the context handed out).
bsp_err_t LIBINPUT_TOUCH_Init(const strTouchDefinition* def, void** ctx);

// Driver requests; 22 for a null context or a request the driver does not
// take (eTouchIoctlSetXInt, eTouchIoctlSetYInt, ...):
//   eTouchIoctlGetCalibrationType: calibrationType as int;
//   eTouchIoctlGetCalibrationData: four ints 1, width, 1, height of the
//     display (raw values are pixels);
//   eTouchIoctlGetInvalidVal: -1;
//   eTouchIoctlSetUiCB, eTouchIoctlTouchOn: the port's answer.
bsp_err_t LIBINPUT_TOUCH_Ioctl(void* ctx, eTouchIoctl ioctl, void* data);

#ifdef QOR_TEST_BUILD
// Releases a driver context and its port (see LIBINPUT_TOUCH_portTestRelease).
void LIBINPUT_TOUCH_TestRelease(void* ctx);
#endif
